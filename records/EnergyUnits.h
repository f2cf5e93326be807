// SPDX-License-Identifier: GPL-3.0-or-later
// Photon energies from the units data files give them in: wavelength, wavenumber and molar
// energies, converted to eV with the CODATA 2018 constants.
#pragma once

#include <QString>

#include <array>

enum class EnergyUnit { ElectronVolt, Nanometre, Wavenumber, KilojoulePerMole, KilocaloriePerMole };

// The units in the order the import offers them, and their names there: "eV", "nm", "cm-1",
// "kJ/mol", "kcal/mol".
inline constexpr std::array<EnergyUnit, 5> kEnergyUnits = {EnergyUnit::ElectronVolt, EnergyUnit::Nanometre,
                                                           EnergyUnit::Wavenumber, EnergyUnit::KilojoulePerMole,
                                                           EnergyUnit::KilocaloriePerMole};
QString EnergyUnitName(EnergyUnit unit);

// CODATA 2018. The Planck constant, the speed of light, the elementary charge and the Avogadro
// constant are exact since the SI of 2019, so these products are exact up to their last digit.
namespace codata2018 {
inline constexpr double kPlanckConstant = 6.62607015e-34;     // J s
inline constexpr double kSpeedOfLight = 299792458;            // m / s
inline constexpr double kElementaryCharge = 1.602176634e-19;  // C
inline constexpr double kAvogadroConstant = 6.02214076e23;    // 1 / mol
// h c in eV nm: a photon of 1 nm carries 1239.841984 eV.
inline constexpr double kPlanckTimesLightEVnm = 1239.841984;
// h c in eV cm: a wavenumber of 1 cm-1 is 1.239841984e-4 eV.
inline constexpr double kPlanckTimesLightEVcm = 1.239841984e-4;
// e N_A / 1000: 1 eV per particle is 96.48533212 kJ/mol.
inline constexpr double kKilojoulePerMolePerEV = 96.48533212;
}  // namespace codata2018

// The thermochemical calorie.
inline constexpr double kJoulePerCalorie = 4.184;

// The photon energy in eV of a value in `unit`. A wavelength of 0 or below has none: false.
bool ToElectronVolts(double value, EnergyUnit unit, double& electronVolts);

// Whether the conversion turns ascending values into descending energies (a wavelength).
bool ReversesOrder(EnergyUnit unit);
