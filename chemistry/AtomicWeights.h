// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringView>

#include <optional>
#include <span>

// One element of the periodic table, or one of the two hydrogen isotopes that formulas write
// with symbols of their own (D, T).
struct Element {
    const char* symbol;
    int number;  // atomic number
    // Standard atomic weight in u; nothing for an element without a stable isotope or a
    // characteristic terrestrial isotopic composition (Tc, Pm, Po and from At on, except
    // Th, Pa and U).
    std::optional<double> weight;
};

// Elements 1 to 118 by atomic number, then D and T.
std::span<const Element> Elements();

// The element with this symbol (case-sensitive), or nullptr.
const Element* FindElement(QStringView symbol);
