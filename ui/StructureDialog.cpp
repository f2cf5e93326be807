// SPDX-License-Identifier: GPL-3.0-or-later
// The structure dialog: reads the text 300 ms after the last key, proposes the values, fills the ticked ones.
#include "StructureDialog.h"

#include "ProposalRows.h"

#include "chemistry/EntryChecks.h"
#include "molecule/Molecule.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The preview follows typing once the keys pause this long.
constexpr int kPauseMs = 300;

}  // namespace

StructureDialog::StructureDialog(const StructureFields& current, QWidget* parent)
    : QDialog(parent), current_(current), text_(new QLineEdit(this)), status_(new QLabel(this)),
      rows_(new ProposalRows(this)), buttons_(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this)) {
    setObjectName(QStringLiteral("StructureDialog"));
    setWindowTitle(QStringLiteral("Structure from InChI or SMILES"));
    auto* layout = new QVBoxLayout(this);
    auto* prompt = new QLabel(QStringLiteral("&InChI or SMILES:"), this);
    prompt->setBuddy(text_);
    layout->addWidget(prompt);
    text_->setObjectName(QStringLiteral("Text"));
    text_->setText(current.inchi);
    text_->setMinimumWidth(520);
    layout->addWidget(text_);
    status_->setObjectName(QStringLiteral("Status"));
    status_->setWordWrap(true);
    status_->setTextFormat(Qt::PlainText);
    layout->addWidget(status_);
    rows_->setObjectName(QStringLiteral("Rows"));
    layout->addWidget(rows_);
    layout->addStretch(1);
    layout->addWidget(buttons_);
    connect(buttons_, &QDialogButtonBox::accepted, this, &StructureDialog::accept);
    connect(buttons_, &QDialogButtonBox::rejected, this, &StructureDialog::reject);

    pause_.setSingleShot(true);
    pause_.setInterval(kPauseMs);
    connect(&pause_, &QTimer::timeout, this, &StructureDialog::UpdateNow);
    connect(text_, &QLineEdit::textEdited, this, [this] {
        pause_.start();
        buttons_->button(QDialogButtonBox::Ok)->setEnabled(false);
    });
    UpdateNow();
}

void StructureDialog::UpdateNow() {
    pause_.stop();
    const QString given = text_->text().trimmed();
    const Molecule molecule = ReadMolecule(given);
    QPushButton* ok = buttons_->button(QDialogButtonBox::Ok);
    if (!molecule.Valid()) {
        status_->setText(molecule.problem);
        rows_->SetRows({});
        ok->setEnabled(false);
        return;
    }
    QStringList notes;
    const MoleculeDrawing drawing = DrawMolecule(molecule);
    QImage picture;
    if (drawing.problem.isEmpty()) picture = RenderDrawing(drawing.svg);
    else notes << drawing.problem;
    if (!drawing.unfaithful.isEmpty()) notes << drawing.unfaithful;
    if (!molecule.massProblem.isEmpty()) notes << molecule.massProblem;

    std::vector<FieldProposal> rows;
    // An InChI already standard needs no row of its own; a SMILES always becomes one.
    if (!molecule.fromInChI || molecule.inchi != given) ProposeText(rows, kInChIRow, current_.inchi, molecule.inchi, given);
    ProposeText(rows, kFormulaRow, current_.formula, molecule.formula, given);
    if (molecule.mass) ProposeText(rows, kMassRow, current_.mass, MassText(*molecule.mass), given);
    ProposePicture(rows, current_.picture, picture);
    rows_->SetRows(std::move(rows));
    status_->setText(notes.join(QLatin1Char('\n')));
    ok->setEnabled(true);
}

StructureFill StructureDialog::Fill() const { return FillOfTickedRows(rows_->Rows()); }

void StructureDialog::accept() {
    // Return right after a key reads the text first: OK fills what the text says.
    if (pause_.isActive()) UpdateNow();
    if (!buttons_->button(QDialogButtonBox::Ok)->isEnabled()) return;
    QDialog::accept();
}
