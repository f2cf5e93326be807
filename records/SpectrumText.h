// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Records.h"

#include <QStringList>
#include <QStringView>

#include <vector>

// Splits one line of the spectrum data text into tokens. Separators are TAB, space, comma,
// semicolon, CR and LF; runs of separators never give empty tokens; a single or double quote
// opens a stretch, closed by the same quote, in which separators do not split (the quotes stay
// in the token).
QStringList SpectrumLine(QStringView line);

// Deletes, in place, every line that holds nothing above the space character.
// Returns whether a line was deleted.
bool RemoveBlankLines(QStringList& lines);

// The points of the data text (blank lines already removed) into XData/YData. A line that
// is not exactly two tokens gives (NO_VALUE, NO_VALUE); a line spectrum drops points of
// intensity exactly 0. The text always uses "." as decimal mark, whatever the user's
// separator, because the comma also separates tokens.
void ReadPoints(const QStringList& lines, bool lineSpectrum, std::vector<double>& xData,
                std::vector<double>& yData);

// One "x, y" line per point, "." as decimal mark, NO_VALUE as -1.
QStringList WritePoints(const std::vector<double>& xData, const std::vector<double>& yData);

struct PlotPoint {
    double x;
    double y;
    bool operator==(const PlotPoint&) const = default;
};

// The points the chart draws for the data text as it stands, in line order: lines of exactly
// two tokens whose x reads greater than -1; an unreadable y is -1. With `lineSpectrum` each
// line gives the stick (x, 0), (x, y), (x, 0).
std::vector<PlotPoint> PlotPoints(const QStringList& lines, bool lineSpectrum);

// The chart's point order: ascending x, points of equal x in the order given (so the sticks
// of a line spectrum stay intact). Stable, O(n log n).
void OrderPlotPoints(std::vector<PlotPoint>& points);

// The lines of the data text that hold something but are no point: not exactly two tokens, or a
// token that does not read as a number. How many, and the first of them (from 0; -1 for none).
struct NotPointLines {
    int count = 0;
    int first = -1;
};
NotPointLines FindNotPointLines(const QStringList& lines);

// The chart's points of a spectrum record, in chart order, as the chart draws its data text:
// points whose energy is greater than -1, sticks for a line spectrum.
std::vector<PlotPoint> PlotPointsOf(const TSpectrum& spectrum);

// A spectrum as a chart draws it beside the others of its species: its title (with markup), its
// kind (the index of SpectrumKind) and its chart points in chart order.
struct ChartSpectrum {
    QString title;
    int kind = 0;
    std::vector<PlotPoint> points;
};
ChartSpectrum ChartSpectrumOf(const TSpectrum& spectrum);

// The spectra of one species for a chart, and which of them is the one being edited (-1: none).
struct SpeciesCharts {
    std::vector<ChartSpectrum> spectra;
    int current = -1;
};
