// SPDX-License-Identifier: GPL-3.0-or-later
#include "chemistry/EntryChecks.h"

#include "chemistry/Identifiers.h"
#include "chemistry/SumFormula.h"
#include "records/NumberText.h"

#include <algorithm>
#include <cmath>

namespace {

QString FormulaField(QStringView formula) { return QStringLiteral("Sum formula ") + formula.toString() + QStringLiteral(": "); }

// Only a comment that starts like a DOI is meant as one.
QStringList CommentProblems(const QString& field, QStringView comment) {
    return comment.startsWith(u"10.") ? DoiProblems(field, comment) : QStringList();
}

}  // namespace

QStringList FormulaProblems(QStringView formula) {
    if (formula.isEmpty()) return {};
    const SumFormula read = ReadSumFormula(formula);
    if (read.Valid()) return {};
    return {FormulaField(formula) + read.problem};
}

FormulaMassResult MassFromFormula(QStringView formula) {
    if (formula.isEmpty()) return {std::nullopt, QStringLiteral("The sum formula is empty: there is nothing to compute the mass from")};
    const SumFormula read = ReadSumFormula(formula);
    if (!read.Valid()) return {std::nullopt, FormulaField(formula) + read.problem};
    QString without;
    // The electrons an ion lacks or carries weigh less than the last decimal shown.
    const std::optional<double> mass = FormulaMass(read, &without);
    if (!mass) return {std::nullopt, FormulaField(formula) + without + QStringLiteral(" has no standard atomic weight")};
    return {mass, QString()};
}

QString MassText(double mass) {
    QString text = QString::number(mass, 'f', 3);
    text.replace(QLatin1Char('.'), DecimalSeparator());
    return text;
}

QStringList MassProblems(double mass, QStringView formula) {
    if (mass == NO_VALUE || formula.isEmpty()) return {};
    const FormulaMassResult expected = MassFromFormula(formula);
    if (!expected.mass) return {};
    const double tolerance = std::max(0.001 * *expected.mass, 0.01);
    if (std::abs(mass - *expected.mass) <= tolerance) return {};
    return {QStringLiteral("Mass ") + FloatToText(mass) + QStringLiteral(": the sum formula gives ") + MassText(*expected.mass)};
}

QStringList IonizationProblems(QStringView aie, QStringView vie) {
    const double adiabatic = TextToFloat(aie), vertical = TextToFloat(vie);
    if (adiabatic == NO_VALUE || vertical == NO_VALUE || adiabatic <= vertical) return {};
    return {QStringLiteral("AIE ") + aie.toString() + QStringLiteral(": above the VIE ") + vie.toString()};
}

QStringList SpeciesProblems(const TSpecies& species) {
    QStringList problems;
    problems << MassProblems(species.Mass, species.Formula);
    problems << FormulaProblems(species.Formula);
    problems << InChIProblems(species.InChI, species.Formula);
    problems << CasProblems(species.CAS);
    problems << PubChemProblems(species.PubChem);
    problems << IonizationProblems(species.AIE, species.VIE);
    problems << CommentProblems(QStringLiteral("AIE DOI"), species.AIE_Comment);
    problems << CommentProblems(QStringLiteral("VIE DOI"), species.VIE_Comment);
    return problems;
}

QStringList SpectrumProblems(const TSpectrum& spectrum, int number) {
    return DoiProblems(QStringLiteral("Spectrum %1 DOI").arg(number), spectrum.DOI);
}

QStringList EntryProblems(const TSpeciesEntry& entry) {
    QStringList problems = SpeciesProblems(entry.Species);
    for (std::size_t i = 0; i < entry.Spectra.size(); ++i) problems << SpectrumProblems(entry.Spectra[i], int(i) + 1);
    return problems;
}

int UnstoredPoints(const TSpectrum& spectrum) {
    int count = 0;
    for (std::size_t i = 0; i < spectrum.XData.size() && i < spectrum.YData.size(); ++i)
        if (spectrum.XData[i] == NO_VALUE || spectrum.YData[i] == NO_VALUE) ++count;
    return count;
}

namespace {

QString SpectrumField(int number, const QString& title) {
    const QString spectrum = QStringLiteral("Spectrum %1").arg(number);
    return title.isEmpty() ? spectrum : spectrum + QStringLiteral(" \"") + title + u'"';
}

}  // namespace

QStringList UnstoredPointsProblems(int number, const QString& title, int count) {
    if (count <= 0) return {};
    const QString what = count == 1 ? QStringLiteral("1 point is -1 (a line that was not a point)")
                                    : QStringLiteral("%1 points are -1 (lines that were not points)").arg(count);
    return {SpectrumField(number, title) + QStringLiteral(": ") + what};
}

QStringList SpeciesNameProblems(const QString& name) {
    if (!name.trimmed().isEmpty()) return {};
    return {QStringLiteral("Species name: empty")};
}

QStringList SpectrumContentProblems(const TSpectrum& spectrum, int number) {
    QStringList problems;
    if (spectrum.Title.trimmed().isEmpty()) problems << QStringLiteral("Spectrum %1 title: empty").arg(number);
    const int unstored = UnstoredPoints(spectrum);
    if (spectrum.XData.empty()) problems << SpectrumField(number, spectrum.Title) + QStringLiteral(": no points");
    problems << UnstoredPointsProblems(number, spectrum.Title, unstored);
    return problems;
}
