// SPDX-License-Identifier: GPL-3.0-or-later
// The molecule's 2D drawing as SVG, checked against its standard InChI, and rendered to a picture.
#include "molecule/Molecule.h"

#include "molecule/InChIBridge.h"
#include "molecule/MoleculeData.h"

#include <GraphMol/Depictor/RDDepictor.h>
#include <GraphMol/GraphMol.h>
#include <GraphMol/MolDraw2D/MolDraw2DSVG.h>
#include <GraphMol/MolDraw2D/MolDraw2DUtils.h>

#include <QPainter>
#include <QSvgRenderer>

#include <GraphMol/RingInfo.h>

#include <algorithm>
#include <map>
#include <mutex>

namespace {

// The bond length in pixels of a full-size picture: benzene about a quarter of its width, so
// that the image field shows small molecules legibly without blowing them up.
constexpr double kBondLength = 60.0;
// Larger molecules would take too long to lay out for a preview, and show nothing at this size.
constexpr int kMaxDrawnAtoms = 250;

// CoordGen's macrocycle builder takes seconds for rings of a hundred atoms (found by fuzzing);
// RDKit's own layout draws such rings in milliseconds.
constexpr std::size_t kMaxCoordGenRing = 30;

std::size_t LargestRing(const RDKit::ROMol& mol) {
    std::size_t largest = 0;
    for (const std::vector<int>& ring : mol.getRingInfo()->atomRings()) largest = std::max(largest, ring.size());
    return largest;
}

// The layers of a standard InChI by their letter ("" for the formula).
std::map<QString, QString> Layers(const QString& inchi) {
    std::map<QString, QString> layers;
    const QStringList parts = inchi.split(u'/');
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const QString key = i == 1 ? QString() : parts[i].left(1);
        layers[key] += parts[i];
    }
    return layers;
}

// What the drawing leaves out or gets wrong, named by the InChI layers that differ.
QString Differences(const QString& drawn, const QString& wanted) {
    const std::map<QString, QString> ours = Layers(drawn), theirs = Layers(wanted);
    const std::pair<const char*, const char*> names[] = {
        {"", "the atoms"},         {"c", "the bonds"},       {"h", "the hydrogens"},
        {"q", "the charges"},      {"p", "the charges"},     {"b", "the cis/trans configuration"},
        {"t", "the configuration of the stereocentres"},     {"m", "the configuration of the stereocentres"},
        {"s", "the configuration of the stereocentres"},     {"i", "the isotopes"},
    };
    QStringList differ;
    for (const auto& [key, name] : names) {
        const QString k = QString::fromLatin1(key);
        const auto a = ours.find(k), b = theirs.find(k);
        const bool same = (a == ours.end()) == (b == theirs.end()) && (a == ours.end() || a->second == b->second);
        if (!same && !differ.contains(QString::fromLatin1(name))) differ << QString::fromLatin1(name);
    }
    if (differ.isEmpty()) differ << QStringLiteral("the molecule exactly");
    return QStringLiteral("The drawing does not show ") + differ.join(QStringLiteral(", "));
}

}  // namespace

MoleculeDrawing DrawMolecule(const Molecule& molecule, QSize size) {
    MoleculeDrawing drawing;
    if (!molecule.Valid() || !molecule.data || !molecule.data->mol) {
        drawing.problem = molecule.problem.isEmpty() ? QStringLiteral("There is no molecule to draw") : molecule.problem;
        return drawing;
    }
    if (int(molecule.data->mol->getNumAtoms()) > kMaxDrawnAtoms) {
        drawing.problem = QStringLiteral("The molecule has more than %1 atoms: too many to draw here").arg(kMaxDrawnAtoms);
        return drawing;
    }
    try {
        RDKit::RWMol mol(*molecule.data->mol);
        {
            // A global switch of the depictor; CoordGen lays out rings and macrocycles as chemists draw them.
            static std::mutex lock;
            std::lock_guard<std::mutex> guard(lock);
            RDDepict::preferCoordGen = LargestRing(mol) <= kMaxCoordGenRing;
            RDDepict::compute2DCoords(mol);
        }
        RDKit::MolDraw2DUtils::prepareMolForDrawing(mol);
        RDKit::MolDraw2DSVG drawer(size.width(), size.height());
        RDKit::MolDrawOptions& options = drawer.drawOptions();
        options.fixedBondLength = kBondLength * size.width() / kMoleculePictureSize.width();
        options.clearBackground = true;
        options.backgroundColour = RDKit::DrawColour(1, 1, 1);
        options.prepareMolsBeforeDrawing = false;
        drawer.drawMolecule(mol);
        drawer.finishDrawing();
        drawing.svg = QByteArray::fromStdString(drawer.getDrawingText());

        std::string why;
        const QString drawn = QString::fromStdString(StandardInChI(mol, true, &why));
        if (drawn != molecule.inchi) drawing.unfaithful = Differences(drawn, molecule.inchi);
    } catch (const std::exception& e) {
        drawing = MoleculeDrawing();
        drawing.problem = QStringLiteral("The molecule cannot be drawn: ") + QString::fromUtf8(e.what());
    }
    return drawing;
}

QImage RenderDrawing(const QByteArray& svg, QSize size) {
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QSvgRenderer renderer(svg);
    if (!renderer.isValid()) return QImage();
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
    painter.end();
    return picture;
}
