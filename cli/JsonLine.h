// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// One compact JSON object per line, for programs that read specdb's results.

#include <QString>
#include <QStringList>
#include <QStringView>

// A JSON string: quotes, the two-character escapes, \u00XX for the other control characters
// and \uXXXX for a lone surrogate, so that the line is valid JSON whatever the text holds.
QString JsonString(QStringView text);

// ["a","b"]
QString JsonStringArray(const QStringList& texts);
