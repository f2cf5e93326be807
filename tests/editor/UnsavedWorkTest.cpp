// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/ScriptedPlatform.h"
#include "documents/Documents.h"
#include "support/TestSupport.h"

#include <functional>

using UnsavedWork = EditorTest;

namespace {

const QString kDiscard = QStringLiteral("The species has unsaved changes. Discard them?");

TSpeciesEntry Named(const QString& name) {
    TSpeciesEntry entry;
    entry.Species.Name = name;
    entry.Spectra.resize(1);
    entry.Spectra[0].Title = name + QStringLiteral(" spectrum");
    return entry;
}

}  // namespace

// Every command that replaces the species being edited asks first when there is unsaved work:
// No keeps everything (and runs no file dialog), Yes goes on, and without unsaved work nothing
// is asked.
TEST_F(UnsavedWork, CommandsThatReplaceTheSpeciesAskBeforeDiscardingIt) {
    WriteSpeciesFile(Path("other.json"), Named(QStringLiteral("Other")));
    WriteDatabaseFile(Path("db.json"), {Named(QStringLiteral("FromDb"))}, QStringLiteral("t"), QStringLiteral("v"),
                      QStringLiteral("d"));
    struct Command {
        const char* name;
        std::function<void()> prepare;  // what the user picks once the command goes on
        std::function<void()> run;
        QString shownName;               // the species name afterwards
    };
    const Command commands[] = {
        {"clear species", [] {}, [&] { Click(form.Button19); }, QString()},
        {"load species", [&] { platform.Choose(Path("other.json")); }, [&] { Click(form.Button6); },
         QStringLiteral("Other")},
        {"open database", [&] { platform.Choose(Path("db.json")); },
         [&] { User([&] { form.Button11Click(&form.Button11); }); }, QStringLiteral("FromDb")},
        {"build database",
         [&] {
             platform.fileChoices.emplace_back(QStringList{Path("other.json")});
             platform.modalScript = [](TFCreate& dialog) { dialog.Button1.UserClick(); };
         },
         [&] { User([&] { form.Button20Click(&form.Button20); }); }, QStringLiteral("Other")},
    };
    for (const Command& command : commands) {
        SCOPED_TRACE(command.name);
        Type(form.Edit1, QStringLiteral("Mine"));
        ASSERT_TRUE(form.FSpeciesChanged);
        form.CommitSpecies();
        const auto data = form.Data;

        // No: nothing changes, no file is asked for, and closing still asks.
        platform.questions.clear();
        platform.answers = {false};
        command.run();
        EXPECT_EQ(platform.questions, QStringList{kDiscard});
        EXPECT_EQ(form.Edit1.Text(), "Mine");
        EXPECT_EQ(form.Data, data);
        EXPECT_TRUE(form.FSpeciesChanged);
        EXPECT_TRUE(platform.fileChoices.empty());

        // Yes: the command goes on.
        platform.questions.clear();
        platform.answers = {true};
        command.prepare();
        command.run();
        EXPECT_EQ(platform.questions, QStringList{kDiscard});
        EXPECT_EQ(form.Edit1.Text(), command.shownName);
        EXPECT_FALSE(form.FSpeciesChanged);

        // Nothing unsaved: no question.
        platform.questions.clear();
        command.prepare();
        command.run();
        EXPECT_TRUE(platform.questions.isEmpty());
        EXPECT_EQ(form.Edit1.Text(), command.shownName);
        EXPECT_TRUE(platform.errors.isEmpty()) << platform.errors.join('\n').toStdString();
    }
}

// Agreeing to discard is no discarding yet: when the file choice is then cancelled, or the file
// cannot be loaded, the work is still there and closing still asks.
TEST_F(UnsavedWork, YesFollowedByACancelledOrFailedLoadKeepsTheWork) {
    Type(form.Edit1, QStringLiteral("Mine"));
    platform.answers = {true, true};
    platform.Cancel();
    Click(form.Button6);
    platform.Choose(Path("missing.json"));
    Click(form.Button6);
    EXPECT_EQ(platform.questions, (QStringList{kDiscard, kDiscard}));
    EXPECT_EQ(platform.errors.size(), 1);
    EXPECT_EQ(form.Edit1.Text(), "Mine");
    EXPECT_TRUE(form.FSpeciesChanged);
    platform.answers = {false};
    EXPECT_TRUE(form.UserCloseQuery());
    EXPECT_EQ(platform.questions.last(), "Do you want to save the species first?");
}

// A change still being typed counts as unsaved work: a file dropped on the window while the user
// is in the middle of a comment must not take the comment away without asking.
TEST_F(UnsavedWork, AFieldStillBeingEditedCountsAsUnsavedWork) {
    struct Case {
        TTextField* field;
        QString typed;
    };
    const Case cases[] = {
        {&form.Memo3, QStringLiteral("a comment in the making")},
        {&form.Edit2, QStringLiteral("18.015")},
        {&form.Edit16, QStringLiteral("2024, BESSY")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field->Name().toStdString());
        ASSERT_FALSE(form.FSpeciesChanged);
        form.UserFocus(c.field);
        User([&] {
            if (auto* memo = dynamic_cast<TMemo*>(c.field)) memo->UserType(c.typed);
            else static_cast<TEdit*>(c.field)->UserType(c.typed);
        });
        platform.questions.clear();
        platform.answers = {false};
        EXPECT_FALSE(form.AskDiscardChanges());
        EXPECT_EQ(platform.questions, QStringList{kDiscard});
        // The edit stays where it is; Yes on a clear then starts afresh.
        platform.answers = {true};
        Click(form.Button19);
        EXPECT_FALSE(form.FSpeciesChanged);
    }
    EXPECT_TRUE(form.AskDiscardChanges());
}
