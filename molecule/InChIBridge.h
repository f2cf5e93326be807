// SPDX-License-Identifier: GPL-3.0-or-later
// Between the InChI library's structures and RDKit's molecule; every call into the library,
// most of them in a helper process.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace RDKit {
class ROMol;
class RWMol;
}  // namespace RDKit

// An InChI read into a molecule: the molecule with its hydrogens implicit (except isotopic ones
// and those that carry stereo no heavy atom can), its standard InChI, or why it does not read.
struct InChIStructure {
    std::unique_ptr<RDKit::RWMol> mol;
    std::string standard;
    std::string problem;
};

// Reads an InChI, standard or not. It is valid when the library reads it into atoms and
// normalises it to the very same text; the library's own check passes cut-off texts.
InChIStructure ReadInChI(const std::string& inchi);

// The standard InChI of the molecule, or empty with the library's message in `problem`. From the
// atoms, bonds and the molecule's stereo tags, or, when `drawn`, from the 2D coordinates of its
// first conformer and its wedged bonds, as a reader of the drawing would take it.
std::string StandardInChI(const RDKit::ROMol& mol, bool drawn, std::string* problem = nullptr);
// The same for several molecules at once, in one helper process; empty where there is none.
std::vector<std::string> StandardInChIs(const std::vector<const RDKit::ROMol*>& mols, bool drawn,
                                        std::string* problem = nullptr);

// The InChIKey of a valid InChI, or empty.
std::string InChIKey(const std::string& inchi);
