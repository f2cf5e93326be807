// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents/Documents.h"
#include "records/NumberText.h"
#include "support/ScriptedPlatform.h"
#include "support/TestSupport.h"

namespace {

class SpeciesChecks : public EditorTest {
protected:
    ~SpeciesChecks() override { SetDecimalSeparator(QLatin1Char('.')); }

    // A species whose every field passes the checks, on the panels.
    void TypeBenzene() {
        Type(form.Edit1, QStringLiteral("benzene"));
        Type(form.Edit2, QStringLiteral("78.11"));
        Type(form.Edit3, QStringLiteral("C<sub>6</sub>H<sub>6</sub>"));
        Type(form.Edit4, QStringLiteral("InChI=1S/C6H6/c1-2-4-6-5-3-1/h1-6H"));
        Type(form.Edit5, QStringLiteral("71-43-2"));
        Type(form.Edit8, QStringLiteral("241"));
        Type(form.Edit6, QStringLiteral("9.24378"));
        Type(form.Edit7, QStringLiteral("9.25"));
        Type(form.Edit9, QStringLiteral("10.1063/1.1234567"));
        Type(form.Edit12, QStringLiteral("10.1039/C5CP04572F"));
        Type(form.Edit17, QStringLiteral("benzene X"));
        Type(form.Memo4, QStringLiteral("9.2 0.1\r\n9.3 0.5"));
    }
};

const QString kSaveAnyway = QStringLiteral("\n\nSave anyway?");

}  // namespace

// The slips of a contributor who typed benzene's CAS number with a wrong digit and a rounded mass.
TEST_F(SpeciesChecks, SaveListsTheProblemsAndNoReturnsWithNothingChanged) {
    TypeBenzene();
    Type(form.Edit5, QStringLiteral("71-43-3"));
    Type(form.Edit3, QStringLiteral("C6H6"));
    Type(form.Edit2, QStringLiteral("78.0"));
    Type(form.Memo1, QStringLiteral("benzol\r\n\r\ncyclohexatriene"));  // a blank line a commit would remove
    const QString question = QStringLiteral("Mass 78: the sum formula gives 78.114\n"
                                            "CAS number 71-43-3: the check digit should be 2") + kSaveAnyway;
    const auto data = form.Data;
    const bool changed = form.FSpeciesChanged;

    platform.answers = {false};
    Click(form.Button7);
    EXPECT_EQ(platform.questions, QStringList{question});
    EXPECT_EQ(form.Data, data) << "nothing committed";
    EXPECT_EQ(form.Memo1.Text(), "benzol\r\n\r\ncyclohexatriene");
    EXPECT_EQ(form.FSpeciesChanged, changed);
    EXPECT_EQ(form.OpenDialog1.FileName, QString());
    EXPECT_FALSE(QFile::exists(Path("benzene.json")));

    // Yes goes on with the save as before: the dialog, the commit, the file, the flag.
    platform.questions.clear();
    platform.answers = {true};
    platform.Choose(Path("benzene.json"));
    Click(form.Button7);
    EXPECT_EQ(platform.questions, QStringList{question});
    EXPECT_FALSE(form.FSpeciesChanged);
    const TSpeciesEntry saved = ReadSpeciesFile(Path("benzene.json"));
    EXPECT_EQ(saved.Species.CAS, "71-43-3");
    EXPECT_EQ(saved.Species.Mass, 78.0);
    EXPECT_EQ(saved.Species.Aliases, "benzol\r\ncyclohexatriene");
    EXPECT_TRUE(platform.errors.isEmpty());
}

