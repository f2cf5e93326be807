// SPDX-License-Identifier: GPL-3.0-or-later
#include "chemistry/Identifiers.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

TEST(Identifiers, CasNumbersAndTheirCheckDigits) {
    struct Case {
        const char* cas;
        const char* problem;  // "" for none
    };
    const Case cases[] = {
        // Real numbers: water, benzene, ethanol, formaldehyde, argon, ammonium chloride,
        // hydrogen, nitrous oxide.
        {"7732-18-5", ""},
        {"71-43-2", ""},
        {"64-17-5", ""},
        {"50-00-0", ""},
        {"7440-37-1", ""},
        {"12125-02-9", ""},
        {"1333-74-0", ""},
        {"10024-97-2", ""},
        {"", ""},
        // One-digit slips and a transposition.
        {"71-43-3", "CAS number 71-43-3: the check digit should be 2"},
        {"7732-18-6", "CAS number 7732-18-6: the check digit should be 5"},
        {"64-17-6", "CAS number 64-17-6: the check digit should be 5"},
        {"64-18-5", "CAS number 64-18-5: the check digit should be 6"},
        {"7723-18-5", "CAS number 7723-18-5: the check digit should be 4"},
        // Not of the form at all.
        {"7732185", "CAS number 7732185: not of the form 7732-18-5 (2 to 7 digits, 2 digits, a check digit)"},
        {"7732-18", "CAS number 7732-18: not of the form 7732-18-5 (2 to 7 digits, 2 digits, a check digit)"},
        {"7732-1-85", "CAS number 7732-1-85: not of the form 7732-18-5 (2 to 7 digits, 2 digits, a check digit)"},
        {"1-43-2", "CAS number 1-43-2: not of the form 7732-18-5 (2 to 7 digits, 2 digits, a check digit)"},
        {"12345678-12-3", "CAS number 12345678-12-3: not of the form 7732-18-5 (2 to 7 digits, 2 digits, a check digit)"},
        {"77a2-18-5", "CAS number 77a2-18-5: not of the form 7732-18-5 (2 to 7 digits, 2 digits, a check digit)"},
        {" 7732-18-5", "CAS number  7732-18-5: not of the form 7732-18-5 (2 to 7 digits, 2 digits, a check digit)"},
        {"7732\u201318\u20135", "CAS number 7732\u201318\u20135: not of the form 7732-18-5 (2 to 7 digits, 2 digits, a check digit)"},
    };
    for (const Case& c : cases) {
        const QStringList problems = CasProblems(QString::fromUtf8(c.cas));
        EXPECT_EQ(problems.join(u'|'), QString::fromUtf8(c.problem)) << c.cas;
    }
}

TEST(Identifiers, PubChemCompoundIds) {
    for (const char* good : {"241", "962", "702", "1", ""}) EXPECT_TRUE(PubChemProblems(QString::fromUtf8(good)).isEmpty()) << good;
    for (const char* bad : {"0", "-5", "24 1", "CID241", "0241", "2.5", "241 "}) {
        EXPECT_EQ(PubChemProblems(QString::fromUtf8(bad)),
                  QStringList{QStringLiteral("PubChem CID %1: not a positive whole number").arg(QString::fromUtf8(bad))});
    }
}

TEST(Identifiers, Dois) {
    struct Case {
        const char* doi;
        const char* problem;  // after "Spectrum 1 DOI <doi>: "; "" for none
    };
    const Case cases[] = {
        {"10.5555/zq482093w", ""},
        {"10.1063/1.4931646", ""},
        {"10.1039/C5CP04572F", ""},
        {"10.1000.10/123456", ""},
        {"10.1002/(SICI)1097-4555(199706)28:6<429::AID-JRS141>3.0.CO;2-Y", ""},
        {"", ""},
        {"doi:10.1063/1.4931646", "give the DOI alone, without \"doi:\" or a link"},
        {"DOI:10.1063/1.4931646", "give the DOI alone, without \"doi:\" or a link"},
        {"https://doi.org/10.1063/1.4931646", "give the DOI alone, without \"doi:\" or a link"},
        {"dx.doi.org/10.1063/1.4931646", "give the DOI alone, without \"doi:\" or a link"},
        {"11.1063/1.4931646", "a DOI begins with \"10.\""},
        {"1063/1.4931646", "a DOI begins with \"10.\""},
        {"10.1063", "no \"/\" after the registrant code"},
        {"10.abc/123", "the registrant code \"abc\" after \"10.\" is not digits"},
        {"10./123", "the registrant code \"\" after \"10.\" is not digits"},
        {"10.1063./123", "the registrant code \"1063.\" after \"10.\" is not digits"},
        {"10.1063/", "nothing after the \"/\""},
        {"10.1063/1. 4931646", "a DOI holds no spaces"},
        {"10.1063/1.4931646 ", "a DOI holds no spaces"},
    };
    for (const Case& c : cases) {
        const QString doi = QString::fromUtf8(c.doi);
        const QString expected = *c.problem ? QStringLiteral("Spectrum 1 DOI ") + doi + QStringLiteral(": ") + QString::fromUtf8(c.problem) : QString();
        EXPECT_EQ(DoiProblems(QStringLiteral("Spectrum 1 DOI"), doi).join(u'|'), expected) << c.doi;
    }
}

