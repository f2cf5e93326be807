// SPDX-License-Identifier: GPL-3.0-or-later
// The import dialog offscreen: what it detects and shows, how the choices change the points,
// and files it cannot take.

#include "chart/SpectrumPlot.h"
#include "ui/ImportDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Semicolon-separated columns with comma decimals, and a comment line and a header line before
// three points.
const QByteArray kTpes = "# TPES scan\nEnergy / eV;Intensity\n9,20;0,10\n9,30;0,50\n9,40;1,00\n";

// Four columns named in a '!' line above the data: the energy, then three intensity columns.
const QByteArray kSimulation =
    "! FC simulation\n"
    "!    E(eV)      stick       I_conv      I_norm\n"
    "    9.100     0.0000      0.0012      0.0100\n"
    "    9.110     0.1200      0.0150      0.1250\n"
    "    9.120     0.0000      0.0300      0.2500\n";

// Wraps an ImportDialog on a fixed file name, which its title shows, and shows the dialog. Child
// fails the test and returns null when a named widget is missing.
struct Dialog {
    explicit Dialog(const QByteArray& bytes, bool lineSpectrum = false)
        : dialog(QStringLiteral("/data/tpes.csv"), bytes, lineSpectrum) {
        dialog.show();
    }
    template <class T>
    T* Child(const char* name) {
        T* child = dialog.findChild<T*>(QString::fromLatin1(name));
        EXPECT_TRUE(child) << name;
        return child;
    }
    QPushButton* Ok() { return dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok); }
    std::vector<std::pair<double, double>> Preview() {
        std::vector<std::pair<double, double>> points;
        // Copies the preview plot's points into pairs for direct comparison.
        for (const PlotPoint& p : Child<SpectrumPlot>("Preview")->Points()) points.emplace_back(p.x, p.y);
        return points;
    }

    ImportDialog dialog;
};

TEST(ImportDialog, ShowsWhatItDetectedInAGermanFileAndItsThreePoints) {
    Dialog d(kTpes);
    EXPECT_EQ(d.dialog.windowTitle(), "Import points from tpes.csv");
    EXPECT_EQ(d.Child<QComboBox>("Separator")->currentText(), "Semicolon ( ; )");
    EXPECT_EQ(d.Child<QComboBox>("DecimalMark")->currentText(), "Comma ( , )");
    // Two header lines: the '#' comment and the column names.
    EXPECT_EQ(d.Child<QSpinBox>("HeaderLines")->value(), 2);
    EXPECT_EQ(d.Child<QComboBox>("EnergyColumn")->currentText(), "1: Energy / eV");
    EXPECT_EQ(d.Child<QComboBox>("IntensityColumn")->currentText(), "2: Intensity");
    // "9,20;0,10" becomes (9.2, 0.1): the semicolon splits the columns and the comma is the
    // decimal mark.
    EXPECT_EQ(d.Preview(), (std::vector<std::pair<double, double>>{{9.2, 0.1}, {9.3, 0.5}, {9.4, 1}}));
    EXPECT_EQ(d.Child<QLabel>("Summary")->text(),
              "3 points, the first (9.2, 0.1), the last (9.4, 1). Skipped: 2 header lines.");
    EXPECT_TRUE(d.Child<QLabel>("Problem")->isHidden());
    EXPECT_TRUE(d.Ok()->isEnabled());
    const QString first = d.Child<QPlainTextEdit>("FirstLines")->toPlainText();
    EXPECT_TRUE(first.startsWith("1  # TPES scan\n2  Energy / eV;Intensity\n3  9,20;0,10")) << first.toStdString();
    EXPECT_TRUE(d.Child<QLabel>("File")->text().contains("(UTF-8, 5 lines)"));
    EXPECT_EQ(d.dialog.PointLines(), QStringList({"9.2 0.1", "9.3 0.5", "9.4 1"}));
}

TEST(ImportDialog, TheChoicesChangeThePointsLive) {
    Dialog d(kTpes);
    auto* mark = d.Child<QComboBox>("DecimalMark");
    // With the decimal mark at index 0, no point is left, so Ok turns off and Problem explains
    // why; index 1 (comma) brings back all three.
    mark->setCurrentIndex(0);  // full stop: "9,20" is no number then
    EXPECT_TRUE(d.Preview().empty());
    EXPECT_FALSE(d.Ok()->isEnabled());
    EXPECT_EQ(d.Child<QLabel>("Problem")->text(),
              "The file gives no point: no line has numbers in both chosen columns.");
    mark->setCurrentIndex(1);
    EXPECT_EQ(d.Preview().size(), 3u);
    EXPECT_TRUE(d.Ok()->isEnabled());

    auto* header = d.Child<QSpinBox>("HeaderLines");
    // Three header lines also skip the first data line, leaving two points.
    header->setValue(3);
    EXPECT_EQ(d.Preview(), (std::vector<std::pair<double, double>>{{9.3, 0.5}, {9.4, 1}}));
    header->setValue(0);  // the header line is skipped as no number all the same
    EXPECT_EQ(d.Preview().size(), 3u);
    // At 0 header lines, the summary counts the comment line and the column-name line apart, with
    // the latter's line number.
    EXPECT_TRUE(d.Child<QLabel>("Summary")->text().contains("1 comment line, 1 line without numbers (line 2)"))
        << d.Child<QLabel>("Summary")->text().toStdString();

    // A comma cannot separate columns and be the decimal mark at once.
    auto* separator = d.Child<QComboBox>("Separator");
    // Choosing separator 2 moves the decimal mark to 0 and disables mark 1 in the model; separator
    // 1 enables it again.
    separator->setCurrentIndex(2);
    EXPECT_EQ(mark->currentIndex(), 0);
    const auto* marks = qobject_cast<QStandardItemModel*>(mark->model());
    ASSERT_TRUE(marks);
    EXPECT_FALSE(marks->item(1)->isEnabled());
    separator->setCurrentIndex(1);
    EXPECT_TRUE(marks->item(1)->isEnabled());
}

