// SPDX-License-Identifier: GPL-3.0-or-later
// What specdb writes into besides regular files (pipes, devices, a closed standard output), how
// it meets a file-size limit, and the order and timing of its lines.

#include "SpecdbFixture.h"

#include "cli/StandardOutput.h"
#include "support/ChildProcess.h"
#include "support/InputSources.h"
#include "support/SocketFile.h"
#include "support/UnprivilegedUser.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include <csignal>
#include <functional>
#include <thread>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

mode_t KindAt(const QString& path) {
    struct stat status {};
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 ? (status.st_mode & S_IFMT) : 0;
}

class SpecdbStreams : public SpecdbFiles {
protected:
    SpecdbStreams() {
        species_ = Species(QStringLiteral("good.json"), Entry(QStringLiteral("benzene"), QString(), 2));
        WriteSpeciesFile(Path(QStringLiteral("expected.json")), ReadSpeciesFile(species_));
        WriteDatabaseFile(Path(QStringLiteral("expected-db.json")), {ReadSpeciesFile(species_)}, QStringLiteral("T"),
                          QStringLiteral("V"), QStringLiteral("2025-05-05"));
    }

    // The writing commands with OUT in place of the file they write, and what they write.
    std::vector<std::pair<QStringList, QByteArray>> Writers(const QString& out) const {
        return {{{QStringLiteral("format"), species_, out}, Bytes(Path(QStringLiteral("expected.json")))},
                {{QStringLiteral("build-db"), QStringLiteral("--title"), QStringLiteral("T"), QStringLiteral("--version"),
                  QStringLiteral("V"), QStringLiteral("--date"), QStringLiteral("2025-05-05"), QStringLiteral("-o"), out,
                  species_},
                 Bytes(Path(QStringLiteral("expected-db.json")))}};
    }

    QString species_;
};

// A reader drains the pipe while specdb writes into it; nothing replaces the pipe.
TEST_F(SpecdbStreams, APipeGivenAsOutputIsWrittenInto) {
    const QString fifo = Path(QStringLiteral("out.fifo"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // A second name for the pipe, to end a reader that would otherwise wait for ever.
    const QString keep = Path(QStringLiteral("keep.fifo"));
    ASSERT_EQ(::link(QFile::encodeName(fifo).constData(), QFile::encodeName(keep).constData()), 0);
    for (const auto& [arguments, expected] : Writers(fifo)) {
        SCOPED_TRACE(arguments.constFirst().toStdString());
        QByteArray received;
        std::thread reader([&] {
            const int fd = ::open(QFile::encodeName(keep).constData(), O_RDONLY);
            if (fd < 0) return;
            char buffer[65536];
            for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) received.append(buffer, n);
            ::close(fd);
        });
        const Result result = Specdb(arguments);
        // Had specdb not opened the pipe, the reader would wait for a writer: be it once.
        const int unblock = ::open(QFile::encodeName(keep).constData(), O_WRONLY | O_NONBLOCK);
        if (unblock >= 0) ::close(unblock);
        reader.join();
        EXPECT_EQ(result.status, 0) << result.err.toStdString();
        EXPECT_EQ(received, expected);
        EXPECT_EQ(KindAt(fifo), mode_t(S_IFIFO));
        EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Hidden | QDir::Files | QDir::System).filter(QStringLiteral("out")),
                  QStringList{QStringLiteral("out.fifo")});
    }
}