TEST_F(SpeciesChecks, WhatTheQuestionLists) {
    struct Case {
        const char* name;
        std::function<void()> setUp;
        QStringList problems;  // none: no question at all
    };
    const Case cases[] = {
        {"a cleared species: no name, no title, no points",
         [] {},
         {"Species name: empty", "Spectrum 1 title: empty", "Spectrum 1: no points"}},
        {"lines of the data field that are no points",
         [&] {
             TypeBenzene();
             Type(form.Memo4, QStringLiteral("Energy Intensity\r\n9.1 nan\r\ninf 0.3\r\n9,2;0,1\r\n9.5\r\n9.6 1"));
         },
         {"Spectrum 1 \"benzene X\": 5 points are -1 (lines that were not points)"}},
        {"a committed spectrum with a line that is no point, and a new one without points",
         [&] {
             TypeBenzene();
             Type(form.Memo4, QStringLiteral("9.6 1\r\nI0 1.0e5 counts"));
             Click(form.Button1);
         },
         {"Spectrum 1 \"benzene X\": 1 point is -1 (a line that was not a point)",
          "Spectrum 2 \"benzene X\": no points"}},
        {"a species without slips", [&] { TypeBenzene(); }, {}},
        {"the spectrum on the panel, uncommitted",
         [&] {
             TypeBenzene();
             Click(form.Button1);
             Type(form.Edit12, QStringLiteral("doi:10.1039/C5CP04572F"));
         },
         {"Spectrum 2 DOI doi:10.1039/C5CP04572F: give the DOI alone, without \"doi:\" or a link",
          "Spectrum 2 \"benzene X\": no points"}},
        {"a spectrum that is not shown",
         [&] {
             TypeBenzene();
             Type(form.Edit12, QStringLiteral("10.1039"));
             Click(form.Button1);
             Type(form.Edit12, QStringLiteral("10.1039/C5CP04572F"));
         },
         {"Spectrum 1 DOI 10.1039: no \"/\" after the registrant code", "Spectrum 2 \"benzene X\": no points"}},
        {"a formula that does not read, and its InChI and mass are not compared",
         [&] {
             TypeBenzene();
             Type(form.Edit3, QStringLiteral("C6H6+"));
         },
         {"Sum formula C6H6+: \"+\" outside a superscript (a charge is written <sup>+</sup>)"}},
        {"an InChI the InChI library cannot read",
         [&] {
             TypeBenzene();
             Type(form.Edit4, QStringLiteral("InChI=1S/C6H6/c1-2-4-6-5-3-1/h1-6"));
         },
         {"InChI: not a valid InChI"}},
        {"the InChI's molecule is the ion, the sum formula the acid",
         [&] {
             TypeBenzene();
             Type(form.Edit2, QStringLiteral("98.07"));
             Type(form.Edit3, QStringLiteral("H<sub>2</sub>SO<sub>4</sub>"));
             Type(form.Edit4, QStringLiteral("InChI=1S/H2O4S/c1-5(2,3)4/h(H2,1,2,3,4)/p-2"));
         },
         {"InChI: its molecule is O4S, the sum formula H2O4S: H none, not 2",
          "InChI: its molecule's charge is 2-, the sum formula's none"}},
        {"a mass that is no number is not compared",
         [&] {
             TypeBenzene();
             platform.answers = {true};
             Type(form.Edit2, QStringLiteral("78 g/mol"));
         },
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a cleared window; the work of the case before may go.
        form.SetDBChanged(false);
        User([&] { form.Button19.UserClick(); });
        c.setUp();
        platform.questions.clear();
        platform.answers = {false};
        if (c.problems.isEmpty()) platform.Cancel();
        Click(form.Button7);
        EXPECT_EQ(platform.questions, c.problems.isEmpty() ? QStringList() : QStringList{c.problems.join(u'\n') + kSaveAnyway});
        EXPECT_TRUE(platform.fileChoices.empty()) << "the dialog runs after the question, and only after Yes";
        platform.answers.clear();
        platform.fileChoices.clear();
    }
}

TEST_F(SpeciesChecks, TheQuestionListsTenProblemsAndCountsTheRest) {
    TypeBenzene();
    Type(form.Edit12, QStringLiteral("10.1"));
    for (int i = 0; i < 11; ++i) {
        Click(form.Button1);
        Type(form.Edit12, QStringLiteral("10.%1").arg(i + 2));
        Type(form.Memo4, QStringLiteral("9.2 1"));
    }
    platform.answers = {false};
    Click(form.Button7);
    ASSERT_EQ(platform.questions.size(), 1);
    const QStringList lines = platform.questions[0].split(u'\n');
    ASSERT_EQ(lines.size(), 13);
    EXPECT_EQ(lines[0], "Spectrum 1 DOI 10.1: no \"/\" after the registrant code");
    EXPECT_EQ(lines[9], "Spectrum 10 DOI 10.10: no \"/\" after the registrant code");
    EXPECT_EQ(lines[10], "and 2 more");
    EXPECT_EQ(lines[11], "");
    EXPECT_EQ(lines[12], "Save anyway?");
}

// Only the species save asks.
TEST_F(SpeciesChecks, OtherCommandsCheckNothing) {
    Type(form.Edit5, QStringLiteral("71-43-3"));
    Type(form.Edit12, QStringLiteral("10.1039"));
    platform.Choose(Path("spectrum.json"));
    Click(form.Button5);
    Click(form.Button16);
    EXPECT_TRUE(platform.questions.isEmpty());
    EXPECT_TRUE(QFile::exists(Path("spectrum.json")));
}

TEST_F(SpeciesChecks, MassFromSumFormulaFillsTheMassOrShowsTheFormulasProblem) {
    struct Case {
        const char* formula;
        QChar separator;
        const char* mass;   // the mass field afterwards
        const char* error;  // the error box, "" for none
    };
    const Case cases[] = {
        {"C6H6", u'.', "78.114", ""},
        {"H<sub>2</sub>O", u'.', "18.015", ""},
        {"CuSO4\u00B75H2O", u'.', "249.677", ""},
        {"C6H6", u',', "78,114", ""},
        {"C6H6X", u'.', "12.5", "Sum formula C6H6X: unknown element symbol \"X\""},
        {"TcO4", u'.', "12.5", "Sum formula TcO4: Tc has no standard atomic weight."},
        {"", u'.', "12.5", "The sum formula is empty: there is nothing to compute the mass from."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.formula);
        SetDecimalSeparator(c.separator);
        form.Edit2.SetText(QStringLiteral("12.5"));
        form.Edit3.SetText(QString::fromUtf8(c.formula));
        form.SetDBChanged(false);
        platform.errors.clear();
        User([&] { form.MenuItem3.UserClick(); });
        EXPECT_EQ(form.Edit2.Text(), QString::fromUtf8(c.mass));
        EXPECT_EQ(platform.errors, *c.error ? QStringList{QString::fromUtf8(c.error)} : QStringList());
        EXPECT_EQ(form.FSpeciesChanged, !*c.error) << "a filled mass is an edit";
    }
    // What the menu fills, the next commit reads as a number.
    form.CommitSpecies();
    EXPECT_EQ(form.Data[0].Species.Mass, 12.5);
}

TEST_F(SpeciesChecks, TheMassFieldOffersTheCommandWithItsShortcut) {
    ASSERT_EQ(form.Edit2.PopupMenu, &form.PopupMenu3);
    ASSERT_EQ(form.PopupMenu3.Items, std::vector<TMenuItem*>{&form.MenuItem3});
    EXPECT_EQ(form.MenuItem3.Text, "Mass from sum formula");
    EXPECT_EQ(form.MenuItem3.ShortCut, "Ctrl+M");
}
