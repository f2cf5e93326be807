// SPDX-License-Identifier: GPL-3.0-or-later
// Tells names from codes among PubChem's synonyms, and picks the CAS number among them.
#include "web/PubChemNames.h"

#include "chemistry/Identifiers.h"

#include <QRegularExpression>

#include <set>

namespace {

// The codes PubChem lists among a compound's synonyms, by their registries' own forms. Capitals
// matter for the bare UNII, which only its form tells from a word.
const QList<QRegularExpression>& CodeForms() {
    static const QList<QRegularExpression> forms = [] {
        struct Form {
            const char* pattern;
            bool anyCase;
        };
        const Form patterns[] = {
            {"^(CAS[- :]*)?\\d{2,7}-\\d{2}-\\d$", true},                   // CAS: 71-43-2
            {"^((EC|EINECS|ELINCS|NLP)[- :.]*)?\\d{3}-\\d{3}-\\d$", true},  // EC: EINECS 200-753-7
            {"^UNII[- :]*[A-Z0-9]{10}$", true},                             // UNII-J64922108F
            {"^(?=[A-Z]*\\d)[A-Z0-9]{10}$", false},                          // J64922108F
            {"^CHEBI:\\d+$", true},
            {"^S?CHEMBL\\d+$", true},
            {"^DTX[SC]ID\\d+$", true},
            {"^NSC[- ]?\\d+$", true},
            {"^(BRN|HSDB|CCRIS|UN|NA|AI3|RTECS)[- :]*[A-Z]{0,2}\\d[\\d-]*$", true},
            {"^RCRA waste", true},                   // RCRA waste number U019
            {"^Caswell No", true},                   // Caswell No. 077
            {"^EPA Pesticide Chemical Code", true},  // EPA Pesticide Chemical Code 008801
            {"^WLN:", true},
            {"^Tox21_\\d+$", true},
            {"^InChI=", true},
            {"^[A-Z]{14}-[A-Z]{10}-[A-Z]$", false},  // an InChIKey
            {"^[\\d\\s.,-]+$", false},               // a bare number
            {"%|>=", false},                         // a supplier's grade: "Benzene, ACS reagent, >=99.0%"
        };
        QList<QRegularExpression> list;
        for (const Form& form : patterns) {
            list << QRegularExpression(QString::fromLatin1(form.pattern), form.anyCase ? QRegularExpression::CaseInsensitiveOption
                                                                                      : QRegularExpression::NoPatternOption);
        }
        return list;
    }();
    return forms;
}

// A catalogue number of a supplier or a screening collection: capitals and digits, maybe in
// parts joined by "-", ":" or "_", maybe after a short prefix and a space ("NCI-C55276",
// "AKOS000269004", "MLS001055329", "BIDD:ER0120", "Q2270"). It holds a digit and no lower-case
// letter; runs of capitals are short, so "1,3,5-CYCLOHEXATRIENE" stays a name by its punctuation
// and "BENZENE-D6" is a code.
bool IsCatalogueCode(const QString& synonym) {
    static const QRegularExpression form(QStringLiteral("^[A-Z0-9]+([-:_ ][A-Z0-9]+)*$"));
    static const QRegularExpression digit(QStringLiteral("\\d"));
    static const QRegularExpression longWord(QStringLiteral("[A-Z]{9,}"));
    return form.match(synonym).hasMatch() && digit.match(synonym).hasMatch() && !longWord.match(synonym).hasMatch();
}

}  // namespace

bool IsRegistryCode(const QString& synonym) {
    for (const QRegularExpression& form : CodeForms()) {
        if (form.match(synonym).hasMatch()) return true;
    }
    return IsCatalogueCode(synonym);
}

QString CasFromSynonyms(const QStringList& synonyms) {
    for (const QString& synonym : synonyms) {
        if (CasCheckDigit(synonym) && CasProblems(synonym).isEmpty()) return synonym;
    }
    return {};
}

QStringList ProposedAliases(const QString& iupacName, const QStringList& synonyms, const QString& name,
                            const QStringList& aliases, int most) {
    std::set<QString> taken;
    const auto key = [](const QString& text) { return text.trimmed().toCaseFolded(); };
    taken.insert(key(name));
    for (const QString& alias : aliases) taken.insert(key(alias));
    QStringList proposed;
    for (const QString& candidate : QStringList{iupacName} + synonyms) {
        if (proposed.size() >= most) break;
        const QString text = candidate.trimmed();
        if (text.isEmpty() || IsRegistryCode(text)) continue;
        if (taken.insert(key(text)).second) proposed << text;
    }
    return proposed;
}
