// SPDX-License-Identifier: GPL-3.0-or-later
// What the editor's saves write over, how large a file they write, and where their reading
// failures say they happened.

#include "documents/Documents.h"
#include "records/FileWriting.h"
#include "support/InputSources.h"
#include "support/SocketFile.h"
#include "support/TempFiles.h"

#include <QDir>
#include <QFileInfo>

#include <functional>

#include <sys/stat.h>
#include <unistd.h>

namespace {

class WriteTargets : public TempFilesTest {};

TSpeciesEntry Benzene(int points = 3) {
    TSpeciesEntry entry;
    entry.Species.Name = QStringLiteral("benzene");
    entry.Species.Mass = 78.11;
    TSpectrum spectrum;
    spectrum.Title = QStringLiteral("s");
    for (int i = 0; i < points; ++i) {
        spectrum.XData.push_back(9 + i * 0.125);
        spectrum.YData.push_back(i);
    }
    entry.Spectra.push_back(spectrum);
    return entry;
}

mode_t KindAt(const QString& path) {
    struct stat status {};
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 ? (status.st_mode & S_IFMT) : 0;
}

// The editor saves files: anything else at the name is refused and stays as it was; a link to a
// regular file is written through, as ever.
TEST_F(WriteTargets, TheEditorSavesOnlyOverRegularFiles) {
    SetStreamTargetsAllowed(false);
    const QString socketPath = Path(QStringLiteral("socket"));
    const SocketFile socketFile(socketPath);
    ASSERT_TRUE(socketFile.Bound());
    const QString fifo = Path(QStringLiteral("fifo"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString folder = Path(QStringLiteral("folder"));
    ASSERT_TRUE(QDir().mkdir(folder));
    const QString linkToFolder = Path(QStringLiteral("link-to-folder"));
    ASSERT_TRUE(QFile::link(folder, linkToFolder));
    for (const QString& target : {socketPath, fifo, folder, linkToFolder}) {
        SCOPED_TRACE(target.toStdString());
        const mode_t kind = KindAt(target);
        try {
            WriteSpeciesFile(target, Benzene());
            ADD_FAILURE() << "written";
        } catch (const TargetRefused& refusal) {
            EXPECT_EQ(refusal.What(), QStringLiteral("is not a regular file"));
            EXPECT_EQ(refusal.Message(),
                      QStringLiteral("Cannot create file \"%1\". It is not a regular file")
                          .arg(QDir::toNativeSeparators(QFileInfo(target).absoluteFilePath())));
        }
        EXPECT_EQ(KindAt(target), kind);
    }

    const QString file = Write(QStringLiteral("species.json"), "old");
    const QString link = Path(QStringLiteral("link.json"));
    ASSERT_TRUE(QFile::link(file, link));
    WriteSpeciesFile(link, Benzene());
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(ReadSpeciesFile(file), Benzene());
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral("species")),
              QStringList{QStringLiteral("species.json")});
}

// A document larger than the readers read is not written: neither a new file nor over an old
// one, and no temporary file stays.
TEST_F(WriteTargets, NothingLargerThanTheReadersReadIsWritten) {
    const QString old = Write(QStringLiteral("old.json"), "old");
    const QString fresh = Path(QStringLiteral("fresh.json"));
    qint64 size;
    {
        WriteSpeciesFile(fresh, Benzene(2000));
        size = QFileInfo(fresh).size();
        QFile::remove(fresh);
    }
    for (const qint64 limit : {size - 1, size / 2, qint64(16 * 1024)}) {
        SCOPED_TRACE(limit);
        const ScopedFileReadLimit bounded(limit);
        for (const QString& target : {old, fresh}) {
            try {
                WriteSpeciesFile(target, Benzene(2000));
                ADD_FAILURE() << "written";
            } catch (const Failure& failure) {
                EXPECT_TRUE(failure.Message().startsWith(QStringLiteral("the result would be larger than ")))
                    << failure.Message().toStdString();
                EXPECT_TRUE(failure.Message().endsWith(
                    QStringLiteral(", which specedit and specdb do not read; nothing written")));
            }
        }
        EXPECT_EQ(Read(old), "old");
        EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("old.json")});
    }
    const ScopedFileReadLimit exact(size);
    WriteSpeciesFile(fresh, Benzene(2000));
    EXPECT_EQ(ReadSpeciesFile(fresh), Benzene(2000));
    const ScopedFileReadLimit gib(qint64(1) << 30);
    try {
        const ScopedFileReadLimit tiny(qint64(1) << 10);
        WriteSpeciesFile(fresh, Benzene(2000));
    } catch (const Failure& failure) {
        EXPECT_EQ(failure.Message(),
                  QStringLiteral("the result would be larger than 1 KiB, which specedit and specdb do not read; nothing written"));
    }
}

