// SPDX-License-Identifier: GPL-3.0-or-later
// What specdb reads: inputs beyond the read limit or without end, pipes, and the structure
// pictures that check decodes as the editor would show them.

#include "SpecdbFixture.h"

#include "records/StructureImage.h"
#include "support/InputSources.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include <functional>
#include <optional>

namespace {

QString TooLarge(const QString& file) {
    return QStringLiteral("%1: Cannot open file \"%2\". File too large\n")
        .arg(file, QDir::toNativeSeparators(QFileInfo(file).absoluteFilePath()));
}

TEST_F(SpecdbFiles, InputsWithoutEndAreFilesTooLarge) {
    const ScopedFileReadLimit limit(100000);
    const QString benzene = Species(QStringLiteral("benzene.json"), Entry(QStringLiteral("benzene"), QString(), 1));
    const QString out = Path(QStringLiteral("out.json"));
    const QString zero = QStringLiteral("/dev/zero");

    // Each file is reported, and check goes on with the next.
    PipeSource endless = PipeSource::Endless();
    Result result = Specdb({QStringLiteral("check"), zero, endless.Path(), benzene});
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.out, benzene + QStringLiteral(": Species v1, 1 spectrum\n"));
    EXPECT_EQ(result.err, TooLarge(zero) + TooLarge(endless.Path()));

    // Every other command that reads.
    const QStringList commands[] = {
        {QStringLiteral("format"), zero, out},
        {QStringLiteral("list"), zero},
        {QStringLiteral("split"), zero, Path(QStringLiteral("species"))},
        {QStringLiteral("build-db"), QStringLiteral("--title"), QStringLiteral("T"), QStringLiteral("--version"),
         QStringLiteral("1"), QStringLiteral("-o"), out, benzene, zero},
    };
    for (const QStringList& command : commands) {
        SCOPED_TRACE(command.join(u' ').toStdString());
        result = Specdb(command);
        EXPECT_EQ(result.status, 2);
        EXPECT_TRUE(result.err.startsWith(TooLarge(zero))) << result.err.toStdString();
        EXPECT_FALSE(QFileInfo::exists(out));
        EXPECT_FALSE(QFileInfo::exists(Path(QStringLiteral("species"))));
    }
}

TEST_F(SpecdbFiles, APipeIsReadOnce) {
    // A pipe gives its bytes once: the type tag that decides how a file is read comes from the
    // same bytes as the document. Species files in UTF-8 with a mark and in Windows-1252, whose
    // bytes are no UTF-8, and a database.
    TSpectrum accented = Spectrum(QStringLiteral("caf\u00E9"), 2);
    const QString species = Species(QStringLiteral("benzene.json"), Entry(QStringLiteral("benzene"), QString(), 2));
    const QByteArray windows1252 = QString(FormatJSON(SpectrumDocument(accented).Root())).toLatin1();
    ASSERT_TRUE(windows1252.contains("caf\xE9"));
    WriteDatabaseFile(Path(QStringLiteral("db.json")), {Entry(QStringLiteral("a"), QString(), 3)}, QStringLiteral("t"),
                      QStringLiteral("1"), QStringLiteral("2025-01-01"));
    const std::pair<QByteArray, QString> cases[] = {
        {Bytes(species), QStringLiteral("Species v1, 2 spectra")},
        {windows1252, QStringLiteral("Spectrum v1, 2 points")},
        {Bytes(Path(QStringLiteral("db.json"))), QStringLiteral("Database v1, 1 species, 3 spectra")},
    };
    for (const auto& [bytes, line] : cases) {
        SCOPED_TRACE(line.toStdString());
        {
            const PipeSource pipe = PipeSource::Of(bytes);
            const Result result = Specdb({QStringLiteral("check"), pipe.Path()});
            EXPECT_EQ(result.err, QString());
            EXPECT_EQ(result.out, pipe.Path() + QStringLiteral(": ") + line + u'\n');
        }
        // Formatting from a pipe writes what formatting the file writes.
        const QString file = WriteBytes(QStringLiteral("in.json"), bytes);
        ASSERT_EQ(Specdb({QStringLiteral("format"), QStringLiteral("--date"), QStringLiteral("2025-02-02"), file,
                          Path(QStringLiteral("expected.json"))})
                      .status,
                  0);
        const PipeSource pipe = PipeSource::Of(bytes);
        const Result result = Specdb({QStringLiteral("format"), QStringLiteral("--date"), QStringLiteral("2025-02-02"),
                                      pipe.Path(), Path(QStringLiteral("out.json"))});
        EXPECT_EQ(result.status, 0) << result.err.toStdString();
        EXPECT_EQ(Bytes(Path(QStringLiteral("out.json"))), Bytes(Path(QStringLiteral("expected.json"))));
    }
}