// A folder, a socket and (as root, in a mount namespace of its own) a block device are refused
// before anything is written; a character device is written into and stays one.
TEST_F(SpecdbStreams, OutputsThatAreNoFilesAreRefusedOrWrittenInto) {
    const QString folder = Path(QStringLiteral("folder"));
    ASSERT_TRUE(QDir().mkdir(folder));
    const QString socketPath = Path(QStringLiteral("socket"));
    const SocketFile socketFile(socketPath);
    ASSERT_TRUE(socketFile.Bound());
    for (const QString& out : {folder, socketPath}) {
        const mode_t kind = KindAt(out);
        for (const auto& [arguments, expected] : Writers(out)) {
            SCOPED_TRACE((arguments.constFirst() + u' ' + out).toStdString());
            const Result result = Specdb(arguments);
            EXPECT_EQ(result.status, 2);
            EXPECT_EQ(result.err, out + QStringLiteral(": is not a regular file; nothing written\n"));
            EXPECT_EQ(KindAt(out), kind);
        }
    }

    const QString devices = Path(QStringLiteral("dev"));
    ASSERT_TRUE(QDir().mkdir(devices));
    RUN_IN_CHILD([&] {
        if (::unshare(CLONE_NEWNS) != 0) throw ChildSkip{"no mount namespace of our own: " + std::string(strerror(errno))};
        if (::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) throw ChildSkip{"cannot make / private"};
        if (::mount("tmpfs", QFile::encodeName(devices).constData(), "tmpfs", MS_NOSUID, "size=65536") != 0) {
            throw ChildSkip{"cannot mount a tmpfs with device nodes"};
        }
        const QString null = QDir(devices).filePath(QStringLiteral("null"));
        const QString block = QDir(devices).filePath(QStringLiteral("loop"));
        if (::mknod(QFile::encodeName(null).constData(), S_IFCHR | 0666, makedev(1, 3)) != 0 ||
            ::mknod(QFile::encodeName(block).constData(), S_IFBLK | 0600, makedev(7, 0)) != 0) {
            throw ChildSkip{"cannot make device nodes: " + std::string(strerror(errno))};
        }
        for (const auto& [arguments, expected] : Writers(null)) {
            SCOPED_TRACE(arguments.constFirst().toStdString());
            const Result result = Specdb(arguments);
            EXPECT_EQ(result.status, 0) << result.err.toStdString();
            EXPECT_EQ(KindAt(null), mode_t(S_IFCHR));
        }
        for (const auto& [arguments, expected] : Writers(block)) {
            const Result result = Specdb(arguments);
            EXPECT_EQ(result.status, 2);
            EXPECT_EQ(result.err, block + QStringLiteral(": is not a regular file; nothing written\n"));
            EXPECT_EQ(KindAt(block), mode_t(S_IFBLK));
        }
    });
}

// The program under a file-size limit, as `ulimit -f` leaves it: with SIGXFSZ as the shell left
// it (ending the program unless it sees to it) and ignored.
TEST_F(SpecdbStreams, TheProgramReportsAFileSizeLimitWhateverTheSignal) {
    const QByteArray before = Bytes(species_);
    for (const bool ignored : {false, true}) {
        SCOPED_TRACE(ignored ? "SIGXFSZ ignored" : "SIGXFSZ by default");
        QProcess specdb;
        specdb.setChildProcessModifier([ignored] {
            std::signal(SIGXFSZ, ignored ? SIG_IGN : SIG_DFL);
            rlimit limit{};
            getrlimit(RLIMIT_FSIZE, &limit);
            limit.rlim_cur = 1024;
            setrlimit(RLIMIT_FSIZE, &limit);
        });
        specdb.start(QStringLiteral(SPECDB_PROGRAM), {QStringLiteral("format"), species_});
        ASSERT_TRUE(specdb.waitForFinished(30000));
        EXPECT_EQ(specdb.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(specdb.exitCode(), 2);
        EXPECT_EQ(QString::fromUtf8(specdb.readAllStandardError()),
                  species_ + QStringLiteral(": Cannot create file \"%1\". File too large\n").arg(species_));
        EXPECT_TRUE(Bytes(species_) == before);
    }
}

// A reader that goes away ends the printing of split, never its writing.
TEST_F(SpecdbStreams, SplitWritesEveryFileWhenItsReaderIsGone) {
    std::vector<TSpeciesEntry> entries;
    for (int i = 1; i <= 1000; ++i) entries.push_back(Entry(QStringLiteral("species %1").arg(i), QString(), 0));
    const QString database = Path(QStringLiteral("db.json"));
    WriteDatabaseFile(database, entries, QStringLiteral("T"), QStringLiteral("V"), QStringLiteral("2025-05-05"));
    const QString folder = Path(QStringLiteral("species"));
    RUN_IN_CHILD([&] {
        std::signal(SIGPIPE, SIG_IGN);
        int ends[2];
        ASSERT_EQ(::pipe(ends), 0);
        ::close(ends[0]);  // `| head -0`
        StandardOutput pipeOutput(ends[1]);
        QTextStream out(&pipeOutput);
        QString err;
        QTextStream errStream(&err);
        EXPECT_EQ(RunSpecdb({QStringLiteral("split"), database, folder}, out, errStream), 0);
        EXPECT_EQ(err, QString());
        EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 1000);
        EXPECT_EQ(ReadSpeciesFile(QDir(folder).filePath(QStringLiteral("species 1000.json"))).Species.Name,
                  QStringLiteral("species 1000"));
    });
}

