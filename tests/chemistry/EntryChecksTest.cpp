// SPDX-License-Identifier: GPL-3.0-or-later
#include "chemistry/EntryChecks.h"
#include "records/NumberText.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

// Tests that change the decimal separator put the full stop back.
class EntryChecks : public ::testing::Test {
protected:
    EntryChecks() { SetDecimalSeparator(QLatin1Char('.')); }
    ~EntryChecks() override { SetDecimalSeparator(QLatin1Char('.')); }
};

TSpecies Benzene() {
    TSpecies species;
    species.Name = QStringLiteral("benzene");
    species.Mass = 78.11;
    species.Formula = QStringLiteral("C<sub>6</sub>H<sub>6</sub>");
    species.InChI = QStringLiteral("InChI=1S/C6H6/c1-2-4-6-5-3-1/h1-6H");
    species.CAS = QStringLiteral("71-43-2");
    species.PubChem = QStringLiteral("241");
    species.AIE = QStringLiteral("9.24378");
    species.VIE = QStringLiteral("9.25");
    species.AIE_Comment = QStringLiteral("10.1063/1.1234567");
    species.VIE_Comment = QStringLiteral("He I PES, this work");
    return species;
}

}  // namespace

// Benzene's formula gives 78.114 (tolerance 0.078), H2's 2.016 (tolerance 0.01).
TEST_F(EntryChecks, TheMassMayDifferFromTheFormulasByAPerMilleOrAHundredthOfAUnit) {
    struct Case {
        double mass;
        const char* formula;
        bool flagged;
    };
    const Case cases[] = {
        {78.114, "C6H6", false}, {78.04, "C6H6", false}, {78.19, "C6H6", false}, {78.2, "C6H6", true},
        {78.0, "C6H6", true},    {78, "C<sub>6</sub>H<sub>6</sub>", true},     {156.2, "C6H6", true},
        {2.016, "H2", false},    {2.023, "H2", false}, {2.009, "H2", false},   {2.03, "H2", true},
        {2.0, "H2", true},       {0, "C6H6", true},
        // Not compared: no mass, no formula, a formula that does not read or gives no mass.
        {NO_VALUE, "C6H6", false}, {12.5, "", false}, {12.5, "C6H6(", false}, {12.5, "TcO4", false},
    };
    for (const Case& c : cases) {
        const QStringList problems = MassProblems(c.mass, QString::fromUtf8(c.formula));
        EXPECT_EQ(problems.size(), c.flagged ? 1 : 0) << c.mass << " " << c.formula;
    }
    EXPECT_EQ(MassProblems(78.0, u"C6H6"), QStringList{"Mass 78: the sum formula gives 78.114"});
    SetDecimalSeparator(QLatin1Char(','));
    EXPECT_EQ(MassProblems(78.2, u"C6H6"), QStringList{"Mass 78,2: the sum formula gives 78,114"});
}

TEST_F(EntryChecks, MassFromFormulaGivesThreeDecimalsOrTheFormulasProblem) {
    struct Case {
        const char* formula;
        const char* mass;
        const char* problem;
    };
    const Case cases[] = {
        {"C6H6", "78.114", ""},
        {"H<sub>2</sub>O", "18.015", ""},
        {"NaCl", "58.440", ""},
        {"C6H6X", "", "Sum formula C6H6X: unknown element symbol \"X\""},
        {"TcO<sub>4</sub><sup>-</sup>", "", "Sum formula TcO<sub>4</sub><sup>-</sup>: Tc has no standard atomic weight"},
        {"", "", "The sum formula is empty: there is nothing to compute the mass from"},
    };
    for (const Case& c : cases) {
        const FormulaMassResult result = MassFromFormula(QString::fromUtf8(c.formula));
        EXPECT_EQ(result.mass ? MassText(*result.mass) : QString(), QString::fromUtf8(c.mass)) << c.formula;
        EXPECT_EQ(result.problem, QString::fromUtf8(c.problem)) << c.formula;
    }
    SetDecimalSeparator(QLatin1Char(','));
    EXPECT_EQ(MassText(*MassFromFormula(u"C6H6").mass), "78,114");
}

