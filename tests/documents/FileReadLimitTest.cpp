// SPDX-License-Identifier: GPL-3.0-or-later
// Every file read stops at a limit: a file beyond it, a device or a pipe without end is an
// ordinary error of that file, found after reading at most the limit, never by running out of
// memory.

#include "documents/Json.h"
#include "support/InputSources.h"
#include "support/TempFiles.h"
#include "support/TestSupport.h"

#include <QDir>

#include <functional>
#include <optional>

namespace {

class FileReadLimit : public TempFilesTest {};

// An array of blanks: valid JSON of exactly `size` bytes.
QByteArray JsonOfSize(qsizetype size) { return "[" + QByteArray(size - 2, ' ') + "]"; }

TEST_F(FileReadLimit, InputsBeyondTheLimitAreTooLarge) {
    // Above the first read buffer (64 KiB), so that growing the buffer is part of every case.
    constexpr qint64 kLimit = 200000;
    const ScopedFileReadLimit limit(kLimit);
    struct Case {
        const char* what;
        std::function<QString()> source;  // the name to read; keeps a pipe open while it is read
        bool fits;
    };
    std::optional<PipeSource> pipe;
    const Case cases[] = {
        {"a file of the limit", [&] { return Write(QStringLiteral("fits.json"), JsonOfSize(kLimit)); }, true},
        {"a file one byte beyond", [&] { return Write(QStringLiteral("beyond.json"), JsonOfSize(kLimit + 1)); }, false},
        {"a pipe of the limit", [&] { return pipe.emplace(PipeSource::Of(JsonOfSize(kLimit))).Path(); }, true},
        {"a pipe one byte beyond", [&] { return pipe.emplace(PipeSource::Of(JsonOfSize(kLimit + 1))).Path(); }, false},
        {"a pipe without end", [&] { return pipe.emplace(PipeSource::Endless()).Path(); }, false},
        {"/dev/zero", [] { return QStringLiteral("/dev/zero"); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = c.source();
        try {
            const JsonDocument document = ReadJSONDocument(path, JsonEncodingRule::SpeciesFile);
            EXPECT_TRUE(c.fits);
            EXPECT_TRUE(document.Root().IsArray());
        } catch (const Failure& failure) {
            EXPECT_FALSE(c.fits) << failure.Message().toStdString();
            EXPECT_EQ(failure.Message(), QStringLiteral("Cannot open file \"%1\". File too large")
                                             .arg(QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath())));
        }
        pipe.reset();
    }
}

}  // namespace