// Each file's line is out as soon as the file is done: with 2>&1 the lines and the errors come
// in the order of the files.
TEST_F(SpecdbStreams, LinesAndErrorsComeInTheOrderOfTheFiles) {
    const QString missing = Path(QStringLiteral("missing.json"));
    const QString broken = WriteBytes(QStringLiteral("broken.json"), "{");
    QProcess specdb;
    specdb.setProcessChannelMode(QProcess::MergedChannels);
    specdb.start(QStringLiteral(SPECDB_PROGRAM), {QStringLiteral("check"), species_, missing, species_, broken, species_});
    ASSERT_TRUE(specdb.waitForFinished(30000));
    const QString good = species_ + QStringLiteral(": Species v1, 2 spectra\n");
    const QStringList lines = QString::fromUtf8(specdb.readAll()).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 5);
    EXPECT_EQ(lines[0] + u'\n', good);
    EXPECT_TRUE(lines[1].startsWith(missing + QStringLiteral(": "))) << lines[1].toStdString();
    EXPECT_EQ(lines[2] + u'\n', good);
    EXPECT_TRUE(lines[3].startsWith(broken + QStringLiteral(": "))) << lines[3].toStdString();
    EXPECT_EQ(lines[4] + u'\n', good);
}

// A compact file that reads rewrites into one too large to read, and species files that each
// read into a database that does not: neither is written.
TEST_F(SpecdbStreams, NoOutputIsLargerThanWhatIsRead) {
    TSpeciesEntry big = Entry(QStringLiteral("big"), QString(), 0);
    big.Spectra.push_back(Spectrum(QStringLiteral("b"), 2000));
    QByteArray compact = FormatJSON(SpeciesDocument(big).Root()).toUtf8();
    compact.replace("\r\n", "").replace("    ", "");
    const QString in = WriteBytes(QStringLiteral("compact.json"), compact);
    const QString out = Path(QStringLiteral("out.json"));
    const ScopedFileReadLimit limit(64 * 1024);
    ASSERT_LT(compact.size(), 64 * 1024);
    const QString refusal = QStringLiteral(": the result would be larger than 64 KiB, which specedit and specdb do not read; "
                                           "nothing written\n");
    Result result = Specdb({QStringLiteral("format"), in, out});
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.err, out + refusal);
    EXPECT_FALSE(QFileInfo::exists(out));
    result = Specdb({QStringLiteral("format"), in});
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(Bytes(in), compact);

    TSpeciesEntry part = Entry(QStringLiteral("part"), QString(), 0);
    part.Spectra.push_back(Spectrum(QStringLiteral("p"), 300));
    const QString file = Species(QStringLiteral("part.json"), part);
    ASSERT_LT(QFileInfo(file).size(), 64 * 1024);
    result = Specdb({QStringLiteral("build-db"), QStringLiteral("--title"), QStringLiteral("T"), QStringLiteral("--version"),
                     QStringLiteral("V"), QStringLiteral("-o"), out, file, file, file, file});
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.err, out + refusal);
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral("out")), QStringList());
}

// Runs specdb with standard output closed; its exit status and what it said on standard error.
std::pair<int, QByteArray> RunWithoutStandardOutput(const QStringList& arguments) {
    int ends[2];
    if (::pipe(ends) != 0) return {-1, {}};
    std::vector<QByteArray> strings = {QByteArray("specdb")};
    for (const QString& argument : arguments) strings.push_back(QFile::encodeName(argument));
    std::vector<char*> argv;
    for (QByteArray& s : strings) argv.push_back(s.data());
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        ::dup2(ends[1], STDERR_FILENO);
        ::close(ends[0]);
        ::close(ends[1]);
        ::close(STDOUT_FILENO);
        ::execv(SPECDB_PROGRAM, argv.data());
        _exit(127);
    }
    ::close(ends[1]);
    QByteArray said;
    char buffer[4096];
    for (ssize_t n; (n = ::read(ends[0], buffer, sizeof buffer)) > 0;) said.append(buffer, n);
    ::close(ends[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, said};
}

