// SPDX-License-Identifier: GPL-3.0-or-later
// What a PubChem query asks for, and the query the species panel's fields suggest.
#include "web/PubChem.h"

#include "chemistry/Identifiers.h"
#include "molecule/Molecule.h"

#include <QRegularExpression>

namespace {

// True only for a run of ASCII digits with at least one non-zero digit: "0241" passes, while "",
// "000", "-5" and "12a" fail.
bool IsPositiveWholeNumber(QStringView text) {
    if (text.isEmpty()) return false;
    bool nonZero = false;
    for (const QChar c : text) {
        if (c < u'0' || c > u'9') return false;
        nonZero = nonZero || c != u'0';
    }
    return nonZero;
}

bool IsInChIKey(const QString& text) {
    // Anchored on both ends, so it accepts only the whole 14-10-1 block form in capitals, with no
    // surrounding text.
    static const QRegularExpression key(QStringLiteral("^[A-Z]{14}-[A-Z]{10}-[A-Z]$"));
    return key.match(text).hasMatch();
}

bool IsInChI(const QString& text) { return text.startsWith(QLatin1String("InChI=")); }

}  // namespace

// The checks run in order: number as CID, then InChIKey, then InChI converted to its key; other
// text is kept as given under the default kind, and an unreadable InChI keeps its text along with
// the reader's problem.
PubChemQuery ReadPubChemQuery(const QString& text) {
    PubChemQuery query;
    const QString given = text.trimmed();
    if (given.isEmpty()) {
        query.problem = QStringLiteral("There is nothing to look up in PubChem");
    } else if (IsPositiveWholeNumber(given)) {
        query.kind = PubChemQuery::Kind::Cid;
        // PubChem reads "0241" as 241; asking for 241 keeps the answer's CID comparable.
        qsizetype zeros = 0;
        while (given[zeros] == u'0') ++zeros;
        query.text = given.mid(zeros);
    } else if (IsInChIKey(given)) {
        query.kind = PubChemQuery::Kind::InChIKey;
        query.text = given;
    } else if (IsInChI(given)) {
        const Molecule molecule = ReadMolecule(given, false);
        if (molecule.Valid()) {
            query.kind = PubChemQuery::Kind::InChIKey;
            query.text = molecule.inchiKey;
        } else {
            query.text = given;
            query.problem = molecule.problem;
        }
    } else {
        query.text = given;
    }
    return query;
}

QUrl PubChemBase(const QString& text) {
    const QUrl url(text, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    // Anything without a strictly valid URL, a host and an http or https scheme (in any case)
    // yields an empty QUrl.
    if (!url.isValid() || url.host().isEmpty() || (scheme != u"http" && scheme != u"https")) return {};
    return url;
}

QString PrefilledPubChemQuery(const QString& cid, const QString& inchi, const QString& cas, const QString& name) {
    // The fields are tried in order CID, InChI's key, a CAS number with no check problems, then
    // the name; leading zeros of a CID stay here.
    if (IsPositiveWholeNumber(cid.trimmed())) return cid.trimmed();
    if (IsInChI(inchi.trimmed())) {
        const Molecule molecule = ReadMolecule(inchi.trimmed(), false);
        if (molecule.Valid() && !molecule.inchiKey.isEmpty()) return molecule.inchiKey;
    }
    if (!cas.trimmed().isEmpty() && CasProblems(cas.trimmed()).isEmpty()) return cas.trimmed();
    return name.trimmed();
}
