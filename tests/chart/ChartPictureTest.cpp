// SPDX-License-Identifier: GPL-3.0-or-later
// Pictures of the chart: each format valid and of the size asked for, the chart's look in them,
// and a refused write that leaves no file behind and an existing one as it was.

#include "chart/ChartPicture.h"
#include "chart/SpectrumPlot.h"
#include "records/Failure.h"
#include "support/ChildProcess.h"
#include "support/FileSizeLimit.h"
#include "support/SmallDisk.h"
#include "support/TempFiles.h"

#include <QImage>
#include <QRegularExpression>
#include <QSvgRenderer>

#include <gtest/gtest.h>

namespace {

// A line spectrum of many sticks: its SVG is far beyond 16 KiB.
std::vector<PlotPoint> ManySticks(int count) {
    std::vector<PlotPoint> points;
    for (int i = 0; i < count; ++i) {
        const double x = 9 + i * 0.01;
        const double y = 1 + std::sin(i * 0.1);
        points.insert(points.end(), {{x, 0}, {x, y}, {x, 0}});
    }
    return points;
}

// The size a file says it has: PNG pixels, SVG width and height in CSS pixels, PDF page points.
QSize DeclaredSize(const QByteArray& bytes, PictureFormat format) {
    switch (format) {
    case PictureFormat::Png: return QImage::fromData(bytes, "png").size();
    case PictureFormat::Svg: {
        const QRegularExpressionMatch match =
            QRegularExpression(QStringLiteral("<svg width=\"([0-9.]+)mm\" height=\"([0-9.]+)mm\"")).match(QString::fromUtf8(bytes));
        if (!match.hasMatch()) return QSize();
        const auto pixels = [](const QString& mm) { return qRound(mm.toDouble() / 25.4 * 96); };
        return QSize(pixels(match.captured(1)), pixels(match.captured(2)));
    }
    case PictureFormat::Pdf: {
        const QRegularExpressionMatch match =
            QRegularExpression(QStringLiteral("/MediaBox \\[0 0 ([0-9.]+) ([0-9.]+)\\]")).match(QString::fromLatin1(bytes));
        if (!match.hasMatch()) return QSize();
        return QSize(qRound(match.captured(1).toDouble()), qRound(match.captured(2).toDouble()));
    }
    }
    return QSize();
}

class ChartPicture : public TempFilesTest {
protected:
    ChartPicture() {
        plot.resize(666, 201);
        plot.SetPoints({{10, 1}, {11, 5}, {12, 2}});
    }
    SpectrumPlot plot;
};

TEST_F(ChartPicture, EachFormatIsValidAndOfTheChosenSize) {
    const struct {
        const char* name;
        PictureFormat format;
        QSize size;
    } cases[] = {
        {"chart.png", PictureFormat::Png, kDefaultPictureSize}, {"CHART.PNG", PictureFormat::Png, QSize(300, 200)},
        {"chart.svg", PictureFormat::Svg, kDefaultPictureSize}, {"chart.Svg", PictureFormat::Svg, QSize(640, 480)},
        {"chart.pdf", PictureFormat::Pdf, kDefaultPictureSize}, {"chart.pdf", PictureFormat::Pdf, QSize(500, 1000)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << " " << c.size.width() << "x" << c.size.height());
        ASSERT_EQ(PictureFormatOf(Path(c.name)), c.format);
        SaveChartPicture(plot, Path(c.name), c.format, c.size);
        const QByteArray bytes = Read(Path(c.name));
        EXPECT_EQ(DeclaredSize(bytes, c.format), c.size);
        switch (c.format) {
        case PictureFormat::Png: EXPECT_TRUE(bytes.startsWith("\x89PNG\r\n\x1A\n")); break;
        case PictureFormat::Svg: {
            QSvgRenderer svg(bytes);
            EXPECT_TRUE(svg.isValid());
            EXPECT_EQ(svg.viewBox(), QRect(QPoint(0, 0), c.size));
            EXPECT_TRUE(bytes.contains("hv / eV"));
            EXPECT_TRUE(bytes.contains("Intensity / arb. unit"));
            break;
        }
        case PictureFormat::Pdf:
            EXPECT_TRUE(bytes.startsWith("%PDF-"));
            EXPECT_TRUE(bytes.trimmed().endsWith("%%EOF"));
            EXPECT_EQ(bytes.count("/Type /Page\n") + bytes.count("/Type /Page "), 1) << "one page";
            break;
        }
    }
    EXPECT_FALSE(PictureFormatOf(Path("chart.gif")));
    EXPECT_FALSE(PictureFormatOf(Path("png")));
}

TEST_F(ChartPicture, APictureShowsTheChartsLookAndRangesAtItsOwnSize) {
    const QImage image = ChartImage(plot, QSize(600, 300));
    ASSERT_EQ(image.size(), QSize(600, 300));
    const QRect area = plot.axisRect()->rect();  // laid out for the picture by now
    const QColor top = image.pixelColor(area.center().x(), area.top() + 2);
    const QColor bottom = image.pixelColor(area.center().x(), area.bottom() - 2);
    EXPECT_GT(top.green(), 240) << "yellow at the top";
    EXPECT_LT(bottom.green(), 20) << "red at the bottom";
    EXPECT_EQ(bottom.red(), 255);
    // The line in its colour, at the place of the middle point.
    const QPoint peak(qRound(plot.xAxis->coordToPixel(11)), qRound(plot.yAxis->coordToPixel(5)));
    bool lineNearPeak = false;
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy)
            lineNearPeak = lineNearPeak || image.pixelColor(peak + QPoint(dx, dy)) == QColor(0x44, 0x66, 0xA3);
    EXPECT_TRUE(lineNearPeak);
    // The widget's own ranges are those of the data still, the energies with 2 % of room.
    EXPECT_NEAR(plot.xAxis->range().lower, 9.96, 1e-12);
    EXPECT_NEAR(plot.xAxis->range().upper, 12.04, 1e-12);
}