TEST(Identifiers, TheInChIFormulaLayerMatchesTheSumFormula) {
    const char* benzene = "InChI=1S/C6H6/c1-2-4-6-5-3-1/h1-6H";
    struct Case {
        const char* inchi;
        const char* formula;
        const char* problem;  // after "InChI: "; "" for none
    };
    const Case cases[] = {
        {benzene, "C6H6", ""},
        {benzene, "C<sub>6</sub>H<sub>6</sub>", ""},
        {benzene, "C6H5Cl", "its formula C6H6 differs from the sum formula's C6H5Cl"},
        {benzene, "C6H5", "its formula C6H6 differs from the sum formula's C6H5"},
        {benzene, "C6H6<sup>+</sup>", "it describes a neutral species, the sum formula one with the charge +"},
        {"InChI=1S/C6H6/c1-2-4-6-5-3-1/h1-6H/q+1", "C6H6<sup>+</sup>", ""},
        {"InChI=1S/H2O/h1H2", "H2O", ""},
        {"InChI=1S/H2O/h1H2/i/hD2", "D2O", ""},
        {"InChI=1S/C2H6O/c1-2-3/h3H,2H2,1H3", "CH3CH2OH", ""},
        {"InChI=1S/C2H6O/c1-2-3/h3H,2H2,1H3", "C2H4O", "its formula C2H6O differs from the sum formula's C2H4O"},
        {"InChI=1/C2H6O/c1-2-3/h3H,2H2,1H3", "C2H5OH", ""},
        // Protonation and charge layers: hydrogen and charge are not compared.
        {"InChI=1S/H2O4S/c1-5(2,3)4/h(H2,1,2,3,4)/p-2", "SO<sub>4</sub><sup>2-</sup>", ""},
        {"InChI=1S/H3N/h1H3/p+1", "NH<sub>4</sub><sup>+</sup>", ""},
        {"InChI=1S/H3N/h1H3/p+1", "PH<sub>4</sub><sup>+</sup>", "its formula H3N differs from the sum formula's H4P"},
        {"InChI=1S/2ClH.Ca/h2*1H;/q;+2/p-2", "CaCl2", ""},
        {"InChI=1S/2ClH.Ca/h2*1H;/q;+2/p-2", "CaCl", "its formula 2ClH.Ca differs from the sum formula's CaCl"},
        // Nothing to compare: no formula layer, no sum formula, or one that does not read.
        {"InChI=1S/p+1", "H<sup>+</sup>", ""},
        {benzene, "", ""},
        {benzene, "C6H6(", ""},
        {"", "C6H6", ""},
        // Not an InChI.
        {"1S/C6H6/c1-2-4-6-5-3-1/h1-6H", "C6H6", "does not begin with \"InChI=1S/\" or \"InChI=1/\""},
        {"InChI=2S/C6H6", "C6H6", "does not begin with \"InChI=1S/\" or \"InChI=1/\""},
        {"inchi=1S/C6H6", "C6H6", "does not begin with \"InChI=1S/\" or \"InChI=1/\""},
        {"InChI=1S/", "C6H6", "nothing after \"InChI=1S/\""},
        {"InChI=1S/C6H6x/c1", "C6H6", "the formula layer \"C6H6x\" does not read"},
        {"InChI=1S/C6Q6/c1", "C6H6", "the formula layer \"C6Q6\" does not read"},
        {"InChI=1S/2/c1", "C6H6", "the formula layer \"2\" does not read"},
        {"InChI=1S/H6C6/c1-2-4-6-5-3-1/h1-6H", "C6H6", "the formula layer \"H6C6\" is not in Hill order"},
        {"InChI=1S/OH2/h1H2", "H2O", "the formula layer \"OH2\" is not in Hill order"},
        {"InChI=1S/CH3CH3/c1-2/h1-2H3", "C2H6", "the formula layer \"CH3CH3\" is not in Hill order"},
        {"InChI=1S/C6H6.H1Cl/c1", "C6H7Cl", "the formula layer \"C6H6.H1Cl\" is not in Hill order"},
    };
    for (const Case& c : cases) {
        const QString expected = *c.problem ? QStringLiteral("InChI: ") + QString::fromUtf8(c.problem) : QString();
        EXPECT_EQ(InChIProblems(QString::fromUtf8(c.inchi), QString::fromUtf8(c.formula)).join(u'|'), expected)
            << c.inchi << " / " << c.formula;
    }
}
