// SPDX-License-Identifier: GPL-3.0-or-later
// What specdb writes over: split writes only regular files inside its folder, and an in-place
// format never replaces a file that changed after it was read.

#include "SpecdbFixture.h"

#include "cli/Commands.h"

#include <QDir>
#include <QFileInfo>

#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

namespace {

class SplitTargets : public SpecdbFiles {
protected:
    SplitTargets() {
        WriteDatabaseFile(database_,
                          {Entry(QStringLiteral("benzene"), QString(), 1), Entry(QStringLiteral("water"), QString(), 2)},
                          QStringLiteral("T"), QStringLiteral("V"), QStringLiteral("2025-05-05"));
        QDir().mkpath(folder_);
        QDir().mkpath(elsewhere_);
    }

    const QString database_ = Path(QStringLiteral("db.json"));
    const QString folder_ = Path(QStringLiteral("species"));
    const QString elsewhere_ = Path(QStringLiteral("elsewhere"));
    const QString benzene_ = QDir(folder_).filePath(QStringLiteral("benzene.json"));
    const QString water_ = QDir(folder_).filePath(QStringLiteral("water.json"));
};

TEST_F(SplitTargets, NamesTakenByAnythingButARegularFileAreRefused) {
    const QString outside = QDir(elsewhere_).filePath(QStringLiteral("victim.json"));
    struct Case {
        const char* what;
        std::function<void()> plant;  // puts something at benzene.json
        QString message;
        std::function<void()> unharmed;  // what must still hold afterwards
    };
    const Case cases[] = {
        {"a dangling symbolic link",
         [&] { ASSERT_TRUE(QFile::link(outside, benzene_)); },
         QStringLiteral("is a symbolic link"),
         [&] { EXPECT_FALSE(QFileInfo::exists(outside)); }},
        {"a symbolic link to a file",
         [&] {
             WriteBytes(QStringLiteral("elsewhere/victim.json"), "precious");
             ASSERT_TRUE(QFile::link(outside, benzene_));
         },
         QStringLiteral("is a symbolic link"),
         [&] { EXPECT_EQ(Bytes(outside), "precious"); }},
        {"a folder",
         [&] { ASSERT_TRUE(QDir().mkdir(benzene_)); },
         QStringLiteral("is a folder"),
         [&] { EXPECT_TRUE(QFileInfo(benzene_).isDir()); }},
        {"a named pipe",
         [&] { ASSERT_EQ(::mkfifo(QFile::encodeName(benzene_).constData(), 0600), 0); },
         QStringLiteral("is not a regular file"),
         [] {}},
    };
    for (const Case& c : cases) {
        for (const bool force : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (force ? ", --force" : ""));
            QDir(folder_).removeRecursively();
            QDir(elsewhere_).removeRecursively();
            QDir().mkpath(folder_);
            QDir().mkpath(elsewhere_);
            c.plant();
            QStringList arguments = {QStringLiteral("split"), database_, folder_};
            if (force) arguments.insert(1, QStringLiteral("--force"));
            const Result result = Specdb(arguments);
            EXPECT_EQ(result.status, 2);
            EXPECT_EQ(result.out, QString());
            EXPECT_EQ(result.err, benzene_ + QStringLiteral(": ") + c.message + QStringLiteral("; nothing written\n"));
            // Nothing at all is written, not even the files whose names are free.
            EXPECT_FALSE(QFileInfo::exists(water_));
            EXPECT_EQ(QDir(folder_).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System).size(), 1);
            c.unharmed();
        }
    }

    // A regular file stays an ordinary "exists" without --force and is replaced with it.
    QDir(folder_).removeRecursively();
    QDir().mkpath(folder_);
    WriteBytes(QStringLiteral("species/benzene.json"), "mine");
    EXPECT_EQ(Specdb({QStringLiteral("split"), database_, folder_}).err,
              benzene_ + QStringLiteral(": exists; nothing written (use --force to overwrite)\n"));
    EXPECT_EQ(Specdb({QStringLiteral("split"), QStringLiteral("--force"), database_, folder_}).status, 0);
    EXPECT_EQ(ReadSpeciesFile(benzene_).Species.Name, QStringLiteral("benzene"));
}

// Runs format with a step between its read and its write, as another program acting meanwhile.
Result FormatWith(const QStringList& arguments, const std::function<void(const QString&)>& meanwhile) {
    QString out, err;
    QTextStream outStream(&out), errStream(&err);
    CommandOutput output{outStream, errStream};
    const int status = MakeFormatCommand(meanwhile)->Run(arguments, output);
    return {status, out, err};
}

