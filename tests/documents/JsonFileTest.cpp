// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents/Json.h"
#include "support/ChildProcess.h"
#include "support/FileSizeLimit.h"
#include "support/SmallDisk.h"
#include "support/TempFiles.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace {

const QString kMalformed = QStringLiteral("No mapping for the Unicode character exists in the target multi-byte code page");

class JsonFiles : public TempFilesTest {
protected:
    static QString FailureOf(const std::function<void()>& action) {
        try {
            action();
        } catch (const Failure& failure) {
            return failure.Message();
        }
        return QStringLiteral("(no failure)");
    }
};

QByteArray Utf16(const QString& text, bool bigEndian) {
    QByteArray bytes;
    for (QChar c : text) {
        const char high = char(c.unicode() >> 8), low = char(c.unicode() & 0xFF);
        bytes += bigEndian ? QByteArray{&high, 1} + QByteArray{&low, 1} : QByteArray{&low, 1} + QByteArray{&high, 1};
    }
    return bytes;
}

TEST_F(JsonFiles, DecodesByTheEncodingRules) {
    using Rule = JsonEncodingRule;
    const QString text = QStringLiteral("{\"n\": \"\u00E9\u20AC\U0001F600\"}");
    struct Case {
        const char* what;
        QByteArray bytes;
        Rule rule;
        std::optional<QString> text;  // nothing: the read fails as malformed UTF-8
    };
    const Case cases[] = {
        {"UTF-8 with mark", "\xEF\xBB\xBF" + text.toUtf8(), Rule::SpeciesFile, text},
        {"UTF-8 without mark is Windows-1252", "\"\xC3\xA9\"", Rule::SpeciesFile, QStringLiteral("\"\u00C3\u00A9\"")},
        {"Windows-1252 high controls", "\x80\x81\x8D\x8F\x90\x9D\x9F\xA0\xFF", Rule::SpeciesFile,
         QStringLiteral("\u20AC\u0081\u008D\u008F\u0090\u009D\u0178\u00A0\u00FF")},
        {"UTF-16 LE with mark", "\xFF\xFE" + Utf16(text, false), Rule::SpeciesFile, text},
        {"UTF-16 BE with mark", "\xFE\xFF" + Utf16(text, true), Rule::SpeciesFile, text},
        {"UTF-16 odd last byte", "\xFF\xFE" + Utf16(QStringLiteral("{}"), false) + "\x20", Rule::SpeciesFile, QStringLiteral("{}")},
        {"malformed UTF-8 after the mark", "\xEF\xBB\xBF\"\xC3\x28\"", Rule::SpeciesFile, std::nullopt},
        {"second mark is a character", "\xEF\xBB\xBF\xEF\xBB\xBF{}", Rule::SpeciesFile, QStringLiteral("\uFEFF{}")},
        {"empty", "", Rule::SpeciesFile, QString()},
        {"database UTF-8 without mark", text.toUtf8(), Rule::DatabaseFile, text},
        {"database UTF-8 with mark", "\xEF\xBB\xBF" + text.toUtf8(), Rule::DatabaseFile, text},
        {"database UTF-16 fails", "\xFF\xFE" + Utf16(text, false), Rule::DatabaseFile, std::nullopt},
        {"database overlong form", "\"\xC0\xAF\"", Rule::DatabaseFile, std::nullopt},
        {"database surrogate", "\"\xED\xA0\x80\"", Rule::DatabaseFile, std::nullopt},
        {"database beyond U+10FFFF", "\"\xF4\x90\x80\x80\"", Rule::DatabaseFile, std::nullopt},
        {"database cut sequence", "\"\xE2\x82", Rule::DatabaseFile, std::nullopt},
        {"database only the mark", "\xEF\xBB\xBF", Rule::DatabaseFile, QString()},
    };
    for (const Case& c : cases) {
        const QString path = Write(QStringLiteral("case.json"), c.bytes);
        if (c.text) {
            EXPECT_EQ(ReadJSONFile(path, c.rule), *c.text) << c.what;
        } else {
            EXPECT_EQ(FailureOf([&] { ReadJSONFile(path, c.rule); }), kMalformed) << c.what;
        }
        // Reading the document in one step agrees with reading the text, then parsing it.
        const auto viaText = c.text ? ParseJSON(*c.text) : std::nullopt;
        const QString failure = FailureOf([&] {
            const JsonDocument document = ReadJSONDocument(path, c.rule);
            ASSERT_TRUE(viaText.has_value()) << c.what;
            EXPECT_EQ(FormatJSON(document.Root()), FormatJSON(viaText->Root())) << c.what;
        });
        if (!c.text) {
            EXPECT_EQ(failure, kMalformed) << c.what;
        } else if (!viaText) {
            // Where the text stops being JSON: here at its very start.
            EXPECT_EQ(failure, QStringLiteral("The file \"%1\" does not hold valid JSON (line 1, column 1)")
                                   .arg(QDir::toNativeSeparators(path)))
                << c.what;
        }
    }
}

