// SPDX-License-Identifier: GPL-3.0-or-later
// PubChem's JSON answers read strictly, and its failures turned into the messages a user reads.
#pragma once

#include "web/HttpGet.h"
#include "web/PubChem.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// What a failing PubChem request says about itself: `{"Fault": {"Code": ..., "Message": ...}}`.
struct PubChemFault {
    QString code;     // "PUGREST.NotFound"
    QString message;  // "No CID found"; empty when there is none
};

// Each reader throws Failure("PubChem's answer could not be read") for anything but the shape it
// expects: text that is no JSON or is cut short, a member missing or of another type, a CID that
// is no positive whole number.

// `{"IdentifierList": {"CID": [241, ...]}}`: the CIDs in PubChem's order, each once. A list of
// the one CID 0, PubChem's way of saying that an identifier names no compound, is empty.
std::vector<qint64> ReadPubChemCids(const QByteArray& body);

// `{"PropertyTable": {"Properties": [{"CID": 241, "Title": ..., ...}]}}`: one compound for each
// CID asked, in the order asked. An entry for a CID not asked, a CID answered twice or not at
// all, is no answer to the question.
std::vector<PubChemCompound> ReadPubChemProperties(const QByteArray& body, const std::vector<qint64>& asked);

// `{"InformationList": {"Information": [{"CID": 241, "Synonym": [...]}]}}`: the synonyms of the
// CID asked, in PubChem's order; none when the entry has no "Synonym".
QStringList ReadPubChemSynonyms(const QByteArray& body, qint64 cid);

// The fault in a failure's body, when the body is one.
std::optional<PubChemFault> ReadPubChemFault(const QByteArray& body);

// The failure of a response whose status is not 200, for a lookup of `query` (as the user gave
// it): PubChemNotFound for PubChem's own "not found", Failure for everything else.
[[noreturn]] void ThrowPubChemFailure(const HttpResponse& response, const QString& query);

// The failure of an answer that is not of the shape asked for.
[[noreturn]] void ThrowUnreadablePubChemAnswer();
