// SPDX-License-Identifier: GPL-3.0-or-later
// The InChI library's structures to RDKit's molecule and back, and the library's calls under one lock.
#include "molecule/InChIBridge.h"

#include "molecule/HelperMessage.h"
#include "molecule/Isolated.h"

#include <GraphMol/GraphMol.h>
#include <GraphMol/MolOps.h>
#include <GraphMol/PeriodicTable.h>
#include <GraphMol/SanitException.h>
#include <inchi_api.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <mutex>
#include <vector>

namespace {

// The library keeps global state and is not thread-safe.
std::mutex& LibraryLock() {
    static std::mutex lock;
    return lock;
}

// A per-structure time-out in seconds: no text may hold the program for long.
constexpr const char* kOptions = "-W2";
// The helper process's bound, beyond the library's own time-out.
constexpr int kTimeBoundMs = 3000;
constexpr const char* kKeepLayers = "-FixedH -RecMet";

std::string Text(const char* text) { return text ? std::string(text) : std::string(); }

struct OutputStruct {
    inchi_OutputStruct data{};
    ~OutputStruct() { FreeStructFromINCHI(&data); }
};

struct Output {
    inchi_Output data{};
    ~Output() { FreeINCHI(&data); }
};

// Whether the swaps that turn `from` into `to` (the same elements) are odd in number.
bool OddPermutation(std::vector<int> from, const std::vector<int>& to) {
    bool odd = false;
    for (std::size_t i = 0; i < from.size(); ++i) {
        if (from[i] == to[i]) continue;
        const auto at = std::find(from.begin() + long(i) + 1, from.end(), to[i]);
        if (at == from.end()) return false;
        std::iter_swap(from.begin() + long(i), at);
        odd = !odd;
    }
    return odd;
}

// The neighbours as RDKit orders them for the atom's chirality: by its bonds, an implicit
// hydrogen (-1) last.
std::vector<int> RDKitNeighbours(const RDKit::ROMol& mol, const RDKit::Atom* atom) {
    std::vector<int> order;
    for (const RDKit::Bond* bond : mol.atomBonds(atom)) order.push_back(int(bond->getOtherAtomIdx(atom->getIdx())));
    if (atom->getTotalNumHs() > 0) order.push_back(-1);
    return order;
}

int RoundedAverageMass(int atomicNumber) {
    return int(std::lround(RDKit::PeriodicTable::getTable()->getAtomicWeight(atomicNumber)));
}

// A double bond's stereo atoms are best heavy atoms, so that the hydrogens can go implicit.
void PreferHeavyStereoAtom(RDKit::RWMol& mol, RDKit::Bond* bond, unsigned end, int& atom, bool& trans) {
    if (mol.getAtomWithIdx(atom)->getAtomicNum() != 1) return;
    const RDKit::Atom* at = mol.getAtomWithIdx(end);
    const unsigned other = bond->getOtherAtomIdx(end);
    for (const RDKit::Atom* neighbour : mol.atomNeighbors(at)) {
        const int index = int(neighbour->getIdx());
        if (index == atom || unsigned(index) == other || neighbour->getAtomicNum() == 1) continue;
        atom = index;
        trans = !trans;
        return;
    }
}

void AddTetrahedral(RDKit::RWMol& mol, const inchi_Stereo0D& stereo) {
    RDKit::Atom* centre = mol.getAtomWithIdx(stereo.central_atom);
    std::vector<int> theirs;
    for (const AT_NUM n : stereo.neighbor) theirs.push_back(n == stereo.central_atom ? -1 : int(n));
    const std::vector<int> ours = RDKitNeighbours(mol, centre);
    if (ours.size() != 4 || std::is_permutation(ours.begin(), ours.end(), theirs.begin()) == false) return;
    // Even: neighbours 1 to 3 run clockwise seen from neighbour 0, as RDKit's CW reads.
    bool clockwise = stereo.parity == INCHI_PARITY_EVEN;
    if (OddPermutation(theirs, ours)) clockwise = !clockwise;
    centre->setChiralTag(clockwise ? RDKit::Atom::CHI_TETRAHEDRAL_CW : RDKit::Atom::CHI_TETRAHEDRAL_CCW);
}

void AddDoubleBond(RDKit::RWMol& mol, const inchi_Stereo0D& stereo) {
    RDKit::Bond* bond = mol.getBondBetweenAtoms(stereo.neighbor[1], stereo.neighbor[2]);
    if (!bond || bond->getBondType() != RDKit::Bond::DOUBLE) return;
    int first = stereo.neighbor[0], last = stereo.neighbor[3];
    bool trans = stereo.parity == INCHI_PARITY_EVEN;
    PreferHeavyStereoAtom(mol, bond, stereo.neighbor[1], first, trans);
    PreferHeavyStereoAtom(mol, bond, stereo.neighbor[2], last, trans);
    if (bond->getBeginAtomIdx() != unsigned(stereo.neighbor[1])) std::swap(first, last);
    bond->setStereoAtoms(first, last);
    bond->setStereo(trans ? RDKit::Bond::STEREOTRANS : RDKit::Bond::STEREOCIS);
}

// The library's structure as the helper process hands it over.
struct Structure {
    std::vector<inchi_Atom> atom;
    std::vector<inchi_Stereo0D> stereo0D;
    int num_atoms = 0;
    int num_stereo0D = 0;
};

std::unique_ptr<RDKit::RWMol> MoleculeOf(const Structure& structure, std::string& problem) {
    auto mol = std::make_unique<RDKit::RWMol>();
    const RDKit::PeriodicTable* table = RDKit::PeriodicTable::getTable();
    std::vector<std::array<int, 3>> isotopicH;  // atom, isotope, count
    for (int i = 0; i < structure.num_atoms; ++i) {
        const inchi_Atom& in = structure.atom[i];
        const std::string symbol(in.elname, strnlen(in.elname, ATOM_EL_LEN));
        int number = 1, isotope = 0;
        if (symbol == "D") isotope = 2;
        else if (symbol == "T") isotope = 3;
        else number = table->getAtomicNumber(symbol);
        auto atom = std::make_unique<RDKit::Atom>(number);
        if (in.isotopic_mass > ISOTOPIC_SHIFT_FLAG - ISOTOPIC_SHIFT_MAX)
            isotope = RoundedAverageMass(number) + in.isotopic_mass - ISOTOPIC_SHIFT_FLAG;
        else if (in.isotopic_mass > 0)
            isotope = in.isotopic_mass;
        atom->setIsotope(unsigned(std::max(isotope, 0)));
        atom->setFormalCharge(in.charge);
        if (in.radical == INCHI_RADICAL_DOUBLET) atom->setNumRadicalElectrons(1);
        if (in.radical == INCHI_RADICAL_SINGLET || in.radical == INCHI_RADICAL_TRIPLET) atom->setNumRadicalElectrons(2);
        // The library counts every hydrogen it does not list as an atom: nothing more is implied.
        atom->setNoImplicit(true);
        atom->setNumExplicitHs(std::max(0, int(in.num_iso_H[0])));
        mol->addAtom(atom.release(), false, true);
        for (int h = 1; h <= NUM_H_ISOTOPES; ++h) {
            if (in.num_iso_H[h] > 0) isotopicH.push_back({i, h, in.num_iso_H[h]});
        }
    }
    for (int i = 0; i < structure.num_atoms; ++i) {
        const inchi_Atom& in = structure.atom[i];
        for (int k = 0; k < in.num_bonds && k < MAXVAL; ++k) {
            const int j = in.neighbor[k];
            if (j < 0 || j >= structure.num_atoms || j == i || mol->getBondBetweenAtoms(i, j)) continue;
            switch (in.bond_type[k]) {
                case INCHI_BOND_TYPE_SINGLE: mol->addBond(i, j, RDKit::Bond::SINGLE); break;
                case INCHI_BOND_TYPE_DOUBLE: mol->addBond(i, j, RDKit::Bond::DOUBLE); break;
                case INCHI_BOND_TYPE_TRIPLE: mol->addBond(i, j, RDKit::Bond::TRIPLE); break;
                default: problem = "it holds a bond of an unknown kind"; return nullptr;
            }
        }
    }
    for (const auto& [atom, isotope, count] : isotopicH) {
        for (int n = 0; n < count; ++n) {
            auto h = std::make_unique<RDKit::Atom>(1);
            h->setIsotope(unsigned(isotope));
            const unsigned index = mol->addAtom(h.release(), false, true);
            mol->addBond(unsigned(atom), index, RDKit::Bond::SINGLE);
        }
    }
    try {
        RDKit::MolOps::sanitizeMol(*mol);
    } catch (const RDKit::MolSanitizeException& e) {
        problem = e.what();
        return nullptr;
    }
    for (int s = 0; s < structure.num_stereo0D; ++s) {
        const inchi_Stereo0D& stereo = structure.stereo0D[s];
        if (stereo.parity != INCHI_PARITY_ODD && stereo.parity != INCHI_PARITY_EVEN) continue;
        bool inRange = true;
        for (const AT_NUM n : stereo.neighbor) inRange = inRange && n >= 0 && n < structure.num_atoms;
        if (!inRange) continue;
        if (stereo.type == INCHI_StereoType_Tetrahedral && stereo.central_atom >= 0 && stereo.central_atom < structure.num_atoms)
            AddTetrahedral(*mol, stereo);
        else if (stereo.type == INCHI_StereoType_DoubleBond)
            AddDoubleBond(*mol, stereo);
    }
    // Keeping the stereo as set: a clean-up would forget the cis/trans marks.
    RDKit::MolOps::assignStereochemistry(*mol, false, true);
    RDKit::MolOps::removeHs(*mol);
    RDKit::MolOps::assignStereochemistry(*mol, false, true);
    return mol;
}

// The library's input for a molecule; false with the reason when it cannot take it.
struct Input {
    std::vector<inchi_Atom> atoms;
    std::vector<inchi_Stereo0D> stereo;
};

bool Describe(const RDKit::ROMol& source, bool drawn, Input& input, std::string& problem) {
    RDKit::RWMol mol(source);
    try {
        RDKit::MolOps::Kekulize(mol, false);
    } catch (const RDKit::MolSanitizeException& e) {
        problem = e.what();
        return false;
    }
    if (mol.getNumAtoms() >= 1024) {
        problem = "it has more than 1023 atoms";
        return false;
    }
    const RDKit::Conformer* conformer = drawn && mol.getNumConformers() ? &mol.getConformer() : nullptr;
    input.atoms.assign(mol.getNumAtoms(), inchi_Atom{});
    for (const RDKit::Atom* atom : mol.atoms()) {
        inchi_Atom& out = input.atoms[atom->getIdx()];
        const std::string symbol = atom->getSymbol();
        if (atom->getAtomicNum() < 1 || symbol.size() >= ATOM_EL_LEN) {
            problem = "it holds an atom that is no element";
            return false;
        }
        std::strcpy(out.elname, symbol.c_str());
        if (conformer) {
            const RDGeom::Point3D& p = conformer->getAtomPos(atom->getIdx());
            out.x = p.x;
            out.y = p.y;
        }
        out.isotopic_mass = AT_NUM(std::min(atom->getIsotope(), 999u));
        out.charge = S_CHAR(std::clamp(atom->getFormalCharge(), -100, 100));
        const unsigned radicals = atom->getNumRadicalElectrons();
        out.radical = S_CHAR(radicals == 0 ? INCHI_RADICAL_NONE : radicals == 1 ? INCHI_RADICAL_DOUBLET : INCHI_RADICAL_TRIPLET);
        out.num_iso_H[0] = S_CHAR(std::min(atom->getTotalNumHs(), 100u));
    }
    for (const RDKit::Bond* bond : mol.bonds()) {
        inchi_Atom& at = input.atoms[bond->getBeginAtomIdx()];
        if (at.num_bonds >= MAXVAL) {
            problem = "an atom has more than 20 bonds";
            return false;
        }
        S_CHAR type = 0;
        switch (bond->getBondType()) {
            case RDKit::Bond::SINGLE: type = INCHI_BOND_TYPE_SINGLE; break;
            case RDKit::Bond::DOUBLE: type = INCHI_BOND_TYPE_DOUBLE; break;
            case RDKit::Bond::TRIPLE: type = INCHI_BOND_TYPE_TRIPLE; break;
            default: problem = "it holds a bond that is neither single, double nor triple"; return false;
        }
        S_CHAR stereo = INCHI_BOND_STEREO_NONE;
        if (conformer) {
            // The narrow end of a wedge is at the bond's first atom, which lists the bond here.
            switch (bond->getBondDir()) {
                case RDKit::Bond::BEGINWEDGE: stereo = INCHI_BOND_STEREO_SINGLE_1UP; break;
                case RDKit::Bond::BEGINDASH: stereo = INCHI_BOND_STEREO_SINGLE_1DOWN; break;
                case RDKit::Bond::UNKNOWN: stereo = INCHI_BOND_STEREO_SINGLE_1EITHER; break;
                case RDKit::Bond::EITHERDOUBLE: stereo = INCHI_BOND_STEREO_DOUBLE_EITHER; break;
                default: break;
            }
        }
        at.neighbor[at.num_bonds] = AT_NUM(bond->getEndAtomIdx());
        at.bond_type[at.num_bonds] = type;
        at.bond_stereo[at.num_bonds] = stereo;
        ++at.num_bonds;
    }
    if (conformer) return true;

    for (const RDKit::Atom* atom : mol.atoms()) {
        const auto tag = atom->getChiralTag();
        if (tag != RDKit::Atom::CHI_TETRAHEDRAL_CW && tag != RDKit::Atom::CHI_TETRAHEDRAL_CCW) continue;
        std::vector<int> order = RDKitNeighbours(mol, atom);
        if (order.size() != 4) continue;
        bool clockwise = tag == RDKit::Atom::CHI_TETRAHEDRAL_CW;
        inchi_Stereo0D stereo{};
        stereo.type = INCHI_StereoType_Tetrahedral;
        stereo.central_atom = AT_NUM(atom->getIdx());
        // The library takes an implicit hydrogen as the centre's own number, first.
        if (order.back() == -1) {
            std::rotate(order.rbegin(), order.rbegin() + 1, order.rend());
            clockwise = !clockwise;
        }
        for (int k = 0; k < 4; ++k) stereo.neighbor[k] = AT_NUM(order[k] == -1 ? int(atom->getIdx()) : order[k]);
        stereo.parity = clockwise ? INCHI_PARITY_EVEN : INCHI_PARITY_ODD;
        input.stereo.push_back(stereo);
    }
    for (const RDKit::Bond* bond : mol.bonds()) {
        const auto kind = bond->getStereo();
        if (bond->getBondType() != RDKit::Bond::DOUBLE || kind < RDKit::Bond::STEREOZ || bond->getStereoAtoms().size() != 2) continue;
        const bool trans = kind == RDKit::Bond::STEREOE || kind == RDKit::Bond::STEREOTRANS;
        inchi_Stereo0D stereo{};
        stereo.type = INCHI_StereoType_DoubleBond;
        stereo.central_atom = NO_ATOM;
        stereo.neighbor[0] = AT_NUM(bond->getStereoAtoms()[0]);
        stereo.neighbor[1] = AT_NUM(bond->getBeginAtomIdx());
        stereo.neighbor[2] = AT_NUM(bond->getEndAtomIdx());
        stereo.neighbor[3] = AT_NUM(bond->getStereoAtoms()[1]);
        stereo.parity = trans ? INCHI_PARITY_EVEN : INCHI_PARITY_ODD;
        input.stereo.push_back(stereo);
    }
    return true;
}

std::string Refusal(const std::string& why) { return "E" + why; }

// Runs the library in a helper process: it is old C code that crashes on some texts (an atom
// number beyond the formula's atoms), and a crash must cost a message, never the user's work.
IsolatedResult InLibrary(const std::function<std::string()>& work) { return RunIsolated(work, kTimeBoundMs); }

std::string LibraryFailure(const IsolatedResult& result) { return "the InChI library failed on it (" + result.problem + ")"; }

}  // namespace

