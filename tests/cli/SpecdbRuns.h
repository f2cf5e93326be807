// SPDX-License-Identifier: GPL-3.0-or-later
// Running specdb in tests: in this process through its entry point, or as the program itself.
#pragma once

#include "cli/Specdb.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTextStream>

#include <gtest/gtest.h>

struct SpecdbResult {
    int status;
    QString out;
    QString err;
};

inline SpecdbResult Specdb(const QStringList& arguments) {
    QString out, err;
    QTextStream outStream(&out), errStream(&err);
    const int status = RunSpecdb(arguments, outStream, errStream);
    return {status, out, err};
}

// specdb itself, as a curator's script runs it: no display, no platform chosen.
inline SpecdbResult RunProgram(const QStringList& arguments) {
    QProcess specdb;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) environment.remove(QString::fromLatin1(name));
    specdb.setProcessEnvironment(environment);
    specdb.start(QStringLiteral(SPECDB_PROGRAM), arguments);
    EXPECT_TRUE(specdb.waitForFinished(60000));
    return {specdb.exitCode(), QString::fromUtf8(specdb.readAllStandardOutput()),
            QString::fromUtf8(specdb.readAllStandardError())};
}