// The pictures of the refused-write tests, on both sides of 16 KiB: a small one stays in a
// buffered writer until the very end, so its failure would show only when the file is completed.
struct PictureCase {
    const char* what;
    bool large;
    PictureFormat format;
    QSize size;
    rlim_t limit;  // a file-size limit below its size
};
const PictureCase kPictureCases[] = {
    {"small PNG", false, PictureFormat::Png, QSize(100, 100), 512},
    {"small PDF", false, PictureFormat::Pdf, QSize(300, 200), 1024},
    {"large SVG", true, PictureFormat::Svg, kDefaultPictureSize, 16 * 1024},
    {"large PDF", true, PictureFormat::Pdf, kDefaultPictureSize, 8 * 1024},
    {"large PNG", true, PictureFormat::Png, kDefaultPictureSize, 16 * 1024},
};

class RefusedPicture : public ChartPicture {
protected:
    RefusedPicture() {
        large.resize(666, 201);
        large.SetPoints(ManySticks(1500));
    }
    SpectrumPlot& PlotOf(const PictureCase& c) { return c.large ? large : plot; }

    // Saves the picture expecting a refusal whose reason contains `reason`; the folder then holds
    // `left` and nothing else (no temporary file).
    void ExpectRefused(const PictureCase& c, const QString& file, const QString& reason, const QStringList& left) {
        std::optional<QString> failure;
        try {
            SaveChartPicture(PlotOf(c), file, c.format, c.size);
        } catch (const Failure& f) {
            failure = f.Message();
        }
        ASSERT_TRUE(failure) << "the write seemed to succeed: " << QFileInfo(file).size() << " bytes";
        EXPECT_TRUE(failure->startsWith(QStringLiteral("Cannot create file \"%1\". ").arg(QDir::toNativeSeparators(file))))
            << failure->toStdString();
        EXPECT_TRUE(failure->contains(reason, Qt::CaseInsensitive)) << failure->toStdString();
        QStringList files = QDir(QFileInfo(file).path()).entryList(QDir::Files | QDir::Hidden);
        files.removeAll(QString::fromLatin1(SmallDisk::kFiller));
        EXPECT_EQ(files, left) << "no temporary file is left";
    }

