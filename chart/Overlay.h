// SPDX-License-Identifier: GPL-3.0-or-later
// The spectra of a species laid over each other, as data: what each series draws, in which
// colour and line, and its legend text. Display options only; nothing here touches a record.
#pragma once

#include "records/SpectrumText.h"

#include <QColor>
#include <QString>

#include <vector>

// How the overlay is drawn. Per-spectrum lists may be shorter than the species: a spectrum
// without an entry is shown, without offset.
struct OverlayOptions {
    bool normalise = false;           // each spectrum scaled so that its largest intensity is 1
    std::vector<double> offsetsMeV;   // added to every energy of a spectrum, in meV
    std::vector<bool> hidden;         // spectra left out
    int current = -1;                 // the spectrum drawn thicker (-1: none)
};

// One drawn spectrum.
struct OverlaySeries {
    int spectrum = 0;  // its index in the species
    QString legend;
    QColor color;
    Qt::PenStyle style = Qt::SolidLine;
    double width = 0;
    std::vector<PlotPoint> points;  // in chart order, scaled and shifted
};

// The line widths in pixels: every spectrum, and the one being edited.
inline constexpr double kOverlayWidth = 1.5;
inline constexpr double kOverlayCurrentWidth = 3;

// The colour of the spectrum at `index`: the eight colours of the Okabe-Ito palette, which
// readers with the common colour-vision deficiencies tell apart, repeated after eight.
QColor OverlayColor(int index);
// Solid for the first eight spectra, then dashed, dotted and dash-dotted for each further eight.
Qt::PenStyle OverlayPenStyle(int index);

// "TITLE (KIND)" with the markup tags removed; "TITLE (KIND, +120 meV)" with an offset.
QString LegendText(const QString& title, int kind, double offsetMeV = 0);

// The factor that scales a spectrum's largest intensity to 1; 1 when that intensity is 0 or
// below (or there is none), so such a spectrum is left as it is.
double NormaliseFactor(const std::vector<PlotPoint>& points);

// The series of the shown spectra, in the species' order.
std::vector<OverlaySeries> BuildOverlay(const std::vector<ChartSpectrum>& spectra, const OverlayOptions& options);
