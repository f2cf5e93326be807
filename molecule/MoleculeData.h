// SPDX-License-Identifier: GPL-3.0-or-later
// What a Molecule holds of the libraries: RDKit's molecule, hydrogens implicit. Inside this layer only.
#pragma once

#include <memory>

namespace RDKit {
class RWMol;
}

struct MoleculeData {
    std::unique_ptr<RDKit::RWMol> mol;
};
