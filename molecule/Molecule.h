// SPDX-License-Identifier: GPL-3.0-or-later
// A molecule read from an InChI or a SMILES: its standard InChI, InChIKey, sum formula, mass and drawing.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>
#include <QStringView>

#include <memory>
#include <optional>

// The cheminformatics libraries' molecule; only this layer looks inside.
struct MoleculeData;

struct Molecule {
    // Why the text is no molecule ("Not a valid SMILES: ..."); empty when it is one.
    QString problem;
    bool fromInChI = false;     // the text was an InChI, standard or not
    QString inchi;              // standard InChI
    QString inchiKey;
    QString formula;            // Hill order in the editor's markup: "C<sub>6</sub>H<sub>6</sub>"
    int charge = 0;             // net charge
    std::optional<double> mass; // g/mol by the standard atomic weights
    QString massProblem;        // why there is no mass
    int heavyAtoms = 0;
    std::shared_ptr<const MoleculeData> data;

    bool Valid() const { return problem.isEmpty(); }
};

// Reads an InChI (a text beginning with "InChI=", standard or not) or else a SMILES; white space
// around the text is ignored. Never throws: a text that is neither says why in `problem`.
// `forDrawing` picks the tautomer chemists draw where an InChI leaves it open; the checks, which
// need only the formula and the charge, save that time.
Molecule ReadMolecule(QStringView text, bool forDrawing = true);

// The drawing as SVG, and what it does not show where the standard InChI read back from its
// atoms, bonds and wedges differs from the molecule's ("the cis/trans configuration").
struct MoleculeDrawing {
    QByteArray svg;
    QString unfaithful;
    QString problem;  // why there is no drawing
};

// Pictures twice the size of the species panel's image field, so they stay sharp when shown.
inline constexpr QSize kMoleculePictureSize{466, 306};

// Draws the molecule with a fixed bond length: small molecules are not blown up, large ones
// shrink to fit.
MoleculeDrawing DrawMolecule(const Molecule& molecule, QSize size = kMoleculePictureSize);

// The SVG rendered on a white background, as the structure service's pictures come; needs a
// QGuiApplication for the atom labels' font.
QImage RenderDrawing(const QByteArray& svg, QSize size = kMoleculePictureSize);