// A standard output closed at start: the files are written as ever and nothing lands in them;
// a command that prints results says once that it cannot.
TEST_F(SpecdbStreams, AClosedStandardOutputIsReportedOnce) {
    const QString database = Path(QStringLiteral("db.json"));
    WriteDatabaseFile(database, {Entry(QStringLiteral("a"), QString(), 1), Entry(QStringLiteral("b"), QString(), 1)},
                      QStringLiteral("T"), QStringLiteral("V"), QStringLiteral("2025-05-05"));
    const QByteArray message = "specdb: cannot write to standard output: Bad file descriptor\n";
    for (const QStringList& arguments : {QStringList{QStringLiteral("check"), species_, database},
                                         QStringList{QStringLiteral("list"), database},
                                         QStringList{QStringLiteral("split"), database, Path(QStringLiteral("split"))}}) {
        SCOPED_TRACE(arguments.constFirst().toStdString());
        const auto [status, said] = RunWithoutStandardOutput(arguments);
        EXPECT_EQ(status, 2);
        EXPECT_EQ(said, message);
    }
    EXPECT_EQ(ReadSpeciesFile(Path(QStringLiteral("split/a.json"))), ReadDatabaseFile(database)[0]);
    EXPECT_EQ(ReadSpeciesFile(Path(QStringLiteral("split/b.json"))), ReadDatabaseFile(database)[1]);
    // A command that prints nothing has nothing to report.
    const auto [status, said] = RunWithoutStandardOutput({QStringLiteral("format"), species_, Path(QStringLiteral("f.json"))});
    EXPECT_EQ(status, 0);
    EXPECT_EQ(said, QByteArray());
    EXPECT_EQ(Bytes(Path(QStringLiteral("f.json"))), Bytes(Path(QStringLiteral("expected.json"))));
}

// In place, format keeps the file's owner and group (root formats a contributor's file) and its
// permissions.
TEST_F(SpecdbStreams, FormatInPlaceKeepsOwnerGroupAndMode) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root gives a file to another user";
    const QByteArray path = QFile::encodeName(species_);
    ASSERT_EQ(::chown(path.constData(), kUnprivilegedUser, kUnprivilegedGroup), 0);
    ASSERT_EQ(::chmod(path.constData(), 0640), 0);
    WriteBytes(QStringLiteral("good.json"), Bytes(species_).replace("\r\n", "\n"));  // something to rewrite
    const Result result = Specdb({QStringLiteral("format"), species_});
    ASSERT_EQ(result.status, 0) << result.err.toStdString();
    struct stat status {};
    ASSERT_EQ(::stat(path.constData(), &status), 0);
    EXPECT_EQ(status.st_uid, kUnprivilegedUser);
    EXPECT_EQ(status.st_gid, kUnprivilegedGroup);
    EXPECT_EQ(status.st_mode & 07777, 0640u);
    EXPECT_EQ(Bytes(species_), Bytes(Path(QStringLiteral("expected.json"))));
}

// The folder split cannot make says why; an empty folder name is no folder.
TEST_F(SpecdbStreams, SplitSaysWhyItHasNoFolder) {
    const QString database = Path(QStringLiteral("db.json"));
    WriteDatabaseFile(database, {Entry(QStringLiteral("a"), QString(), 1)}, QStringLiteral("T"), QStringLiteral("V"),
                      QStringLiteral("2025-05-05"));
    Result result = Specdb({QStringLiteral("split"), database, QString()});
    EXPECT_EQ(result.status, 2);
    EXPECT_TRUE(result.err.startsWith(QStringLiteral("specdb split: the folder name is empty\n"))) << result.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("a.json")));

    const QString locked = Path(QStringLiteral("locked"));
    ASSERT_TRUE(QDir().mkdir(locked));
    ASSERT_EQ(::chmod(QFile::encodeName(locked).constData(), 0555), 0);
    GiveToUnprivilegedUser(dir_.path().toStdString());
    RUN_IN_CHILD([&] {
        BecomeUnprivilegedUser();
        const QString inside = QDir(locked).filePath(QStringLiteral("species"));
        const Result refused = Specdb({QStringLiteral("split"), database, inside});
        EXPECT_EQ(refused.status, 2);
        EXPECT_EQ(refused.err, inside + QStringLiteral(": cannot create the folder: Permission denied\n"));
    });
}

}  // namespace
