// SPDX-License-Identifier: GPL-3.0-or-later
// What PubChem's synonyms of a compound propose: its CAS number, and the names among the codes.
#pragma once

#include <QString>
#include <QStringList>

// Whether a synonym is a registry or catalogue code rather than a name: CAS and EC (EINECS)
// numbers, UNII, ChEBI, ChEMBL, DSSTox, NSC, Beilstein, HSDB, UN and RCRA numbers, InChIs and
// InChIKeys, bare numbers, a supplier's grade ("Benzene, ACS reagent, >=99.0%"), and any other
// capital code holding a digit ("AKOS000269004", "NCI-C55276").
bool IsRegistryCode(const QString& synonym);

// The first synonym of the CAS form whose check digit fits; empty when there is none.
QString CasFromSynonyms(const QStringList& synonyms);

// The IUPAC name and the synonyms that are names, in PubChem's order, each once (ignoring
// case), none equal (ignoring case) to the species' `name` or one of its `aliases`; at most `most`.
QStringList ProposedAliases(const QString& iupacName, const QStringList& synonyms, const QString& name,
                            const QStringList& aliases, int most = 20);
