// SPDX-License-Identifier: GPL-3.0-or-later
// PubChem's answers as a server or a proxy in between may send them: each reader either returns
// what was asked for or fails with its message, and the names proposed from synonyms are names.

#include "FuzzSupport.h"

#include "web/PubChemAnswers.h"
#include "web/PubChemNames.h"

#include <set>

namespace {

// Runs one reader; a Failure is its way of saying the answer does not read.
template <typename Read>
bool Reads(Read read) {
    try {
        read();
        return true;
    } catch (const Failure& failure) {
        FUZZ_CHECK(!failure.Message().isEmpty());
        return false;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray body = InputBytes(data, size).toByteArray();

    std::vector<qint64> cids;
    if (Reads([&] { cids = ReadPubChemCids(body); })) {
        std::set<qint64> seen;
        for (const qint64 cid : cids) {
            FUZZ_CHECK(cid > 0);
            FUZZ_CHECK(seen.insert(cid).second);
        }
    }

    // Asked for two compounds, an answer gives both, in the order asked, or none at all.
    const std::vector<qint64> asked{241, 7929};
    std::vector<PubChemCompound> compounds;
    if (Reads([&] { compounds = ReadPubChemProperties(body, asked); })) {
        FUZZ_CHECK(compounds.size() == asked.size());
        for (std::size_t i = 0; i < asked.size(); ++i) FUZZ_CHECK(compounds[i].cid == asked[i]);
    }

    QStringList synonyms;
    if (Reads([&] { synonyms = ReadPubChemSynonyms(body, 241); })) {
        const QString cas = CasFromSynonyms(synonyms);
        FUZZ_CHECK(cas.isEmpty() || synonyms.contains(cas));
        const QString name = synonyms.value(0);
        const QStringList aliases = ProposedAliases(synonyms.value(1), synonyms, name, {}, 20);
        FUZZ_CHECK(aliases.size() <= 20);
        std::set<QString> distinct;
        for (const QString& alias : aliases) {
            FUZZ_CHECK(!alias.trimmed().isEmpty());
            FUZZ_CHECK(!IsRegistryCode(alias));
            FUZZ_CHECK(alias.trimmed().toCaseFolded() != name.trimmed().toCaseFolded());
            FUZZ_CHECK(distinct.insert(alias.trimmed().toCaseFolded()).second);
        }
    }

    // Whatever the body of a failed request, the failure says something.
    (void)ReadPubChemFault(body);
    for (const int status : {400, 404, 500, 503, 504}) {
        try {
            ThrowPubChemFailure(HttpResponse{status, body}, QStringLiteral("benzene"));
        } catch (const Failure& failure) {
            FUZZ_CHECK(!failure.Message().isEmpty());
        }
    }
    return 0;
}
