// SPDX-License-Identifier: GPL-3.0-or-later
// The SMILES reader: texts typed or pasted into the structure dialog, and the InChI library's
// writer behind it, which takes every molecule that RDKit reads.

#include "FuzzMolecule.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    QString text = QString::fromUtf8(InputBytes(data, size));
    if (text.startsWith(QLatin1String("InChI="))) return 0;
    CheckMolecule(text);
    return 0;
}
