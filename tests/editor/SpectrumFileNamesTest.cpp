// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/ScriptedPlatform.h"
#include "documents/Documents.h"
#include "support/TestSupport.h"

using SpectrumFileNames = EditorTest;

TEST(SpectrumFileName, IsTheTitleAsOneSafeFileName) {
    struct Case {
        QString title;
        QString name;
    };
    const Case cases[] = {
        {"New spectrum", "New spectrum.json"},
        {"X<sup>2</sup>Π<sub>g</sub> state", "X2Πg state.json"},
        {"a/b\\c:d*e?f\"g<h>i|j", "a_b_c_d_e_f_g_h_i_j.json"},
        {"../../etc/passwd", ".._.._etc_passwd.json"},
        {"tab\there\r\nnext", "tab_here__next.json"},
        {"  padded  ", "padded.json"},
        {"", "spectrum.json"},
        {"   ", "spectrum.json"},
        {"<sub></sub>", "spectrum.json"},
    };
    for (const Case& c : cases) EXPECT_EQ(TFMain::SpectrumFileName(c.title), c.name) << c.title.toStdString();
}

// A title longer than a file name may be is cut between whole characters, never inside one.
TEST(SpectrumFileName, LongTitlesAreCutWithinWhatAFileSystemTakes) {
    for (const QString& unit : {QStringLiteral("a"), QStringLiteral("é"), QStringLiteral("€"), QStringLiteral("𝛑")}) {
        const QString name = TFMain::SpectrumFileName(unit.repeated(400));
        SCOPED_TRACE(unit.toStdString());
        EXPECT_TRUE(name.endsWith(QStringLiteral(".json")));
        EXPECT_LE(name.toUtf8().size(), 255);
        EXPECT_GT(name.toUtf8().size(), 150);
        const QString base = name.chopped(5);
        EXPECT_EQ(base, unit.repeated(base.size() / unit.size()));  // whole characters only
    }
}

// Saving a spectrum must never propose the species file: a confirmed overwrite replaced the
// species and all its spectra by one spectrum. Spectrum files keep names of their own, and the
// species commands keep theirs.
TEST_F(SpectrumFileNames, SpectrumAndSpeciesDialogsProposeFilesOfTheirOwnKind) {
    QDir(dir.path()).mkdir(QStringLiteral("sub"));
    const QString species = Path("sub/water.json");

    // Before any file was chosen the proposal is the bare name from the title.
    Type(form.Edit17, QStringLiteral("X<sup>2</sup>B<sub>1</sub> band"));
    Type(form.Memo4, QStringLiteral("12.6 1"));  // nothing for the checks before a save to ask about
    platform.Cancel();
    Click(form.Button5);
    EXPECT_EQ(platform.proposals.takeLast(), "X2B1 band.json");

    Type(form.Edit1, QStringLiteral("Water"));
    platform.Choose(species);
    Click(form.Button7);
    EXPECT_EQ(platform.proposals.takeLast(), "Water.json") << "the species' name, never another file";

    // The spectrum's own name, in the folder last used.
    platform.Choose(Path("sub/X2B1 band.json"));
    Click(form.Button5);
    EXPECT_EQ(platform.proposals.takeLast(), Path("sub/X2B1 band.json"));
    EXPECT_EQ(ReadSpeciesFile(species).Species.Name, "Water");  // the species file is untouched
    EXPECT_EQ(ReadSpectrumFile(Path("sub/X2B1 band.json")).Title, "X<sup>2</sup>B<sub>1</sub> band");

    // The species commands still pass the species file between them.
    platform.Choose(species);
    Click(form.Button7);
    EXPECT_EQ(platform.proposals.takeLast(), species);
    platform.Choose(species);
    Click(form.Button6);
    EXPECT_EQ(platform.proposals.takeLast(), species);

    // The next spectrum save proposes the last spectrum file, whatever the title now says.
    Type(form.Edit17, QStringLiteral("Renamed"));
    platform.Cancel();
    Click(form.Button5);
    EXPECT_EQ(platform.proposals.takeLast(), Path("sub/X2B1 band.json"));

    // Loading a spectrum proposes that file too, and the file loaded becomes the last one.
    TSpectrum other;
    other.Title = QStringLiteral("Other");
    other.XData = {9.5};
    other.YData = {1};
    WriteSpectrumFile(Path("other.json"), other);
    platform.Choose(Path("other.json"));
    Click(form.Button8);
    EXPECT_EQ(platform.proposals.takeLast(), Path("sub/X2B1 band.json"));
    platform.Cancel();
    Click(form.Button5);
    EXPECT_EQ(platform.proposals.takeLast(), Path("other.json"));

    // A species file picked by mistake in the spectrum load is refused and does not become the
    // spectrum file proposed next.
    platform.Choose(species);
    Click(form.Button8);
    EXPECT_EQ(platform.errors, QStringList{QStringLiteral("Spectrum not found in JSON file. Load aborted.\n"
                                                          "File \"%1\", a species document.").arg(species)});
    platform.Cancel();
    Click(form.Button5);
    EXPECT_EQ(platform.proposals.takeLast(), Path("other.json"));

    // And the species save still proposes the species file after all of it.
    platform.Cancel();
    Click(form.Button7);
    EXPECT_EQ(platform.proposals.takeLast(), species);
    EXPECT_TRUE(platform.fileChoices.empty());
}

// Without a spectrum file yet, the load dialog proposes the folder last used, not the species.
TEST_F(SpectrumFileNames, FirstSpectrumLoadProposesTheFolderNotTheSpeciesFile) {
    WriteSpeciesFile(Path("water.json"), TSpeciesEntry{TSpecies{}, {TSpectrum{}}});
    platform.Choose(Path("water.json"));
    Click(form.Button6);
    platform.Cancel();
    Click(form.Button8);
    EXPECT_EQ(platform.proposals.takeLast(), dir.path() + QLatin1Char('/'));
    EXPECT_EQ(form.OpenDialog1.FileName, Path("water.json"));
    EXPECT_EQ(form.SaveDialog1.FileName, Path("water.json"));
}
