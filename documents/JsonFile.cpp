// SPDX-License-Identifier: GPL-3.0-or-later
#include "JsonInternal.h"

#include "records/Failure.h"
#include "records/TextEncoding.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace {

const QByteArrayView kUtf8Mark("\xEF\xBB\xBF");
const QByteArrayView kLineBreak("\r\n");

QString FullName(const QString& fileName) {
    return QDir::toNativeSeparators(QFileInfo(fileName).absoluteFilePath());
}

[[noreturn]] void ThrowCannotOpen(const QString& fileName, const QFile& file) {
    const QFileInfo info(fileName);
    if (!info.exists()) {
        throw Failure(info.absoluteDir().exists() ? QStringLiteral("The specified file was not found")
                                                  : QStringLiteral("The specified path was not found"));
    }
    throw Failure(QStringLiteral("Cannot open file \"%1\". %2").arg(FullName(fileName), file.errorString()));
}

}  // namespace

QByteArray ReadFileBytes(const QString& fileName, qint64 limit) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) ThrowCannotOpen(fileName, file);
    QByteArray bytes = limit < 0 ? file.readAll() : file.read(limit);
    if (file.error() != QFileDevice::NoError) {
        throw Failure(QStringLiteral("Cannot read file \"%1\". %2").arg(FullName(fileName), file.errorString()));
    }
    return bytes;
}

QByteArray ReadDataFileBytes(const QString& fileName) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) ThrowCannotOpen(fileName, file);
    // Read at most one byte past the limit, so that a huge file or an endless device (a pipe,
    // /dev/zero) costs no more memory than a file of points may take.
    const qint64 wanted = file.isSequential() ? kDataFileLimit : std::min(file.size(), kDataFileLimit);
    QByteArray bytes = file.read(wanted + 1);
    if (file.error() != QFileDevice::NoError) {
        throw Failure(QStringLiteral("Cannot read file \"%1\". %2").arg(FullName(fileName), file.errorString()));
    }
    if (bytes.size() > kDataFileLimit) {
        throw Failure(QStringLiteral("The file \"%1\" is larger than %2 MB, too large for a file of points")
                          .arg(FullName(fileName))
                          .arg(kDataFileLimit / (1024 * 1024)));
    }
    return bytes;
}

namespace {

[[noreturn]] void ThrowMalformedUtf8() {
    throw Failure(QStringLiteral("No mapping for the Unicode character exists in the target multi-byte code page"));
}

// Where a file's text is and how it is encoded, by the encoding rule.
struct FileText {
    enum class Encoding { Utf8, Utf16LE, Utf16BE, Windows1252 } encoding;
    QByteArrayView bytes;  // after the byte-order mark
};

FileText Classify(QByteArrayView bytes, JsonEncodingRule rule) {
    if (bytes.startsWith(kUtf8Mark)) return {FileText::Encoding::Utf8, bytes.sliced(3)};
    if (rule == JsonEncodingRule::DatabaseFile) return {FileText::Encoding::Utf8, bytes};
    if (bytes.startsWith("\xFF\xFE")) return {FileText::Encoding::Utf16LE, bytes.sliced(2)};
    if (bytes.startsWith("\xFE\xFF")) return {FileText::Encoding::Utf16BE, bytes.sliced(2)};
    return {FileText::Encoding::Windows1252, bytes};
}

QString Decode(const FileText& file) {
    switch (file.encoding) {
    case FileText::Encoding::Utf8:
        if (!ValidUtf8(file.bytes)) ThrowMalformedUtf8();
        // Only the one mark is removed; QString::fromUtf8 would also swallow a second one.
        return QStringDecoder(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom)(file.bytes);
    case FileText::Encoding::Utf16LE:
        return DecodeUtf16(file.bytes, false);
    case FileText::Encoding::Utf16BE:
        return DecodeUtf16(file.bytes, true);
    case FileText::Encoding::Windows1252:
        break;
    }
    return DecodeWindows1252(file.bytes);
}

[[noreturn]] void ThrowNoJson(const QString& fileName) {
    throw Failure(QStringLiteral("The file \"%1\" does not hold valid JSON").arg(FullName(fileName)));
}

// Why the last write of `file` failed. A write that stops short without an error of the system
// (which a full disk or a file-size limit may do for the bytes that still fit) is repeated by
// WriteAll, so the system's reason is nearly always there.
QString WriteFailureReason(const QFileDevice& file) {
    return file.error() != QFileDevice::NoError ? file.errorString() : QStringLiteral("Not every byte could be written");
}

// Asks the system to put the file's bytes on the disk; its error, or 0. Some file systems report
// a lack of space or an I/O error only here. One that cannot sync at all is no failure.
int SyncError(int handle) {
#ifdef Q_OS_UNIX
    if (handle < 0) return 0;
    while (::fsync(handle) != 0) {
        if (errno == EINTR) continue;
        return errno == EINVAL || errno == EROFS || errno == ENOTSUP ? 0 : errno;
    }
#else
    Q_UNUSED(handle);
#endif
    return 0;
}

// Writes through a temporary file beside the target, which replaces the target only once every
// byte has reached the file. The file is unbuffered: QSaveFile keeps a small last write in its
// own buffer until commit(), and commit() renames the file even when writing that buffer fails,
// which left an empty or cut-short file in place of the old one on a full disk.
void WriteFile(const QString& fileName, const std::function<bool(QIODevice&)>& write) {
    QSaveFile file(fileName);
    auto fail = [&](const QString& reason) {
        file.cancelWriting();  // the destructor removes the temporary file
        throw Failure(QStringLiteral("Cannot create file \"%1\". %2").arg(FullName(fileName), reason));
    };
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) fail(file.errorString());
    if (!write(file) || !file.flush() || file.error() != QFileDevice::NoError) fail(WriteFailureReason(file));
    if (const int error = SyncError(file.handle())) fail(qt_error_string(error));
    if (!file.commit()) fail(file.errorString());
}

}  // namespace

