// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArrayView>
#include <QString>

// Windows-1252 to text; the five unassigned bytes 81, 8D, 8F, 90 and 9D map to U+0081 and so on.
QString DecodeWindows1252(QByteArrayView bytes);

// UTF-16 code units, two bytes each in the given byte order; an odd last byte makes none.
QString DecodeUtf16(QByteArrayView bytes, bool bigEndian);
