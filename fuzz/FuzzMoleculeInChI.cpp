// SPDX-License-Identifier: GPL-3.0-or-later
// The InChI reader: texts typed or pasted into the structure dialog, or found in a species file's
// InChI field. Inputs without the prefix get "InChI=1S/", so that the run stays in the InChI library.

#include "FuzzMolecule.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    QString text = QString::fromUtf8(InputBytes(data, size));
    if (!text.startsWith(QLatin1String("InChI="))) text.prepend(QLatin1String("InChI=1S/"));
    CheckMolecule(text);
    return 0;
}
