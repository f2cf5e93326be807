// SPDX-License-Identifier: GPL-3.0-or-later
#include "StructureImage.h"

#include "Failure.h"

#include <QBuffer>
#include <QImageReader>
#include <QtEndian>

#include <optional>

// Pictures come from files written by others, the clipboard and a web service, so the decoders
// see only what they need. Qt's image readers recognise many more formats than a picture of a
// structure comes in (ICNS, WebP, SVG, TGA, ...), each one more decoder to trust; only the six
// formats below are decoded. Apart from the pixels, which Qt's allocation limit bounds, nothing a
// decoder reserves may exceed what the file itself holds.

namespace {

[[noreturn]] void Refuse() { throw Failure(QStringLiteral("Loading bitmap failed.")); }

const QByteArrayView kPngSignature("\x89PNG\r\n\x1A\n", 8);

enum class PictureFormat { Unknown, Png, Gif, Jpeg, Bmp, Tiff, Ico };

PictureFormat Recognise(QByteArrayView bytes) {
    // Explicit lengths: the signatures hold NUL bytes.
    if (bytes.startsWith(kPngSignature)) return PictureFormat::Png;
    if (bytes.startsWith(QByteArrayView("GIF87a", 6)) || bytes.startsWith(QByteArrayView("GIF89a", 6)))
        return PictureFormat::Gif;
    if (bytes.startsWith(QByteArrayView("\xFF\xD8", 2))) return PictureFormat::Jpeg;
    if (bytes.startsWith(QByteArrayView("BM", 2))) return PictureFormat::Bmp;
    if (bytes.startsWith(QByteArrayView("II*\0", 4)) || bytes.startsWith(QByteArrayView("MM\0*", 4)))
        return PictureFormat::Tiff;
    if (bytes.startsWith(QByteArrayView("\0\0\1\0", 4))) return PictureFormat::Ico;
    return PictureFormat::Unknown;
}

// The ancillary PNG chunks that decide how the pixels look; each is a few bytes that the
// decoder reads in place.
bool ShapesThePixels(QByteArrayView type) {
    for (const char* kept : {"tRNS", "gAMA", "cHRM", "sRGB", "sBIT", "bKGD", "pHYs", "oFFs"}) {
        if (type == QByteArrayView(kept, 4)) return true;
    }
    return false;
}

// The PNG as the decoder gets it, or nothing when it must not get it at all.
// A chunk states its length before its data, and the decoder reserves that much memory for a
// text chunk before reading it: a picture of a few hundred bytes whose text chunk claims 1.8 GB
// costs 1.8 GB. A chunk that runs past the end of the bytes cannot decode anyway, so such bytes
// are refused. Of the chunks that fit, the decoder gets the critical ones (an unknown one fails
// the decode, as it must) and those that shape the pixels; text, colour profiles, animation and
// the like never reach the picture, and their compressed forms would be inflated for nothing.
// Whatever follows IEND is never read.
std::optional<QByteArray> PngForDecoder(QByteArrayView bytes) {
    QByteArray kept;
    kept.reserve(bytes.size());
    kept.append(bytes.first(kPngSignature.size()));
    qint64 at = kPngSignature.size();
    const qint64 size = bytes.size();
    while (size - at >= 8) {
        const qint64 length = qFromBigEndian<quint32>(bytes.data() + at);
        // length, type, data, CRC
        if (length > size - at - 12) return std::nullopt;
        const QByteArrayView type = bytes.sliced(at + 4, 4);
        const bool critical = (type[0] & 0x20) == 0;
        if (critical || ShapesThePixels(type)) kept.append(bytes.sliced(at, 12 + length));
        if (type == QByteArrayView("IEND", 4)) return kept;
        at += 12 + length;
    }
    // A file cut short goes on as it is; the decoder reports it.
    kept.append(bytes.sliced(at));
    return kept;
}

QImage Read(const QByteArray& bytes, const char* format) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    // Only the named format's decoder, never another one that claims the bytes.
    reader.setAutoDetectImageFormat(false);
    QImage picture = reader.read();
    if (picture.isNull()) Refuse();
    return picture;
}

QImage ReadPng(QByteArrayView bytes) {
    const std::optional<QByteArray> png = PngForDecoder(bytes);
    if (!png) Refuse();
    return Read(*png, "png");
}

// An icon file holds a directory of pictures, of which the decoder reads the first. That one may
// be a whole PNG file, which then goes through the same checks as any other PNG.
QImage ReadIcon(const QByteArray& bytes) {
    {
        QBuffer buffer;
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        QImageReader probe(&buffer, "ico");
        probe.setAutoDetectImageFormat(false);
        if (!probe.canRead()) Refuse();
    }
    constexpr qint64 kHeader = 6, kEntry = 16;
    if (bytes.size() < kHeader + kEntry) Refuse();
    const char* entry = bytes.constData() + kHeader;
    const qint64 length = qFromLittleEndian<quint32>(entry + 8);
    const qint64 offset = qFromLittleEndian<quint32>(entry + 12);
    const QByteArrayView rest = offset < bytes.size() ? QByteArrayView(bytes).sliced(offset) : QByteArrayView();
    if (rest.startsWith(kPngSignature)) return ReadPng(rest.first(std::min(length, rest.size())));
    return Read(bytes, "ico");
}

}  // namespace

QImage DecodePicture(const QByteArray& bytes) {
    switch (Recognise(bytes)) {
    case PictureFormat::Png: return ReadPng(bytes);
    case PictureFormat::Gif: return Read(bytes, "gif");
    case PictureFormat::Jpeg: return Read(bytes, "jpeg");
    case PictureFormat::Bmp: return Read(bytes, "bmp");
    case PictureFormat::Tiff: return Read(bytes, "tiff");
    case PictureFormat::Ico: return ReadIcon(bytes);
    case PictureFormat::Unknown: break;
    }
    Refuse();
}
