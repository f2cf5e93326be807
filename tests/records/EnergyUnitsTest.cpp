// SPDX-License-Identifier: GPL-3.0-or-later
// Energies from other units: the conversions against values worked out by hand, and data files
// in those units, or of one column of intensities, read into points in eV.

#include "records/DataFile.h"
#include "records/EnergyUnits.h"

#include <gtest/gtest.h>

namespace {

TEST(EnergyUnits, ConversionsGiveTheHandComputedEnergies) {
    const struct {
        double value;
        EnergyUnit unit;
        // The expected energy in eV; a tolerance of 0 makes the electron-volt cases an exact
        // identity, negative values included.
        double electronVolts;
        double tolerance;
    } cases[] = {
        {121.6, EnergyUnit::Nanometre, 10.196, 5e-4},  // the Lyman-alpha line
        {80000, EnergyUnit::Wavenumber, 9.919, 5e-4},
        {1239.841984, EnergyUnit::Nanometre, 1, 1e-12},
        {8065.543937, EnergyUnit::Wavenumber, 1, 1e-9},  // 1 eV in cm-1
        {96.48533212, EnergyUnit::KilojoulePerMole, 1, 1e-12},
        {1000, EnergyUnit::KilojoulePerMole, 10.36427, 1e-5},
        {100, EnergyUnit::KilocaloriePerMole, 4.336410, 1e-6},  // 418.4 kJ/mol
        {23.06054783, EnergyUnit::KilocaloriePerMole, 1, 1e-9},
        {9.2437, EnergyUnit::ElectronVolt, 9.2437, 0},
        {-0.5, EnergyUnit::ElectronVolt, -0.5, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.value << " " << EnergyUnitName(c.unit).toStdString());
        double electronVolts = 0;
        // ASSERT stops the case when conversion fails, so the unset output is never compared.
        ASSERT_TRUE(ToElectronVolts(c.value, c.unit, electronVolts));
        EXPECT_NEAR(electronVolts, c.electronVolts, c.tolerance);
    }
    double none = 0;
    // A wavelength must be positive. For 1e-320 nm, the quotient h·c/λ is no finite double, so
    // conversion fails too.
    EXPECT_FALSE(ToElectronVolts(0, EnergyUnit::Nanometre, none)) << "a wavelength of 0 has no energy";
    EXPECT_FALSE(ToElectronVolts(-200, EnergyUnit::Nanometre, none));
    EXPECT_FALSE(ToElectronVolts(1e-320, EnergyUnit::Nanometre, none)) << "beyond the largest double";
}

// The rounded products agree with the exact constants they come from.
TEST(EnergyUnits, TheConstantsAreThoseOfCodata2018) {
    using namespace codata2018;
    // Each ratio to 1 checks a rounded product against the exact constants: 1e9 turns metres into
    // nanometres and 1e2 turns metres into centimetres.
    EXPECT_NEAR(kPlanckConstant * kSpeedOfLight / kElementaryCharge * 1e9 / kPlanckTimesLightEVnm, 1, 1e-9);
    EXPECT_NEAR(kPlanckConstant * kSpeedOfLight / kElementaryCharge * 1e2 / kPlanckTimesLightEVcm, 1, 1e-9);
    // Dividing by 1000 turns J/mol into kJ/mol.
    EXPECT_NEAR(kElementaryCharge * kAvogadroConstant / 1000 / kKilojoulePerMolePerEV, 1, 1e-10);
    EXPECT_EQ(EnergyUnitName(EnergyUnit::Wavenumber), QStringLiteral("cm-1"));
    EXPECT_EQ(EnergyUnitName(EnergyUnit::KilocaloriePerMole), QStringLiteral("kcal/mol"));
}

// Energy falls as wavelength rises, so the points come out in reverse line order. The line "0"
// fails conversion, and the line "x" holds only one number.
TEST(EnergyUnits, WavelengthsBecomeEnergiesInAscendingOrder) {
    const QStringList lines = {"# wavelength/nm\tsignal", "100\t1", "121.6\t5", "121.6\t6", "150\t2", "0\t3", "x\t4"};
    DataFileLayout layout = DetectLayout(lines);
    ASSERT_EQ(layout.energyColumn, 0);
    layout.unit = EnergyUnit::Nanometre;
    const DataFilePoints points = ReadDataFile(lines, layout);
    ASSERT_EQ(points.x.size(), 4u);
    // 150 nm is 1239.841984 / 150 = 8.265613 eV, the lowest energy.
    EXPECT_NEAR(points.x[0], 8.265613, 1e-6);
    EXPECT_NEAR(points.x[1], 10.196, 5e-4);
    // 100 nm is 12.39842 eV, the highest energy.
    EXPECT_NEAR(points.x[3], 12.39842, 1e-5);
    EXPECT_EQ(points.y, (std::vector<double>{2, 5, 6, 1})) << "equal energies keep the order of their lines";
    // Indices count positions in `lines`, header included.
    EXPECT_EQ(points.lineOfPoint, (std::vector<int>{4, 2, 3, 1}));
    EXPECT_EQ(points.notNumberLines, 1) << "a wavelength of 0 is no point";
    EXPECT_EQ(points.firstNotNumberLine, 5);
    EXPECT_EQ(points.oneNumberLines, 1) << "a word and a number are no point";
    const QStringList text = PointLines(points);
    ASSERT_EQ(text.size(), 4);
    EXPECT_TRUE(text[1].startsWith("10.196")) << text[1].toStdString();

    // Wavenumbers keep their order.
    layout.unit = EnergyUnit::Wavenumber;
    // The reused layout came from a file with a header; zeroing it makes the first line data.
    layout.headerLines = 0;
    const DataFilePoints wavenumbers = ReadDataFile({"80000\t1", "80100\t2"}, layout);
    ASSERT_EQ(wavenumbers.x.size(), 2u);
    EXPECT_NEAR(wavenumbers.x[0], 9.919, 5e-4);
    // Energy grows with wavenumber, so no reversal happens here.
    EXPECT_LT(wavenumbers.x[0], wavenumbers.x[1]);
}

// Two leading lines give no number and become the header. "2.0.1" and "n/a" fail as numbers, and
// the comment line is not counted with them.
TEST(EnergyUnits, AColumnOfIntensitiesGetsEnergiesFromAStartAndAStep) {
    const QStringList lines = {"Signal of run 4", "", "1.5", "2.0.1", "# a comment", "3", "n/a", "4"};
    DataFileLayout layout = DetectLayout(lines);
    EXPECT_TRUE(layout.energyFromStep);
    EXPECT_EQ(layout.intensityColumn, 0);
    EXPECT_EQ(layout.headerLines, 2);
    EXPECT_EQ(layout.decimalMark, u'.');
    layout.energyStart = 9;
    layout.energyStep = 0.25;
    DataFilePoints points = ReadDataFile(lines, layout);
    // Energies are start + k × step, where k counts points, not lines; failed lines do not advance
    // k.
    EXPECT_EQ(points.x, (std::vector<double>{9, 9.25, 9.5}));
    EXPECT_EQ(points.y, (std::vector<double>{1.5, 3, 4}));
    EXPECT_EQ(points.notNumberLines, 2) << "\"2.0.1\" and \"n/a\"";
    EXPECT_EQ(points.headerLines, 1);

    // The start and the step are in the chosen unit.
    layout.unit = EnergyUnit::Wavenumber;
    layout.energyStart = 80000;
    layout.energyStep = 100;
    points = ReadDataFile(lines, layout);
    ASSERT_EQ(points.x.size(), 3u);
    EXPECT_NEAR(points.x[0], 9.919, 5e-4);
    // The third point lies 200 cm-1 above the first: 200 × 1.239841984e-4 = 0.0247968 eV.
    EXPECT_NEAR(points.x[2] - points.x[0], 200 * 1.239841984e-4, 1e-12);

    // Two columns are read as ever; one number alone makes no column.
    EXPECT_FALSE(DetectLayout({"9 1", "10 2"}).energyFromStep);
    // A single data line holding one number does not make the file a column of intensities.
    EXPECT_FALSE(DetectLayout({"header", "12.5"}).energyFromStep);
}

}  // namespace
