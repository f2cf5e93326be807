// specdb points and specdb plot: the spectrum chosen, the points as text, the chart as a picture
// drawn without a display, and pictures that the file system refuses.

#include "cli/Specdb.h"
#include "documents/Documents.h"
#include "support/TempFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QProcess>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

struct Result {
    int status;
    QString out;
    QString err;
};

Result Specdb(const QStringList& arguments) {
    QString out, err;
    QTextStream outStream(&out), errStream(&err);
    const int status = RunSpecdb(arguments, outStream, errStream);
    return {status, out, err};
}

// specdb itself, as a curator's script runs it: no display, no platform chosen.
Result RunProgram(const QStringList& arguments) {
    QProcess specdb;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) environment.remove(QString::fromLatin1(name));
    specdb.setProcessEnvironment(environment);
    specdb.start(QStringLiteral(SPECDB_PROGRAM), arguments);
    EXPECT_TRUE(specdb.waitForFinished(60000));
    return {specdb.exitCode(), QString::fromUtf8(specdb.readAllStandardOutput()),
            QString::fromUtf8(specdb.readAllStandardError())};
}

TSpectrum Spectrum(const QString& title, std::vector<double> x, std::vector<double> y, bool sticks = false) {
    TSpectrum s;
    s.Title = title;
    s.CreatedDate = QStringLiteral("2024-01-15");
    s.XData = std::move(x);
    s.YData = std::move(y);
    s.LineSpectrum = sticks;
    return s;
}

// Many sticks: as a drawing, far beyond 16 KiB.
TSpectrum ManySticks() {
    std::vector<double> x, y;
    for (int i = 0; i < 2000; ++i) {
        x.push_back(9 + i * 0.005);
        y.push_back(1 + std::sin(i * 0.05));
    }
    return Spectrum(QStringLiteral("sticks"), x, y, true);
}

class PointsAndPlot : public TempFilesTest {
protected:
    PointsAndPlot() {
        TSpeciesEntry furan;
        furan.Species.Name = QStringLiteral("Furan");
        furan.Spectra = {Spectrum(QStringLiteral("X state"), {8.88, 9, 9.25}, {0, 1.5, 0.000123}),
                         Spectrum(QStringLiteral("A state"), {10.3, -1, 10.5, 1e20}, {2, 5, -1, 3})};
        WriteSpeciesFile(Path(QStringLiteral("furan.json")), furan);
        TSpeciesEntry water;
        water.Species.Name = QStringLiteral("Water");
        water.Spectra = {Spectrum(QStringLiteral("X"), {12.6}, {1})};
        TSpeciesEntry sticks;
        sticks.Species.Name = QStringLiteral("Sticks");
        sticks.Spectra = {ManySticks()};
        WriteDatabaseFile(Path(QStringLiteral("database.json")), {water, furan, sticks}, QStringLiteral("PES"),
                          QStringLiteral("1.0"), QStringLiteral("2024-01-15"));
        WriteSpectrumFile(Path(QStringLiteral("x.json")), furan.Spectra[0]);
        WriteSpeciesFile(Path(QStringLiteral("sticks.json")), sticks);
    }
};

