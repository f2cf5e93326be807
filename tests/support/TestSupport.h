// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <ostream>

// Third-party test data shipped beside the checkout.
inline QString TestData(const QString& relative) {
    return QStringLiteral(SPECEDIT_TESTDATA) + QLatin1Char('/') + relative;
}

// The bytes of a test data file; empty when it cannot be read.
inline QByteArray TestDataBytes(const QString& relative) {
    QFile file(TestData(relative));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Lets GoogleTest print QStrings in failure messages.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }
QT_END_NAMESPACE
