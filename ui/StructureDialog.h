// SPDX-License-Identifier: GPL-3.0-or-later
// The structure dialog: an InChI or a SMILES, the drawing and the values it would fill.
#pragma once

#include "editor/FieldProposals.h"

#include <QDialog>
#include <QTimer>

class QDialogButtonBox;
class QLabel;
class QLineEdit;
class ProposalRows;

class StructureDialog : public QDialog {
    Q_OBJECT
public:
    // The line field starts with the InChI field's text, read at once.
    explicit StructureDialog(const StructureFields& current, QWidget* parent = nullptr);

    // The values of the rows left ticked.
    StructureFill Fill() const;

    // Reads the line field now rather than 300 ms after the last key.
    void UpdateNow();

    void accept() override;

private:
    StructureFields current_;
    QLineEdit* text_;
    QLabel* status_;
    ProposalRows* rows_;
    QDialogButtonBox* buttons_;
    QTimer pause_;
};