TEST_F(PointsAndPlot, PointsPrintsTheChosenSpectrumAsTwoColumns) {
    const QString xState = "8.88\t0\n9\t1.5\n9.25\t0.000123\n";
    const QString aState = "10.3\t2\n1E20\t3\n";  // the loader drops points of -1
    const struct {
        QStringList arguments;
        int status;
        QString out;
        QString err;
    } cases[] = {
        {{Path("furan.json")}, 0, xState, ""},
        {{Path("furan.json"), "--spectrum", "2"}, 0, aState, ""},
        {{"--entry", "1", "--spectrum", "1", Path("x.json")}, 0, xState, ""},
        {{Path("database.json"), "--entry", "2", "--spectrum", "2"}, 0, aState, ""},
        {{Path("database.json")}, 0, "12.6\t1\n", ""},
        {{Path("furan.json"), "--spectrum", "3"}, 2, "", Path("furan.json") + ": no spectrum 3: entry 1 has 2 spectra\n"},
        {{Path("furan.json"), "--entry", "2"}, 2, "", Path("furan.json") + ": no entry 2: a species file holds one entry\n"},
        {{Path("x.json"), "--spectrum", "2"}, 2, "", Path("x.json") + ": no spectrum 2: a spectrum file holds one spectrum\n"},
        {{Path("database.json"), "--entry", "4"}, 2, "", Path("database.json") + ": no entry 4: the database has 3 entries\n"},
        {{Path("furan.json"), "--entry", "0"}, 2, "",
         "specdb points: --entry needs a whole number from 1 on, not '0'\nTry 'specdb points --help'.\n"},
        {{Path("furan.json"), "--spectrum", "two"}, 2, "",
         "specdb points: --spectrum needs a whole number from 1 on, not 'two'\nTry 'specdb points --help'.\n"},
        {{Path("none.json")}, 2, "", Path("none.json") + ": The specified file was not found\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const Result result = Specdb(QStringList{"points"} + c.arguments);
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(result.out, c.out);
        EXPECT_EQ(result.err, c.err);
    }
}

TEST_F(PointsAndPlot, PlotDrawsEachFormatWithoutADisplay) {
    const struct {
        const char* file;
        QStringList options;
        QSize size;
    } cases[] = {
        {"furan.png", {}, QSize(1200, 600)},
        {"sticks.png", {"--entry", "3", "--size", "640x480"}, QSize(640, 480)},
        {"furan.svg", {"--spectrum", "2", "--size", "800x400"}, QSize(800, 400)},
        {"furan.pdf", {"--size", "500x300"}, QSize(500, 300)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const QString out = Path(QString::fromLatin1(c.file));
        const QString source = c.options.contains("--entry") ? Path("database.json") : Path("furan.json");
        const Result result = RunProgram(QStringList{"plot", source, "-o", out} + c.options);
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(result.err, "") << "nothing but errors on standard error";
        EXPECT_EQ(result.out, "");
        const QByteArray bytes = Read(out);
        if (out.endsWith(".png")) {
            EXPECT_EQ(QImage::fromData(bytes).size(), c.size);
        }
        if (out.endsWith(".svg")) {
            EXPECT_TRUE(bytes.contains(QStringLiteral("viewBox=\"0 0 %1 %2\"").arg(c.size.width()).arg(c.size.height()).toUtf8()));
        }
        if (out.endsWith(".pdf")) {
            EXPECT_TRUE(bytes.startsWith("%PDF-"));
            EXPECT_TRUE(bytes.contains(QStringLiteral("/MediaBox [0 0 %1").arg(c.size.width()).toUtf8()));
        }
    }
    // The sticks are drawn in the line colour on the gradient.
    const QImage sticks = QImage(Path("sticks.png"));
    int lineColoured = 0;
    for (int x = 0; x < sticks.width(); ++x) lineColoured += sticks.pixelColor(x, 240) == QColor(0x44, 0x66, 0xA3);
    EXPECT_GT(lineColoured, 50);
}

TEST_F(PointsAndPlot, PlotRefusesWhatItCannotDraw) {
    const struct {
        QStringList arguments;
        const char* err;
    } cases[] = {
        {{"plot", Path("furan.json"), "-o", Path("chart.gif")}, "does not end in .png, .svg or .pdf"},
        {{"plot", Path("furan.json")}, "the picture to write is missing (-o OUT)"},
        {{"plot", Path("furan.json"), "-o", Path("c.png"), "--size", "99x600"}, "--size must be WIDTHxHEIGHT"},
        {{"plot", Path("furan.json"), "-o", Path("c.png"), "--size", "1200"}, "--size must be WIDTHxHEIGHT"},
        {{"plot", Path("furan.json"), "-o", Path("c.png"), "--size", "8001x600"}, "--size must be WIDTHxHEIGHT"},
        {{"plot", Path("furan.json"), "-o", Path("c.png"), "--spectrum", "3"}, "no spectrum 3"},
        {{"plot", Path("none.json"), "-o", Path("c.png")}, "The specified file was not found"},
        {{"plot", Path("furan.json"), "-o", Path("none/c.png")}, "Cannot create file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const Result result = RunProgram(c.arguments);
        EXPECT_EQ(result.status, 2);
        EXPECT_TRUE(result.err.contains(QString::fromUtf8(c.err))) << result.err.toStdString();
    }
    EXPECT_EQ(QDir(dir_.path()).entryList({"c.*", "chart.*"}, QDir::Files), QStringList());
}

// Runs a shell script in a child of our own: `prepare` runs in the child first (as root), then the
// script's standard output, written to `report` (a file anyone may write), is what the child says.
QString RunChild(const std::function<bool()>& prepare, const QString& script, const QString& report, int& status) {
    {
        QFile file(report);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    }
    EXPECT_TRUE(QFile::setPermissions(report, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther |
                                                  QFileDevice::WriteOther));
    const QByteArray command = script.toLocal8Bit();
    const QByteArray reportName = report.toLocal8Bit();
    const pid_t child = fork();
    if (child == 0) {
        if (!prepare()) _exit(77);
        const int out = open(reportName.constData(), O_WRONLY | O_TRUNC);
        if (out < 0 || dup2(out, STDOUT_FILENO) < 0) _exit(78);
        execl("/bin/sh", "sh", "-c", command.constData(), static_cast<char*>(nullptr));
        _exit(79);
    }
    int raw = 0;
    EXPECT_EQ(waitpid(child, &raw, 0), child);
    status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    QFile file(report);
    return file.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(file.readAll()) : QString();
}

QString Quoted(const QString& path) { return QLatin1Char('\'') + path + QLatin1Char('\''); }

// A real full disk: a small tmpfs of a mount namespace of the child's own, filled up. The small
// picture waits in the writer's buffer until the file is completed, the large one fails while it
// is written; both leave nothing behind.
TEST_F(PointsAndPlot, PlotOnAFullDiskLeavesNoFile) {
    // The two pictures stand on both sides of 16 KiB.
    ASSERT_EQ(RunProgram({"plot", Path("furan.json"), "-o", Path("small.png"), "--size", "100x100"}).status, 0);
    ASSERT_EQ(RunProgram({"plot", Path("sticks.json"), "-o", Path("large.svg")}).status, 0);
    EXPECT_LT(QFileInfo(Path("small.png")).size(), 16 * 1024);
    EXPECT_GT(QFileInfo(Path("large.svg")).size(), 16 * 1024);

    const QString disk = Path(QStringLiteral("disk"));
    ASSERT_TRUE(QDir().mkpath(disk));
    const QByteArray mountPoint = disk.toLocal8Bit();
    const QString specdb = Quoted(QStringLiteral(SPECDB_PROGRAM));
    const QString script =
        QStringLiteral("cd %1 && head -c 1048576 /dev/zero > filler 2>/dev/null;"
                       " %2 plot %3 -o small.png --size 100x100 2>%4; echo small $?;"
                       " %2 plot %5 -o large.svg 2>%6; echo large $?; ls -A")
            .arg(Quoted(disk), specdb, Quoted(Path("furan.json")), Quoted(Path("small.err")),
                 Quoted(Path("sticks.json")), Quoted(Path("large.err")));
    int status = 0;
    const QString report = RunChild(
        [&] {
            return unshare(CLONE_NEWNS) == 0 && mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
                   mount("tmpfs", mountPoint.constData(), "tmpfs", 0, "size=64k") == 0;
        },
        script, Path(QStringLiteral("report.txt")), status);
    ASSERT_EQ(status, 0) << "77: no mount namespace with a tmpfs could be made";
    EXPECT_EQ(report, "small 2\nlarge 2\nfiller\n");
    for (const char* name : {"small", "large"}) {
        const QString err = QString::fromLocal8Bit(Read(Path(QString::fromLatin1(name) + ".err")));
        EXPECT_TRUE(err.contains("Cannot create file")) << err.toStdString();
        EXPECT_TRUE(err.contains("No space left on device")) << err.toStdString();
    }
}

// CI runs as root, whom no permission stops: the child becomes nobody.
TEST_F(PointsAndPlot, PlotIntoAFolderTheUserMayNotWriteIsRefused) {
    const QString locked = Path(QStringLiteral("locked"));
    ASSERT_TRUE(QDir().mkpath(locked));
    const auto readable = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                          QFileDevice::ReadOther | QFileDevice::ExeOther | QFileDevice::ReadGroup | QFileDevice::ExeGroup;
    ASSERT_TRUE(QFile::setPermissions(dir_.path(), readable));
    ASSERT_TRUE(QFile::setPermissions(locked, readable));
    for (const QString& name : {QStringLiteral("furan.json")})
        ASSERT_TRUE(QFile::setPermissions(Path(name), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther));
    const QString script = QStringLiteral("%1 plot %2 -o %3 2>&1; echo status $?; ls -A %4")
                               .arg(Quoted(QStringLiteral(SPECDB_PROGRAM)), Quoted(Path("furan.json")),
                                    Quoted(locked + "/chart.png"), Quoted(locked));
    int status = 0;
    const QString report = RunChild(
        [] { return setresgid(65534, 65534, 65534) == 0 && setresuid(65534, 65534, 65534) == 0; }, script,
        Path(QStringLiteral("report.txt")), status);
    ASSERT_EQ(status, 0) << "77: could not become nobody";
    EXPECT_TRUE(report.contains(QStringLiteral("Cannot create file \"%1/chart.png\". ").arg(locked))) << report.toStdString();
    EXPECT_TRUE(report.contains("Permission denied")) << report.toStdString();
    EXPECT_TRUE(report.endsWith("status 2\n")) << report.toStdString();
}

}  // namespace
