// SPDX-License-Identifier: GPL-3.0-or-later
#include "records/Failure.h"
#include "records/StructureImage.h"
#include "support/TestSupport.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QtEndian>

#include <gtest/gtest.h>

#include <sys/resource.h>

namespace {

QByteArray ReadFile(const QString& path) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

QByteArray Bytes(int n) {
    QByteArray bytes(n, 0);
    for (int i = 0; i < n; ++i) bytes[i] = char(i * 7 + 3);
    return bytes;
}

TEST(StructureImage, LineBreaksAfterEvery76thCharacter) {
    const QString text171 = EncodeImageText(Bytes(171));
    const QStringList lines171 = text171.split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines171.size(), 4);  // three full lines, each with its break
    for (int i = 0; i < 3; ++i) EXPECT_EQ(lines171[i].size(), 76);
    EXPECT_EQ(lines171[3], QString());
    EXPECT_TRUE(text171.endsWith(QStringLiteral("\r\n")));

    const QString text172 = EncodeImageText(Bytes(172));
    EXPECT_TRUE(text172.startsWith(text171));
    const QString last = text172.mid(text171.size());
    EXPECT_EQ(last.size(), 4);
    EXPECT_TRUE(last.endsWith(QStringLiteral("==")));

    EXPECT_EQ(EncodeImageText({}), QString());
    EXPECT_FALSE(text171.contains(QLatin1Char(' ')));
}

TEST(StructureImage, ReadingSkipsEverythingOutsideTheAlphabet) {
    const QByteArray bytes = Bytes(200);
    const QString canonical = EncodeImageText(bytes);
    QString flat = canonical;
    flat.remove(QStringLiteral("\r\n"));
    QString lf = canonical;
    lf.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QString spaced;
    for (QChar c : flat) spaced += c + QStringLiteral(" ");
    QString noPad = flat;
    noPad.remove(QLatin1Char('='));
    for (const QString& text : {canonical, flat, lf, spaced, noPad, QStringLiteral("\u00e9") + flat + QStringLiteral("*!")}) {
        EXPECT_EQ(DecodeImageText(text), bytes);
    }
    EXPECT_EQ(DecodeImageText(QStringLiteral("\r\n==  ")), QByteArray());
    EXPECT_EQ(DecodeImageText(QStringLiteral("QQ")), QByteArray("A"));  // leftover bits dropped
}

TEST(StructureImage, OtherFormatsDecodeAndAreStoredAsPng) {
    for (const char* name : {"hopper.jpg", "hopper.gif", "hopper.bmp", "hopper.tif", "hopper.ico"}) {
        const QByteArray file = ReadFile(TestData(QStringLiteral("images/") + QLatin1String(name)));
        QImage picture;
        ShowImageText(EncodeImageText(file), picture);
        ASSERT_FALSE(IsEmptyPicture(picture)) << name;
        const QString stored = ImageToText(picture);
        const QByteArray png = DecodeImageText(stored);
        EXPECT_TRUE(png.startsWith("\x89PNG\r\n\x1a\n")) << name;
        QImage again;
        ShowImageText(stored, again);
        EXPECT_EQ(again.size(), picture.size()) << name;
        EXPECT_EQ(again.convertToFormat(QImage::Format_ARGB32), picture.convertToFormat(QImage::Format_ARGB32)) << name;
    }
}

TEST(StructureImage, UndecodableBytesFailAndKeepThePicture) {
    QImage picture(3, 2, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    const QImage before = picture;
    QByteArray corrupt = ReadFile(TestData(QStringLiteral("images/hopper.gif")));
    corrupt.truncate(10);
    for (const QByteArray& bytes : {QByteArray("<html>Not found</html>"), corrupt}) {
        try {
            ShowImageText(EncodeImageText(bytes), picture);
            FAIL() << "no failure";
        } catch (const Failure& failure) {
            EXPECT_EQ(failure.Message(), QStringLiteral("Loading bitmap failed."));
        }
        EXPECT_EQ(picture, before);
    }
}

// A 716-byte PNG whose second text chunk claims 1.8 GB (found by fuzzing) once made the decoder
// reserve all of it. It fails like any corrupt picture, without the memory.
TEST(StructureImage, ChunkClaimingMoreThanThereIsFailsWithoutReservingIt) {
    const QByteArray png = ReadFile(QStringLiteral(SPECEDIT_FUZZ_REGRESSIONS "/structure_image/png-itxt-claims-1.8gb.png"));
    ASSERT_EQ(png.size(), 716);
    rusage before{};
    getrusage(RUSAGE_SELF, &before);
    QImage picture(3, 2, QImage::Format_ARGB32);
    try {
        ShowImageText(EncodeImageText(png), picture);
        FAIL() << "no failure";
    } catch (const Failure& failure) {
        EXPECT_EQ(failure.Message(), QStringLiteral("Loading bitmap failed."));
    }
    rusage after{};
    getrusage(RUSAGE_SELF, &after);
    EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 200 * 1024) << "peak memory grew by KB";
    // The same chunk lengths that do fit still decode, and so does data after IEND.
    QByteArray good = ReadFile(TestData(QStringLiteral("pngsuite/basn0g01.png")));
    good += QByteArray("\xFF\xFF\xFF\xFFjunk", 8);
    EXPECT_EQ(DecodePicture(good).size(), QSize(32, 32));
}

