// SPDX-License-Identifier: GPL-3.0-or-later
// The overlay of a species' spectra as data (series, colours, legend texts, normalisation,
// offsets) and as drawn by the chart, and the chart's look: headroom, one-point curves, small
// pictures.

#include "chart/ChartPicture.h"
#include "chart/Overlay.h"
#include "chart/SpectrumPlot.h"

#include <QImage>

#include <gtest/gtest.h>

namespace {

ChartSpectrum Curve(const QString& title, int kind, std::vector<PlotPoint> points) {
    return ChartSpectrum{title, kind, std::move(points)};
}

// A measured curve and a simulation with a line spectrum's sticks.
std::vector<ChartSpectrum> MeasuredAndSimulated() {
    return {Curve(QStringLiteral("C<sub>6</sub>H<sub>6</sub> ms-TPES"), 0, {{9.0, 0.5}, {9.2, 4.0}, {9.5, 2.0}}),
            Curve(QStringLiteral("FC <sub>sim</sub>"), 4, {{9.1, 0}, {9.1, 200}, {9.1, 0}, {9.3, 0}, {9.3, 50}, {9.3, 0}})};
}

TEST(Overlay, LegendTextsNameTitleKindAndOffset) {
    const struct {
        QString title;
        int kind;
        double offset;
        QString legend;
    } cases[] = {
        {QStringLiteral("Benzene"), 3, 0, QStringLiteral("Benzene (PES)")},
        {QStringLiteral("C<sub>6</sub>H<sub>5</sub><sup>+</sup> cation"), 0, 0, QStringLiteral("C6H5+ cation (ms-TPES)")},
        {QStringLiteral("FC"), 4, 120, QStringLiteral("FC (FC simulation, +120 meV)")},
        {QStringLiteral("FC"), 4, -35.5, QStringLiteral("FC (FC simulation, -35.5 meV)")},
        {QStringLiteral("two\r\nlines"), 5, 0, QStringLiteral("two lines (PIS)")},
        {QString(), 2, 0, QStringLiteral(" (TPES)")},
        {QStringLiteral("odd"), 9, 0, QStringLiteral("odd (kind 9)")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LegendText(c.title, c.kind, c.offset), c.legend) << c.title.toStdString();
    }
}

TEST(Overlay, ColoursAreOkabeItoAndRepeatWithOtherLinesAfterEight) {
    const QList<QRgb> palette = {0x0072B2, 0xD55E00, 0x009E73, 0xCC79A7, 0xE69F00, 0x56B4E9, 0x000000, 0xF0E442};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(OverlayColor(i).rgb() & 0xFFFFFF, palette[i]) << i;
        EXPECT_EQ(OverlayColor(i + 8), OverlayColor(i));
        EXPECT_EQ(OverlayPenStyle(i), Qt::SolidLine);
        EXPECT_EQ(OverlayPenStyle(i + 8), Qt::DashLine);
        EXPECT_EQ(OverlayPenStyle(i + 16), Qt::DotLine);
    }
    // Twenty spectra: no two look alike.
    QSet<QString> looks;
    for (int i = 0; i < 20; ++i) looks.insert(OverlayColor(i).name() + QString::number(OverlayPenStyle(i)));
    EXPECT_EQ(looks.size(), 20);
}

TEST(Overlay, SeriesFollowTheSpeciesOrderLeavingOutHiddenOnes) {
    std::vector<ChartSpectrum> spectra = MeasuredAndSimulated();
    spectra.push_back(Curve(QStringLiteral("third"), 2, {{10, 1}}));
    OverlayOptions options;
    options.hidden = {false, true};  // the third has no entry: shown
    options.current = 2;
    const std::vector<OverlaySeries> series = BuildOverlay(spectra, options);
    ASSERT_EQ(series.size(), 2u);
    EXPECT_EQ(series[0].spectrum, 0);
    EXPECT_EQ(series[1].spectrum, 2);
    // A spectrum keeps its colour when others are hidden.
    EXPECT_EQ(series[1].color, OverlayColor(2));
    EXPECT_EQ(series[0].width, kOverlayWidth);
    EXPECT_EQ(series[1].width, kOverlayCurrentWidth);
    EXPECT_GE(kOverlayWidth, 1.5);
    EXPECT_EQ(series[0].legend, QStringLiteral("C6H6 ms-TPES (ms-TPES)"));
    EXPECT_EQ(series[0].points, spectra[0].points) << "no options, no change";
}

