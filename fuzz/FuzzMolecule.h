// SPDX-License-Identifier: GPL-3.0-or-later
// What the two molecule readers' targets check of every text that reads as a molecule.
#pragma once

#include "FuzzSupport.h"

#include "chemistry/SumFormula.h"
#include "molecule/Molecule.h"

// The structure dialog reads the text, shows the values and draws the molecule; none of it may
// crash or hang, and what it proposes must hold together.
inline void CheckMolecule(const QString& text) {
    const Molecule molecule = ReadMolecule(text);
    FUZZ_CHECK(molecule.Valid() == (molecule.data != nullptr));
    if (!molecule.Valid()) {
        FUZZ_CHECK(molecule.inchi.isEmpty() || !molecule.problem.isEmpty());
        FUZZ_CHECK(!DrawMolecule(molecule).problem.isEmpty());
        return;
    }
    FUZZ_CHECK(molecule.inchi.startsWith(QLatin1String("InChI=1S/")));
    FUZZ_CHECK(molecule.inchiKey.size() == 27);
    // The formula the dialog fills reads as a sum formula with the molecule's charge.
    const SumFormula formula = ReadSumFormula(molecule.formula);
    FUZZ_CHECK(formula.Valid());
    FUZZ_CHECK(formula.charge == molecule.charge);
    FUZZ_CHECK(molecule.mass.has_value() == molecule.massProblem.isEmpty());
    // The standard InChI it proposes reads back, as an InChI that then reads back as itself. The
    // library rebuilds absurd structures as others (CO with a charge of +5 as +2), some of which
    // RDKit refuses (O[3H-] comes back as H2O with the charge on the oxygen, which then has too
    // many bonds): those read as no valid InChI, with the reason.
    const Molecule again = ReadMolecule(molecule.inchi);
    FUZZ_CHECK(again.Valid() || again.problem.startsWith(QLatin1String("Not a valid InChI: ")));
    if (again.Valid()) {
        const Molecule third = ReadMolecule(again.inchi);
        FUZZ_CHECK(third.Valid() || third.problem.startsWith(QLatin1String("Not a valid InChI: ")));
        FUZZ_CHECK(!third.Valid() || third.inchi == again.inchi);
    }
    const MoleculeDrawing drawing = DrawMolecule(molecule);
    FUZZ_CHECK(drawing.problem.isEmpty() == !drawing.svg.isEmpty());
}
