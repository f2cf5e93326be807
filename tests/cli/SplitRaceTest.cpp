// SPDX-License-Identifier: GPL-3.0-or-later
// split against another process that plants symbolic links in its folder while it writes:
// nothing outside the folder is ever written, replaced or created.

#include "SpecdbFixture.h"

#include "records/FolderWriting.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>

#include <csignal>
#include <cstdlib>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A child process that keeps creating and removing `link` as a symbolic link to `target`, as
// fast as it can, until it is ended.
class LinkPlanter {
public:
    LinkPlanter(const QString& link, const QString& target) {
        const QByteArray l = QFile::encodeName(link), t = QFile::encodeName(target);
        pid_ = fork();
        if (pid_ == 0) {
            // Only system calls from here on: the parent may have had threads. The name is
            // taken and free by turns, for stretches of varying length, so that split finds it
            // free when it looks and taken when it writes, or the other way round.
            for (unsigned i = 0;; ++i) {
                ::symlink(t.constData(), l.constData());
                for (unsigned spin = (i * 7919u) % 20000u; spin > 0; --spin) asm volatile("" ::: "memory");
                ::unlink(l.constData());
                for (unsigned spin = (i * 104729u) % 20000u; spin > 0; --spin) asm volatile("" ::: "memory");
            }
        }
        EXPECT_GT(pid_, 0);
    }
    ~LinkPlanter() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        int status;
        ::waitpid(pid_, &status, 0);
    }
    LinkPlanter(const LinkPlanter&) = delete;
    LinkPlanter& operator=(const LinkPlanter&) = delete;

private:
    pid_t pid_ = -1;
};

bool IsRegularFile(const QString& path) {
    struct stat status {};
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 && S_ISREG(status.st_mode);
}

// Rounds of split while the link comes and goes; SPECEDIT_SPLIT_RACE_ROUNDS asks for more (the
// test stops after 20 seconds in any case).
TEST_F(SpecdbFiles, SplitNeverWritesThroughALinkPlantedMeanwhile) {
    const QString database = Path(QStringLiteral("db.json"));
    WriteDatabaseFile(database, {Entry(QStringLiteral("Benzene"), QString(), 1)}, QStringLiteral("T"), QStringLiteral("V"),
                      QStringLiteral("2025-05-05"));
    const QString folder = Path(QStringLiteral("dir"));
    const QString outside = Path(QStringLiteral("outside"));
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(QDir().mkpath(outside));
    const QString victim = QDir(outside).filePath(QStringLiteral("victim.txt"));
    WriteBytes(QStringLiteral("outside/victim.txt"), "precious");
    const QString written = QDir(folder).filePath(QStringLiteral("Benzene.json"));

    const char* asked = std::getenv("SPECEDIT_SPLIT_RACE_ROUNDS");
    const int rounds = asked ? std::atoi(asked) : 1000;
    int wrote = 0, refused = 0, refusedAtTheWrite = 0;
    QElapsedTimer clock;
    clock.start();
    // A link to a file outside (replaced by a species file when written through) and a link to
    // a name outside that does not exist (a new file outside).
    for (const QString& target : {victim, QDir(outside).filePath(QStringLiteral("new.txt"))}) {
        SCOPED_TRACE(target.toStdString());
        LinkPlanter planter(written, target);
        for (int round = 0; round < rounds && clock.elapsed() < 20000; ++round) {
            QStringList arguments = {QStringLiteral("split"), database, folder};
            if (round % 2) arguments.insert(1, QStringLiteral("--force"));
            const Result result = Specdb(arguments);
            (result.status == 0 ? wrote : refused) += 1;
            if (result.err.endsWith(QStringLiteral("; not written\n"))) ++refusedAtTheWrite;
            ASSERT_EQ(Bytes(victim), "precious") << "round " << round << ": " << result.err.toStdString();
            ASSERT_EQ(QDir(outside).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System),
                      QStringList{QStringLiteral("victim.txt")})
                << "round " << round;
            if (result.status == 0) {
                EXPECT_EQ(result.out, written + u'\n');
            } else {
                EXPECT_TRUE(result.err.startsWith(written + QStringLiteral(": "))) << result.err.toStdString();
            }
            if (IsRegularFile(written)) QFile::remove(written);
        }
    }
    std::printf("split raced a planted link %d times: %d written, %d refused (%d of them at the write)\n", wrote + refused,
                wrote, refused, refusedAtTheWrite);
    // No temporary file stays behind in the folder, whatever the outcome of a round.
    for (const QString& name : QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)) {
        EXPECT_EQ(name, QStringLiteral("Benzene.json"));
    }
}