InChIStructure ReadInChI(const std::string& inchi) {
    InChIStructure result;
    const bool standard = inchi.rfind("InChI=1S/", 0) == 0;
    if (!standard && inchi.rfind("InChI=1/", 0) != 0) {
        result.problem = "it does not begin with \"InChI=1S/\" or \"InChI=1/\"";
        return result;
    }
    const IsolatedResult answer = InLibrary([&]() -> std::string {
        std::string text = inchi;
        std::string keep = standard ? std::string(kOptions) : std::string(kKeepLayers) + " " + kOptions;
        inchi_InputINCHI input{text.data(), keep.data()};
        Output normalised;
        GetINCHIfromINCHI(&input, &normalised.data);
        if (Text(normalised.data.szInChI) != inchi) return Refusal("the InChI library does not read it");
        std::string options = kOptions;
        inchi_InputINCHI read{text.data(), options.data()};
        OutputStruct structure;
        const int status = GetStructFromINCHI(&read, &structure.data);
        if ((status != inchi_Ret_OKAY && status != inchi_Ret_WARNING) || structure.data.num_atoms <= 0)
            return Refusal("the InChI library does not read it");
        // Its standard form straight from the library's own structure.
        inchi_Input again{structure.data.atom, structure.data.stereo0D, options.data(), structure.data.num_atoms,
                          structure.data.num_stereo0D};
        Output stdOut;
        const int stdStatus = GetStdINCHI(&again, &stdOut.data);
        if (stdStatus != inchi_Ret_OKAY && stdStatus != inchi_Ret_WARNING) return Refusal("the InChI library gives no standard InChI for it");
        helper::Message message;
        message.Add(Text(stdOut.data.szInChI));
        message.Add(std::vector<inchi_Atom>(structure.data.atom, structure.data.atom + structure.data.num_atoms));
        const int stereo = std::max(0, int(structure.data.num_stereo0D));
        message.Add(std::vector<inchi_Stereo0D>(structure.data.stereo0D, structure.data.stereo0D + stereo));
        return message.bytes_;
    });
    if (!answer.ok) {
        result.problem = LibraryFailure(answer);
        return result;
    }
    if (answer.bytes.empty() || answer.bytes[0] != 'S') {
        result.problem = answer.bytes.empty() ? LibraryFailure(answer) : answer.bytes.substr(1);
        return result;
    }
    helper::Reader reader(answer.bytes);
    Structure structure;
    if (!reader.Get(result.standard) || !reader.Get(structure.atom) || !reader.Get(structure.stereo0D) || !reader.AtEnd()) {
        result.problem = "the InChI library's answer does not read";
        return result;
    }
    // The standard InChI is that of the structure the library read, which the molecule, its
    // formula and its drawing describe: the library passes some texts that are not canonical
    // ("(H2,5,7,6,8)"), and rebuilds absurd ones as something else (a charge of +5 on CO as +2).
    structure.num_atoms = int(structure.atom.size());
    structure.num_stereo0D = int(structure.stereo0D.size());
    result.mol = MoleculeOf(structure, result.problem);
    return result;
}