class CheckPictures : public SpecdbFiles {
protected:
    static QString ImageFileText(const QString& name) {
        QFile file(TestData(QStringLiteral("images/") + name));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        return EncodeImageText(file.readAll());
    }

    static TSpeciesEntry WithPicture(const QString& text) {
        TSpeciesEntry entry = Entry(QStringLiteral("benzene"), QString(), 1);
        entry.Species.StructuralFormula = text;
        return entry;
    }

    static QImage Square() {
        QImage square(8, 8, QImage::Format_ARGB32);
        square.fill(Qt::red);
        return square;
    }

    const QString png_ = ImageToText(Square());
    const QString cutPng_ = EncodeImageText(DecodeImageText(png_).left(40));
};

TEST_F(CheckPictures, APictureThatDoesNotDecodeIsAWarning) {
    const QString warning = QStringLiteral("; warning: the structure picture does not decode");
    struct Case {
        const char* what;
        QString text;
        bool decodes;
    };
    const Case cases[] = {
        {"no picture", QString(), true},
        {"PNG", png_, true},
        {"GIF", ImageFileText(QStringLiteral("hopper.gif")), true},
        {"JPEG", ImageFileText(QStringLiteral("hopper.jpg")), true},
        {"ICO", ImageFileText(QStringLiteral("hopper.ico")), true},
        {"no bytes at all, which shows as no picture", QStringLiteral("===="), true},
        {"bytes that are no picture", QStringLiteral("AAAAAAAAAAAA"), false},
        {"a PNG cut short", cutPng_, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString file = Species(QStringLiteral("species.json"), WithPicture(c.text));
        // The run's own program too: it decodes without a window system.
        for (const bool ownProcess : {false, true}) {
            Result result;
            if (ownProcess) {
                QProcess specdb;
                specdb.start(QStringLiteral(SPECDB_PROGRAM), {QStringLiteral("check"), file});
                ASSERT_TRUE(specdb.waitForFinished(30000));
                result = {specdb.exitCode(), QString::fromUtf8(specdb.readAllStandardOutput()),
                          QString::fromUtf8(specdb.readAllStandardError())};
            } else {
                result = Specdb({QStringLiteral("check"), file});
            }
            EXPECT_EQ(result.status, 0);
            EXPECT_EQ(result.err, QString());
            EXPECT_EQ(result.out, file + QStringLiteral(": Species v1, 1 spectrum") + (c.decodes ? QString() : warning) + u'\n');
        }
    }

    // Each entry of a database, named by its member and species; the database stays valid.
    WriteDatabaseFile(Path(QStringLiteral("db.json")),
                      {WithPicture(png_), WithPicture(QStringLiteral("AAAA")), WithPicture(QString()), WithPicture(cutPng_)},
                      QStringLiteral("t"), QStringLiteral("1"), QStringLiteral("2025-01-01"));
    const QString database = Path(QStringLiteral("db.json"));
    Result result = Specdb({QStringLiteral("check"), database});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, database + QStringLiteral(": Database v1, 4 species, 4 spectra; warning: Entry2 (benzene): "
                                                    "the structure picture does not decode; warning: Entry4 (benzene): "
                                                    "the structure picture does not decode\n"));

    // Under --strict it is a warning like the others, which makes the status 1; --json lists it.
    const QString file = Species(QStringLiteral("species.json"), WithPicture(QStringLiteral("AAAA")));
    result = Specdb({QStringLiteral("check"), QStringLiteral("--strict"), file});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, file + QStringLiteral(": Species v1, 1 spectrum") + warning + u'\n');
    result = Specdb({QStringLiteral("check"), QStringLiteral("--json"), file});
    EXPECT_EQ(result.status, 0);
    EXPECT_TRUE(result.out.endsWith(QStringLiteral(",\"warnings\":[\"the structure picture does not decode\"]}\n")))
        << result.out.toStdString();
}

}  // namespace
