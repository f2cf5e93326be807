// SPDX-License-Identifier: GPL-3.0-or-later
// Saves that the file system refuses and loads of files that are damaged or hostile: the old file
// stays as it was, the error box says what failed and where, and the window keeps what it had.

#include "support/ChildProcess.h"
#include "support/FileSizeLimit.h"
#include "support/ScriptedPlatform.h"
#include "documents/Documents.h"
#include "support/SmallDisk.h"
#include "support/TestSupport.h"
#include "support/UnprivilegedUser.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

#include <functional>
#include <memory>
#include <unistd.h>

namespace {

class FaultInjection : public EditorTest {
protected:
    FaultInjection() {
        Type(form.Edit1, QStringLiteral("Water"));
        UsePoints(400);
    }

    // A spectrum of `count` points: what decides how large every saved document is.
    void UsePoints(int count) {
        QStringList lines;
        for (int i = 0; i < count; ++i) lines << QStringLiteral("%1 %2").arg(10 + i * 0.01).arg(i);
        Type(form.Memo4, lines.join(QStringLiteral("\r\n")));
    }
    // The sizes of the spectrum file and of the species file the window would save now; a
    // database of one species is a little larger than the species file.
    std::pair<qsizetype, qsizetype> FileSizes() {
        form.CommitSpecies();
        form.CommitSpectrum();
        const TSpeciesEntry& entry = form.Data.at(std::size_t(form.FISpecies));
        // The byte-order mark and the final line break come on top of the layout.
        return {FormatJSONUtf8(SpectrumDocument(entry.Spectra.at(std::size_t(form.FISpectrum))).Root()).size() + 5,
                FormatJSONUtf8(SpeciesDocument(entry).Root()).size() + 5};
    }

    void WriteBytes(const QString& name, const QByteArray& bytes) {
        QFile file(Path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }

    static QByteArray BytesOrNothing(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(no file)");
    }

    // The files in `folder`, hidden ones included, without the filler of a full disk.
    static QStringList FilesIn(const QString& folder) {
        QStringList files = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
        files.removeAll(QLatin1String(SmallDisk::kFiller));
        return files;
    }

    // The message of the failed save of `path`: the full name and the system's reason, which is
    // `reason` when one is given.
    static void ExpectCreateFailure(const QString& message, const QString& path, const QString& reason = {}) {
        const QString prefix = QStringLiteral("Cannot create file \"%1\". ")
                                   .arg(QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()));
        if (!reason.isEmpty()) {
            EXPECT_EQ(message, prefix + reason + QLatin1Char('.'));
            return;
        }
        EXPECT_TRUE(message.startsWith(prefix)) << message.toStdString();
        EXPECT_GT(message.size(), prefix.size() + 1) << "no reason given: " << message.toStdString();
        EXPECT_FALSE(message.contains(QStringLiteral("Unknown error"))) << message.toStdString();
        EXPECT_TRUE(message.endsWith(QLatin1Char('.')));
    }

    // The three saves of the window, each to the file chosen next.
    struct Save {
        const char* what;
        std::function<void(TFMain&)> run;
    };
    const std::vector<Save> saves = {
        {"species", [](TFMain& f) { f.Button7Click(&f.Button7); }},
        {"spectrum", [](TFMain& f) { f.Button5Click(&f.Button5); }},
        {"database", [](TFMain& f) { f.Button10Click(&f.Button10); }},
    };

    // Each of the three saves to `file`, refused: one error box that names the file and gives
    // the system's reason, the file as it was (or still absent), nothing new in its folder, and
    // the unsaved-changes mark kept, so that closing the window still asks.
    void ExpectSavesRefused(const QString& file, const QString& reason = {}) {
        const QString folder = QFileInfo(file).absolutePath();
        for (const Save& save : saves) {
            SCOPED_TRACE(std::string(save.what) + " save to " + file.toStdString());
            const QByteArray before = BytesOrNothing(file);
            const QStringList filesBefore = FilesIn(folder);
            ASSERT_TRUE(form.FSpeciesChanged);
            platform.errors.clear();
            platform.Choose(file);
            User([&] { save.run(form); });
            ASSERT_EQ(platform.errors.size(), 1);
            ExpectCreateFailure(platform.errors[0], file, reason);
            EXPECT_TRUE(form.FSpeciesChanged);
            EXPECT_TRUE(BytesOrNothing(file) == before) << "the file was changed";
            EXPECT_EQ(FilesIn(folder), filesBefore);
        }
        platform.questions.clear();
        platform.answers.push_back(false);
        EXPECT_TRUE(form.FormCloseQuery(nullptr));
        EXPECT_EQ(platform.questions, QStringList{QStringLiteral("Do you want to save the species first?")});
    }

