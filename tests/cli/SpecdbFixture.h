// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// specdb run in the test's process on files of a folder of the test's own.

#include "SpecdbRuns.h"
#include "cli/Specdb.h"
#include "documents/Documents.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <gtest/gtest.h>

// What one run of specdb returned and wrote.
using Result = SpecdbResult;

inline TSpectrum Spectrum(const QString& title, int points) {
    TSpectrum s;
    s.Title = title;
    s.CreatedDate = QStringLiteral("2024-01-15");
    for (int i = 0; i < points; ++i) {
        s.XData.push_back(9 + i * 0.25);
        s.YData.push_back(i * 1.5);
    }
    return s;
}

inline TSpeciesEntry Entry(const QString& name, const QString& formula, int spectra) {
    TSpeciesEntry entry;
    entry.Species.Name = name;
    entry.Species.Formula = formula;
    entry.Species.Mass = 78.11;
    for (int k = 0; k < spectra; ++k) entry.Spectra.push_back(Spectrum(QStringLiteral("spectrum %1").arg(k + 1), 3));
    return entry;
}

class SpecdbFiles : public ::testing::Test {
protected:
    QString Path(const QString& name) const { return dir_.filePath(name); }

    QString WriteBytes(const QString& name, const QByteArray& bytes) const {
        QFile file(Path(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return Path(name);
    }

    QString Species(const QString& name, const TSpeciesEntry& entry) const {
        WriteSpeciesFile(Path(name), entry);
        return Path(name);
    }

    static QByteArray Bytes(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
    }

    QTemporaryDir dir_;
};