std::vector<std::string> StandardInChIs(const std::vector<const RDKit::ROMol*>& mols, bool drawn, std::string* problem) {
    std::vector<std::string> inchis(mols.size());
    std::vector<Input> inputs(mols.size());
    std::vector<bool> described(mols.size(), false);
    std::string why;
    for (std::size_t i = 0; i < mols.size(); ++i) described[i] = Describe(*mols[i], drawn, inputs[i], why);
    if (std::find(described.begin(), described.end(), true) == described.end()) {
        if (problem) *problem = why;
        return inchis;
    }
    const IsolatedResult answer = InLibrary([&]() -> std::string {
        helper::Message message;
        for (std::size_t i = 0; i < inputs.size(); ++i) {
            std::string inchi, options = kOptions;
            if (described[i]) {
                Input& input = inputs[i];
                inchi_Input in{input.atoms.data(), input.stereo.empty() ? nullptr : input.stereo.data(), options.data(),
                               AT_NUM(input.atoms.size()), AT_NUM(input.stereo.size())};
                Output out;
                const int status = GetStdINCHI(&in, &out.data);
                if (status == inchi_Ret_OKAY || status == inchi_Ret_WARNING) inchi = Text(out.data.szInChI);
                if (inchi.empty() && i == 0) why = Text(out.data.szMessage);
            }
            message.Add(inchi);
        }
        message.Add(why);
        return message.bytes_;
    });
    helper::Reader reader(answer.bytes);
    bool read = answer.ok && !answer.bytes.empty();
    for (std::size_t i = 0; read && i < inchis.size(); ++i) read = reader.Get(inchis[i]);
    if (read) read = reader.Get(why) && reader.AtEnd();
    if (!read) {
        std::fill(inchis.begin(), inchis.end(), std::string());
        why = answer.ok ? "the InChI library's answer does not read" : LibraryFailure(answer);
    }
    if (problem && inchis.front().empty()) *problem = why.empty() ? "the InChI library gives no InChI for it" : why;
    return inchis;
}

std::string StandardInChI(const RDKit::ROMol& mol, bool drawn, std::string* problem) {
    return StandardInChIs({&mol}, drawn, problem).front();
}

std::string InChIKey(const std::string& inchi) {
    // Hashing a text the library has already read: no need for a helper process.
    std::lock_guard<std::mutex> guard(LibraryLock());
    char key[32] = {}, extra1[80] = {}, extra2[80] = {};
    if (GetINCHIKeyFromINCHI(inchi.c_str(), 0, 0, key, extra1, extra2) != INCHIKEY_OK) return {};
    return key;
}
