// SPDX-License-Identifier: GPL-3.0-or-later
#include "ChartPicture.h"

#include "records/Failure.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImageWriter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QSvgGenerator>
#include <qcustomplot.h>

#include <cerrno>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

std::optional<PictureFormat> PictureFormatOf(const QString& fileName) {
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (suffix == u"png") return PictureFormat::Png;
    if (suffix == u"svg") return PictureFormat::Svg;
    if (suffix == u"pdf") return PictureFormat::Pdf;
    return std::nullopt;
}

QString PictureExtension(PictureFormat format) {
    switch (format) {
    case PictureFormat::Png: return QStringLiteral("png");
    case PictureFormat::Svg: return QStringLiteral("svg");
    case PictureFormat::Pdf: break;
    }
    return QStringLiteral("pdf");
}

bool IsPictureSize(QSize size) {
    return size.width() >= kMinPictureSide && size.width() <= kMaxPictureSide && size.height() >= kMinPictureSide &&
           size.height() <= kMaxPictureSide;
}

QImage ChartImage(QCustomPlot& plot, QSize size) {
    QImage image = plot.toPixmap(size.width(), size.height()).toImage();
    // The chart's own layout was made for the picture; the widget lays itself out again.
    plot.replot(QCustomPlot::rpQueuedReplot);
    return image;
}

namespace {

// Draws the chart as vectors: lines and text stay lines and text at any zoom.
bool DrawVectors(QCustomPlot& plot, QPaintDevice& device, QSize size) {
    QCPPainter painter;
    if (!painter.begin(&device)) return false;
    painter.setMode(QCPPainter::pmVectorized);
    painter.setMode(QCPPainter::pmNoCaching);
    plot.toPainter(&painter, size.width(), size.height());
    return painter.end();
}

// The picture's bytes, made in memory: the file then gets them in writes whose every byte is
// accounted for (see SaveChartPicture).
bool PictureBytes(QCustomPlot& plot, PictureFormat format, QSize size, QByteArray& bytes) {
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    switch (format) {
    case PictureFormat::Png: {
        QImageWriter writer(&buffer, "png");
        return writer.write(ChartImage(plot, size));
    }
    case PictureFormat::Svg: {
        QSvgGenerator svg;
        svg.setOutputDevice(&buffer);
        svg.setSize(size);
        // At 96 dots per inch the size in millimetres is the size in CSS pixels.
        svg.setResolution(96);
        svg.setViewBox(QRect(QPoint(0, 0), size));
        svg.setTitle(QStringLiteral("Spectrum"));
        return DrawVectors(plot, svg, size);
    }
    case PictureFormat::Pdf: {
        QPdfWriter pdf(&buffer);
        // One point of the page for each pixel asked for, without margins.
        pdf.setResolution(72);
        pdf.setPageSize(QPageSize(QSizeF(size), QPageSize::Point, QString(), QPageSize::ExactMatch));
        pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
        pdf.setTitle(QStringLiteral("Spectrum"));
        pdf.setCreator(QStringLiteral("specedit"));
        return DrawVectors(plot, pdf, size);
    }
    }
    return false;
}

// Writes until every byte is in or the file refuses one. A write that takes only part of the
// bytes (the disk fills up, the size limit is reached) is no error to the file; the next one is,
// and brings the system's reason with it.
bool WriteAll(QSaveFile& file, const QByteArray& bytes) {
    qint64 written = 0;
    while (written < bytes.size()) {
        const qint64 n = file.write(bytes.constData() + written, bytes.size() - written);
        if (n <= 0) return false;
        written += n;
    }
    return true;
}

// The system's error when asked to put the file's bytes on the disk, or 0; a file system that
// cannot sync at all is no failure.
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

}  // namespace

void SaveChartPicture(QCustomPlot& plot, const QString& fileName, PictureFormat format, QSize size) {
    QByteArray bytes;
    const bool drawn = PictureBytes(plot, format, size, bytes);
    plot.replot(QCustomPlot::rpQueuedReplot);
    QSaveFile file(fileName);
    auto fail = [&](const QString& reason) {
        file.cancelWriting();
        throw Failure(QStringLiteral("Cannot create file \"%1\". %2")
                          .arg(QDir::toNativeSeparators(QFileInfo(fileName).absoluteFilePath()), reason));
    };
    if (!drawn) fail(QStringLiteral("The picture could not be drawn"));
    // Unbuffered: bytes left in a buffer are written when the file is completed, and a failure to
    // write them then is not one that commit() reports; a small picture on a full disk would be
    // renamed into place cut short.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) fail(file.errorString());
    if (!WriteAll(file, bytes) || file.error() != QFileDevice::NoError) fail(file.errorString());
    // Some file systems tell of a full disk or an I/O error only when asked to keep the bytes.
    if (const int error = SyncError(file.handle())) fail(qt_error_string(error));
    if (!file.commit()) fail(file.errorString());
}
