// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The checks of a whole species entry, as the window runs them before a save and specdb for
// curators: the problems of each field, in the order of the panels, each a short message that
// begins with the field's name. Empty fields are not checked.

#include "records/Records.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

// The sum formula as it reads (see SumFormula.h).
QStringList FormulaProblems(QStringView formula);

// The mass differs from the formula's by more than 0.1 % or 0.01 u, whichever is larger.
// Not checked when the mass is absent (NO_VALUE) or the formula gives none.
QStringList MassProblems(double mass, QStringView formula);

// When both read as numbers (with the user's decimal separator), the adiabatic ionization
// energy is not above the vertical one.
QStringList IonizationProblems(QStringView aie, QStringView vie);

// Every check of the species' own fields: mass, formula, InChI, CAS number, PubChem CID,
// ionization energies, and the DOI / comment fields where they begin with "10.".
QStringList SpeciesProblems(const TSpecies& species);

// The DOI of the spectrum numbered `number` (counted from 1).
QStringList SpectrumProblems(const TSpectrum& spectrum, int number);

// The species, then each of its spectra.
QStringList EntryProblems(const TSpeciesEntry& entry);

// Points whose energy or intensity is -1: a document keeps them as written and every reader
// drops them. They are what the lines of a data field that were no points become.
int UnstoredPoints(const TSpectrum& spectrum);
// "Spectrum 2 "title": 5 points are -1 (lines that were not points)"; empty for none.
QStringList UnstoredPointsProblems(int number, const QString& title, int count);

// What a species about to be saved lacks: an empty name; for a spectrum an empty title, no
// points, and points of -1.
QStringList SpeciesNameProblems(const QString& name);
QStringList SpectrumContentProblems(const TSpectrum& spectrum, int number);

// The molar mass the sum formula gives, or why it gives none (an empty formula, a formula that
// does not read, an element without a standard atomic weight), naming the field.
struct FormulaMassResult {
    std::optional<double> mass;
    QString problem;
};
FormulaMassResult MassFromFormula(QStringView formula);

// A mass as the mass field shows a computed one: three decimals, the user's decimal separator.
QString MassText(double mass);
