// SPDX-License-Identifier: GPL-3.0-or-later
// Conversions of photon energies to eV.
#include "EnergyUnits.h"

#include <cmath>

QString EnergyUnitName(EnergyUnit unit) {
    switch (unit) {
    case EnergyUnit::ElectronVolt: return QStringLiteral("eV");
    case EnergyUnit::Nanometre: return QStringLiteral("nm");
    case EnergyUnit::Wavenumber: return QStringLiteral("cm-1");
    case EnergyUnit::KilojoulePerMole: return QStringLiteral("kJ/mol");
    case EnergyUnit::KilocaloriePerMole: break;
    }
    return QStringLiteral("kcal/mol");
}

bool ToElectronVolts(double value, EnergyUnit unit, double& electronVolts) {
    using namespace codata2018;
    switch (unit) {
    case EnergyUnit::ElectronVolt: electronVolts = value; break;
    case EnergyUnit::Nanometre:
        if (!(value > 0)) return false;
        electronVolts = kPlanckTimesLightEVnm / value;
        break;
    case EnergyUnit::Wavenumber: electronVolts = kPlanckTimesLightEVcm * value; break;
    case EnergyUnit::KilojoulePerMole: electronVolts = value / kKilojoulePerMolePerEV; break;
    case EnergyUnit::KilocaloriePerMole: electronVolts = value * kJoulePerCalorie / kKilojoulePerMolePerEV; break;
    }
    return std::isfinite(electronVolts);
}

bool ReversesOrder(EnergyUnit unit) { return unit == EnergyUnit::Nanometre; }
