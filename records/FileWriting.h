// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Writing a whole file so that it either holds every byte or stays as it was: on a full disk, at
// a file-size limit or on an I/O error the old file is kept and the system's reason is reported.

#include <QByteArrayView>
#include <QIODevice>
#include <QString>

#include <functional>

// Writes all of `bytes`; false when the device did not take them. A write that stops short is
// repeated for the rest, so that the device's error then tells why it stopped.
bool WriteAll(QIODevice& device, QByteArrayView bytes);

// Writes `fileName` through a temporary file beside it, which replaces it only once `write` has
// put every byte on the disk. `beforeReplace` runs last, once the new content is on the disk;
// when it throws, the target stays as it was. Throws Failure ("Cannot create file ...") with the
// system's reason when anything fails; no temporary file is left then.
void WriteFileWhole(const QString& fileName, const std::function<bool(QIODevice&)>& write,
                    const std::function<void()>& beforeReplace = {});
