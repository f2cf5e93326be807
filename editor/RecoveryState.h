// SPDX-License-Identifier: GPL-3.0-or-later
// The whole editing state of the main window as a recovery copy holds it, taken from the control
// models and put back into them, without gathering, committing or counting anything as an edit.
#pragma once

#include "records/Records.h"

#include <QDateTime>
#include <QImage>
#include <QRgb>
#include <QString>
#include <QStringList>

#include <map>
#include <vector>

class TFMain;

struct RecoveryState {
    // The records as last committed, with the species list's labels.
    std::vector<TSpeciesEntry> Data;
    QStringList ListItems;
    int ISpecies = 0;
    int ISpectrum = 0;
    bool DatabaseArrangement = false;
    QString BaseTitle;
    QString BaseVersion;

    // The panels as they stand: every field's raw text (a blank line just typed, a mass typed as
    // text), the data field's lines, the colour cues, the check box, the kind, the created date
    // and the picture.
    std::map<QString, QString> Texts;
    std::map<QString, QRgb> Colors;
    QStringList DataLines;
    bool LineSpectrum = false;
    int Kind = 0;
    QString CreatedDate;
    QImage Picture;

    // The file names the dialogs propose.
    QString OpenFile, SaveFile, Folder, SpectrumFile, DatabaseFile;
    bool ProposeSpeciesName = true;

    // When the copy was taken.
    QDateTime Taken;
};

// Whether the window holds work that a save would keep: the unsaved-changes flag, or a field
// still being typed in whose edit the flag has not seen yet.
bool HasUnsavedWork(const TFMain& form);

// Cheap on the window's thread: the records are copied, texts and the picture are shared.
RecoveryState CaptureRecoveryState(const TFMain& form);

// Puts the state back: records, list, current species and spectrum, panels exactly as they were,
// the arrangement and the proposed file names; the window is marked as changed. The caller runs
// it on a window that has been shown.
void RestoreRecoveryState(TFMain& form, const RecoveryState& state);

// The start-up question about a copy: which species or database, when.
QString RecoveryQuestion(const RecoveryState& state);
