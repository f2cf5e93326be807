// SPDX-License-Identifier: GPL-3.0-or-later
// The recovery copy as a file: a database document of the records, and a "Recovery" member with
// what that document cannot hold (the panels as they stand, the indices, the proposed names).
#pragma once

#include "editor/RecoveryState.h"

#include <QByteArray>
#include <QString>

// The file's bytes, as a document save writes them (byte-order mark, layout, CR LF at the end).
// Safe on any thread: it touches nothing but the state.
QByteArray RecoveryFileBytes(const RecoveryState& state);

// Reads a recovery file. Throws Failure when it cannot be read, is cut short, or is no copy.
RecoveryState ReadRecoveryFile(const QString& fileName);