    // How many points make small files (under the 16 KiB that a buffered writer keeps back until
    // it closes the file, over the 4 KiB left on a nearly full disk) and large ones.
    struct DocumentSize {
        const char* what;
        int points;
    };
    static constexpr DocumentSize kSmall{"small", 120};
    static constexpr DocumentSize kLarge{"large", 3000};
    void UseDocumentSize(const DocumentSize& size) {
        UsePoints(size.points);
        const auto [spectrum, species] = FileSizes();
        if (size.points == kSmall.points) {
            ASSERT_GT(spectrum, 6 * 1024);
            ASSERT_LT(species, 14 * 1024);
        } else {
            ASSERT_GT(spectrum, 128 * 1024);
            ASSERT_LT(species, 300 * 1024);
        }
    }

    const QByteArray old = "\xEF\xBB\xBF{\r\n    \"old\": true\r\n}\r\n";
};

TEST_F(FaultInjection, RefusedSavesKeepTheOldFileAndTheUnsavedChangesFlag) {
    WriteBytes(QStringLiteral("notes.txt"), "not a folder");
    ExpectSavesRefused(Path(QStringLiteral("notes.txt/water.json")));

    // A full disk, through a file-size limit, which stops root too. The limit would stop the
    // test process's own files as well, so the saves run in a child process.
    WriteBytes(QStringLiteral("old.json"), old);
    struct Case {
        DocumentSize size;
        rlim_t limit;
    };
    const Case cases[] = {{kSmall, 0}, {kSmall, 1024}, {kLarge, 0}, {kLarge, 64 * 1024}};
    RUN_IN_CHILD([&] {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.size.what) + " file, limit " + std::to_string(c.limit));
            UseDocumentSize(c.size);
            FileSizeLimit limit(c.limit);
            ExpectSavesRefused(Path(QStringLiteral("old.json")), QStringLiteral("File too large"));
            ExpectSavesRefused(Path(QStringLiteral("new.json")), QStringLiteral("File too large"));
        }
    });

    // The same saves succeed once the file system lets them.
    for (const DocumentSize& size : {kSmall, kLarge}) {
        UseDocumentSize(size);
        platform.errors.clear();
        platform.Choose(Path(QStringLiteral("new.json")));
        User([&] { saves[0].run(form); });
        EXPECT_TRUE(platform.errors.isEmpty());
        EXPECT_FALSE(form.FSpeciesChanged);
        EXPECT_EQ(ReadSpeciesFile(Path(QStringLiteral("new.json"))), form.Data.at(std::size_t(form.FISpecies)));
    }
}

// A real full disk: a small tmpfs in a mount namespace of a child process.
TEST_F(FaultInjection, SavesOntoAFullDisk) {
    const QString folder = Path(QStringLiteral("disk"));
    ASSERT_TRUE(QDir().mkdir(folder));
    struct Case {
        DocumentSize size;
        long free;
    };
    const Case cases[] = {{kSmall, 0}, {kSmall, 4096}, {kLarge, 0}, {kLarge, 64 * 1024}};
    RUN_IN_CHILD([&] {
        SmallDisk disk(folder.toStdString(), 512 * 1024);
        WriteBytes(QStringLiteral("disk/old.json"), old);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.size.what) + " file, " + std::to_string(c.free) + " bytes free");
            UseDocumentSize(c.size);
            disk.LeaveFree(c.free);
            ExpectSavesRefused(QDir(folder).filePath(QStringLiteral("old.json")), QStringLiteral("No space left on device"));
            ExpectSavesRefused(QDir(folder).filePath(QStringLiteral("new.json")), QStringLiteral("No space left on device"));
        }
        // With room again the save goes through and clears the mark.
        disk.LeaveFree(400 * 1024);
        platform.errors.clear();
        platform.Choose(QDir(folder).filePath(QStringLiteral("old.json")));
        User([&] { saves[2].run(form); });
        EXPECT_TRUE(platform.errors.isEmpty());
        EXPECT_FALSE(form.FSpeciesChanged);
        EXPECT_EQ(ReadDatabaseFile(QDir(folder).filePath(QStringLiteral("old.json"))), form.Data);
    });
}

