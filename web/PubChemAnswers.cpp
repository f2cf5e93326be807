// SPDX-License-Identifier: GPL-3.0-or-later
// Reads PubChem's JSON answers strictly: every value used is checked for its type, and any other
// shape fails as a whole rather than giving half a compound.
#include "web/PubChemAnswers.h"

#include "records/Failure.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

namespace {

// Whole numbers beyond this are not held exactly by JSON's doubles.
constexpr double kLargestExactWhole = 9007199254740992.0;

QJsonObject RootObject(const QByteArray& body) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) ThrowUnreadablePubChemAnswer();
    return document.object();
}

QJsonObject MemberObject(const QJsonObject& object, const QString& name) {
    const QJsonValue value = object.value(name);
    if (!value.isObject()) ThrowUnreadablePubChemAnswer();
    return value.toObject();
}

QJsonArray MemberArray(const QJsonObject& object, const QString& name) {
    const QJsonValue value = object.value(name);
    if (!value.isArray()) ThrowUnreadablePubChemAnswer();
    return value.toArray();
}

// A CID: a JSON number that is a whole number, positive unless `zero` allows 0.
qint64 ReadCid(const QJsonValue& value, bool zero = false) {
    if (!value.isDouble()) ThrowUnreadablePubChemAnswer();
    const double number = value.toDouble();
    if (!(number >= (zero ? 0 : 1) && number <= kLargestExactWhole) || std::floor(number) != number)
        ThrowUnreadablePubChemAnswer();
    return qint64(number);
}

// A member that holds a text when it is there at all.
QString OptionalText(const QJsonObject& object, const QString& name) {
    const QJsonValue value = object.value(name);
    if (value.isUndefined()) return {};
    if (!value.isString()) ThrowUnreadablePubChemAnswer();
    return value.toString().trimmed();
}

// PubChem's own words, in parentheses after ours.
QString InParentheses(const std::optional<PubChemFault>& fault) {
    return fault && !fault->message.isEmpty() ? QStringLiteral(" (%1)").arg(fault->message) : QString();
}

}  // namespace

void ThrowUnreadablePubChemAnswer() { throw Failure(QStringLiteral("PubChem's answer could not be read")); }

std::vector<qint64> ReadPubChemCids(const QByteArray& body) {
    const QJsonArray list = MemberArray(MemberObject(RootObject(body), QStringLiteral("IdentifierList")), QStringLiteral("CID"));
    if (list.isEmpty()) ThrowUnreadablePubChemAnswer();
    if (list.size() == 1 && list[0].isDouble() && ReadCid(list[0], true) == 0) return {};
    std::vector<qint64> cids;
    std::set<qint64> seen;
    for (const QJsonValue& value : list) {
        const qint64 cid = ReadCid(value);
        if (seen.insert(cid).second) cids.push_back(cid);
    }
    return cids;
}

std::vector<PubChemCompound> ReadPubChemProperties(const QByteArray& body, const std::vector<qint64>& asked) {
    const QJsonArray entries =
        MemberArray(MemberObject(RootObject(body), QStringLiteral("PropertyTable")), QStringLiteral("Properties"));
    std::map<qint64, PubChemCompound> answered;
    for (const QJsonValue& value : entries) {
        if (!value.isObject()) ThrowUnreadablePubChemAnswer();
        const QJsonObject entry = value.toObject();
        PubChemCompound compound;
        compound.cid = ReadCid(entry.value(QStringLiteral("CID")));
        compound.title = OptionalText(entry, QStringLiteral("Title"));
        compound.iupacName = OptionalText(entry, QStringLiteral("IUPACName"));
        compound.formula = OptionalText(entry, QStringLiteral("MolecularFormula"));
        compound.inchi = OptionalText(entry, QStringLiteral("InChI"));
        compound.inchiKey = OptionalText(entry, QStringLiteral("InChIKey"));
        if (std::find(asked.begin(), asked.end(), compound.cid) == asked.end()) ThrowUnreadablePubChemAnswer();
        if (!answered.emplace(compound.cid, compound).second) ThrowUnreadablePubChemAnswer();
    }
    std::vector<PubChemCompound> compounds;
    for (const qint64 cid : asked) {
        const auto it = answered.find(cid);
        if (it == answered.end()) ThrowUnreadablePubChemAnswer();
        compounds.push_back(it->second);
    }
    return compounds;
}

QStringList ReadPubChemSynonyms(const QByteArray& body, qint64 cid) {
    const QJsonArray entries =
        MemberArray(MemberObject(RootObject(body), QStringLiteral("InformationList")), QStringLiteral("Information"));
    if (entries.size() != 1 || !entries[0].isObject()) ThrowUnreadablePubChemAnswer();
    const QJsonObject entry = entries[0].toObject();
    if (ReadCid(entry.value(QStringLiteral("CID"))) != cid) ThrowUnreadablePubChemAnswer();
    QStringList synonyms;
    if (!entry.contains(QStringLiteral("Synonym"))) return synonyms;
    for (const QJsonValue& value : MemberArray(entry, QStringLiteral("Synonym"))) {
        if (!value.isString()) ThrowUnreadablePubChemAnswer();
        synonyms << value.toString().trimmed();
    }
    return synonyms;
}

std::optional<PubChemFault> ReadPubChemFault(const QByteArray& body) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) return std::nullopt;
    const QJsonValue value = document.object().value(QStringLiteral("Fault"));
    if (!value.isObject()) return std::nullopt;
    const QJsonObject fault = value.toObject();
    const QJsonValue code = fault.value(QStringLiteral("Code"));
    const QJsonValue message = fault.value(QStringLiteral("Message"));
    if (!code.isString() || !(message.isString() || message.isUndefined())) return std::nullopt;
    return PubChemFault{code.toString().simplified(), message.toString().simplified()};
}

void ThrowPubChemFailure(const HttpResponse& response, const QString& query) {
    const std::optional<PubChemFault> fault = ReadPubChemFault(response.body);
    const QString code = fault ? fault->code : QString();
    const QString own = InParentheses(fault);
    if (response.status == 404 && code == QLatin1String("PUGREST.NotFound"))
        throw PubChemNotFound(QStringLiteral("PubChem knows no compound for \"%1\"%2").arg(query, own));
    if (response.status == 503 || code == QLatin1String("PUGREST.ServerBusy"))
        throw Failure(QStringLiteral("PubChem is busy; try again in a minute") + own);
    if (response.status == 504 || code == QLatin1String("PUGREST.Timeout"))
        throw Failure(QStringLiteral("PubChem did not answer in time; try again in a minute") + own);
    if (response.status == 400)
        throw Failure(QStringLiteral("PubChem cannot look up \"%1\"%2").arg(query, own));
    throw Failure(QStringLiteral("PubChem answered with the HTTP status %1%2").arg(response.status).arg(own));
}