    SpectrumPlot large;
};

TEST_F(RefusedPicture, TheCasesStandOnBothSidesOfSixteenKilobytes) {
    for (const PictureCase& c : kPictureCases) {
        SCOPED_TRACE(c.what);
        const QString file = Path(QStringLiteral("chart.") + PictureExtension(c.format));
        SaveChartPicture(PlotOf(c), file, c.format, c.size);
        const qint64 size = QFileInfo(file).size();
        EXPECT_GT(size, qint64(c.limit));
        EXPECT_EQ(size > 16 * 1024, c.large) << size << " bytes";
    }
}

// A file-size limit stops root too, and holds for the whole process: the child takes it.
TEST_F(RefusedPicture, BeyondAFileSizeLimitNoFileIsLeftAndAnOldOneStaysAsItWas) {
    const QByteArray old = "an older picture";
    RUN_IN_CHILD([&] {
        for (const PictureCase& c : kPictureCases) {
            for (const bool existing : {false, true}) {
                SCOPED_TRACE(testing::Message() << c.what << (existing ? ", over an existing file" : ", new file"));
                const QString file = Path(QStringLiteral("chart.") + PictureExtension(c.format));
                QFile::remove(file);
                if (existing) Write(QFileInfo(file).fileName(), old);
                {
                    FileSizeLimit limit(c.limit);
                    ExpectRefused(c, file, QStringLiteral("too large"),
                                  existing ? QStringList{QFileInfo(file).fileName()} : QStringList{});
                }
                if (existing) {
                    EXPECT_EQ(Read(file), old);
                }
                QFile::remove(file);
            }
        }
    });
}

// A real full disk: a small tmpfs of the child's own, with no room left, or with a page left
// for the large pictures.
TEST_F(RefusedPicture, OnAFullDiskNoFileIsLeft) {
    const QString folder = Path(QStringLiteral("disk"));
    ASSERT_TRUE(QDir().mkpath(folder));
    RUN_IN_CHILD([&] {
        SmallDisk disk(folder.toStdString(), 256 * 1024);
        for (const long free : {0L, 4096L}) {
            disk.LeaveFree(free);
            for (const PictureCase& c : kPictureCases) {
                if (free > 0 && !c.large) continue;  // it would fit
                SCOPED_TRACE(testing::Message() << c.what << ", " << free << " bytes free");
                ExpectRefused(c, QDir(folder).filePath(QStringLiteral("chart.") + PictureExtension(c.format)),
                              QStringLiteral("No space left on device"), {});
            }
        }
    });
}

TEST_F(ChartPicture, AFolderThatIsNoFolderIsReportedWithTheFileName) {
    Write(QStringLiteral("notes.txt"), "text");
    const QString file = Path(QStringLiteral("notes.txt/chart.png"));
    try {
        SaveChartPicture(plot, file, PictureFormat::Png, kDefaultPictureSize);
        FAIL() << "the write seemed to succeed";
    } catch (const Failure& failure) {
        EXPECT_TRUE(failure.Message().startsWith(QStringLiteral("Cannot create file \"%1\". ").arg(QDir::toNativeSeparators(file))))
            << failure.Message().toStdString();
    }
}

TEST(PictureSize, SidesFromOneHundredToEightThousandPixels) {
    EXPECT_TRUE(IsPictureSize(kDefaultPictureSize));
    EXPECT_TRUE(IsPictureSize(QSize(100, 8000)));
    EXPECT_FALSE(IsPictureSize(QSize(99, 600)));
    EXPECT_FALSE(IsPictureSize(QSize(1200, 8001)));
    EXPECT_FALSE(IsPictureSize(QSize()));
}

}  // namespace
