// SPDX-License-Identifier: GPL-3.0-or-later
#include "Commands.h"
#include "DocumentFiles.h"
#include "SpectrumChoice.h"

#include "chart/ChartPicture.h"
#include "chart/SpectrumPlot.h"
#include "records/SpectrumText.h"

#include <QApplication>
#include <QRegularExpression>

namespace {

class PlotCommand : public Command {
public:
    QString Name() const override { return QStringLiteral("plot"); }
    QString Summary() const override { return QStringLiteral("Draws a spectrum's chart as a picture."); }

protected:
    void Describe(QCommandLineParser& parser) override {
        parser.setApplicationDescription(QStringLiteral(
            "Draws the chart of one spectrum of a species, spectrum or database file as the\n"
            "editor's window draws it, into a PNG picture, an SVG drawing or a one-page PDF, by\n"
            "OUT's extension. No display is needed. OUT is replaced only once it is complete."));
        choice_.AddOptions(parser);
        parser.addOption(output_);
        parser.addOption(size_);
        parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("The species, spectrum or database file."));
    }
    int MinimumArguments() const override { return 1; }
    int MaximumArguments() const override { return 1; }

    int Execute(const QCommandLineParser& parser, CommandOutput& output) override {
        int status = kSuccess;
        if (!choice_.Read(parser, *this, output, status)) return status;
        const QString out = parser.value(output_);
        if (out.isEmpty()) return UsageError(QStringLiteral("the picture to write is missing (-o OUT)"), output);
        const std::optional<PictureFormat> format = PictureFormatOf(out);
        if (!format) return UsageError(QStringLiteral("'%1' does not end in .png, .svg or .pdf").arg(out), output);
        const QRegularExpressionMatch size =
            QRegularExpression(QStringLiteral("^(\\d{1,5})[xX](\\d{1,5})$")).match(parser.value(size_));
        const QSize pictureSize = size.hasMatch() ? QSize(size.captured(1).toInt(), size.captured(2).toInt()) : QSize();
        if (!IsPictureSize(pictureSize)) {
            return UsageError(QStringLiteral("--size must be WIDTHxHEIGHT, each from %1 to %2 pixels, not '%3'")
                                  .arg(kMinPictureSide)
                                  .arg(kMaxPictureSide)
                                  .arg(parser.value(size_)),
                              output);
        }
        if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
            output.err << "specdb plot: charts are drawn by Qt's widgets, which were not started\n";
            return kUnreadable;
        }

        const QString fileName = parser.positionalArguments().constFirst();
        TSpectrum spectrum;
        try {
            spectrum = choice_.Pick(LoadFile(fileName));
        } catch (const FileProblem& problem) {
            output.err << fileName << ": " << problem.message << "\n";
            return problem.status;
        }
        QApplication::setFont(ChartFont());
        SpectrumPlot plot;
        plot.resize(pictureSize);
        plot.SetPoints(PlotPointsOf(spectrum));
        try {
            SaveChartPicture(plot, out, *format, pictureSize);
        } catch (const Failure& failure) {
            return ReportWriteFailure(output, out, failure);
        }
        return kSuccess;
    }

private:
    SpectrumChoice choice_;
    QCommandLineOption output_{{QStringLiteral("o"), QStringLiteral("output")},
                               QStringLiteral("The picture to write: OUT.png, OUT.svg or OUT.pdf."),
                               QStringLiteral("OUT")};
    QCommandLineOption size_{QStringLiteral("size"), QStringLiteral("The picture's size in pixels (default 1200x600)."),
                             QStringLiteral("WxH"), QStringLiteral("1200x600")};
};

}  // namespace

std::unique_ptr<Command> MakePlotCommand() { return std::make_unique<PlotCommand>(); }
