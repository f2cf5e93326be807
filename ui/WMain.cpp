// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/WMain.h"

#include "editor/TFMain.h"
#include "editor/Dispatch.h"
#include "ui/Binding.h"
#include "ui/ChartView.h"
#include "ui/DataFileDrop.h"
#include "ui/MemoView.h"
#include "ui/Widgets.h"

#include <QCloseEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QShortcut>
#include <QShowEvent>
#include <QTimer>
#include <QWindow>

#include <functional>
#include <unordered_map>

QFont WindowFont() {
    QFont font;
    // Monochrome symbol fonts come before any colour emoji font, so that the glyphs take the
    // text colour (the red minus of the spectrum panel).
    font.setFamilies({QStringLiteral("Liberation Sans"), QStringLiteral("Noto Sans"), QStringLiteral("DejaVu Sans"), QStringLiteral("Noto Sans Symbols2"),
                      QStringLiteral("Symbola"), QStringLiteral("Noto Sans Symbols")});
    font.setPixelSize(12);
    return font;
}

WMain::WMain(TFMain& form, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      form_(form),
      binding_(new Binding(form, this)) {
    setFont(WindowFont());
    setObjectName(form.Name());

    std::unordered_map<const TControl*, QWidget*> containers;
    for (TComponent* component : form.Components()) {
        if (auto* timer = dynamic_cast<TTimer*>(component)) {
            binding_->Bind(*timer);
            continue;
        }
        auto* model = dynamic_cast<TControl*>(component);
        if (!model) continue;
        QWidget* parentWidget = model->Parent() ? containers.at(model->Parent()) : this;
        QWidget* widget = CreateControlWidget(*model, parentWidget);
        binding_->Bind(*model, widget);
        containers[model] = widget;
    }

    QWidget* previous = nullptr;
    for (TControl* model : TabChain(form)) {
        QWidget* widget = WidgetOf(*model);
        if (previous) setTabOrder(previous, widget);
        previous = widget;
    }

    // Files dropped anywhere go by the window's rule. The data field and the chart get filters of
    // their own below, which run first: one data file dropped there goes straight to the import.
    setAcceptDrops(true);
    installEventFilter(this);
    for (QWidget* child : findChildren<QWidget*>()) child->installEventFilter(this);
    WireImport();
    // Ctrl+M anywhere in the species panel fills the mass, as the mass field's menu does.
    WireShortCut(form_.MenuItem3, form_.Panel1);
    // Ctrl+Shift+D there opens the structure dialog, as the picture's and InChI field's menus do.
    WireShortCut(form_.MenuItem4, form_.Panel1);
}

void WMain::WireShortCut(TMenuItem& item, const TControl& scope) {
    auto* key = new QShortcut(QKeySequence(item.ShortCut), WidgetOf(scope));
    key->setContext(Qt::WidgetWithChildrenShortcut);
    connect(key, &QShortcut::activated, this, [&item] { Dispatch([&] { item.UserClick(); }); });
}

void WMain::WireImport() {
    auto* data = static_cast<MemoView*>(WidgetOf(form_.Memo4));
    auto* chart = static_cast<ChartView*>(WidgetOf(form_.Chart1));

    // Ctrl+I anywhere in the spectrum panel imports points, as the data field's menu does.
    auto* importKey = new QShortcut(QKeySequence(form_.MenuItem2.ShortCut), WidgetOf(form_.Panel2));
    importKey->setContext(Qt::WidgetWithChildrenShortcut);
    connect(importKey, &QShortcut::activated, this, [this] { Dispatch([&] { form_.MenuItem2.UserClick(); }); });

    const auto importFile = [this](const QString& fileName) {
        Dispatch([&] { form_.ImportPointsFromFile(fileName); });
    };
    const auto openDocument = [this](const QString& fileName) { OpenFiles({fileName}); };
    new DataFileDrop(data->viewport(), importFile, openDocument);
    new DataFileDrop(chart, importFile, openDocument);

    // The notice's line is selected in the data field, which takes the focus to show it.
    connect(chart, &ChartView::NoticeClicked, this, [this, data] {
        if (form_.Memo4.SelLength() == 0) return;
        raise();
        activateWindow();
        data->setFocus(Qt::OtherFocusReason);
        data->EnsureCaretVisible();
    });
}

WMain::~WMain() { binding_->Detach(); }

QWidget* WMain::WidgetOf(const TControl& model) const { return binding_->WidgetOf(model); }

namespace {

// Runs an action once its window is on the screen, or after a while for a window that never
// gets there (started minimised, on a display that shows nothing).
class WhenExposed : public QObject {
public:
    WhenExposed(QWindow* window, std::function<void()> action) : QObject(window), action_(std::move(action)) {
        window->installEventFilter(this);
        QTimer::singleShot(2000, this, [this] { Run(); });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Queued, so that the window has handled its exposure before a box is shown over it.
        if (event->type() == QEvent::Expose && static_cast<QWindow*>(watched)->isExposed())
            QTimer::singleShot(0, this, [this] { Run(); });
        return false;
    }

private:
    void Run() {
        if (done_) return;
        done_ = true;
        deleteLater();
        action_();
    }

    std::function<void()> action_;
    bool done_ = false;
};

}  // namespace

void WMain::OpenFiles(const QStringList& fileNames) {
    if (fileNames.isEmpty()) return;
    const auto open = [this, fileNames] { Dispatch([&] { form_.OpenFiles(fileNames); }); };
    // Files from the command line come while the window is shown but not yet placed by the window
    // manager: a question or an error box shown then would be centred on where the window stood
    // before, at the screen's corner, half beside it. They wait for the window to be on the screen.
    QWindow* window = windowHandle();
    if (window && isVisible() && !window->isExposed())
        new WhenExposed(window, open);
    else
        QTimer::singleShot(0, this, open);
}

namespace {

// The local files a drag carries; none when it carries anything else among them.
QStringList DraggedFiles(const QMimeData* data) {
    QStringList files;
    if (!data || !data->hasUrls()) return files;
    for (const QUrl& url : data->urls()) {
        if (!url.isLocalFile()) return {};
        files << url.toLocalFile();
    }
    return files;
}

}  // namespace

bool WMain::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop)
        return QWidget::eventFilter(watched, event);
    // QDragEnterEvent and QDragMoveEvent are drop events too.
    auto* drop = static_cast<QDropEvent*>(event);
    const QStringList files = DraggedFiles(drop->mimeData());
    if (files.isEmpty()) return false;
    // While a command waits in its own event loop (a download), nothing may replace its species.
    if (DispatchDepth() > 0) {
        drop->ignore();
        return true;
    }
    if (drop->possibleActions() & Qt::CopyAction) drop->setDropAction(Qt::CopyAction);
    drop->accept();
    if (type == QEvent::Drop) OpenFiles(files);
    return true;
}

void WMain::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The first showing runs the form's show handler, before the window reaches the screen.
    if (event->spontaneous() || shown_) return;
    shown_ = true;
    Dispatch([this] { form_.UserShow(); });
}

void WMain::closeEvent(QCloseEvent* event) {
    // A command still runs (a download waits in its own event loop): closing now would pull the
    // window from under it.
    if (DispatchDepth() > 0) {
        event->ignore();
        return;
    }
    bool canClose = true;
    // A close query that fails keeps the window, and with it the unsaved work.
    if (!Dispatch([&] { canClose = form_.UserCloseQuery(); })) canClose = false;
    if (canClose) {
        binding_->Detach();
        event->accept();
    } else {
        event->ignore();
    }
}