// Reading failures say where: the member and the objects around it, or the line and column
// where the text stops being JSON; the text alone and the place alone for an error box.
TEST_F(WriteTargets, ReadingFailuresSayWhere) {
    QByteArray species = FormatJSON(SpeciesDocument(Benzene()).Root()).toUtf8();
    QByteArray database =
        FormatJSON(DatabaseDocument({Benzene(), Benzene()}, QStringLiteral("T"), QStringLiteral("1"), QStringLiteral("2025-01-01"))
                       .Root())
            .toUtf8();
    auto entry2 = [&](QByteArray text, const QByteArray& from, const QByteArray& to) {
        const qsizetype at = text.indexOf("\"Entry2\"");
        return text.left(at) + text.mid(at).replace(from, to);
    };
    struct Case {
        const char* what;
        QByteArray bytes;
        QString text;
        QString place;
        QString message;
    };
    const Case cases[] = {
        {"a mass of another kind", entry2(database, "\"Mass\": 78.11", "\"Mass\": [1]"), "Invalid class typecast",
         "Mass in Species of Entry2", "Invalid class typecast: Mass in Species of Entry2"},
        {"a kind that is no whole number", entry2(database, "\"SpectType\": 0", "\"SpectType\": \"abc\""),
         "'abc' is not a valid integer value", "SpectType in Dataset1 of Entry2",
         "'abc' is not a valid integer value: SpectType in Dataset1 of Entry2"},
        {"a point that is no object", entry2(database, "\"Spectrum\": [", "\"Spectrum\": [1, "), "Invalid class typecast",
         "point 1 of Dataset1 of Entry2", "Invalid class typecast: point 1 of Dataset1 of Entry2"},
        {"a missing member", entry2(database, "\"Title\": \"s\",", ""), "Member \"Title\" not found",
         "in Dataset1 of Entry2", "Member \"Title\" not found in Dataset1 of Entry2"},
        {"a species member of another kind", QByteArray(species).replace("\"Name\": \"benzene\"", "\"Name\": true"),
         "Invalid class typecast", "Name in Species", "Invalid class typecast: Name in Species"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const bool isDatabase = c.bytes.contains("Database v1");
        const QString file = Write(QStringLiteral("doc.json"), c.bytes);
        try {
            if (isDatabase) {
                ReadDatabaseFile(file);
            } else {
                ReadSpeciesFile(file);
            }
            ADD_FAILURE() << "read";
        } catch (const Failure& failure) {
            EXPECT_EQ(failure.Message(), c.message);
            EXPECT_EQ(failure.Text(), c.text);
            EXPECT_EQ(failure.Place(), c.place);
        }
    }

    // Text that is no JSON: the line and column (in characters) where it stops being JSON.
    const QString broken = Write(QStringLiteral("broken.json"), "\xEF\xBB\xBF{\r\n    \"Name\": \"d\xC3\xA9j\xC3\xA0\",,\r\n}");
    const QString name = QDir::toNativeSeparators(QFileInfo(broken).absoluteFilePath());
    try {
        ReadSpeciesFile(broken);
        ADD_FAILURE() << "read";
    } catch (const Failure& failure) {
        EXPECT_EQ(failure.Message(), QStringLiteral("The file \"%1\" does not hold valid JSON (line 2, column 20)").arg(name));
        EXPECT_EQ(failure.Text(), QStringLiteral("The file \"%1\" does not hold valid JSON").arg(name));
        EXPECT_EQ(failure.Place(), QStringLiteral("line 2, column 20"));
    }
    // A link that leads to itself.
    const QString loop = Path(QStringLiteral("loop.json"));
    ASSERT_TRUE(QFile::link(loop, loop));
    for (const auto& attempt : std::vector<std::function<void()>>{[&] { ReadSpeciesFile(loop); },
                                                                  [&] { WriteSpeciesFile(loop, Benzene()); }}) {
        try {
            attempt();
            ADD_FAILURE() << "no failure";
        } catch (const Failure& failure) {
            EXPECT_TRUE(failure.Message().endsWith(QStringLiteral(". Too many levels of symbolic links")))
                << failure.Message().toStdString();
        }
    }
}

}  // namespace
