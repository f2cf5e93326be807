// SPDX-License-Identifier: GPL-3.0-or-later
// Reading an InChI or a SMILES into a molecule; its standard InChI, key, formula, charge and mass.
#include "molecule/Molecule.h"

#include "chemistry/SumFormula.h"
#include "molecule/InChIBridge.h"
#include "molecule/MoleculeData.h"

#include <GraphMol/GraphMol.h>
#include <GraphMol/MolStandardize/Tautomer.h>
#include <GraphMol/SanitException.h>
#include <GraphMol/SmilesParse/SmilesParse.h>
#include <RDGeneral/RDLog.h>

#include <map>
#include <mutex>

namespace {

// Longer texts are no molecule a species entry describes, and would only cost time.
constexpr qsizetype kMaxText = 20000;
// Tautomers tried when an InChI's mobile hydrogens leave the choice open.
constexpr unsigned kMaxTautomers = 30;

void QuietLibraries() {
    static std::once_flag once;
    std::call_once(once, [] { boost::logging::disable_logs("rdApp.*"); });
}

QString SmilesProblem(const char* why) { return QStringLiteral("Not a valid SMILES: ") + QString::fromUtf8(why); }
QString InChIProblem(const std::string& why) { return QStringLiteral("Not a valid InChI: ") + QString::fromStdString(why); }

// An InChI whose hydrogen layer holds mobile groups, "(H,6,7)", leaves the tautomer open.
bool HasMobileHydrogen(const std::string& inchi) {
    const std::size_t layer = inchi.find("/h");
    return layer != std::string::npos && inchi.find('(', layer) != std::string::npos;
}

// Structures rebuilt from such an InChI come out as unusual tautomers (amides as iminols); among
// the molecule's tautomers, the best-scored one that keeps the InChI is the one chemists draw.
std::unique_ptr<RDKit::RWMol> UsualTautomer(std::unique_ptr<RDKit::RWMol> mol, const std::string& standard) {
    static std::mutex lock;
    std::lock_guard<std::mutex> guard(lock);
    static RDKit::MolStandardize::TautomerEnumerator enumerator = [] {
        RDKit::MolStandardize::TautomerEnumerator made;
        made.setMaxTautomers(kMaxTautomers);
        made.setReassignStereo(false);
        return made;
    }();
    const std::vector<RDKit::ROMOL_SPTR> tautomers = enumerator.enumerate(*mol).tautomers();
    std::vector<const RDKit::ROMol*> better;
    const int own = RDKit::MolStandardize::TautomerScoringFunctions::scoreTautomer(*mol);
    std::vector<int> scores;
    for (const RDKit::ROMOL_SPTR& tautomer : tautomers) {
        const int score = RDKit::MolStandardize::TautomerScoringFunctions::scoreTautomer(*tautomer);
        if (score <= own) continue;
        better.push_back(tautomer.get());
        scores.push_back(score);
    }
    if (better.empty()) return mol;
    // One helper process for all of them.
    const std::vector<std::string> inchis = StandardInChIs(better, false);
    int best = own;
    const RDKit::ROMol* chosen = nullptr;
    for (std::size_t i = 0; i < better.size(); ++i) {
        if (scores[i] <= best || inchis[i] != standard) continue;
        best = scores[i];
        chosen = better[i];
    }
    return chosen ? std::make_unique<RDKit::RWMol>(*chosen) : std::move(mol);
}

QString Markup(const std::map<QString, qint64>& counts, int charge, bool radical) {
    QStringList order;
    const bool carbon = counts.count(QStringLiteral("C")) > 0;
    if (carbon) order << QStringLiteral("C");
    if (carbon && counts.count(QStringLiteral("H"))) order << QStringLiteral("H");
    for (const auto& [symbol, count] : counts) {
        if (!order.contains(symbol)) order << symbol;
    }
    QString text;
    for (const QString& symbol : order) {
        text += symbol;
        const qint64 count = counts.at(symbol);
        if (count > 1) text += QStringLiteral("<sub>%1</sub>").arg(count);
    }
    const QString sup = (radical ? QStringLiteral("\u2022") : QString()) + ChargeText(charge);
    if (!sup.isEmpty()) text += QStringLiteral("<sup>") + sup + QStringLiteral("</sup>");
    return text;
}

// Formula, charge and mass of the molecule as the species panel writes them.
void Describe(const RDKit::ROMol& mol, Molecule& molecule) {
    std::map<QString, qint64> counts;
    bool radical = false, otherIsotopes = false;
    for (const RDKit::Atom* atom : mol.atoms()) {
        QString symbol = QString::fromStdString(atom->getSymbol());
        const unsigned isotope = atom->getIsotope();
        if (atom->getAtomicNum() == 1 && (isotope == 2 || isotope == 3)) symbol = isotope == 2 ? QStringLiteral("D") : QStringLiteral("T");
        else if (isotope != 0) otherIsotopes = true;
        ++counts[symbol];
        if (const unsigned hydrogens = atom->getTotalNumHs()) counts[QStringLiteral("H")] += hydrogens;
        molecule.charge += atom->getFormalCharge();
        radical = radical || atom->getNumRadicalElectrons() > 0;
        if (atom->getAtomicNum() > 1) ++molecule.heavyAtoms;
    }
    molecule.formula = Markup(counts, molecule.charge, radical);
    if (otherIsotopes) {
        molecule.massProblem = QStringLiteral("The molecule holds isotopes other than D and T; the formula gives the mass of "
                                              "the natural elements only, so no mass is proposed");
        return;
    }
    SumFormula formula;
    formula.counts = counts;
    formula.charge = molecule.charge;
    QString without;
    molecule.mass = FormulaMass(formula, &without);
    if (!molecule.mass) molecule.massProblem = without + QStringLiteral(" has no standard atomic weight");
}

// The SMILES reader, which throws for some texts and answers nothing for others.
std::unique_ptr<RDKit::RWMol> ReadSmiles(const std::string& smiles, QString& problem) {
    try {
        std::unique_ptr<RDKit::RWMol> mol(RDKit::SmilesToMol(smiles));
        if (!mol) problem = SmilesProblem("it does not read");
        else if (mol->getNumAtoms() == 0) problem = SmilesProblem("it holds no atoms");
        return problem.isEmpty() ? std::move(mol) : nullptr;
    } catch (const RDKit::MolSanitizeException& e) {
        problem = SmilesProblem(e.what());
    } catch (const std::exception& e) {
        problem = SmilesProblem(e.what());
    }
    return nullptr;
}

}  // namespace

