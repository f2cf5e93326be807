// SPDX-License-Identifier: GPL-3.0-or-later
// What a file given to the editor holds, told before any loader runs; the loaders must agree.

#include "documents/Documents.h"
#include "documents/FileKind.h"
#include "support/TempFiles.h"
#include "support/TestSupport.h"
#include "support/UnprivilegedUser.h"

#include <QFile>

#include <gtest/gtest.h>


namespace {

// The UTF-8 byte-order mark, EF BB BF.
const QByteArray kMark = "\xEF\xBB\xBF";

// Writes the UTF-16 mark for the chosen byte order, then every UTF-16 code unit as two bytes in
// that order. Iterating QChar yields code units, so a character outside the Basic Multilingual
// Plane comes out as its surrogate pair.
QByteArray Utf16(const QString& text, bool bigEndian) {
    QByteArray bytes = bigEndian ? QByteArray("\xFE\xFF") : QByteArray("\xFF\xFE");
    for (QChar c : text) {
        const char high = char(c.unicode() >> 8), low = char(c.unicode() & 0xFF);
        bytes += bigEndian ? QByteArray{&high, 1} + QByteArray{&low, 1} : QByteArray{&low, 1} + QByteArray{&high, 1};
    }
    return bytes;
}

// Produces a species file's bytes with the real writer, so the cases follow whatever the writer
// emits. The bytes are read before the temporary folder is removed on return.
QByteArray SpeciesFile() {
    TSpeciesEntry entry;
    entry.Species.Name = QStringLiteral("Water");
    entry.Spectra.resize(1);
    QTemporaryDir dir;
    WriteSpeciesFile(dir.filePath("w.json"), entry);
    QFile file(dir.filePath("w.json"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

// The title holds a complete database tag as text, so a detector that searched the raw bytes for a
// tag would report the wrong kind. The writer puts the spectrum's own tag last. 5000 points make a
// file of more than 100 KiB.
QByteArray SpectrumFile(int points = 2) {
    TSpectrum spectrum;
    spectrum.Title = QStringLiteral("{\"Type\": \"Database v1\"} in a title");
    for (int i = 0; i < points; ++i) {
        spectrum.XData.push_back(9 + i * 0.001);
        spectrum.YData.push_back(i);
    }
    QTemporaryDir dir;
    WriteSpectrumFile(dir.filePath("s.json"), spectrum);
    QFile file(dir.filePath("s.json"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

// One entry with a single default spectrum is enough for a database file carrying its header and
// tag.
QByteArray DatabaseFile() {
    TSpeciesEntry entry;
    entry.Spectra.resize(1);
    QTemporaryDir dir;
    WriteDatabaseFile(dir.filePath("d.json"), {entry}, QStringLiteral("T"), QStringLiteral("1"), QStringLiteral("2026-01-15"));
    QFile file(dir.filePath("d.json"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

// The kind by the tag the loaders compare: the first "Type", when it is a string.
FileKind KindByLoadersTag(const JsonValue& root) {
    // Only a string-valued Type counts, and the comparison is exact and case-sensitive, as in the
    // loaders. Anything else is OtherDocument.
    const JsonValue* type = root.Find(u"Type");
    const QString tag = type && type->IsString() ? type->Text().toString() : QString();
    if (tag == kSpeciesType) return FileKind::Species;
    if (tag == kSpectrumType) return FileKind::Spectrum;
    if (tag == kDatabaseType) return FileKind::Database;
    return FileKind::OtherDocument;
}

}  // namespace

// Every case is classified from its bytes. Complete cases are also parsed as a loader would and
// must show the same tag, so detector and loaders cannot drift apart. Leading blanks are skipped
// and the first character decides. '{' gives a document whose kind the top-level tag settles once
// read, even if the file is cut afterwards. Any other first character, or none, gives DataFile.
TEST(FileKind, ByTheFirstCharacterAndTheTypeTag) {
    using K = FileKind;
    const QByteArray species = SpeciesFile();
    const QByteArray spectrum = SpectrumFile();
    const QByteArray database = DatabaseFile();
    const QString speciesText = QString::fromUtf8(species.mid(3));
    struct Case {
        const char* what;
        QByteArray bytes;
        FileKind kind;
        bool complete;  // a whole, valid document: its loader must see the same tag
    };
    const Case cases[] = {
        // As the editor writes them.
        {"species file", species, K::Species, true},
        {"spectrum file, tag last, a tag-like text in its title", spectrum, K::Spectrum, true},
        {"database file", database, K::Database, true},
        // Other encodings and marks the species loader accepts.
        {"without byte-order mark", species.mid(3), K::Species, true},
        {"UTF-16 LE", Utf16(speciesText, false), K::Species, true},
        {"UTF-16 BE", Utf16(speciesText, true), K::Species, true},
        {"UTF-16 LE spectrum", Utf16(QString::fromUtf8(spectrum.mid(3)), false), K::Spectrum, true},
        {"UTF-16 database (its loader refuses it, by its own error)", Utf16(QString::fromUtf8(database.mid(3)), true),
         K::Database, false},
        {"two marks: the parser passes over one U+FEFF", kMark + species, K::Species, true},
        {"UTF-16 with U+FEFF after the mark", Utf16(QChar(0xFEFF) + speciesText, false), K::Species, true},
        {"blanks first", "\r\n\t  " + species.mid(3), K::Species, true},
        {"by hand, compact", "{\"Type\":\"Database v1\"}", K::Database, true},
        {"escapes in name and tag", "{\"\\u0054ype\" : \"Species\\u0020v1\"}", K::Species, true},
        {"the first Type counts", "{\"Type\": \"Spectrum v1\", \"Type\": \"Species v1\"}", K::Spectrum, true},
        {"nested Type does not count", "{\"Header\": {\"Type\": \"Database v1\", \"x\": [1, {\"y\": \"}\"}]}, \"Type\": \"Species v1\"}",
         K::Species, true},
        {"non-ASCII before the tag", "{\"Name\": \"caf\xC3\xA9 \\\"q\\\"\", \"Type\": \"Spectrum v1\"}", K::Spectrum, true},
        // Cut short: the tag, once read, still decides.
        {"species cut after its tag", species.left(species.indexOf("\"Species\":") + 15), K::Species, false},
        {"database cut in the middle", database.left(database.size() / 2), K::Database, false},
        {"spectrum cut before its tag", spectrum.left(spectrum.size() - 30), K::OtherDocument, false},
        {"cut inside the tag", "{\"Type\": \"Spec", K::OtherDocument, false},
        {"cut inside an escape", "{\"Type\": \"Species\\u00", K::OtherDocument, false},
        {"only the brace", "{", K::OtherDocument, false},
        // Documents without a known tag.
        {"unknown type", "{\"Type\": \"Species v2\"}", K::OtherDocument, true},
        {"type in other letter case", "{\"Type\": \"species v1\"}", K::OtherDocument, true},
        {"type that is no string", "{\"Type\": 1}", K::OtherDocument, true},
        {"no type", "{\"Title\": \"x\"}", K::OtherDocument, true},
        {"empty object", "{}", K::OtherDocument, true},
        {"broken before the tag", "{\"a\" 1, \"Type\": \"Species v1\"}", K::OtherDocument, false},
        {"bad escape before the tag", "{\"a\\q\": 1, \"Type\": \"Species v1\"}", K::OtherDocument, false},
        {"UTF-16 LE without mark reads as Windows-1252 \"{\" and NUL", Utf16(speciesText, false).mid(2), K::OtherDocument, false},
        // Not documents.
        {"points", "9.2 0.1\r\n9.3 0.5\r\n", K::DataFile, false},
        {"CSV with a header", "Energy / eV;Intensity\n9,20;0,10\n", K::DataFile, false},
        {"a JSON array", "[1, 2]", K::DataFile, false},
        {"empty", "", K::DataFile, false},
        {"blanks only", " \r\n\t", K::DataFile, false},
        {"only a byte-order mark", kMark, K::DataFile, false},
        {"UTF-16 BE without mark starts with NUL", Utf16(speciesText, true).mid(2), K::DataFile, false},
        {"a PNG", QByteArray("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16), K::DataFile, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(KindOfFileBytes(c.bytes), c.kind);
        if (!c.complete) continue;
        // The species-file encoding rule is used for every kind; it accepts the UTF-8 mark, UTF-16
        // in either order, and marks-free UTF-8.
        const std::optional<JsonDocument> document = ParseJSONFileBytes(c.bytes, JsonEncodingRule::SpeciesFile);
        ASSERT_TRUE(document) << "not a valid document";
        EXPECT_EQ(KindByLoadersTag(document->Root()), c.kind) << "the loaders see another tag";
    }
}

// Gets the temporary folder, Write and Path from TempFilesTest.
class FileKindOfFiles : public TempFilesTest {};

// Only the beginning is read where it decides; a large spectrum file is read to its tag at the end.
TEST_F(FileKindOfFiles, LargeFilesAndFilesThatCannotBeRead) {
    // Cutting 40 bytes from the end removes the spectrum's tag, which the writer puts last, so the
    // cut file is only some document.
    const QByteArray bigSpectrum = SpectrumFile(5000);
    ASSERT_GT(bigSpectrum.size(), 100 * 1024);
    EXPECT_EQ(KindOfFile(Write("big-spectrum.json", bigSpectrum)), FileKind::Spectrum);
    EXPECT_EQ(KindOfFile(Write("cut-spectrum.json", bigSpectrum.left(bigSpectrum.size() - 40))), FileKind::OtherDocument);
    // 70 KiB of blanks before the object still gives Database, and 70 KiB of digits gives
    // DataFile.
    EXPECT_EQ(KindOfFile(Write("blank-start.json", QByteArray(70 * 1024, ' ') + "{\"Type\": \"Database v1\"}")),
              FileKind::Database);
    EXPECT_EQ(KindOfFile(Write("points.txt", QByteArray(70 * 1024, '1'))), FileKind::DataFile);
    const QByteArray head = "{\"Title\": \"", tail = "\", \"Type\": \"Spectrum v1\"}";
    // The padding makes the file exactly 64 KiB, so its closing brace is the very last byte and
    // the tag lies within those 64 KiB.
    const QByteArray exactly = head + QByteArray(64 * 1024 - head.size() - tail.size(), 'x') + tail;
    ASSERT_EQ(exactly.size(), 64 * 1024);
    EXPECT_EQ(KindOfFile(Write("tag-at-the-end-of-the-beginning.json", exactly)), FileKind::Spectrum);

    // Returns the Failure's message, or "(no failure)" when the call succeeds, so that success
    // also fails the comparison.
    auto failure = [](const QString& path) {
        try {
            KindOfFile(path);
        } catch (const Failure& f) {
            return f.Message();
        }
        return QStringLiteral("(no failure)");
    };
    // A missing file and a missing folder give different messages.
    EXPECT_EQ(failure(Path("missing.json")), "The specified file was not found");
    EXPECT_EQ(failure(Path("no-folder/missing.json")), "The specified path was not found");
}

// CI runs as root, who reads every file; a child process gives up root to meet the refusal.
TEST_F(FileKindOfFiles, AFileTheUserMayNotReadIsReportedWithTheSystemsReason) {
    // The owner may write but not read the file. The check below expects the operating system's
    // refusal text, with the path quoted, rather than a detection result.
    const QString secret = Write("secret.json", "{\"Type\": \"Species v1\"}");
    ASSERT_TRUE(QFile::setPermissions(secret, QFileDevice::WriteOwner));
    // The folder is open to everyone, so that it is the file that is refused.
    ASSERT_TRUE(QFile::setPermissions(Path(QString()), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                           QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                                           QFileDevice::ExeOther));
    // The child process drops to an unprivileged user before opening the file, so even a root
    // runner meets the refusal.
    RUN_IN_CHILD([&] {
        BecomeUnprivilegedUser();
        try {
            KindOfFile(secret);
            ADD_FAILURE() << "the file was read";
        } catch (const Failure& failure) {
            EXPECT_EQ(failure.Message(), QStringLiteral("Cannot open file \"%1\". Permission denied").arg(secret));
        }
    });
}