TEST(Overlay, NormaliseScalesTheLargestIntensityToOneButNeverAFlatOrNegativeSpectrum) {
    const struct {
        const char* what;
        std::vector<PlotPoint> points;
        double factor;
    } cases[] = {
        {"curve", {{9, 0.5}, {9.2, 4}, {9.5, 2}}, 0.25},
        {"sticks", {{9, 0}, {9, 200}, {9, 0}}, 0.005},
        {"with an unreadable -1", {{9, -1}, {10, 2}}, 0.5},
        {"all zero", {{9, 0}, {10, 0}}, 1},
        {"all negative", {{9, -3}, {10, -2}}, 1},
        {"empty", {}, 1},
        {"infinite left out", {{9, INFINITY}, {10, 8}}, 0.125},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_DOUBLE_EQ(NormaliseFactor(c.points), c.factor);
        OverlayOptions options;
        options.normalise = true;
        const std::vector<OverlaySeries> series = BuildOverlay({Curve(QStringLiteral("t"), 0, c.points)}, options);
        ASSERT_EQ(series.size(), 1u);
        ASSERT_EQ(series[0].points.size(), c.points.size());
        for (std::size_t i = 0; i < c.points.size(); ++i) {
            EXPECT_EQ(series[0].points[i].x, c.points[i].x);
            EXPECT_DOUBLE_EQ(series[0].points[i].y, c.points[i].y * c.factor);
        }
    }
}

TEST(Overlay, AnOffsetInMilliElectronvoltsShiftsEveryEnergyAndShowsInTheLegend) {
    OverlayOptions options;
    options.offsetsMeV = {0, 120};
    options.normalise = true;
    const std::vector<OverlaySeries> series = BuildOverlay(MeasuredAndSimulated(), options);
    ASSERT_EQ(series.size(), 2u);
    EXPECT_EQ(series[0].points[1].x, 9.2);
    EXPECT_DOUBLE_EQ(series[1].points[0].x, 9.22);
    EXPECT_DOUBLE_EQ(series[1].points[4].x, 9.42);
    EXPECT_DOUBLE_EQ(series[1].points[1].y, 1);
    EXPECT_EQ(series[1].legend, QStringLiteral("FC sim (FC simulation, +120 meV)"));
}

class OverlayPlot : public testing::Test {
protected:
    OverlayPlot() { plot.resize(800, 400); }
    SpectrumPlot plot;
};

