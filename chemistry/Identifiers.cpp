// SPDX-License-Identifier: GPL-3.0-or-later
#include "chemistry/Identifiers.h"

#include "chemistry/AtomicWeights.h"
#include "chemistry/SumFormula.h"

namespace {

bool IsDigit(QChar c) { return c >= u'0' && c <= u'9'; }
bool IsUpper(QChar c) { return c >= u'A' && c <= u'Z'; }
bool IsLower(QChar c) { return c >= u'a' && c <= u'z'; }

bool AllDigits(QStringView text) {
    if (text.isEmpty()) return false;
    for (QChar c : text)
        if (!IsDigit(c)) return false;
    return true;
}

// Digits, maybe in parts joined by single dots: "1063", "1000.10".
bool DottedDigits(QStringView text) {
    for (QStringView part : text.split(u'.'))
        if (!AllDigits(part)) return false;
    return true;
}

// The counts of an InChI formula layer: components joined by ".", each with an optional
// multiplier ("2ClH.Ca"), each a run of element symbols with optional counts, in no brackets.
// `hill` tells whether every component is written in Hill order, each element once.
std::optional<std::map<QString, qint64>> InChIFormula(QStringView layer, bool& hill) {
    hill = true;
    constexpr qint64 kMaxCount = 999'999'999;
    std::map<QString, qint64> counts;
    for (QStringView component : layer.split(u'.')) {
        qsizetype at = 0;
        auto number = [&](qint64 absent) -> std::optional<qint64> {
            const qsizetype start = at;
            while (at < component.size() && IsDigit(component[at])) ++at;
            if (at == start) return absent;
            if (at - start > 9) return std::nullopt;
            const qint64 value = component.mid(start, at - start).toLongLong();
            return value > 0 ? std::optional<qint64>(value) : std::nullopt;
        };
        const auto multiplier = number(1);
        if (!multiplier || at == component.size()) return std::nullopt;
        const qsizetype atoms = at;
        std::map<QString, qint64> own;
        while (at < component.size()) {
            if (!IsUpper(component[at])) return std::nullopt;
            const qsizetype start = at++;
            while (at < component.size() && IsLower(component[at])) ++at;
            const Element* element = FindElement(component.mid(start, at - start));
            const auto count = number(1);
            if (!element || !count) return std::nullopt;
            qint64& total = counts[QString::fromLatin1(element->symbol)];
            total += *multiplier * *count;
            if (total > kMaxCount * kMaxCount) return std::nullopt;
            own[QString::fromLatin1(element->symbol)] += *count;
        }
        if (HillFormula(own) != component.mid(atoms)) hill = false;
    }
    return counts;
}

// InChI writes every hydrogen as H; the heavy ones appear in its isotope layer.
std::map<QString, qint64> HeavyHydrogenAsH(std::map<QString, qint64> counts) {
    for (const char* heavy : {"D", "T"}) {
        const auto it = counts.find(QString::fromLatin1(heavy));
        if (it == counts.end()) continue;
        counts[QStringLiteral("H")] += it->second;
        counts.erase(it);
    }
    return counts;
}

}  // namespace

std::optional<int> CasCheckDigit(QStringView cas) {
    const QList<QStringView> parts = cas.split(u'-');
    if (parts.size() != 3) return std::nullopt;
    if (parts[0].size() < 2 || parts[0].size() > 7 || parts[1].size() != 2 || parts[2].size() != 1) return std::nullopt;
    if (!AllDigits(parts[0]) || !AllDigits(parts[1]) || !AllDigits(parts[2])) return std::nullopt;
    const QString digits = parts[0].toString() + parts[1].toString();
    int sum = 0;
    for (qsizetype i = 0; i < digits.size(); ++i) sum += int(digits.size() - i) * (digits[i].unicode() - u'0');
    return sum % 10;
}

QStringList CasProblems(QStringView cas) {
    if (cas.isEmpty()) return {};
    const QString field = QStringLiteral("CAS number ") + cas.toString() + QStringLiteral(": ");
    const std::optional<int> check = CasCheckDigit(cas);
    if (!check) return {field + QStringLiteral("not of the form 7732-18-5 (2 to 7 digits, 2 digits, a check digit)")};
    if (cas.back().unicode() - u'0' != *check) return {field + QStringLiteral("the check digit should be %1").arg(*check)};
    return {};
}

