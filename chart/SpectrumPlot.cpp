// SPDX-License-Identifier: GPL-3.0-or-later
#include "SpectrumPlot.h"

#include <QLinearGradient>

#include <algorithm>
#include <cmath>

namespace {

const QColor kLineColor(0x44, 0x66, 0xA3);
const QCPRange kEmptyRange(0, 1);

// A range that shows all of [lower, upper] that the chart can show, widened by `margin` (a
// fraction of its width) on each side. The library refuses ranges reaching towards +-1e250;
// values beyond (a mistyped exponent) are left off the axes rather than keeping them stuck on
// the previous data. A single value gets room around it, so that a lone point, a flat line or
// sticks all at one energy sit in the middle of the plot area instead of giving the axis no width.
QCPRange ShowingRange(double lower, double upper, double margin) {
    const double reach = QCPRange::maxRange / 4;
    lower = std::clamp(lower, -reach, reach);
    upper = std::clamp(upper, -reach, reach);
    if (upper - lower > QCPRange::minRange) {
        const double room = (upper - lower) * margin;
        return QCPRange(std::max(lower - room, -reach), std::min(upper + room, reach));
    }
    const double room = std::max(1.0, std::abs(lower) * 0.05);
    return QCPRange(lower - room, lower + room);
}

// The energies get room on both sides, so the sticks of a line spectrum at the lowest and the
// highest energy stand inside the plot area and not on its frame, where the axis hides them.
// The intensities keep their exact extent: the zero baseline of the sticks is the axis.
constexpr double kEnergyMargin = 0.02;

// Widens `bounds` to take in `value`; starts them when `started` is false.
void TakeIn(QCPRange& bounds, double value, bool started) {
    if (!started) {
        bounds = QCPRange(value, value);
    } else {
        bounds.lower = std::min(bounds.lower, value);
        bounds.upper = std::max(bounds.upper, value);
    }
}

// Points at the lowest intensity of the range, or at the upper end of a range (the highest
// energy of a zoom), fall one pixel beyond the plot area, where the library clips them: the zero
// baseline of every line spectrum and such a stick would vanish. The clip takes in that border.
class SpectrumGraph : public QCPGraph {
public:
    using QCPGraph::QCPGraph;

protected:
    QRect clipRect() const override { return QCPGraph::clipRect().adjusted(0, 0, 1, 1); }
};

}  // namespace

QFont ChartFont() {
    QFont font;
    font.setFamilies({QStringLiteral("Liberation Sans"), QStringLiteral("Noto Sans"), QStringLiteral("DejaVu Sans")});
    font.setPixelSize(12);
    return font;
}

SpectrumPlot::SpectrumPlot(QWidget* parent) : QCustomPlot(parent) {
    // No mouse handling of the library's own: drag, zoom and selection stay off.
    setInteractions(QCP::Interactions());
    setSelectionRectMode(QCP::srmNone);
    legend->setVisible(false);

    graph_ = new SpectrumGraph(xAxis, yAxis);
    // Unsmoothed, a one-pixel line keeps its colour on the gradient; smoothing turns a stick
    // that falls between two pixel columns into two greyish ones.
    graph_->setAntialiased(false);
    graph_->setPen(QPen(kLineColor, 1));
    graph_->setLineStyle(QCPGraph::lsLine);
    graph_->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssNone));

    QLinearGradient plotArea(0, 0, 0, 1);
    plotArea.setCoordinateMode(QGradient::ObjectMode);
    plotArea.setColorAt(0, QColor(0xFF, 0xFF, 0x00));
    plotArea.setColorAt(1, QColor(0xFF, 0x00, 0x00));
    axisRect()->setBackground(QBrush(plotArea));
    // The axes go under the data, so that the first stick and the zero baseline of a line
    // spectrum are not hidden by the axis lines they sit on.
    moveLayer(layer(QStringLiteral("axes")), layer(QStringLiteral("main")), limBelow);

    xAxis->setLabel(QStringLiteral("hv / eV"));
    yAxis->setLabel(QStringLiteral("Intensity / arb. unit"));
    xAxis->setRange(kEmptyRange);
    yAxis->setRange(kEmptyRange);
}

void SpectrumPlot::SetPoints(const std::vector<PlotPoint>& ordered) {
    QVector<QCPGraphData> data;
    data.reserve(static_cast<qsizetype>(ordered.size()));
    hasBounds_ = false;
    for (const PlotPoint& point : ordered) {
        data.append(QCPGraphData(point.x, point.y));
        if (std::isfinite(point.x) && std::isfinite(point.y)) {
            TakeIn(xBounds_, point.x, hasBounds_);
            TakeIn(yBounds_, point.y, hasBounds_);
            hasBounds_ = true;
        }
    }
    graph_->data()->set(data, true);
    if (&ordered != &points_) points_ = ordered;
    if (automatic_) ApplyAutomaticRanges();
    replot(rpQueuedReplot);
    emit PointsChanged();
}

void SpectrumPlot::RestoreAutomaticRanges() {
    automatic_ = true;
    ApplyAutomaticRanges();
    replot(rpQueuedReplot);
}

void SpectrumPlot::FixRanges(const QCPRange& x, const QCPRange& y) {
    xAxis->setRange(x);
    yAxis->setRange(y);
    automatic_ = false;
    replot(rpQueuedReplot);
}

void SpectrumPlot::ApplyAutomaticRanges() {
    if (hasBounds_) {
        xAxis->setRange(ShowingRange(xBounds_.lower, xBounds_.upper, kEnergyMargin));
        yAxis->setRange(ShowingRange(yBounds_.lower, yBounds_.upper, 0));
    } else {
        xAxis->setRange(kEmptyRange);
        yAxis->setRange(kEmptyRange);
    }
}
