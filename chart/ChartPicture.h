// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QSize>
#include <QString>

#include <optional>

class QCustomPlot;

// Pictures of a chart at a size of their own, showing the ranges the chart shows.

enum class PictureFormat { Png, Svg, Pdf };

// The format a file name asks for by its extension (any letter case), or none.
std::optional<PictureFormat> PictureFormatOf(const QString& fileName);
// "png", "svg", "pdf".
QString PictureExtension(PictureFormat format);

inline constexpr QSize kDefaultPictureSize(1200, 600);
// Sides below this leave no room for the axes; above it a picture costs hundreds of megabytes.
inline constexpr int kMinPictureSide = 100;
inline constexpr int kMaxPictureSide = 8000;
bool IsPictureSize(QSize size);

// The chart drawn on a white picture of the given size.
QImage ChartImage(QCustomPlot& plot, QSize size);

// Writes the chart as a picture file: a PNG, an SVG drawing or a one-page PDF whose page is the
// size in points. The file is replaced only once the picture is complete; throws Failure
// ("Cannot create file ...") when it cannot be written.
void SaveChartPicture(QCustomPlot& plot, const QString& fileName, PictureFormat format, QSize size);
