#pragma once

#include <QObject>

#include <functional>

class QDropEvent;
class QWidget;

// Lets one file dropped on a widget bring its points: a data file goes to `importFile` (once
// the drop is over, so that no dialog opens inside the drag); a species, spectrum or database
// document goes on to the window, as if it had been dropped there. Other drags (text, several
// files) keep the widget's own handling.
class DataFileDrop : public QObject {
    Q_OBJECT
public:
    // Watches `target` (for a scroll area, its viewport) on behalf of `window`.
    DataFileDrop(QWidget* target, QWidget* window, std::function<void(const QString& fileName)> importFile);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* target_;
    QWidget* window_;
    std::function<void(const QString&)> importFile_;
};
