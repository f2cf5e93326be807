// SPDX-License-Identifier: GPL-3.0-or-later
// Molecules from SMILES and InChI: standard InChI, formula, charge, mass, and drawings that say what they show.
#include "molecule/Molecule.h"

#include <gtest/gtest.h>

#include <QBuffer>

#include <cmath>

namespace {

// Standard InChIs and isomeric SMILES as PubChem lists them for the compound (CID given), or, for
// radicals and ions PubChem lists without one, as the IUPAC InChI software writes them for the
// structure. Masses from the IUPAC 2021 standard atomic weights (conventional values: S 32.06,
// Cl 35.45); -1: none, as an isotope other than D or T is present. Hill order puts D and T among
// the other symbols, as the sum formula checks do.
struct Case {
    const char* name;
    const char* smiles;
    const char* inchi;
    const char* formula;
    int charge;
    double mass;
};

const Case kCases[] = {
    // Small molecules and radicals of photoelectron spectroscopy.
    {"methyl", "[CH3]", "InChI=1S/CH3/h1H3", "CH<sub>3</sub><sup>\u2022</sup>", 0, 15.035},
    {"allyl", "[CH2]C=C", "InChI=1S/C3H5/c1-3-2/h3H,1-2H2", "C<sub>3</sub>H<sub>5</sub><sup>\u2022</sup>", 0, 41.073},
    {"phenyl", "[c]1ccccc1", "InChI=1S/C6H5/c1-2-4-6-5-3-1/h1-5H", "C<sub>6</sub>H<sub>5</sub><sup>\u2022</sup>", 0, 77.106},
    {"hydroxyl", "[OH]", "InChI=1S/HO/h1H", "HO<sup>\u2022</sup>", 0, 17.007},
    {"nitric oxide (CID 145068)", "[N]=O", "InChI=1S/NO/c1-2", "NO<sup>\u2022</sup>", 0, 30.006},
    {"nitrogen dioxide (CID 3032552)", "[O]N=O", "InChI=1S/NO2/c2-1-3", "NO<sub>2</sub><sup>\u2022</sup>", 0, 46.005},
    {"ozone (CID 24823)", "[O-][O+]=O", "InChI=1S/O3/c1-3-2", "O<sub>3</sub>", 0, 47.997},
    {"ketene (CID 10038)", "C=C=O", "InChI=1S/C2H2O/c1-2-3/h1H2", "C<sub>2</sub>H<sub>2</sub>O", 0, 42.037},
    {"o-benzyne (CID 136399)", "C1=CC#CC=C1", "InChI=1S/C6H4/c1-2-4-6-5-3-1/h1-4H", "C<sub>6</sub>H<sub>4</sub>", 0, 76.098},
    {"carbon monoxide (CID 281)", "[C-]#[O+]", "InChI=1S/CO/c1-2", "CO", 0, 28.010},
    {"water (CID 962)", "O", "InChI=1S/H2O/h1H2", "H<sub>2</sub>O", 0, 18.015},
    {"ketene's cousin 1,3-butadiene (CID 7845)", "C=CC=C", "InChI=1S/C4H6/c1-3-4-2/h3-4H,1-2H2", "C<sub>4</sub>H<sub>6</sub>", 0, 54.092},
    // Aromatics and heteroaromatics.
    {"benzene (CID 241)", "c1ccccc1", "InChI=1S/C6H6/c1-2-4-6-5-3-1/h1-6H", "C<sub>6</sub>H<sub>6</sub>", 0, 78.114},
    {"toluene (CID 1140)", "Cc1ccccc1", "InChI=1S/C7H8/c1-7-5-3-2-4-6-7/h2-6H,1H3", "C<sub>7</sub>H<sub>8</sub>", 0, 92.141},
    {"naphthalene (CID 931)", "c1ccc2ccccc2c1", "InChI=1S/C10H8/c1-2-6-10-8-4-3-7-9(10)5-1/h1-8H", "C<sub>10</sub>H<sub>8</sub>", 0, 128.174},
    {"pyridine (CID 1049)", "c1ccncc1", "InChI=1S/C5H5N/c1-2-4-6-5-3-1/h1-5H", "C<sub>5</sub>H<sub>5</sub>N", 0, 79.102},
    {"pyrrole (CID 8027)", "c1cc[nH]c1", "InChI=1S/C4H5N/c1-2-4-5-3-1/h1-5H", "C<sub>4</sub>H<sub>5</sub>N", 0, 67.091},
    {"furan (CID 8029)", "c1ccoc1", "InChI=1S/C4H4O/c1-2-4-5-3-1/h1-4H", "C<sub>4</sub>H<sub>4</sub>O", 0, 68.075},
    {"thiophene (CID 8030)", "c1ccsc1", "InChI=1S/C4H4S/c1-2-4-5-3-1/h1-4H", "C<sub>4</sub>H<sub>4</sub>S", 0, 84.136},
    {"caffeine (CID 2519)", "Cn1cnc2c1c(=O)n(C)c(=O)n2C", "InChI=1S/C8H10N4O2/c1-10-4-9-6-5(10)7(13)12(3)8(14)11(6)2/h4H,1-3H3",
     "C<sub>8</sub>H<sub>10</sub>N<sub>4</sub>O<sub>2</sub>", 0, 194.194},
    // Mobile hydrogens: amides, pyridones, acids.
    {"formamide (CID 713)", "NC=O", "InChI=1S/CH3NO/c2-1-3/h1H,(H2,2,3)", "CH<sub>3</sub>NO", 0, 45.041},
    {"acetamide (CID 178)", "CC(N)=O", "InChI=1S/C2H5NO/c1-2(3)4/h1H3,(H2,3,4)", "C<sub>2</sub>H<sub>5</sub>NO", 0, 59.068},
    {"2-pyridone (CID 8871)", "O=c1cccc[nH]1", "InChI=1S/C5H5NO/c7-5-3-1-2-4-6-5/h1-4H,(H,6,7)", "C<sub>5</sub>H<sub>5</sub>NO", 0, 95.101},
    {"uracil (CID 1174)", "O=c1cc[nH]c(=O)[nH]1", "InChI=1S/C4H4N2O2/c7-3-1-2-5-4(8)6-3/h1-2H,(H2,5,6,7,8)",
     "C<sub>4</sub>H<sub>4</sub>N<sub>2</sub>O<sub>2</sub>", 0, 112.088},
    {"imidazole (CID 795)", "c1c[nH]cn1", "InChI=1S/C3H4N2/c1-2-5-3-4-1/h1-3H,(H,4,5)", "C<sub>3</sub>H<sub>4</sub>N<sub>2</sub>", 0, 68.079},
    {"acetic acid (CID 176)", "CC(=O)O", "InChI=1S/C2H4O2/c1-2(3)4/h1H3,(H,3,4)", "C<sub>2</sub>H<sub>4</sub>O<sub>2</sub>", 0, 60.052},
    // Cis/trans and tetrahedral stereo.
    {"(E)-2-butene (CID 62695)", "C/C=C/C", "InChI=1S/C4H8/c1-3-4-2/h3-4H,1-2H3/b4-3+", "C<sub>4</sub>H<sub>8</sub>", 0, 56.108},
    {"(Z)-2-butene (CID 5287573)", "C/C=C\\C", "InChI=1S/C4H8/c1-3-4-2/h3-4H,1-2H3/b4-3-", "C<sub>4</sub>H<sub>8</sub>", 0, 56.108},
    {"trans-1,2-dichloroethene (CID 638186)", "Cl/C=C/Cl", "InChI=1S/C2H2Cl2/c3-1-2-4/h1-2H/b2-1+",
     "C<sub>2</sub>H<sub>2</sub>Cl<sub>2</sub>", 0, 96.938},
    {"L-alanine (CID 5950)", "C[C@@H](C(=O)O)N", "InChI=1S/C3H7NO2/c1-2(4)3(5)6/h2H,4H2,1H3,(H,5,6)/t2-/m0/s1",
     "C<sub>3</sub>H<sub>7</sub>NO<sub>2</sub>", 0, 89.094},
    {"D-alanine (CID 71080)", "C[C@H](C(=O)O)N", "InChI=1S/C3H7NO2/c1-2(4)3(5)6/h2H,4H2,1H3,(H,5,6)/t2-/m1/s1",
     "C<sub>3</sub>H<sub>7</sub>NO<sub>2</sub>", 0, 89.094},
    {"L-lactic acid (CID 107689)", "C[C@@H](C(=O)O)O", "InChI=1S/C3H6O3/c1-2(4)3(5)6/h2,4H,1H3,(H,5,6)/t2-/m0/s1",
     "C<sub>3</sub>H<sub>6</sub>O<sub>3</sub>", 0, 90.078},
    // Charges and salts.
    {"ammonium", "[NH4+]", "InChI=1S/H3N/h1H3/p+1", "H<sub>4</sub>N<sup>+</sup>", 1, 18.039},
    {"nitrosonium", "N#[O+]", "InChI=1S/NO/c1-2/q+1", "NO<sup>+</sup>", 1, 30.006},
    {"sulfate", "[O-]S(=O)(=O)[O-]", "InChI=1S/H2O4S/c1-5(2,3)4/h(H2,1,2,3,4)/p-2", "O<sub>4</sub>S<sup>2-</sup>", -2, 96.056},
    {"acetate", "CC(=O)[O-]", "InChI=1S/C2H4O2/c1-2(3)4/h1H3,(H,3,4)/p-1", "C<sub>2</sub>H<sub>3</sub>O<sub>2</sub><sup>-</sup>", -1, 59.044},
    {"sodium chloride (CID 5234)", "[Na+].[Cl-]", "InChI=1S/ClH.Na/h1H;/q;+1/p-1", "ClNa", 0, 58.440},
    // Isotopes.
    {"heavy water (CID 24602)", "[2H]O[2H]", "InChI=1S/H2O/h1H2/i/hD2", "D<sub>2</sub>O", 0, 20.027},
    {"chloroform-d (CID 71583)", "[2H]C(Cl)(Cl)Cl", "InChI=1S/CHCl3/c2-1(3)4/h1H/i1D", "CCl<sub>3</sub>D", 0, 120.375},
    {"methane-13C (CID 16212447)", "[13CH4]", "InChI=1S/CH4/h1H4/i1+1", "CH<sub>4</sub>", 0, -1},
};

class MoleculeTable : public ::testing::TestWithParam<Case> {};

void ExpectDescribes(const Molecule& molecule, const Case& c, const char* from) {
    SCOPED_TRACE(from);
    ASSERT_TRUE(molecule.Valid()) << molecule.problem.toStdString();
    EXPECT_EQ(molecule.inchi.toStdString(), c.inchi);
    EXPECT_EQ(molecule.formula.toStdString(), c.formula);
    EXPECT_EQ(molecule.charge, c.charge);
    if (c.mass < 0) {
        EXPECT_FALSE(molecule.mass);
        EXPECT_FALSE(molecule.massProblem.isEmpty());
    } else {
        ASSERT_TRUE(molecule.mass) << molecule.massProblem.toStdString();
        EXPECT_NEAR(*molecule.mass, c.mass, 0.0015);
    }
    EXPECT_EQ(molecule.inchiKey.size(), 27);

    // The drawing shows the molecule: its atoms, bonds and wedges read back as the same InChI.
    const MoleculeDrawing drawing = DrawMolecule(molecule);
    ASSERT_TRUE(drawing.problem.isEmpty()) << drawing.problem.toStdString();
    EXPECT_TRUE(drawing.unfaithful.isEmpty()) << drawing.unfaithful.toStdString();
    EXPECT_TRUE(drawing.svg.startsWith("<?xml")) << drawing.svg.left(40).toStdString();
}

TEST_P(MoleculeTable, SmilesGivesTheStandardInChIAndTheFormula) {
    ExpectDescribes(ReadMolecule(QString::fromUtf8(GetParam().smiles)), GetParam(), "from the SMILES");
}

TEST_P(MoleculeTable, InChIGivesTheFormulaChargeMassAndAFaithfulDrawing) {
    const Molecule molecule = ReadMolecule(QString::fromUtf8(GetParam().inchi));
    EXPECT_TRUE(molecule.fromInChI);
    ExpectDescribes(molecule, GetParam(), "from the InChI");
}

INSTANTIATE_TEST_SUITE_P(Molecules, MoleculeTable, ::testing::ValuesIn(kCases), [](const auto& info) {
    std::string name;
    for (const char c : std::string(info.param.name).substr(0, std::string(info.param.name).find(" ("))) {
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    }
    return name;
});

TEST(Molecule, KeyAndStandardFormOfANonStandardInChI) {
    const Molecule benzene = ReadMolecule(u"  InChI=1S/C6H6/c1-2-4-6-5-3-1/h1-6H\n");
    ASSERT_TRUE(benzene.Valid());
    EXPECT_EQ(benzene.inchiKey, QStringLiteral("UHOVQNZJYSORNB-UHFFFAOYSA-N"));

    // A non-standard InChI with a fixed-hydrogen layer: 2-pyridone as the lactam.
    const Molecule fixed = ReadMolecule(u"InChI=1/C5H5NO/c7-5-3-1-2-4-6-5/h1-4H,(H,6,7)/f/h6H");
    ASSERT_TRUE(fixed.Valid()) << fixed.problem.toStdString();
    EXPECT_EQ(fixed.inchi, QStringLiteral("InChI=1S/C5H5NO/c7-5-3-1-2-4-6-5/h1-4H,(H,6,7)"));

    // The library passes a mobile-hydrogen list out of order; the standard InChI is the canonical one.
    const Molecule shuffled = ReadMolecule(u"InChI=1S/C4H4N2O2/c7-3-1-2-5-4(8)6-3/h1-2H,(H2,5,7,6,8)");
    ASSERT_TRUE(shuffled.Valid()) << shuffled.problem.toStdString();
    EXPECT_EQ(shuffled.inchi, QStringLiteral("InChI=1S/C4H4N2O2/c7-3-1-2-5-4(8)6-3/h1-2H,(H2,5,6,7,8)"));
}

// Texts that are neither: each says why, none crashes or hangs.
TEST(Molecule, MalformedAndHostileTextsSayWhy) {
    const struct {
        QString text;
        const char* reason;
    } cases[] = {
        {QString(), "Enter an InChI or a SMILES"},
        {QStringLiteral("   "), "Enter an InChI or a SMILES"},
        {QStringLiteral("InChI=1S/"), "Not a valid InChI"},
        {QStringLiteral("InChI=1S/C6H6/c1-2-4-6-5-3-1/h1-6"), "Not a valid InChI"},  // cut off
        {QStringLiteral("InChI=1S/C6H6/c1-2-4-6-5-3-1/h1-6H/"), "Not a valid InChI"},
        {QStringLiteral("InChI=1S/C6H6/c1-2-4-6-5-3-1"), "Not a valid InChI"},  // hydrogens missing
        {QStringLiteral("InChI=2S/CH4/h1H4"), "Not a valid InChI"},
        {QStringLiteral("InChI=1S/Xx4"), "Not a valid InChI"},
        {QStringLiteral("InChI=1S/C6H6/c1-2-4-6-5-3-1/h1-6H\u00e9"), "Not a valid InChI"},
        {QStringLiteral("C1CC"), "Not a valid SMILES"},  // unclosed ring
        {QStringLiteral("C((((C"), "Not a valid SMILES"},
        {QStringLiteral("[Xx]"), "Not a valid SMILES"},
        {QStringLiteral("c1cccc1"), "Not a valid SMILES"},  // cannot be kekulised
        {QStringLiteral("C(C)(C)(C)(C)C"), "Not a valid SMILES"},  // five bonds to carbon
        {QStringLiteral("CC O"), "Not a valid SMILES"},
        {QStringLiteral("*C"), "SMILES"},
        {QStringLiteral("benzene"), "Not a valid SMILES"},
        {QString(30000, u'C'), "longer than"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.left(60).toStdString());
        const Molecule molecule = ReadMolecule(c.text);
        EXPECT_FALSE(molecule.Valid());
        EXPECT_TRUE(molecule.problem.contains(QString::fromUtf8(c.reason))) << molecule.problem.toStdString();
        EXPECT_FALSE(DrawMolecule(molecule).problem.isEmpty());
    }
}

TEST(Molecule, PictureIsOnWhiteAtTwiceTheFieldSizeAndShrinksLargeMolecules) {
    const Molecule benzene = ReadMolecule(u"c1ccccc1");
    const QImage picture = RenderDrawing(DrawMolecule(benzene).svg);
    ASSERT_EQ(picture.size(), kMoleculePictureSize);
    EXPECT_EQ(picture.pixel(2, 2), qRgb(255, 255, 255));

    // Ink only in the middle for a small molecule (a fixed bond length, not blown up) ...
    auto inkWidth = [](const QImage& image) {
        int left = image.width(), right = -1;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (qGray(image.pixel(x, y)) < 128) left = std::min(left, x), right = std::max(right, x);
            }
        }
        return right - left;
    };
    EXPECT_GT(inkWidth(picture), 40);
    EXPECT_LT(inkWidth(picture), picture.width() / 3);
    // ... and the whole of a long chain inside the picture.
    const QImage chain = RenderDrawing(DrawMolecule(ReadMolecule(QStringLiteral("C").repeated(60))).svg);
    EXPECT_GT(inkWidth(chain), chain.width() / 2);
    EXPECT_LT(inkWidth(chain), chain.width());
}

}  // namespace
