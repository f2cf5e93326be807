// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringView>

#include <map>
#include <optional>

// A sum formula as contributors write it for the database, which renders its tags:
//
//   C6H6, C<sub>6</sub>H<sub>6</sub>     counts, plain or subscripted
//   CH3(CH2)2OH, [Fe(CN)6]<sup>3-</sup>  groups in parentheses or brackets, nested, with counts
//   SO<sub>4</sub><sup>2-</sup>          a charge in <sup>: a sign with an optional number
//   CuSO4·5H2O                           adducts joined by "·", each with an optional multiplier
//   D2O, CH3<sup>•</sup>                 D and T for the heavy hydrogens; a radical dot
//
// Element symbols are those of the periodic table plus D and T.
struct SumFormula {
    // Atoms per element symbol, D and T under their own symbols; ordered by symbol.
    std::map<QString, qint64> counts;
    int charge = 0;
    // Why the text is no sum formula (unknown symbol, unbalanced brackets, a stray character,
    // ...), naming the offending piece; empty when the text reads.
    QString problem;

    bool Valid() const { return problem.isEmpty(); }
};

// Reads a sum formula; an empty text is a valid formula without atoms.
SumFormula ReadSumFormula(QStringView text);

// The molar mass of the formula in g/mol from the standard atomic weights. Nothing when an
// element has no standard weight; `without` then names it.
std::optional<double> FormulaMass(const SumFormula& formula, QString* without = nullptr);

// The counts written in Hill order: C and H first when there is carbon, all elements
// alphabetically otherwise; a count of 1 is not written ("CH4O", "ClH", "H2O").
QString HillFormula(const std::map<QString, qint64>& counts);

// A charge as written after a formula: "+", "2-"; empty for 0.
QString ChargeText(int charge);