// Root writes into folders without write permission, so the saves run in a child process that
// has become an ordinary user; that is how they run in CI.
TEST_F(FaultInjection, SaveIntoAFolderWithoutWritePermission) {
    const QString locked = Path(QStringLiteral("locked"));
    ASSERT_TRUE(QDir().mkdir(locked));
    WriteBytes(QStringLiteral("locked/water.json"), old);
    GiveToUnprivilegedUser(dir.path().toStdString());
    ASSERT_TRUE(QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                                                  QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther));
    RUN_IN_CHILD([&] {
        BecomeUnprivilegedUser();
        ExpectSavesRefused(QDir(locked).filePath(QStringLiteral("water.json")));
        ExpectSavesRefused(QDir(locked).filePath(QStringLiteral("new.json")), QStringLiteral("Permission denied"));
    });
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// Every load of a file that cannot be used shows one error and changes nothing in the window.
TEST_F(FaultInjection, DamagedAndHostileFilesChangeNothing) {
    TSpeciesEntry entry;
    entry.Species.Name = QStringLiteral("Benzene");
    entry.Species.Formula = QStringLiteral("C<sub>6</sub>H<sub>6</sub>");
    entry.Spectra.resize(2);
    entry.Spectra[0].XData = {9.24, 9.3};
    entry.Spectra[0].YData = {1, 0.5};
    WriteSpeciesFile(Path(QStringLiteral("benzene.json")), entry);
    const QByteArray whole = FileBytes(QStringLiteral("benzene.json"));
    ASSERT_TRUE(whole.endsWith("}\r\n"));

    std::vector<std::pair<std::string, QByteArray>> files;
    // Cut before the closing brace, as by a copy that stopped short; every third cut is enough
    // to stop inside each kind of token.
    for (qsizetype size = 0; size < whole.size() - 3; size += 3) {
        files.emplace_back("first " + std::to_string(size) + " bytes", whole.left(size));
    }
    files.emplace_back("100,000 nested arrays", QByteArray(100000, '[') + QByteArray(100000, ']'));
    files.emplace_back("100,000 nested objects", QByteArray("{\"a\":").repeated(100000) + "1" + QByteArray(100000, '}'));
    files.emplace_back("100,000 open arrays", QByteArray(100000, '['));
    files.emplace_back("malformed UTF-8", "\xEF\xBB\xBF{\"Type\": \"Species v1\xC0\"}");
    files.emplace_back("UTF-16 with an odd byte", QByteArray("\xFF\xFE{\0}\0 ", 7));

    Type(form.Edit17, QStringLiteral("kept"));
    form.CommitSpectrum();
    const auto data = form.Data;
    struct Load {
        std::function<void()> run;
        bool replacesTheSpecies;  // asks before discarding the unsaved work; the test agrees
    };
    const Load loads[] = {
        {[&] { form.Button6Click(&form.Button6); }, true},
        {[&] { form.Button8Click(&form.Button8); }, false},
        {[&] { form.Button11Click(&form.Button11); }, true},
    };
    for (const auto& [what, bytes] : files) {
        SCOPED_TRACE(what);
        WriteBytes(QStringLiteral("damaged.json"), bytes);
        for (const Load& load : loads) {
            platform.errors.clear();
            if (load.replacesTheSpecies) platform.answers = {true};
            platform.Choose(Path(QStringLiteral("damaged.json")));
            User(load.run);
            ASSERT_EQ(platform.errors.size(), 1);
            EXPECT_EQ(form.Data, data);
            EXPECT_EQ(form.Edit17.Text(), "kept");
            EXPECT_EQ(form.Edit1.Text(), "Water");
            EXPECT_TRUE(form.FSpeciesChanged);
        }
    }
}

// Every picture of the PNG suite as the structure image of a species file: the corrupt ones
// (x*.png) are reported and the rest of the species is shown; none takes the editor down.
TEST_F(FaultInjection, EveryPngOfTheSuiteAsStructureImage) {
    QStringList pngs = QDir(TestData(QStringLiteral("pngsuite"))).entryList({QStringLiteral("*.png")}, QDir::Files);
    ASSERT_GT(pngs.size(), 150);
    int corrupt = 0;
    for (const QString& name : pngs) {
        SCOPED_TRACE(name.toStdString());
        QFile png(TestData(QStringLiteral("pngsuite/") + name));
        ASSERT_TRUE(png.open(QIODevice::ReadOnly));
        TSpeciesEntry entry;
        entry.Species.Name = name;
        entry.Species.StructuralFormula = EncodeImageText(png.readAll());
        entry.Spectra.resize(1);
        WriteSpeciesFile(Path(QStringLiteral("species.json")), entry);

        form.Image1.SetPicture(QImage(3, 3, QImage::Format_ARGB32));
        platform.errors.clear();
        // A corrupt picture left the previous species marked as changed.
        if (form.FSpeciesChanged) platform.answers = {true};
        platform.Choose(Path(QStringLiteral("species.json")));
        Click(form.Button6);
        EXPECT_EQ(form.Edit1.Text(), name);
        if (name.startsWith(QLatin1Char('x'))) {
            ++corrupt;
            EXPECT_EQ(platform.errors, QStringList{"Loading bitmap failed.\nThe species was loaded without its picture."});
            EXPECT_TRUE(IsEmptyPicture(form.Image1.Picture()));
            EXPECT_TRUE(form.FSpeciesChanged);
        } else {
            EXPECT_TRUE(platform.errors.isEmpty());
            EXPECT_EQ(form.Image1.Picture().size(), QImage(png.fileName()).size());
            EXPECT_FALSE(form.FSpeciesChanged);
        }
    }
    EXPECT_EQ(corrupt, 14);
}

}  // namespace
