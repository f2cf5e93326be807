// SPDX-License-Identifier: GPL-3.0-or-later
// The checks of a species: sum formulas, InChIs, CAS numbers, DOIs and the rest, as typed into
// the window or found in a file. The input's lines are the fields.

#include "FuzzSupport.h"

#include "chemistry/EntryChecks.h"
#include "chemistry/Identifiers.h"
#include "chemistry/SumFormula.h"

#include <QStringList>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QStringList lines = QString::fromUtf8(InputBytes(data, size)).split(QLatin1Char('\n'));
    auto field = [&](int i) { return lines.value(i); };

    // A formula that reads says so by its problem alone, and its Hill form reads as the same atoms.
    const SumFormula formula = ReadSumFormula(field(0));
    FUZZ_CHECK(formula.Valid() == formula.problem.isEmpty());
    if (formula.Valid()) {
        for (const auto& [symbol, count] : formula.counts) FUZZ_CHECK(count > 0);
        const SumFormula hill = ReadSumFormula(HillFormula(formula.counts));
        FUZZ_CHECK(hill.Valid());
        FUZZ_CHECK(hill.counts == formula.counts);
    } else {
        FUZZ_CHECK(formula.counts.empty());
    }
    const FormulaMassResult mass = MassFromFormula(field(0));
    FUZZ_CHECK(mass.mass.has_value() != !mass.problem.isEmpty());
    if (mass.mass) FUZZ_CHECK(*mass.mass >= 0);

    // A CAS number with the right check digit passes.
    if (const std::optional<int> digit = CasCheckDigit(field(3))) {
        QString fixed = field(3);
        fixed.back() = QChar(u'0' + *digit);
        FUZZ_CHECK(CasProblems(fixed).isEmpty());
    }

    TSpeciesEntry entry;
    TSpecies& species = entry.Species;
    species.Formula = field(0);
    species.Mass = mass.mass.value_or(NO_VALUE);
    species.InChI = field(2);
    species.CAS = field(3);
    species.PubChem = field(4);
    species.AIE = field(5);
    species.VIE = field(6);
    species.AIE_Comment = field(7);
    species.VIE_Comment = field(8);
    entry.Spectra.resize(2);
    entry.Spectra[1].DOI = field(9);
    // Every problem names its field first.
    for (const QString& problem : EntryProblems(entry)) {
        FUZZ_CHECK(!problem.isEmpty());
        FUZZ_CHECK(problem.front().isUpper());
    }
    // The mass the formula gives never disagrees with the formula.
    FUZZ_CHECK(MassProblems(species.Mass, species.Formula).isEmpty());
    return 0;
}
