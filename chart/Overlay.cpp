// SPDX-License-Identifier: GPL-3.0-or-later
// The overlay's series, colours and legend texts.
#include "Overlay.h"

#include "records/Markup.h"

#include <array>
#include <cmath>

namespace {

// Okabe & Ito, "Color Universal Design" (2008). Blue first, as the window's single chart; the
// yellow, faint on white, last.
const std::array<QColor, 8> kPalette = {
    QColor(0x00, 0x72, 0xB2),  // blue
    QColor(0xD5, 0x5E, 0x00),  // vermillion
    QColor(0x00, 0x9E, 0x73),  // bluish green
    QColor(0xCC, 0x79, 0xA7),  // reddish purple
    QColor(0xE6, 0x9F, 0x00),  // orange
    QColor(0x56, 0xB4, 0xE9),  // sky blue
    QColor(0x00, 0x00, 0x00),  // black
    QColor(0xF0, 0xE4, 0x42),  // yellow
};

const std::array<Qt::PenStyle, 4> kStyles = {Qt::SolidLine, Qt::DashLine, Qt::DotLine, Qt::DashDotLine};

QString KindText(int kind) {
    if (kind >= 0 && kind < int(SpectrumKind.size())) return SpectrumKind[std::size_t(kind)];
    return QStringLiteral("kind %1").arg(kind);
}

}  // namespace

QColor OverlayColor(int index) { return kPalette[std::size_t(std::abs(index) % int(kPalette.size()))]; }

Qt::PenStyle OverlayPenStyle(int index) {
    return kStyles[std::size_t(std::abs(index) / int(kPalette.size()) % int(kStyles.size()))];
}

QString LegendText(const QString& title, int kind, double offsetMeV) {
    QString inside = KindText(kind);
    if (offsetMeV != 0 && std::isfinite(offsetMeV)) {
        inside += QStringLiteral(", %1%2 meV").arg(offsetMeV > 0 ? QStringLiteral("+") : QString()).arg(offsetMeV);
    }
    return QStringLiteral("%1 (%2)").arg(StripTags(title).simplified(), inside);
}

double NormaliseFactor(const std::vector<PlotPoint>& points) {
    double largest = -INFINITY;
    for (const PlotPoint& point : points) {
        if (std::isfinite(point.y) && point.y > largest) largest = point.y;
    }
    return largest > 0 ? 1 / largest : 1;
}

std::vector<OverlaySeries> BuildOverlay(const std::vector<ChartSpectrum>& spectra, const OverlayOptions& options) {
    std::vector<OverlaySeries> series;
    for (std::size_t i = 0; i < spectra.size(); ++i) {
        if (i < options.hidden.size() && options.hidden[i]) continue;
        const int index = int(i);
        const double offset = i < options.offsetsMeV.size() && std::isfinite(options.offsetsMeV[i]) ? options.offsetsMeV[i] : 0;
        const ChartSpectrum& spectrum = spectra[i];
        OverlaySeries drawn;
        drawn.spectrum = index;
        drawn.legend = LegendText(spectrum.title, spectrum.kind, offset);
        drawn.color = OverlayColor(index);
        drawn.style = OverlayPenStyle(index);
        drawn.width = index == options.current ? kOverlayCurrentWidth : kOverlayWidth;
        const double scale = options.normalise ? NormaliseFactor(spectrum.points) : 1;
        const double shift = offset / 1000;
        drawn.points.reserve(spectrum.points.size());
        // A shift moves every point alike, so the chart order stays.
        for (const PlotPoint& point : spectrum.points) drawn.points.push_back({point.x + shift, point.y * scale});
        series.push_back(std::move(drawn));
    }
    return series;
}