// Bytes in a format that Qt's readers know but a structure picture never comes in, made by Qt's
// own writers where there is one, so that each is known to decode without the refusal.
QByteArray Written(const QImage& picture, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    EXPECT_TRUE(writer.write(picture)) << format << ": " << writer.errorString().toStdString();
    return bytes;
}

QByteArray Regression(const char* name) {
    return ReadFile(QStringLiteral(SPECEDIT_FUZZ_REGRESSIONS "/structure_image/") + QLatin1String(name));
}

// An icon file whose one entry holds `image`.
QByteArray Icon(const QByteArray& image, quint16 type = 1) {
    QByteArray icon(22, 0);
    qToLittleEndian<quint16>(type, icon.data() + 2);
    qToLittleEndian<quint16>(1, icon.data() + 4);
    icon[6] = 32;                                      // width
    icon[7] = 32;                                      // height
    qToLittleEndian<quint16>(1, icon.data() + 10);     // planes
    qToLittleEndian<quint16>(32, icon.data() + 12);    // bits per pixel
    qToLittleEndian<quint32>(quint32(image.size()), icon.data() + 14);
    qToLittleEndian<quint32>(22, icon.data() + 18);    // offset
    return icon + image;
}

QImage DecodedByQt(const QByteArray& bytes) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    return reader.read();
}

QString FailureOf(const QByteArray& bytes) {
    try {
        DecodePicture(bytes);
    } catch (const Failure& failure) {
        return failure.Message();
    }
    return QStringLiteral("(decoded)");
}

TEST(StructureImage, OnlyTheSixFormatsDecode) {
    QImage picture(24, 16, QImage::Format_ARGB32);
    picture.fill(QColor(200, 40, 40, 255));
    const QByteArray png = ReadFile(TestData(QStringLiteral("pngsuite/basn6a08.png")));
    const QByteArray svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"16\">"
                           "<rect width=\"24\" height=\"16\" fill=\"red\"/></svg>";
    struct Case {
        const char* what;
        QByteArray bytes;
    };
    const Case others[] = {
        {"webp", Written(picture, "webp")},
        {"icns", Written(picture.scaled(32, 32), "icns")},
        {"ppm", Written(picture, "ppm")},
        {"xpm", Written(picture, "xpm")},
        {"svg", svg},
        {"cur", Icon(png, 2)},
    };
    for (const Case& c : others) {
        SCOPED_TRACE(c.what);
        // Where Qt has a reader for the format, the sample must be a picture to it, so that the
        // refusal is ours. (The SVG reader comes with Qt's SVG module, which the program does
        // not need.)
        if (QImageReader::supportedImageFormats().contains(c.what)) {
            EXPECT_FALSE(DecodedByQt(c.bytes).isNull()) << "the sample itself must be a picture";
        }
        EXPECT_EQ(FailureOf(c.bytes), QStringLiteral("Loading bitmap failed."));
    }
    // The six, whatever their content says first; an icon may hold a PNG, read like any PNG.
    const Case six[] = {
        {"PNG", png},
        {"GIF", ReadFile(TestData(QStringLiteral("images/hopper.gif")))},
        {"JPEG", ReadFile(TestData(QStringLiteral("images/hopper.jpg")))},
        {"BMP", ReadFile(TestData(QStringLiteral("images/hopper.bmp")))},
        {"TIFF", ReadFile(TestData(QStringLiteral("images/hopper.tif")))},
        {"ICO", ReadFile(TestData(QStringLiteral("images/hopper.ico")))},
        {"ICO holding a PNG", Icon(png)},
    };
    for (const Case& c : six) {
        SCOPED_TRACE(c.what);
        const QImage expected = DecodedByQt(c.bytes);
        ASSERT_FALSE(expected.isNull());
        EXPECT_EQ(DecodePicture(c.bytes).convertToFormat(QImage::Format_ARGB32),
                  expected.convertToFormat(QImage::Format_ARGB32));
    }
}

