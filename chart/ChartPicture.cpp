// SPDX-License-Identifier: GPL-3.0-or-later
#include "ChartPicture.h"

#include "records/Failure.h"
#include "records/FileWriting.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImageWriter>
#include <QPdfWriter>
#include <QSvgGenerator>
#include <qcustomplot.h>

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

}  // namespace

void SaveChartPicture(QCustomPlot& plot, const QString& fileName, PictureFormat format, QSize size) {
    QByteArray bytes;
    const bool drawn = PictureBytes(plot, format, size, bytes);
    plot.replot(QCustomPlot::rpQueuedReplot);
    if (!drawn) {
        throw Failure(QStringLiteral("Cannot create file \"%1\". The picture could not be drawn")
                          .arg(QDir::toNativeSeparators(QFileInfo(fileName).absoluteFilePath())));
    }
    WriteFileWhole(fileName, [&](QIODevice& file) { return WriteAll(file, bytes); });
}
