// SPDX-License-Identifier: GPL-3.0-or-later
// The tick rules of proposed field values, and the fill of the ticked ones.
#include "editor/FieldProposals.h"

void ProposeText(std::vector<FieldProposal>& rows, const QString& name, const QString& current,
                 const QString& proposed, const QString& given) {
    if (proposed.isEmpty() || proposed == current) return;
    FieldProposal row;
    row.name = name;
    row.current = current;
    row.proposed = proposed;
    row.ticked = current.isEmpty() || (!given.isEmpty() && current == given);
    rows.push_back(row);
}

void ProposePicture(std::vector<FieldProposal>& rows, const QImage& current, const QImage& proposed) {
    if (proposed.isNull()) return;
    FieldProposal row;
    row.name = kPictureRow;
    row.picture = true;
    row.currentPicture = current;
    row.proposedPicture = proposed;
    row.ticked = current.width() == 0 || current.height() == 0;
    rows.push_back(row);
}

StructureFill FillOfTickedRows(const std::vector<FieldProposal>& rows) {
    StructureFill fill;
    for (const FieldProposal& row : rows) {
        if (!row.ticked) continue;
        if (row.name == kInChIRow) fill.inchi = row.proposed;
        else if (row.name == kFormulaRow) fill.formula = row.proposed;
        else if (row.name == kMassRow) fill.mass = row.proposed;
        else if (row.name == kPictureRow) fill.picture = row.proposedPicture;
    }
    return fill;
}