// A PNG whose text chunk claims 1.8 GB once cost 1.8 GB and seconds per decode, also inside an
// icon or an Apple icon file of a few hundred bytes. All three are refused.
TEST(StructureImage, HostileContainersAreRefused) {
    for (const char* name : {"png-itxt-claims-1.8gb.png", "ico-png-itxt-claims-1.8gb.ico",
                             "icns-png-itxt-claims-1.8gb.icns"}) {
        SCOPED_TRACE(name);
        const QByteArray bytes = Regression(name);
        ASSERT_LT(bytes.size(), 1024);
        EXPECT_EQ(FailureOf(bytes), QStringLiteral("Loading bitmap failed."));
    }
    // The icon's PNG is checked where the icon says it lies, however long the entry claims to be.
    QByteArray icon = Regression("ico-png-itxt-claims-1.8gb.ico");
    qToLittleEndian<quint32>(0xFFFFFFFF, icon.data() + 14);
    EXPECT_EQ(FailureOf(icon), QStringLiteral("Loading bitmap failed."));
}

// Text and other metadata never reach the decoder; the pixels of every picture of the PNG suite
// are what Qt's reader makes of the whole file.
TEST(StructureImage, PngMetadataStaysOutOfThePicture) {
    const QStringList names = QDir(TestData(QStringLiteral("pngsuite"))).entryList({QStringLiteral("*.png")}, QDir::Files);
    ASSERT_GT(names.size(), 150);
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        const QByteArray bytes = ReadFile(TestData(QStringLiteral("pngsuite/") + name));
        const QImage expected = DecodedByQt(bytes);
        if (expected.isNull()) {
            EXPECT_EQ(FailureOf(bytes), QStringLiteral("Loading bitmap failed."));
            continue;
        }
        const QImage picture = DecodePicture(bytes);
        EXPECT_TRUE(picture.textKeys().isEmpty());
        // Qt leaves some fully transparent pixels of 16-bit pictures with a transparent colour
        // undefined (tbbn2c16, tbgn2c16): only what Qt decodes the same twice is compared.
        const QImage argb = expected.convertToFormat(QImage::Format_ARGB32);
        if (argb != DecodedByQt(bytes).convertToFormat(QImage::Format_ARGB32)) {
            EXPECT_EQ(picture.size(), expected.size());
            continue;
        }
        EXPECT_EQ(picture.convertToFormat(QImage::Format_ARGB32), argb);
    }
    // The suite's text pictures do carry text; the reader would have taken it, also from an icon.
    for (const char* name : {"ct1n0g04.png", "ctzn0g04.png", "cten0g04.png"}) {
        const QByteArray png = ReadFile(TestData(QStringLiteral("pngsuite/") + QLatin1String(name)));
        EXPECT_FALSE(DecodedByQt(png).textKeys().isEmpty()) << name;
        EXPECT_FALSE(DecodedByQt(Icon(png)).textKeys().isEmpty()) << name;
        EXPECT_TRUE(DecodePicture(Icon(png)).textKeys().isEmpty()) << name;
    }
}

// Pixels keep Qt's own allocation limit and nothing less: a photo from a camera still loads.
TEST(StructureImage, LargePhotoStillLoads) {
    QImage photo(4000, 3000, QImage::Format_RGB32);
    photo.fill(QColor(90, 120, 150));
    EXPECT_EQ(DecodePicture(Written(photo, "jpeg")).size(), QSize(4000, 3000));
}

TEST(StructureImage, EmptyTextAndNoBytes) {
    QImage picture(3, 2, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    EXPECT_EQ(ImageToText(QImage()), QString());

    // A text of no Base64 characters keeps the size but makes every pixel transparent.
    ShowImageText(QStringLiteral("\r\n"), picture);
    ASSERT_EQ(picture.size(), QSize(3, 2));
    EXPECT_EQ(picture.pixel(1, 1), qRgba(0, 0, 0, 0));
    EXPECT_FALSE(ImageToText(picture).isEmpty());

    QImage empty;
    ShowImageText(QStringLiteral("=="), empty);
    EXPECT_TRUE(IsEmptyPicture(empty));

    ShowImageText(QString(), picture);
    EXPECT_TRUE(IsEmptyPicture(picture));
}

}  // namespace