// The writes themselves, at the moment of writing: what stands at the name decides.
TEST_F(SpecdbFiles, FolderWritesReplaceOnlyRegularFiles) {
    const QString folder = Path(QStringLiteral("dir"));
    ASSERT_TRUE(QDir().mkpath(folder));
    WriteBytes(QStringLiteral("victim.txt"), "precious");
    const QString target = QDir(folder).filePath(QStringLiteral("a.json"));
    auto write = [](QIODevice& file) { return WriteAll(file, "new"); };
    using Existing = WritableFolder::Existing;
    struct Case {
        const char* what;
        std::function<void()> plant;
        Existing existing;
        QString refusal;  // empty: written
    };
    const Case cases[] = {
        {"free", [] {}, Existing::Refuse, QString()},
        {"free, replacing", [] {}, Existing::ReplaceRegularFile, QString()},
        {"a regular file", [&] { WriteBytes(QStringLiteral("dir/a.json"), "old"); }, Existing::Refuse, QStringLiteral("exists")},
        {"a regular file, replacing", [&] { WriteBytes(QStringLiteral("dir/a.json"), "old"); }, Existing::ReplaceRegularFile,
         QString()},
        {"a link", [&] { ASSERT_TRUE(QFile::link(Path(QStringLiteral("victim.txt")), target)); }, Existing::Refuse,
         QStringLiteral("is a symbolic link")},
        {"a link, replacing", [&] { ASSERT_TRUE(QFile::link(Path(QStringLiteral("victim.txt")), target)); },
         Existing::ReplaceRegularFile, QStringLiteral("is a symbolic link")},
        {"a dangling link, replacing", [&] { ASSERT_TRUE(QFile::link(Path(QStringLiteral("none.txt")), target)); },
         Existing::ReplaceRegularFile, QStringLiteral("is a symbolic link")},
        {"a folder, replacing", [&] { ASSERT_TRUE(QDir().mkdir(target)); }, Existing::ReplaceRegularFile,
         QStringLiteral("is a folder")},
        {"a named pipe, replacing", [&] { ASSERT_EQ(::mkfifo(QFile::encodeName(target).constData(), 0600), 0); },
         Existing::ReplaceRegularFile, QStringLiteral("is not a regular file")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(folder).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(folder));
        const WritableFolder fresh(folder);
        c.plant();
        QFileInfo before(target);
        const bool wasLink = before.isSymLink();
        if (c.refusal.isEmpty()) {
            fresh.WriteFile(QStringLiteral("a.json"), write, c.existing);
            EXPECT_TRUE(IsRegularFile(target));
            EXPECT_EQ(Bytes(target), "new");
        } else {
            try {
                fresh.WriteFile(QStringLiteral("a.json"), write, c.existing);
                ADD_FAILURE() << "written";
            } catch (const TargetRefused& refusal) {
                EXPECT_EQ(refusal.What(), c.refusal);
            }
            EXPECT_EQ(QFileInfo(target).isSymLink(), wasLink);
        }
        EXPECT_EQ(Bytes(Path(QStringLiteral("victim.txt"))), "precious");
        EXPECT_FALSE(QFileInfo::exists(Path(QStringLiteral("none.txt"))));
        EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System),
                  QStringList{QStringLiteral("a.json")});
    }
}

}  // namespace