TEST(ImportDialog, ASimulationsColumnsAreChosenByName) {
    Dialog d(kSimulation, true);
    auto* energy = d.Child<QComboBox>("EnergyColumn");
    auto* intensity = d.Child<QComboBox>("IntensityColumn");
    ASSERT_EQ(energy->count(), 4);
    // Item i names column i + 1, so index 3 is the fourth column.
    EXPECT_EQ(energy->itemText(3), "4: I_norm");
    intensity->setCurrentIndex(3);
    EXPECT_EQ(d.dialog.PointLines(), QStringList({"9.1 0.01", "9.11 0.125", "9.12 0.25"}));
    // A line spectrum's preview draws sticks.
    EXPECT_EQ(d.Preview().size(), 9u);
    energy->setCurrentIndex(1);
    intensity->setCurrentIndex(3);
    // Energy index 1 is the stick column, so its values 0, 0.12 and 0 become the energies.
    EXPECT_EQ(d.dialog.PointLines(), QStringList({"0 0.01", "0.12 0.125", "0 0.25"}));
}

TEST(ImportDialog, PointsOfMinusOneAreShownAsNotStored) {
    Dialog d("10 1\n11 -1\n12 2\n");
    EXPECT_EQ(d.Child<QLabel>("Summary")->text(),
              "2 points, the first (10, 1), the last (12, 2). 1 point is not stored, energy or intensity -1 (line 2).");
    EXPECT_EQ(d.Preview().size(), 2u);
    EXPECT_EQ(d.dialog.PointLines(), QStringList({"10 1", "12 2"}));
    EXPECT_TRUE(d.Ok()->isEnabled());

    // When every line holds -1, no point remains, so Ok stays off and the problem mentions -1.
    Dialog none("-1 5\n-1 6\n");
    EXPECT_FALSE(none.Ok()->isEnabled());
    EXPECT_TRUE(none.Child<QLabel>("Problem")->text().contains("-1"));
}

TEST(ImportDialog, FilesItCannotTakeSaySoAndKeepOkOff) {
    const struct {
        const char* what;
        QByteArray bytes;
        const char* problem;
    } cases[] = {
        {"a picture", QByteArray("\x89PNG\r\n\x1A\n\0\0\0\rIHDR\0\0\0\x10", 20), "The file is not a text file."},
        {"nothing", QByteArray(), "The file is empty."},
        {"blank lines", "\r\n \r\n", "The file is empty."},
        {"words", "Dear curator,\nthe spectrum follows.\n",
         "The file gives no point: no line has numbers in both chosen columns."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Dialog d(c.bytes);
        EXPECT_EQ(d.Child<QLabel>("Problem")->text(), c.problem);
        EXPECT_TRUE(d.Child<QLabel>("Problem")->isVisible());
        EXPECT_FALSE(d.Ok()->isEnabled());
        EXPECT_TRUE(d.dialog.PointLines().isEmpty());
        // Return must not accept the dialog while Ok is off.
        QTest::keyClick(&d.dialog, Qt::Key_Return);
        EXPECT_NE(d.dialog.result(), QDialog::Accepted);
    }
}

TEST(ImportDialog, ShowsTheFirstLinesOfALongFileOnly) {
    QByteArray bytes;
    for (int i = 0; i < 5000; ++i) bytes += QByteArray::number(i) + " 1\n";
    Dialog d(bytes);
    const QString first = d.Child<QPlainTextEdit>("FirstLines")->toPlainText();
    // One line ending per shown line. The expected remainder of 4800 leaves 200 of the 5000 lines
    // shown.
    EXPECT_EQ(first.count(u'\n'), ImportDialog::kShownLines);
    EXPECT_TRUE(first.endsWith("... and 4800 more lines"));
    // Only the view is cut; Points takes all 5000 lines.
    EXPECT_EQ(d.dialog.Points().x.size(), 5000u);
}

}  // namespace
