// SPDX-License-Identifier: GPL-3.0-or-later
// The close question and the saves behind it, the unsaved state of a database, and the name a
// species save proposes: the ways work was lost without the user noticing.
#include "support/ScriptedPlatform.h"
#include "documents/Documents.h"
#include "support/TestSupport.h"

#include <functional>

using SaveOnClose = EditorTest;

namespace {

const QString kSaveSpecies = QStringLiteral("Do you want to save the species first?");
const QString kSaveDatabase = QStringLiteral("Do you want to save the database first?");
const QString kDiscardSpecies = QStringLiteral("The species has unsaved changes. Discard them?");
const QString kDiscardDatabase = QStringLiteral("The database has unsaved changes. Discard them?");
const QString kReplace = QStringLiteral("Replace this species? Its unsaved changes are lost.");

// A species that the checks before a save find nothing to say about.
TSpeciesEntry Named(const QString& name) {
    TSpeciesEntry entry;
    entry.Species.Name = name;
    entry.Spectra.resize(1);
    entry.Spectra[0].Title = name + QStringLiteral(" spectrum");
    entry.Spectra[0].XData = {9.5, 9.6};
    entry.Spectra[0].YData = {1, 2};
    return entry;
}

}  // namespace

// Esc (or the box's close button) steps back: the window stays and nothing changes. No closes.
// Yes saves the species and closes only once the file is written; a cancelled or failed save, or
// a review answered No, keeps the window with the unsaved work.
TEST_F(SaveOnClose, TheCloseQuestionsAnswers) {
    struct Case {
        const char* name;
        std::optional<bool> answer;
        std::function<void()> script;  // what the user does after the answer
        bool closes;
        bool written;
    };
    const Case cases[] = {
        {"Esc", std::nullopt, [] {}, false, false},
        {"No", false, [] {}, true, false},
        {"Yes, then a file", true, [&] { platform.Choose(Path("mine.json")); }, true, true},
        {"Yes, then Cancel in the file dialog", true, [&] { platform.Cancel(); }, false, false},
        {"Yes, then a folder that does not exist", true,
         [&] { platform.Choose(Path("no/such/folder/mine.json")); }, false, false},
    };
    Type(form.Edit1, QStringLiteral("Mine"));
    Type(form.Edit17, QStringLiteral("Mine spectrum"));
    Type(form.Memo4, QStringLiteral("9.5 1\r\n9.6 2"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(Path("mine.json"));
        form.SetDBChanged(true);
        platform.questions.clear();
        platform.errors.clear();
        platform.answers = {c.answer};
        c.script();
        bool closes = false;
        User([&] { closes = form.UserCloseQuery(); });  // as the window runs it, failures reported
        EXPECT_EQ(closes, c.closes);
        EXPECT_EQ(platform.questions, QStringList{kSaveSpecies});
        EXPECT_EQ(platform.cancellable, QStringList{kSaveSpecies});
        platform.cancellable.clear();
        EXPECT_TRUE(platform.fileChoices.empty());
        EXPECT_EQ(QFile::exists(Path("mine.json")), c.written);
        EXPECT_EQ(form.FSpeciesChanged, !c.written);
        EXPECT_EQ(form.Edit1.Text(), "Mine");
        if (c.written) {
            EXPECT_EQ(ReadSpeciesFile(Path("mine.json")).Species.Name, "Mine");
        }
    }
    // The review before the save answered No keeps the window too.
    form.SetDBChanged(true);
    Type(form.Edit5, QStringLiteral("71-43-3"));  // a wrong check digit
    platform.answers = {true, false};
    EXPECT_FALSE(form.UserCloseQuery());
    EXPECT_TRUE(form.FSpeciesChanged);
}

// The questions whose Yes throws work away default to No; the close question can be stepped
// back from; the other questions are as they were.
TEST_F(SaveOnClose, QuestionsThatDiscardWorkDefaultToNo) {
    Type(form.Edit1, QStringLiteral("Mine"));
    platform.answers = {std::nullopt};  // Esc on a plain question is No
    Click(form.Button19);
    EXPECT_EQ(form.Edit1.Text(), "Mine");
    EXPECT_EQ(platform.defaultNo, QStringList{kDiscardSpecies});

    Click(form.Button1);
    platform.answers = {true};
    Click(form.Button2);  // "Delete spectrum?" keeps its Yes default
    EXPECT_EQ(platform.questions.last(), "Delete spectrum?");
    EXPECT_EQ(platform.defaultNo, QStringList{kDiscardSpecies});
}

// The database arrangement: a species save does not save the database, so closing asks about the
// database, and its Yes saves all of it.
TEST_F(SaveOnClose, ADatabaseKeepsItsUnsavedStateUntilSaveAll) {
    WriteDatabaseFile(Path("db.json"), {Named(QStringLiteral("A")), Named(QStringLiteral("B"))}, QStringLiteral("t"),
                      QStringLiteral("1.0"), QStringLiteral("2025-01-01"));
    User([&] { form.OpenFiles({Path("db.json")}); });
    ASSERT_TRUE(form.DatabaseArrangement());
    EXPECT_FALSE(form.FSpeciesChanged);

    Type(form.Edit1, QStringLiteral("A renamed"));
    User([&] { form.ListBox1.UserChoose(1); });
    ASSERT_EQ(form.Edit1.Text(), "B");
    platform.Choose(Path("b.json"));
    Click(form.Button7);
    EXPECT_TRUE(QFile::exists(Path("b.json")));
    EXPECT_TRUE(form.FSpeciesChanged) << "the renamed species is in no file yet";

    // Esc, then Yes with Save all.
    platform.answers = {std::nullopt};
    EXPECT_FALSE(form.UserCloseQuery());
    EXPECT_EQ(platform.questions, QStringList{kSaveDatabase});
    EXPECT_EQ(ReadDatabaseFile(Path("db.json"))[0].Species.Name, "A");
    platform.answers = {true};
    platform.Choose(Path("db.json"));
    EXPECT_TRUE(form.UserCloseQuery());
    EXPECT_FALSE(form.FSpeciesChanged);
    // Save all proposed the database's file, not the species file just saved.
    EXPECT_EQ(platform.proposals.takeLast(), Path("db.json"));
    const std::vector<TSpeciesEntry> saved = ReadDatabaseFile(Path("db.json"));
    ASSERT_EQ(saved.size(), 2u);
    EXPECT_EQ(saved[0].Species.Name, "A renamed");
    EXPECT_TRUE(platform.errors.isEmpty()) << platform.errors.join('\n').toStdString();
}

// Loading a species in a database replaces one entry: it asks about that species, and the
// database stays changed; opening another database asks about the database.
TEST_F(SaveOnClose, InADatabaseTheQuestionsSpeakOfTheDatabase) {
    WriteDatabaseFile(Path("db.json"), {Named(QStringLiteral("A")), Named(QStringLiteral("B"))}, QStringLiteral("t"),
                      QStringLiteral("1.0"), QStringLiteral("2025-01-01"));
    WriteSpeciesFile(Path("c.json"), Named(QStringLiteral("C")));
    User([&] { form.OpenFiles({Path("db.json")}); });
    ASSERT_TRUE(form.DatabaseArrangement());

    // Nothing unsaved: no question, and the database is changed afterwards.
    platform.Choose(Path("c.json"));
    Click(form.Button6);
    EXPECT_TRUE(platform.questions.isEmpty());
    EXPECT_EQ(form.Edit1.Text(), "C");
    EXPECT_EQ(form.Data.size(), 2u);
    EXPECT_TRUE(form.FSpeciesChanged);

    // With unsaved changes: No keeps the species.
    Type(form.Edit1, QStringLiteral("C mine"));
    platform.answers = {false};
    Click(form.Button6);
    EXPECT_EQ(platform.questions, QStringList{kReplace});
    EXPECT_EQ(platform.defaultNo, QStringList{kReplace});
    EXPECT_EQ(form.Edit1.Text(), "C mine");

    platform.answers = {false};
    User([&] { form.Button11Click(&form.Button11); });
    EXPECT_EQ(platform.questions.last(), kDiscardDatabase);
    EXPECT_EQ(platform.defaultNo.last(), kDiscardDatabase);
    EXPECT_EQ(form.Edit1.Text(), "C mine");

    // Yes opens it, and the flag is clear.
    platform.answers = {true};
    platform.Choose(Path("db.json"));
    User([&] { form.Button11Click(&form.Button11); });
    EXPECT_EQ(form.Edit1.Text(), "A");
    EXPECT_FALSE(form.FSpeciesChanged);
}

// The species save proposes the file of the species shown, never another species' file: a name
// from the species name at the first save and after Clear, in the folder last used.
TEST_F(SaveOnClose, TheSpeciesSaveProposesTheSpeciesOwnFile) {
    WriteSpeciesFile(Path("water.json"), Named(QStringLiteral("Water")));
    // Each save without points is reviewed first; Yes goes on to the dialog.
    const auto save = [&](const std::optional<QString>& file) {
        if (form.EntryProblemsOnPanels().size() > 0) platform.answers.push_back(true);
        if (file)
            platform.Choose(*file);
        else
            platform.Cancel();
        Click(form.Button7);
        return platform.proposals.takeLast();
    };
    Type(form.Edit1, QStringLiteral("Benzene C<sub>6</sub>H<sub>6</sub>"));
    EXPECT_EQ(save(std::nullopt), "Benzene C6H6.json");

    platform.answers = {true};  // discard the unsaved work
    platform.Choose(Path("water.json"));
    Click(form.Button6);
    EXPECT_EQ(save(std::nullopt), Path("water.json"));

    Click(form.Button19);  // nothing unsaved: no question
    Type(form.Edit1, QStringLiteral("a/b: c?"));
    EXPECT_EQ(save(std::nullopt), Path("a_b_ c_.json"));

    Type(form.Edit1, QString());
    EXPECT_EQ(save(Path("saved.json")), Path("species.json"));
    EXPECT_EQ(save(std::nullopt), Path("saved.json")) << "saved: the file is the species' own now";
    EXPECT_TRUE(platform.errors.isEmpty()) << platform.errors.join('\n').toStdString();
}

TEST(SpeciesFileName, IsTheNameAsOneSafeFileName) {
    EXPECT_EQ(TFMain::SpeciesFileName(QStringLiteral("CH<sub>3</sub>OH")), "CH3OH.json");
    EXPECT_EQ(TFMain::SpeciesFileName(QStringLiteral("a|b")), "a_b.json");
    EXPECT_EQ(TFMain::SpeciesFileName(QStringLiteral("  ")), "species.json");
}