TEST_F(JsonFiles, ReportsFilesThatCannotBeRead) {
    const auto rule = JsonEncodingRule::SpeciesFile;
    EXPECT_EQ(FailureOf([&] { ReadJSONFile(Path(QStringLiteral("absent.json")), rule); }),
              QStringLiteral("The specified file was not found"));
    EXPECT_EQ(FailureOf([&] { ReadJSONDocument(Path(QStringLiteral("no/such/folder.json")), rule); }),
              QStringLiteral("The specified path was not found"));
    const QString folder = Path(QStringLiteral("folder.json"));
    ASSERT_TRUE(QDir().mkdir(folder));
    EXPECT_TRUE(FailureOf([&] { ReadJSONFile(folder, rule); })
                    .startsWith(QStringLiteral("Cannot open file \"%1\". ").arg(QDir::toNativeSeparators(folder))));
}

TEST_F(JsonFiles, WritesMarkUtf8TextAndLineBreak) {
    const QString path = Path(QStringLiteral("out.json"));
    WriteJSONFile(path, QStringLiteral("{\r\n    \"a\": \"\u00E9\U0001F600\"\r\n}"));
    EXPECT_EQ(Read(path), QByteArray("\xEF\xBB\xBF{\r\n    \"a\": \"\xC3\xA9\xF0\x9F\x98\x80\"\r\n}\r\n"));
    // Writing again replaces the content.
    WriteJSONDocument(path, JsonBuilder().BeginObject().EndObject().Finish().Root());
    EXPECT_EQ(Read(path), QByteArray("\xEF\xBB\xBF{\r\n}\r\n"));
}

TEST_F(JsonFiles, WrittenDocumentIsItsTextWhateverItsSize) {
    // Long texts with pairs and escapes at every offset, deep nesting, many small values: the
    // file is written a piece at a time and must still be the formatted text.
    QString text;
    for (int i = 0; i < 150000; ++i) {
        text += (i % 7 == 0) ? QString::fromUtf8("\xF0\x9F\x98\x80") : (i % 5 == 0) ? QStringLiteral("\u00E9\\") : QStringLiteral("a");
    }
    JsonBuilder b;
    b.BeginArray().String(text).String(text.mid(1));
    for (int depth = 0; depth < 400; ++depth) b.BeginObject().Name(text.left(depth));
    b.Number(1.5);
    for (int depth = 0; depth < 400; ++depth) b.EndObject();
    for (int i = 0; i < 20000; ++i) b.Number(i * 0.25);
    b.EndArray();
    const JsonDocument document = b.Finish();
    const QString path = Path(QStringLiteral("big.json"));
    WriteJSONDocument(path, document.Root());
    const QByteArray expected = "\xEF\xBB\xBF" + FormatJSON(document.Root()).toUtf8() + "\r\n";
    EXPECT_GT(expected.size(), 1024 * 1024);  // several buffers full
    EXPECT_TRUE(Read(path) == expected);
    EXPECT_TRUE(FormatJSONUtf8(document.Root()) == expected.sliced(3, expected.size() - 5));
}

// A UTF-16 file may hold half a surrogate pair, which UTF-8 cannot; saving such a file again
// must keep it, so the saved file reads back as the same text.
TEST_F(JsonFiles, LoneSurrogateOfAUtf16FileSurvivesASave) {
    const QString name = QStringLiteral("Wat") + QChar(0xD800) + QStringLiteral("er");
    const QString reversed = QString(QChar(0xDE00)) + QChar(0xD83D);
    const QString text = QStringLiteral("{\"Name\": \"") + name + QStringLiteral("\", \"") + reversed + QStringLiteral("\": 1}");
    for (const bool bigEndian : {false, true}) {
        SCOPED_TRACE(bigEndian ? "big-endian" : "little-endian");
        const QString source = Write(QStringLiteral("utf16.json"), (bigEndian ? "\xFE\xFF" : "\xFF\xFE") + Utf16(text, bigEndian));
        const JsonDocument read = ReadJSONDocument(source, JsonEncodingRule::SpeciesFile);
        ASSERT_EQ(read.Root().Members()[0].Value().Text(), name);

        const QString saved = Path(QStringLiteral("saved.json"));
        WriteJSONDocument(saved, read.Root());
        EXPECT_EQ(Read(saved), QByteArray("\xEF\xBB\xBF{\r\n    \"Name\": \"Wat\\ud800er\",\r\n    \"\\ude00\\ud83d\": 1\r\n}\r\n"));
        // The text form, written by the other writer, gives the same bytes.
        WriteJSONFile(Path(QStringLiteral("text.json")), FormatJSON(read.Root()));
        EXPECT_EQ(Read(Path(QStringLiteral("text.json"))), Read(saved));

        const JsonDocument again = ReadJSONDocument(saved, JsonEncodingRule::DatabaseFile);
        EXPECT_EQ(again.Root().Members()[0].Value().Text(), name);
        EXPECT_EQ(again.Root().Members()[1].Name(), reversed);
    }
}