QStringList PubChemProblems(QStringView cid) {
    if (cid.isEmpty()) return {};
    if (AllDigits(cid) && cid.front() != u'0') return {};
    return {QStringLiteral("PubChem CID ") + cid.toString() + QStringLiteral(": not a positive whole number")};
}

QStringList DoiProblems(const QString& field, QStringView doi) {
    if (doi.isEmpty()) return {};
    const QString prefix = field + QLatin1Char(' ') + doi.toString() + QStringLiteral(": ");
    for (QChar c : doi)
        if (c.isSpace()) return {prefix + QStringLiteral("a DOI holds no spaces")};
    if (!doi.startsWith(u"10.")) {
        for (const char16_t* link : {u"doi:", u"http:", u"https:", u"doi.org/", u"dx.doi.org/", u"www.doi.org/"}) {
            if (doi.startsWith(QStringView(link), Qt::CaseInsensitive))
                return {prefix + QStringLiteral("give the DOI alone, without \"doi:\" or a link")};
        }
        return {prefix + QStringLiteral("a DOI begins with \"10.\"")};
    }
    const qsizetype slash = doi.indexOf(u'/');
    if (slash < 0) return {prefix + QStringLiteral("no \"/\" after the registrant code")};
    const QStringView registrant = doi.mid(3, slash - 3);
    if (!DottedDigits(registrant))
        return {prefix + QStringLiteral("the registrant code \"%1\" after \"10.\" is not digits").arg(registrant.toString())};
    if (slash + 1 == doi.size()) return {prefix + QStringLiteral("nothing after the \"/\"")};
    return {};
}

QStringList InChIProblems(QStringView inchi, QStringView formula) {
    if (inchi.isEmpty()) return {};
    const QString field = QStringLiteral("InChI: ");
    QStringView rest;
    for (QStringView prefix : {QStringView(u"InChI=1S/"), QStringView(u"InChI=1/")}) {
        if (inchi.startsWith(prefix)) rest = inchi.mid(prefix.size());
    }
    if (rest.isNull()) return {field + QStringLiteral("does not begin with \"InChI=1S/\" or \"InChI=1/\"")};
    if (rest.isEmpty()) return {field + QStringLiteral("nothing after \"%1\"").arg(inchi.toString())};

    // The first layer is the formula, unless the InChI has none (a bare proton, "InChI=1S/p+1").
    const QList<QStringView> layers = rest.split(u'/');
    const QStringView layer = layers.front();
    if (layer.isEmpty() || !(IsUpper(layer.front()) || IsDigit(layer.front()))) return {};
    bool hill = true;
    const auto inchiCounts = InChIFormula(layer, hill);
    if (!inchiCounts) return {field + QStringLiteral("the formula layer \"%1\" does not read").arg(layer.toString())};
    if (!hill) return {field + QStringLiteral("the formula layer \"%1\" is not in Hill order").arg(layer.toString())};

    const SumFormula sum = ReadSumFormula(formula);
    if (formula.isEmpty() || !sum.Valid()) return {};
    std::map<QString, qint64> ours = HeavyHydrogenAsH(sum.counts);
    std::map<QString, qint64> theirs = HeavyHydrogenAsH(*inchiCounts);
    bool chargeLayers = false;
    for (qsizetype i = 1; i < layers.size(); ++i) {
        if (layers[i].startsWith(u'p') || layers[i].startsWith(u'q')) chargeLayers = true;
    }
    if (chargeLayers) {
        ours.erase(QStringLiteral("H"));
        theirs.erase(QStringLiteral("H"));
    }
    if (ours != theirs) {
        return {field + QStringLiteral("its formula %1 differs from the sum formula's %2")
                            .arg(layer.toString(), HillFormula(HeavyHydrogenAsH(sum.counts)))};
    }
    if (!chargeLayers && sum.charge != 0) {
        return {field + QStringLiteral("it describes a neutral species, the sum formula one with the charge %1")
                            .arg(ChargeText(sum.charge))};
    }
    return {};
}