Molecule ReadMolecule(QStringView input, bool forDrawing) {
    QuietLibraries();
    Molecule molecule;
    const QString text = input.trimmed().toString();
    if (text.isEmpty()) {
        molecule.problem = QStringLiteral("Enter an InChI or a SMILES");
        return molecule;
    }
    if (text.size() > kMaxText) {
        molecule.problem = QStringLiteral("The text is longer than %1 characters").arg(kMaxText);
        return molecule;
    }
    molecule.fromInChI = text.startsWith(u"InChI=");
    for (const QChar c : text) {
        if (c.unicode() > 126 || c.unicode() <= 32) {
            const QString why = QStringLiteral("it holds the character \"%1\"").arg(c);
            molecule.problem = molecule.fromInChI ? InChIProblem(why.toStdString()) : SmilesProblem(why.toUtf8().constData());
            return molecule;
        }
    }
    const std::string latin = text.toStdString();
    std::unique_ptr<RDKit::RWMol> mol;
    try {
        if (molecule.fromInChI) {
            InChIStructure read = ReadInChI(latin);
            if (!read.problem.empty() || !read.mol) {
                molecule.problem = InChIProblem(read.problem.empty() ? "the InChI library does not read it" : read.problem);
                return molecule;
            }
            molecule.inchi = QString::fromStdString(read.standard);
            mol = forDrawing && HasMobileHydrogen(read.standard) ? UsualTautomer(std::move(read.mol), read.standard) : std::move(read.mol);
        } else {
            mol = ReadSmiles(latin, molecule.problem);
            if (!mol) return molecule;
            std::string why;
            molecule.inchi = QString::fromStdString(StandardInChI(*mol, false, &why));
            if (molecule.inchi.isEmpty()) {
                molecule.problem = QStringLiteral("The InChI library gives no InChI for this SMILES: ") + QString::fromStdString(why);
                return molecule;
            }
        }
        Describe(*mol, molecule);
    } catch (const std::exception& e) {
        // The libraries report their own faults with exceptions; none may reach the window.
        molecule = Molecule();
        molecule.problem = QStringLiteral("The molecule cannot be read: ") + QString::fromUtf8(e.what());
        return molecule;
    }
    molecule.inchiKey = QString::fromStdString(InChIKey(molecule.inchi.toStdString()));
    auto data = std::make_shared<MoleculeData>();
    data->mol = std::move(mol);
    molecule.data = std::move(data);
    return molecule;
}