TEST_F(EntryChecks, TheAdiabaticEnergyIsNotAboveTheVerticalOne) {
    struct Case {
        const char* aie;
        const char* vie;
        const char* problem;
    };
    const Case cases[] = {
        {"9.24", "9.25", ""},
        {"9.25", "9.25", ""},
        {"9.5", "9.2", "AIE 9.5: above the VIE 9.2"},
        {"10", "9.9", "AIE 10: above the VIE 9.9"},
        // Only numbers are compared.
        {"9.5 eV", "9.2", ""},
        {"9.5", "", ""},
        {"", "9.2", ""},
        {"9.5", "9.2-9.4", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IonizationProblems(QString::fromUtf8(c.aie), QString::fromUtf8(c.vie)).join(u'|'),
                  QString::fromUtf8(c.problem))
            << c.aie << " " << c.vie;
    }
    SetDecimalSeparator(QLatin1Char(','));
    EXPECT_EQ(IonizationProblems(u"9,5", u"9,2"), QStringList{"AIE 9,5: above the VIE 9,2"});
    EXPECT_TRUE(IonizationProblems(u"9.5", u"9.2").isEmpty()) << "not numbers with a comma";
}

TEST_F(EntryChecks, ASpeciesIsCheckedFieldByFieldInTheOrderOfThePanel) {
    EXPECT_EQ(SpeciesProblems(Benzene()), QStringList());
    EXPECT_EQ(SpeciesProblems(TSpecies{}), QStringList()) << "empty fields are not checked";

    TSpecies slips = Benzene();
    slips.CAS = QStringLiteral("71-43-3");
    slips.Formula = QStringLiteral("C6H6");
    slips.Mass = 78.0;
    EXPECT_EQ(SpeciesProblems(slips), QStringList({"Mass 78: the sum formula gives 78.114",
                                                   "CAS number 71-43-3: the check digit should be 2"}));

    TSpecies everything = Benzene();
    everything.Formula = QStringLiteral("C6H5Cl");
    everything.CAS = QStringLiteral("71432");
    everything.PubChem = QStringLiteral("CID 241");
    everything.AIE = QStringLiteral("9.5");
    everything.VIE = QStringLiteral("9.25");
    everything.AIE_Comment = QStringLiteral("10.1063");
    everything.VIE_Comment = QStringLiteral("10.1063/1.1 p. 4");
    EXPECT_EQ(SpeciesProblems(everything),
              QStringList({"Mass 78.11: the sum formula gives 112.556",
                           "InChI: its formula C6H6 differs from the sum formula's C6H5Cl",
                           "CAS number 71432: not of the form 7732-18-5 (2 to 7 digits, 2 digits, a check digit)",
                           "PubChem CID CID 241: not a positive whole number",
                           "AIE 9.5: above the VIE 9.25",
                           "AIE DOI 10.1063: no \"/\" after the registrant code",
                           "VIE DOI 10.1063/1.1 p. 4: a DOI holds no spaces"}));

    // A formula that does not read is reported once, and nothing is compared with it.
    TSpecies unreadable = Benzene();
    unreadable.Formula = QStringLiteral("C6H6Q");
    EXPECT_EQ(SpeciesProblems(unreadable), QStringList{"Sum formula C6H6Q: unknown element symbol \"Q\""});

    // A comment that does not start like a DOI is a comment.
    TSpecies comments = Benzene();
    comments.AIE_Comment = QStringLiteral("doi:10.1063/1.1, Table 2");
    comments.VIE_Comment = QStringLiteral("see 10.1063/1.1");
    EXPECT_EQ(SpeciesProblems(comments), QStringList());
}

TEST_F(EntryChecks, AnEntryAddsTheDoiOfEachSpectrumByItsNumber) {
    TSpeciesEntry entry;
    entry.Species = Benzene();
    entry.Spectra.resize(3);
    entry.Spectra[0].DOI = QStringLiteral("10.1039/C5CP04572F");
    entry.Spectra[1].DOI = QStringLiteral("https://doi.org/10.1039/C5CP04572F");
    entry.Spectra[2].DOI = QString();
    entry.Species.CAS = QStringLiteral("71-43-3");
    EXPECT_EQ(EntryProblems(entry), QStringList({"CAS number 71-43-3: the check digit should be 2",
                                                 "Spectrum 2 DOI https://doi.org/10.1039/C5CP04572F: give the DOI alone, without \"doi:\" or a link"}));
    EXPECT_EQ(SpectrumProblems(entry.Spectra[1], 7).value(0).left(17), "Spectrum 7 DOI ht");
}