TEST_F(OverlayPlot, TheChartDrawsEverySeriesInItsColourWithALegendOnWhite) {
    OverlayOptions options;
    options.offsetsMeV = {0, -100};
    plot.SetOverlay(BuildOverlay(MeasuredAndSimulated(), options));
    ASSERT_EQ(plot.OverlayGraphs().size(), 2u);
    EXPECT_EQ(plot.OverlayGraphs()[0]->pen().color(), OverlayColor(0));
    EXPECT_EQ(plot.OverlayGraphs()[1]->pen().color(), OverlayColor(1));
    EXPECT_EQ(plot.OverlayGraphs()[1]->dataCount(), 6);
    ASSERT_TRUE(plot.legend->visible());
    ASSERT_EQ(plot.legend->itemCount(), 2);
    EXPECT_EQ(plot.OverlayGraphs()[1]->name(), QStringLiteral("FC sim (FC simulation, -100 meV)"));
    // The automatic ranges cover all: 9.0 to 9.5 eV (the sticks moved to 9.0 and 9.2) with 2 %
    // room, 0 to 200 with 5 % headroom.
    EXPECT_NEAR(plot.xAxis->range().lower, 9.0 - 0.01, 1e-9);
    EXPECT_NEAR(plot.xAxis->range().upper, 9.5 + 0.01, 1e-9);
    EXPECT_NEAR(plot.yAxis->range().lower, 0, 1e-9);
    EXPECT_NEAR(plot.yAxis->range().upper, 210, 1e-9);

    const QImage image = ChartImage(plot, QSize(800, 400));
    const QRect area = plot.axisRect()->rect();
    EXPECT_EQ(image.pixelColor(area.left() + 3, area.center().y()), QColor(Qt::white));
    // Each colour is drawn somewhere.
    for (int i = 0; i < 2; ++i) {
        bool found = false;
        for (int y = 0; y < image.height() && !found; ++y)
            for (int x = 0; x < image.width() && !found; ++x) found = image.pixelColor(x, y) == OverlayColor(i);
        EXPECT_TRUE(found) << i;
    }
    // Back to one spectrum: the overlay is gone, the single look is back.
    plot.SetPoints({{10, 1}, {11, 2}});
    EXPECT_TRUE(plot.OverlayGraphs().empty());
    EXPECT_FALSE(plot.legend->visible());
    EXPECT_EQ(plot.graphCount(), 1);
}

TEST_F(OverlayPlot, FollowingEditsKeepsTheGraphsAndTheirCount) {
    plot.SetOverlay(BuildOverlay(MeasuredAndSimulated(), {}));
    QCPGraph* first = plot.OverlayGraphs()[0];
    OverlayOptions options;
    options.hidden = {false, true};
    plot.SetOverlay(BuildOverlay(MeasuredAndSimulated(), options));
    ASSERT_EQ(plot.OverlayGraphs().size(), 1u);
    EXPECT_EQ(plot.OverlayGraphs()[0], first);
    EXPECT_EQ(plot.graphCount(), 2) << "the single line's graph, hidden, and one series";
    EXPECT_EQ(plot.legend->itemCount(), 1);
    EXPECT_NEAR(plot.yAxis->range().upper, 4 + 3.5 * 0.05, 1e-9);
}

TEST_F(OverlayPlot, TheTallestIntensityGetsFivePercentHeadroomAndTheBaselineStaysTheAxis) {
    const struct {
        std::vector<PlotPoint> points;
        double lower, upper;
    } cases[] = {
        {{{10, 0}, {10, 5}, {10, 0}, {12, 0}, {12, 2}, {12, 0}}, 0, 5.25},
        {{{10, 1}, {11, 3}}, 1, 3.1},
        {{{10, -2}, {11, 2}}, -2, 2.2},
    };
    for (const auto& c : cases) {
        plot.SetPoints(c.points);
        EXPECT_DOUBLE_EQ(plot.yAxis->range().lower, c.lower);
        EXPECT_DOUBLE_EQ(plot.yAxis->range().upper, c.upper);
    }
}

// A curve of one point would draw nothing: it shows a dot. A line of one stick needs none.
TEST_F(OverlayPlot, ACurveOfOnePointShowsAMarker) {
    plot.SetPoints({{10, 2}});
    EXPECT_EQ(plot.graph(0)->scatterStyle().shape(), QCPScatterStyle::ssDisc);
    const QImage image = ChartImage(plot, QSize(400, 300));
    const QPoint at(qRound(plot.xAxis->coordToPixel(10)), qRound(plot.yAxis->coordToPixel(2)));
    int coloured = 0;
    for (int dx = -3; dx <= 3; ++dx)
        for (int dy = -3; dy <= 3; ++dy) coloured += image.pixelColor(at + QPoint(dx, dy)) == QColor(0x44, 0x66, 0xA3);
    EXPECT_GE(coloured, 20) << "a dot, not a speck";

    plot.SetPoints({{10, 0}, {10, 2}, {10, 0}});
    EXPECT_EQ(plot.graph(0)->scatterStyle().shape(), QCPScatterStyle::ssNone);
    EXPECT_GE(plot.graph(0)->pen().widthF(), 1.5);
    plot.SetOverlay(BuildOverlay({Curve(QStringLiteral("one"), 0, {{10, 1}})}, {}));
    EXPECT_EQ(plot.OverlayGraphs()[0]->scatterStyle().shape(), QCPScatterStyle::ssDisc);
}