TEST_F(JsonFiles, ReportsFilesThatCannotBeCreated) {
    for (const QString& path : {Path(QStringLiteral("no/such/folder.json")), dir_.path()}) {
        EXPECT_TRUE(FailureOf([&] { WriteJSONFile(path, QStringLiteral("{\r\n}")); })
                        .startsWith(QStringLiteral("Cannot create file \"%1\". ").arg(QDir::toNativeSeparators(path))))
            << path.toStdString();
    }
}

// Writes that the file system refuses, part way or from the first byte. Small documents matter as
// much as large ones: a buffered writer holds all of a small file until it closes it, and a
// refusal then is easily lost.
class RefusedWrites : public JsonFiles {
protected:
    static JsonDocument Document(int characters) {
        JsonBuilder b;
        b.BeginObject().Name(u"long").String(QString(characters, QLatin1Char('x'))).EndObject();
        return b.Finish();
    }
    const JsonDocument small = Document(10000);    // under the 16 KiB of QFileDevice's buffer
    const JsonDocument large = Document(200000);

    static const QByteArray& OldBytes() {
        static const QByteArray old("\xEF\xBB\xBF{\r\n    \"old\": true\r\n}\r\n");
        return old;
    }

    // The files a test can see in `folder`, hidden ones included, without the disk's filler.
    static QStringList FilesIn(const QString& folder) {
        QStringList files = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
        files.removeAll(QLatin1String(SmallDisk::kFiller));
        return files;
    }

    // Both writers, over the old file keep.json in `folder` and to a new file: each fails with the
    // file's full name and the system's `reason`, keep.json keeps its bytes, the new file does
    // not appear, and no temporary file stays behind.
    void ExpectWritesRefused(const QString& folder, const JsonDocument& document, const QString& reason) {
        const QString keep = QDir(folder).filePath(QStringLiteral("keep.json"));
        const QString fresh = QDir(folder).filePath(QStringLiteral("fresh.json"));
        const std::pair<const char*, std::function<void(const QString&)>> writers[] = {
            {"WriteJSONDocument", [&](const QString& path) { WriteJSONDocument(path, document.Root()); }},
            {"WriteJSONFile", [&](const QString& path) { WriteJSONFile(path, FormatJSON(document.Root())); }},
        };
        for (const auto& [writer, write] : writers) {
            for (const QString& path : {keep, fresh}) {
                SCOPED_TRACE(std::string(writer) + " to " + path.toStdString());
                EXPECT_EQ(FailureOf([&] { write(path); }),
                          QStringLiteral("Cannot create file \"%1\". %2").arg(QDir::toNativeSeparators(path), reason));
                EXPECT_TRUE(Read(keep) == OldBytes()) << "keep.json was changed";
                EXPECT_EQ(FilesIn(folder), QStringList{QStringLiteral("keep.json")});
            }
        }
    }
};

TEST_F(RefusedWrites, BeyondAFileSizeLimit) {
    Write(QStringLiteral("keep.json"), OldBytes());
    struct Case {
        const char* what;
        const JsonDocument& document;
        rlim_t limit;
    };
    const Case cases[] = {
        {"small, no byte fits", small, 0},
        {"small, the first 4 KiB fit", small, 4096},
        {"large, no byte fits", large, 0},
        {"large, the first 64 KiB fit", large, 64 * 1024},
    };
    // The limit would stop the test process's own files too.
    RUN_IN_CHILD([&] {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            FileSizeLimit limit(c.limit);
            ExpectWritesRefused(dir_.path(), c.document, QStringLiteral("File too large"));
        }
    });
    // The same writes succeed without the limit.
    WriteJSONDocument(Path(QStringLiteral("keep.json")), large.Root());
    EXPECT_TRUE(Read(Path(QStringLiteral("keep.json"))) == "\xEF\xBB\xBF" + FormatJSONUtf8(large.Root()) + "\r\n");
}

TEST_F(RefusedWrites, OntoAFullDisk) {
    const QString folder = Path(QStringLiteral("disk"));
    ASSERT_TRUE(QDir().mkdir(folder));
    struct Case {
        const char* what;
        const JsonDocument& document;
        long free;
    };
    const Case cases[] = {
        {"small, disk full", small, 0},
        {"small, 4 KiB free", small, 4096},
        {"large, disk full", large, 0},
        {"large, 64 KiB free", large, 64 * 1024},
    };
    RUN_IN_CHILD([&] {
        SmallDisk disk(folder.toStdString(), 512 * 1024);
        Write(QStringLiteral("disk/keep.json"), OldBytes());
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            disk.LeaveFree(c.free);
            ExpectWritesRefused(folder, c.document, QStringLiteral("No space left on device"));
        }
        // With room again, the same write goes through.
        disk.LeaveFree(400 * 1024);
        WriteJSONDocument(QDir(folder).filePath(QStringLiteral("keep.json")), large.Root());
        EXPECT_TRUE(Read(QDir(folder).filePath(QStringLiteral("keep.json"))) ==
                    "\xEF\xBB\xBF" + FormatJSONUtf8(large.Root()) + "\r\n");
    });
}

}  // namespace
