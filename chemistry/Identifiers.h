// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The identifiers of a species and its publications. Each check returns the problems of one
// field's text, each a short message that begins with the field's name; an empty text has none.

#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

// CAS registry number: 2 to 7 digits, 2 digits and a check digit joined by hyphens, the check
// digit being the sum of the other digits, each times its place counted from the right, modulo 10.
QStringList CasProblems(QStringView cas);

// The check digit that the digits of a CAS number before it call for, or nothing when the text
// is not of the CAS form.
std::optional<int> CasCheckDigit(QStringView cas);

// PubChem compound ID: a positive whole number.
QStringList PubChemProblems(QStringView cid);

// A DOI as the database links it: "10.", the registrant code (digits, maybe in dotted parts),
// "/", a suffix; no spaces, no "doi:" and no link. `field` names the field in the message.
QStringList DoiProblems(const QString& field, QStringView doi);

// An InChI begins with "InChI=1S/" (standard) or "InChI=1/", and its formula layer holds the
// elements and counts of the sum formula. Hydrogen and the charge are left out of the
// comparison when the InChI has a protonation (/p) or charge (/q) layer; D and T count as H,
// which InChI writes in its isotope layer. A sum formula that does not read is not compared.
QStringList InChIProblems(QStringView inchi, QStringView formula);