// The extent of each tick label of an axis as drawn last, along the axis.
std::vector<std::pair<double, double>> LabelExtents(const QCPAxis& axis) {
    std::vector<std::pair<double, double>> extents;
    const QFontMetrics metrics(axis.tickLabelFont());
    for (qsizetype i = 0; i < axis.tickVector().size(); ++i) {
        const double at = axis.coordToPixel(axis.tickVector()[i]);
        const double half = axis.orientation() == Qt::Horizontal ? metrics.horizontalAdvance(axis.tickVectorLabels()[i]) / 2.0
                                                                  : metrics.height() / 2.0;
        extents.emplace_back(at - half, at + half);
    }
    std::sort(extents.begin(), extents.end());
    return extents;
}

TEST_F(OverlayPlot, SmallPicturesHaveTickLabelsApartAndNoCutTitle) {
    plot.SetPoints({{9.123, 0.001}, {11.877, 1234.5}});
    for (const QSize size : {QSize(100, 100), QSize(150, 100), QSize(100, 300), QSize(300, 150), QSize(1200, 600)}) {
        for (const bool plain : {false, true}) {
            SCOPED_TRACE(testing::Message() << size.width() << "x" << size.height() << (plain ? " plain" : ""));
            plot.SetPlainLook(plain);
            const QImage image = ChartImage(plot, size);
            ASSERT_EQ(image.size(), size);
            for (const QCPAxis* axis : {plot.xAxis, plot.yAxis}) {
                const auto extents = LabelExtents(*axis);
                EXPECT_GE(extents.size(), 1u);
                for (std::size_t i = 1; i < extents.size(); ++i) EXPECT_LT(extents[i - 1].second, extents[i].first);
                if (axis == plot.xAxis && !extents.empty()) {
                    EXPECT_GE(extents.front().first, 0);
                    EXPECT_LE(extents.back().second, size.width());
                }
                // A title is either whole or left out.
                const int room = axis == plot.xAxis ? size.width() : size.height();
                EXPECT_LE(QFontMetrics(axis->labelFont()).horizontalAdvance(axis->label()), room);
            }
            if (size == QSize(1200, 600)) {
                EXPECT_EQ(plot.xAxis->label(), QStringLiteral("hv / eV"));
                EXPECT_EQ(plot.yAxis->label(), QStringLiteral("Intensity / arb. unit"));
                EXPECT_GE(plot.xAxis->tickVector().size(), 4);
            }
        }
    }
}

TEST_F(OverlayPlot, ThePlainLookIsWhiteWithLargerTextAndTheLegend) {
    plot.SetPoints({{10, 1}, {11, 2}});
    plot.SetLegendText(LegendText(QStringLiteral("Water"), 3));
    const int windowSize = QFontMetrics(plot.xAxis->labelFont()).height();
    EXPECT_FALSE(plot.legend->visible()) << "the window's look has no legend";
    plot.SetPlainLook(true);
    EXPECT_TRUE(plot.legend->visible());
    EXPECT_GT(QFontMetrics(plot.xAxis->labelFont()).height(), windowSize);
    const QImage image = ChartImage(plot, QSize(600, 300));
    const QRect area = plot.axisRect()->rect();
    EXPECT_EQ(image.pixelColor(area.left() + 3, area.bottom() - 3), QColor(Qt::white));
    plot.SetPlainLook(false);
    EXPECT_EQ(QFontMetrics(plot.xAxis->labelFont()).height(), windowSize);
    EXPECT_FALSE(plot.legend->visible());
}

}  // namespace