// Waits until the file system's clock has moved on from the file's last change, so that a change
// made now gets another time stamp: time stamps come from a clock that advances in ticks of a few
// milliseconds, and another program's save is never within the same tick as our read.
void NextClockTick(const QString& file) {
    struct stat status {};
    ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &status), 0);
    timespec now{};
    do {
        clock_gettime(CLOCK_REALTIME_COARSE, &now);
    } while (now.tv_sec == status.st_ctim.tv_sec && now.tv_nsec <= status.st_ctim.tv_nsec);
}

TEST_F(SpecdbFiles, FormatInPlaceRefusesAFileChangedMeanwhile) {
    const QByteArray messy = R"({"Type": "Spectrum v1", "Title": "t", "Uploader": "", "DOI": "", "SpectType": 3,
        "FurtherRefs": "", "T": "", "FurtherComments": "", "FacilityDate": "", "CreatedDate": "", "LineSpectrum": false,
        "Source": "", "Resolution": "", "Normalization": "", "Spectrum": [{"E": 9.50, "I": 1}]})";
    // What another program's save may look like; each changes something that stat tells.
    const QByteArray theirs = QByteArray(messy).replace("\"t\"", "\"T\"");  // same size
    struct Case {
        const char* what;
        std::function<void(const QString&)> change;
    };
    const Case cases[] = {
        {"rewritten, same size",
         [&](const QString& file) {
             NextClockTick(file);
             QFile f(file);
             ASSERT_TRUE(f.open(QIODevice::ReadWrite));
             f.write(theirs);
         }},
        {"appended to",
         [&](const QString& file) {
             QFile f(file);
             ASSERT_TRUE(f.open(QIODevice::Append));
             f.write(" ");
         }},
        {"replaced by another file (an atomic save)",
         [&](const QString& file) {
             const QString other = file + QStringLiteral(".new");
             QFile f(other);
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             f.write(theirs);
             f.close();
             ASSERT_EQ(::rename(QFile::encodeName(other).constData(), QFile::encodeName(file).constData()), 0);
         }},
        {"rewritten, the modification time put back",
         [&](const QString& file) {
             struct stat before {};
             ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &before), 0);
             NextClockTick(file);
             QFile f(file);
             ASSERT_TRUE(f.open(QIODevice::ReadWrite));
             f.write(theirs);
             f.close();
             const timespec times[2] = {before.st_atim, before.st_mtim};
             ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(file).constData(), times, 0), 0);
         }},
        {"only its permissions changed",
         [&](const QString& file) {
             NextClockTick(file);
             ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0640), 0);
         }},
    };
    const QString file = Path(QStringLiteral("spectrum.json"));
    for (const Case& c : cases) {
        // In place, and with OUT naming the same file another way.
        for (const QString& out : {QString(), dir_.path() + QStringLiteral("/./spectrum.json")}) {
            SCOPED_TRACE(std::string(c.what) + (out.isEmpty() ? "" : ", OUT given"));
            WriteBytes(QStringLiteral("spectrum.json"), messy);
            QByteArray changed;
            QStringList arguments = {file};
            if (!out.isEmpty()) arguments << out;
            const Result result = FormatWith(arguments, [&](const QString& in) {
                EXPECT_EQ(in, file);
                c.change(in);
                changed = Bytes(in);
            });
            EXPECT_EQ(result.status, 2);
            EXPECT_EQ(result.err, (out.isEmpty() ? file : out) +
                                      QStringLiteral(" changed while it was being formatted; nothing written\n"));
            // The other program's save stands, and no temporary file is left.
            EXPECT_EQ(Bytes(file), changed);
            EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files), QStringList{QStringLiteral("spectrum.json")});
        }
    }

    // Unchanged, the file is formatted; another file as OUT is written whatever happens to IN.
    WriteBytes(QStringLiteral("spectrum.json"), messy);
    Result result = FormatWith({file}, [](const QString&) {});
    EXPECT_EQ(result.status, 0) << result.err.toStdString();
    EXPECT_EQ(ReadSpectrumFile(file).XData, std::vector<double>{9.5});
    WriteBytes(QStringLiteral("spectrum.json"), messy);
    result = FormatWith({file, Path(QStringLiteral("out.json"))}, cases[1].change);
    EXPECT_EQ(result.status, 0) << result.err.toStdString();
    EXPECT_EQ(ReadSpectrumFile(Path(QStringLiteral("out.json"))).XData, std::vector<double>{9.5});
}

}  // namespace
