// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/TFMain.h"

#include "documents/Json.h"
#include "editor/Platform.h"

// Import points from file: the file is chosen, then read in the import dialog.
void TFMain::MenuItem2Click(TComponent*) {
    if (!platform_->RunOpenDialog(OpenDialog2)) return;
    ImportPointsFromFile(OpenDialog2.FileName);
}

void TFMain::ImportPointsFromFile(const QString& fileName) {
    const QByteArray bytes = ReadDataFileBytes(fileName);
    // The next import starts where this file is, whichever way it came.
    OpenDialog2.FileName = fileName;
    const std::optional<QStringList> lines = platform_->RunImportDialog(fileName, bytes, CheckBox1.Checked());
    if (!lines) return;
    // As if typed: the field changes as one edit that undo takes back (the chart follows a second
    // later and the species counts as changed), while the records wait for the next commit.
    Memo4.SetTextAsEdit(lines->join(QStringLiteral("\r\n")));
}
