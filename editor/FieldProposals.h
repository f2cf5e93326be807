// SPDX-License-Identifier: GPL-3.0-or-later
// Values proposed for the species panel's fields, one row each with a tick, as the structure and
// lookup dialogs offer them; and the species fields such a dialog reads and fills.
#pragma once

#include <QImage>
#include <QString>

#include <optional>
#include <vector>

struct FieldProposal {
    QString name;       // the field's label: "InChI", "Sum formula", "Mass", "Structure picture"
    QString current;    // what the field holds
    QString proposed;
    bool picture = false;  // the picture row: the pictures below, not the texts
    bool alias = false;    // a name to append to the aliases: nothing is replaced, so no current value
    QImage currentPicture;
    QImage proposedPicture;
    bool ticked = false;
};

// Adds the row for a text field unless the proposal is empty or equals the field. It comes
// ticked when the field is empty or holds exactly `given`, the text the dialog was given (a
// SMILES typed into the InChI field is replaced by its InChI); not ticked when the field holds
// another value, which only the user's tick may replace.
void ProposeText(std::vector<FieldProposal>& rows, const QString& name, const QString& current,
                 const QString& proposed, const QString& given = QString());

// The picture row is always offered (two pictures are never compared); ticked when the field is empty.
void ProposePicture(std::vector<FieldProposal>& rows, const QImage& current, const QImage& proposed);

// The fields of the species panel that the structure dialog reads and fills.
struct StructureFields {
    QString inchi;    // Edit4
    QString formula;  // Edit3
    QString mass;     // Edit2, as shown
    QImage picture;   // Image1
};

// What the dialog's OK fills: the ticked rows only.
struct StructureFill {
    std::optional<QString> inchi, formula, mass;
    std::optional<QImage> picture;
};

// The fill of the ticked rows, by the rows' names.
StructureFill FillOfTickedRows(const std::vector<FieldProposal>& rows);

// The row names, as the dialogs label them.
inline const QString kInChIRow = QStringLiteral("InChI");
inline const QString kFormulaRow = QStringLiteral("Sum formula");
inline const QString kMassRow = QStringLiteral("Mass");
inline const QString kPictureRow = QStringLiteral("Structure picture");
