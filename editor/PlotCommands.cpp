// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/TFMain.h"

#include "records/SpectrumText.h"

#include <algorithm>

namespace {

// "1 line is not a point: line 4", "3 lines are not points: line 4".
QString NotPointNotice(const NotPointLines& lines) {
    if (lines.count == 0) return QString();
    const QString first = QString::number(lines.first + 1);
    if (lines.count == 1) return QStringLiteral("1 line is not a point: line ") + first;
    return QStringLiteral("%1 lines are not points: line %2").arg(lines.count).arg(first);
}

}  // namespace

// Every change of the data field or the line-spectrum box restarts the one-second wait, so
// the chart is rebuilt once the field has been quiet for a second, not on every keystroke.
void TFMain::Memo4ChangeTracking(TComponent*) {
    Timer1.SetEnabled(false);
    Timer1.SetEnabled(true);
}

void TFMain::Timer1Timer(TComponent*) {
    Timer1.SetEnabled(false);
    PlotSpectrum();
}

void TFMain::PlotSpectrum() {
    std::vector<PlotPoint> points = PlotPoints(Memo4.Lines(), CheckBox1.Checked());
    OrderPlotPoints(points);
    Chart1.SetPoints(std::move(points));
    // A header or a line in a foreign number style is no point and would be stored as -1, -1:
    // say so while the text can still be mended, without asking or changing anything.
    Chart1.SetNotice(NotPointNotice(FindNotPointLines(Memo4.Lines())));
}

void TFMain::Chart1NoticeClick(TComponent*) {
    const int line = FindNotPointLines(Memo4.Lines()).first;
    if (line < 0) return;
    int start = 0;
    for (int i = 0; i < line; ++i) start += int(Memo4.Lines()[i].size()) + 2;
    Memo4.SetSelStart(start);
    Memo4.SetSelLength(int(Memo4.Lines()[line].size()));
}

SpeciesCharts TFMain::SpeciesChartsOnPanels() const {
    SpeciesCharts charts;
    if (FISpecies < 0 || FISpecies >= int(Data.size())) return charts;
    const std::vector<TSpectrum>& spectra = Data[std::size_t(FISpecies)].Spectra;
    // The one on the panel as the chart shows it: the comparison follows the chart's rebuilds.
    const ChartSpectrum onPanel{Edit17.Text(), ComboBox1.ItemIndex(), Chart1.Points()};
    const std::size_t count = std::max(spectra.size(), std::size_t(std::max(FISpectrum, 0)) + 1);
    charts.spectra.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        if (int(i) == FISpectrum) {
            charts.spectra.push_back(onPanel);
        } else if (i < spectra.size()) {
            charts.spectra.push_back(ChartSpectrumOf(spectra[i]));
        }
    }
    charts.current = FISpectrum;
    return charts;
}
