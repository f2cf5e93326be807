// SPDX-License-Identifier: GPL-3.0-or-later
// Files given on the command line or dropped on the window: one rule decides which command opens
// them, and that command's own error box reports what is wrong with them.

#include "documents/Documents.h"
#include "editor/OpenFiles.h"
#include "support/ScriptedPlatform.h"
#include "support/TestSupport.h"

#include <QDir>

namespace {

TSpeciesEntry Entry(const QString& name, std::initializer_list<const char*> titles) {
    TSpeciesEntry entry;
    entry.Species.Name = name;
    entry.Species.Formula = name.left(1);
    for (const char* title : titles) {
        TSpectrum spectrum;
        spectrum.Title = QString::fromUtf8(title);
        spectrum.XData = {9.5};
        spectrum.YData = {1};
        entry.Spectra.push_back(spectrum);
    }
    return entry;
}

const QString kSpeciesInput = QStringLiteral("Spectral database v1.0 -- Species input");
const QString kDatabase = QStringLiteral("Spectral database v1.0 -- Database");

class OpenFiles : public EditorTest {
protected:
    QString Write(const QString& name, const QByteArray& bytes) {
        QFile file(Path(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return Path(name);
    }
    QString Species(const QString& name, std::initializer_list<const char*> titles = {"first"}) {
        WriteSpeciesFile(Path(name + QStringLiteral(".json")), Entry(name, titles));
        return Path(name + QStringLiteral(".json"));
    }
    void Open(const QStringList& files) {
        User([&] { form.OpenFiles(files); });
    }
    QStringList Names() const {
        QStringList names;
        for (const TSpeciesEntry& entry : form.Data) names << entry.Species.Name;
        return names;
    }
};

}  // namespace

TEST(OpenPlan, OneFileByItsKindSeveralOnlyAsSpeciesFiles) {
    using K = FileKind;
    using A = OpenPlan::Action;
    struct Case {
        std::vector<GivenFile> files;
        A action;
        QStringList planned;
        QString message;
    };
    const Case cases[] = {
        {{}, A::Nothing, {}, {}},
        {{{"s.json", K::Species}}, A::LoadSpecies, {"s.json"}, {}},
        {{{"p.json", K::Spectrum}}, A::LoadSpectrum, {"p.json"}, {}},
        {{{"d.json", K::Database}}, A::OpenDatabase, {"d.json"}, {}},
        // The species load's error box says what is wrong with a document of no known type.
        {{{"x.json", K::OtherDocument}}, A::LoadSpecies, {"x.json"}, {}},
        {{{"points.csv", K::DataFile}}, A::ImportData, {"points.csv"}, {}},
        {{{"c.json", K::Species}, {"a.json", K::Species}, {"b.json", K::Species}}, A::BuildDatabase,
         {"c.json", "a.json", "b.json"}, {}},
        {{{"a.json", K::Species}, {"p.json", K::Spectrum}, {"b.json", K::Species}, {"t.txt", K::DataFile}},
         A::Refuse, {},
         "Several files are opened together only when all of them are species files, which then make one "
         "database. These files are not species files:\np.json: a spectrum file\nt.txt: not a species, "
         "spectrum or database file"},
        {{{"d1.json", K::Database}, {"d2.json", K::Database}}, A::Refuse, {},
         "Several files are opened together only when all of them are species files, which then make one "
         "database. These files are not species files:\nd1.json: a database file\nd2.json: a database file"},
        {{{"a.json", K::Species}, {"x.json", K::OtherDocument}}, A::Refuse, {},
         "Several files are opened together only when all of them are species files, which then make one "
         "database. These files are not species files:\nx.json: a document of no known type, or damaged"},
    };
    for (const Case& c : cases) {
        const OpenPlan plan = PlanOpening(c.files);
        SCOPED_TRACE(c.files.empty() ? std::string() : c.files.front().name.toStdString());
        EXPECT_EQ(plan.action, c.action);
        EXPECT_EQ(plan.files, c.planned);
        EXPECT_EQ(plan.message, c.message);
        EXPECT_EQ(plan.OpensDatabase(), c.action == A::OpenDatabase || c.action == A::BuildDatabase);
    }
}

TEST_F(OpenFiles, EachKindGoesThroughItsOwnLoad) {
    TSpectrum band;
    band.Title = QStringLiteral("Band X");
    band.XData = {9.2, 9.3};
    band.YData = {0.1, 0.5};
    WriteSpectrumFile(Path("band.json"), band);
    WriteDatabaseFile(Path("db.json"), {Entry("Water", {"w"}), Entry("Benzene", {"b1", "b2"})}, QStringLiteral("T"),
                      QStringLiteral("1"), QStringLiteral("2026-01-15"));
    const QByteArray species = [&] {
        WriteSpeciesFile(Path("full.json"), Entry("Ammonia", {"a"}));
        return FileBytes("full.json");
    }();
    const QByteArray database = FileBytes("db.json");
    // A file cut short stops being JSON at its end: the line and column of that, on a second line.
    auto notJson = [&](const char* name, const QByteArray& bytes) {
        const QByteArray text = bytes.startsWith("\xEF\xBB\xBF") ? bytes.mid(3) : bytes;
        return QStringLiteral("The file \"%1\" does not hold valid JSON.\nLine %2, column %3.")
            .arg(QDir::toNativeSeparators(Path(name)))
            .arg(text.count('\n') + 1)
            .arg(QString::fromUtf8(text.mid(text.lastIndexOf('\n') + 1)).size() + 1);
    };

    struct Case {
        const char* what;
        QString file;
        QString error;    // empty: opens without one
        QString name;     // the species shown afterwards
        QString title;    // its spectrum's title
        QString caption;  // the arrangement afterwards
    };
    const Case cases[] = {
        {"species", Species("Water", {"X band", "A band"}), {}, "Water", "X band", kSpeciesInput},
        {"spectrum into the current spectrum", Path("band.json"), {}, "New species", "Band X", kSpeciesInput},
        {"database", Path("db.json"), {}, "Water", "w", kDatabase},
        {"species cut short", Write("cut.json", species.left(species.size() / 2)),
         notJson("cut.json", species.left(species.size() / 2)), "New species", "New spectrum", kSpeciesInput},
        {"database cut short", Write("cutdb.json", database.left(database.size() / 2)),
         notJson("cutdb.json", database.left(database.size() / 2)), "New species", "New spectrum", kSpeciesInput},
        {"unknown type", Write("other.json", "{\"Type\": \"Species v2\"}"),
         QStringLiteral("Species not found in JSON file. Load aborted.\nFile \"%1\".").arg(Path("other.json")),
         "New species", "New spectrum", kSpeciesInput},
        {"database in UTF-16, which its loader refuses", Write("db16.json", [&] {
             QByteArray bytes("\xFF\xFE");
             const QString text = QString::fromUtf8(database.mid(3));
             bytes.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
             return bytes;
         }()),
         "No mapping for the Unicode character exists in the target multi-byte code page.", "New species",
         "New spectrum", kSpeciesInput},
        {"missing", Path("missing.json"), "The specified file was not found.", "New species", "New spectrum",
         kSpeciesInput},
        {"a folder", [&] {
             QDir().mkpath(Path("folder.json"));
             return Path("folder.json");
         }(),
         QStringLiteral("Cannot open file \"%1\". file to open is a directory.").arg(QDir::toNativeSeparators(Path("folder.json"))),
         "New species", "New spectrum", kSpeciesInput},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedPlatform fresh;
        TFMain window{fresh};
        SetErrorReporter([&](const QString& message) { fresh.ShowError(ErrorText(message)); });
        window.UserShow();
        User([&] { window.OpenFiles({c.file}); });
        EXPECT_EQ(fresh.errors, c.error.isEmpty() ? QStringList() : QStringList{c.error});
        EXPECT_EQ(window.Edit1.Text(), c.name);
        EXPECT_EQ(window.Edit17.Text(), c.title);
        EXPECT_EQ(window.Caption(), c.caption);
        EXPECT_EQ(window.Panel4.Visible(), c.caption == kDatabase);
        EXPECT_TRUE(fresh.questions.isEmpty()) << "nothing to lose in a fresh window";
        SetErrorReporter([this](const QString& message) { platform.ShowError(ErrorText(message)); });
    }
}

// What the dialogs propose next, as if the file had been chosen in them: the species commands
// propose an opened species file, the spectrum commands an opened spectrum file, and neither the
// other's.
TEST_F(OpenFiles, TheDialogsProposeTheFilesOpenedAsTheirButtonsWould) {
    TSpeciesEntry entry = Entry(QStringLiteral("Water"), {"first"});
    entry.Species.Formula.clear();  // nothing for the checks before a save to ask about
    const QString water = Path("water.json");
    WriteSpeciesFile(water, entry);
    Open({water});
    EXPECT_FALSE(form.FSpeciesChanged);
    TSpectrum band;
    band.Title = QStringLiteral("Band X");
    band.XData = {9.5};
    band.YData = {1};
    WriteSpectrumFile(Path("band.json"), band);
    Open({Path("band.json")});

    platform.Cancel();
    User([&] { form.Button7Click(&form.Button7); });  // save species
    platform.Cancel();
    User([&] { form.Button5Click(&form.Button5); });  // save spectrum
    platform.answers = {true};  // the spectrum shown counts as a change
    platform.Cancel();
    User([&] { form.Button6Click(&form.Button6); });  // load species
    EXPECT_EQ(platform.proposals, (QStringList{water, Path("band.json"), water}));
}

TEST_F(OpenFiles, SeveralSpeciesFilesBuildOneDatabaseInTheirOrder) {
    const QStringList files = {Species("C", {"c"}), Species("A", {"a1", "a2"}), Species("B", {"b"})};
    Open(files);
    EXPECT_TRUE(platform.errors.isEmpty()) << platform.errors.join(u'\n').toStdString();
    EXPECT_EQ(Names(), (QStringList{"C", "A", "B"}));
    EXPECT_EQ(form.Data[1].Spectra.size(), 2u);
    EXPECT_EQ(form.ListBox1.Items(), (QStringList{"(C) C", "(A) A", "(B) B"}));
    EXPECT_EQ(form.ISpecies(), 2);
    EXPECT_EQ(form.Edit1.Text(), "B");
    EXPECT_EQ(form.Caption(), kDatabase);
    EXPECT_TRUE(form.Panel4.Visible());
    EXPECT_FALSE(form.FSpeciesChanged);
}

TEST_F(OpenFiles, AMixOpensNothingAndNamesWhatDoesNotFit) {
    Type(form.Edit1, QStringLiteral("Mine"));
    form.CommitSpecies();
    const auto data = form.Data;
    WriteSpectrumFile(Path("band.json"), TSpectrum{});
    Open({Species("A"), Path("band.json"), Write("notes.txt", "hello")});
    ASSERT_EQ(platform.errors.size(), 1);
    EXPECT_EQ(platform.errors[0], "Several files are opened together only when all of them are species files, which "
                                  "then make one database. These files are not species files:\n" +
                                      Path("band.json") + ": a spectrum file\n" + Path("notes.txt") +
                                      ": not a species, spectrum or database file.");
    EXPECT_EQ(form.Data, data);
    EXPECT_EQ(form.Caption(), kSpeciesInput);
    EXPECT_TRUE(platform.questions.isEmpty());

    // A file that cannot be read is reported as the loads report it; nothing opens.
    platform.errors.clear();
    Open({Species("A"), Path("gone.json")});
    EXPECT_EQ(platform.errors, QStringList{"The specified file was not found."});
    EXPECT_EQ(form.Data, data);
}

// The loads that replace the species ask first; the spectrum load replaces only the current
// spectrum, as its button does, and asks nothing.
TEST_F(OpenFiles, UnsavedChangesAreAskedAboutFirst) {
    WriteDatabaseFile(Path("db.json"), {Entry("Water", {"w"})}, QStringLiteral("T"), QStringLiteral("1"),
                      QStringLiteral("d"));
    const QString species = QStringLiteral("The species has unsaved changes. Discard them?");
    // Once the database is open, the unsaved changes are the database's.
    const QString database = QStringLiteral("The database has unsaved changes. Discard them?");
    struct Case {
        const char* what;
        QStringList files;
        QString name;  // shown after Yes
        QString discard;
    };
    const Case cases[] = {
        {"species", {Species("Water")}, "Water", species},
        {"database", {Path("db.json")}, "Water", species},
        {"several species", {Species("A"), Species("B")}, "B", database},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Type(form.Edit1, QStringLiteral("Mine"));
        ASSERT_TRUE(form.FSpeciesChanged);
        const auto data = form.Data;
        const QString caption = form.Caption();
        platform.answers = {false};
        Open(c.files);
        EXPECT_EQ(platform.questions, QStringList{c.discard});
        EXPECT_EQ(form.Edit1.Text(), "Mine");
        EXPECT_EQ(form.Data, data);
        EXPECT_EQ(form.Caption(), caption);
        platform.questions.clear();

        platform.answers = {true};
        Open(c.files);
        EXPECT_EQ(platform.questions, QStringList{c.discard});
        EXPECT_EQ(form.Edit1.Text(), c.name);
        EXPECT_FALSE(form.FSpeciesChanged);
        platform.questions.clear();
    }
    EXPECT_TRUE(platform.errors.isEmpty()) << platform.errors.join(u'\n').toStdString();

    TSpectrum band;
    band.Title = QStringLiteral("Band X");
    WriteSpectrumFile(Path("band.json"), band);
    Type(form.Edit1, QStringLiteral("Mine again"));
    Open({Path("band.json")});
    EXPECT_TRUE(platform.questions.isEmpty());
    EXPECT_EQ(form.Edit17.Text(), "Band X");
    EXPECT_EQ(form.Edit1.Text(), "Mine again");
}

// An edit still being typed (its field not left yet) is unsaved work too.
TEST_F(OpenFiles, AnEditBeingTypedCountsAsUnsaved) {
    User([&] { form.UserFocus(&form.Edit2); });
    User([&] { form.Edit2.UserType(QStringLiteral("18.015")); });
    ASSERT_FALSE(form.FSpeciesChanged) << "the mass counts once its field is left";
    platform.answers = {false};
    Open({Species("Water")});
    EXPECT_EQ(platform.questions, QStringList{"The species has unsaved changes. Discard them?"});
    EXPECT_EQ(form.Edit2.Text(), "18.015");
    EXPECT_EQ(form.Edit1.Text(), "New species");
}

// A file that is no document holds points: it goes to the import dialog for the current spectrum,
// which replaces the data field's text only, so nothing is asked.
TEST_F(OpenFiles, AFileOfPointsGoesToTheImport) {
    Type(form.Edit1, QStringLiteral("Mine"));
    const QString points = Write("tpes.csv", "Energy / eV;Intensity\n9,20;0,10\n9,30;0,50\n");
    QStringList imported;
    platform.importScript = [&](const QString& fileName, const QByteArray& bytes, bool) {
        imported << fileName;
        EXPECT_TRUE(bytes.startsWith("Energy / eV;"));
        return std::optional<QStringList>(QStringList{"9.2 0.1", "9.3 0.5"});
    };
    Open({points});
    EXPECT_EQ(imported, QStringList{points});
    EXPECT_EQ(form.Memo4.Text(), "9.2 0.1\r\n9.3 0.5");
    EXPECT_EQ(form.Edit1.Text(), "Mine");
    EXPECT_TRUE(platform.questions.isEmpty());
    EXPECT_TRUE(platform.errors.isEmpty()) << platform.errors.join(u'\n').toStdString();
    EXPECT_EQ(form.Caption(), kSpeciesInput);
}
