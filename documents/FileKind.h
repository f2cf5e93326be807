// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What a file handed to the editor holds (from the command line or dropped on the window), told
// the way its loaders will read it, before any of them runs.

#include <QByteArrayView>
#include <QString>

enum class FileKind {
    Species,        // a document whose "Type" is "Species v1"
    Spectrum,       // ... "Spectrum v1"
    Database,       // ... "Database v1"
    OtherDocument,  // begins like a document, but shows no type tag of the three: another
                    // "Type", none, or a text that is broken or cut short before its tag
    DataFile,       // anything else, an empty file included
};

// A file is a document when its first character, after an optional byte-order mark and blanks,
// is "{" in an encoding the species loader accepts: UTF-8 or UTF-16 by their byte-order marks,
// Windows-1252 without one. Its kind is its first top-level "Type" member, found by a scan that
// stops there, so a document cut short after its tag keeps the kind the tag names. (Species and
// database files write the tag first, spectrum files last.)
FileKind KindOfFileBytes(QByteArrayView bytes);

// The same for a file, reading only as much of it as the kind needs. Throws Failure, with the
// loaders' messages, when the file cannot be read.
FileKind KindOfFile(const QString& fileName);