bool WriteAll(QIODevice& device, QByteArrayView bytes) {
    const char* data = bytes.data();
    qint64 left = bytes.size();
    while (left > 0) {
        const qint64 written = device.write(data, left);
        if (written <= 0) return false;
        data += written;
        left -= written;
    }
    return true;
}

bool ValidUtf8(QByteArrayView bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* end = p + bytes.size();
    while (p < end) {
        // Plain ASCII, the bulk of every document, eight bytes at a time.
        while (end - p >= 8) {
            std::uint64_t word;
            std::memcpy(&word, p, 8);
            if (word & 0x8080808080808080ull) break;
            p += 8;
        }
        if (p == end) break;
        if (*p < 0x80) {
            ++p;
            continue;
        }
        const int length = Utf8SequenceLength(p, end);
        if (length == 0) return false;
        p += length;
    }
    return true;
}

QString DecodeJSONFileBytes(QByteArrayView bytes, JsonEncodingRule rule) {
    return Decode(Classify(bytes, rule));
}

std::optional<JsonDocument> ParseJSONFileBytes(QByteArrayView bytes, JsonEncodingRule rule) {
    const FileText file = Classify(bytes, rule);
    if (file.encoding == FileText::Encoding::Utf8) {
        // The same way as a file read: the parser checks the UTF-8 of what it accepts.
        const QByteArray source = bytes.toByteArray();
        std::optional<JsonDocument> document = ParseUtf8Source(source, bytes.size() - file.bytes.size());
        if (!document && !ValidUtf8(file.bytes)) ThrowMalformedUtf8();
        return document;
    }
    return ParseJSON(Decode(file));
}

QString ReadJSONFile(const QString& fileName, JsonEncodingRule rule) {
    return DecodeJSONFileBytes(ReadFileBytes(fileName), rule);
}

JsonDocument ReadJSONDocument(const QString& fileName, JsonEncodingRule rule) {
    QByteArray bytes = ReadFileBytes(fileName);
    const FileText file = Classify(bytes, rule);
    std::optional<JsonDocument> document;
    if (file.encoding == FileText::Encoding::Utf8) {
        // The parser checks the UTF-8 of what it accepts; only a failure needs to know which
        // of the two reasons to give.
        document = ParseUtf8Source(bytes, bytes.size() - file.bytes.size());
        if (!document && !ValidUtf8(file.bytes)) ThrowMalformedUtf8();
    } else {
        QString text = Decode(file);
        bytes = QByteArray();  // the text alone is enough from here on
        document = ParseJSON(text);
    }
    if (!document) ThrowNoJson(fileName);
    return std::move(*document);
}

void WriteJSONFile(const QString& fileName, const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    WriteFile(fileName, [&](QIODevice& file) {
        return WriteAll(file, kUtf8Mark) && WriteAll(file, utf8) && WriteAll(file, kLineBreak);
    });
}

void WriteJSONDocument(const QString& fileName, const JsonValue& value) {
    WriteFile(fileName, [&](QIODevice& file) {
        return WriteAll(file, kUtf8Mark) && FormatJSONTo(file, value) && WriteAll(file, kLineBreak);
    });
}
