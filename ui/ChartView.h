// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "chart/SpectrumPlot.h"

#include <QPointer>

#include <functional>

#include <vector>

class QLabel;
class QMenu;
class LargeChartWindow;

// The spectrum chart of a window, with the mouse, the keyboard and a notice.
//
// Mouse:
// - A left drag that spans more than 16 px both across and down acts on release: towards the
//   right it zooms both axes to the dragged rectangle, towards the left it returns to the
//   automatic ranges. Shorter drags do nothing. The rectangle is outlined while dragging.
// - A right drag scrolls both axes with the pointer. A right click that does not move (less
//   than the system's drag distance) opens the chart menu instead; so does the Menu key (or
//   Shift+F10) while the chart has the focus.
// - A zoom or scroll holds across SetPoints until the next leftward drag, so several spectra can
//   be compared in the same window onto the data.
// - The wheel does nothing here; it goes on to the parent, so scrolling the window over the chart
//   cannot change the view by accident. Zooming has exactly one way in and one way out.
//
// The chart menu saves the chart as a PNG, SVG or PDF picture, copies it to the clipboard as a
// picture, and opens the large chart: a window of its own that shows the same points and notice
// while it is open.
class ChartView : public SpectrumPlot {
    Q_OBJECT

public:
    explicit ChartView(QWidget* parent = nullptr);
    ~ChartView() override;

    // A drag must span more than this many pixels in both directions to act.
    static constexpr int kDragThreshold = 16;

    // A short text in the top-right corner that the user can click; empty hides it.
    void SetNotice(const QString& text);
    QString Notice() const;

    // The file the picture dialog proposes, given the extension of the format last chosen; by
    // default the last picture saved in this run, or "spectrum" in the Documents folder.
    using PictureProposal = std::function<QString(const QString& extension)>;
    void SetPictureProposal(PictureProposal proposal) { proposal_ = std::move(proposal); }
    const PictureProposal& Proposal() const { return proposal_; }

    // Whether the menu offers the large chart (the large chart itself does not).
    void SetOffersLargeChart(bool offers) { offersLargeChart_ = offers; }

    // Opens the chart menu at a point of the chart and returns it; it closes itself.
    QMenu* OpenMenu(QPoint at);

    // The menu's commands.
    void SaveChartAs();
    void CopyChart();
    LargeChartWindow* OpenLargeChart();

    // The size of pictures, saved and copied: the last size chosen in this run.
    static QSize PictureSize();

signals:
    void NoticeClicked();
    void NoticeChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class Drag { None, Zoom, Scroll };

    void FinishZoomDrag(QPoint end);
    void ScrollTo(QPoint position);
    void PlaceNotice();

    Drag drag_ = Drag::None;
    bool scrolled_ = false;  // the right button moved far enough to scroll
    QPoint dragStart_;
    QPoint dragEnd_;
    QCPRange scrollStartX_;
    QCPRange scrollStartY_;

    QLabel* notice_;
    bool offersLargeChart_ = true;
    QPointer<LargeChartWindow> large_;
    PictureProposal proposal_;
};
