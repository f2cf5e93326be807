// SPDX-License-Identifier: GPL-3.0-or-later
// The direct reading of documents against the tree readers: every input is read directly as each
// kind of document (and as the kind it names itself), with and without a database's header.
// Where the direct reading takes the input, the tree readers must take it too and give the same
// records, bit for bit; where it declines, the tree readers decide, so the two paths always end
// in the same records or the same message.

#include "FuzzSupport.h"

#include "documents/DirectRead.h"

#include <cstring>
#include <optional>

namespace {

bool SameNumbers(const std::vector<double>& a, const std::vector<double>& b) {
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0);
}

bool SameSpectrum(const TSpectrum& a, const TSpectrum& b) {
    return a.Title == b.Title && a.Uploader == b.Uploader && a.DOI == b.DOI && a.SpectType == b.SpectType &&
           a.FurtherRefs == b.FurtherRefs && a.T == b.T && a.Source == b.Source && a.Resolution == b.Resolution &&
           a.Normalization == b.Normalization && a.FurtherComments == b.FurtherComments &&
           a.FacilityDate == b.FacilityDate && a.CreatedDate == b.CreatedDate && a.LineSpectrum == b.LineSpectrum &&
           SameNumbers(a.XData, b.XData) && SameNumbers(a.YData, b.YData);
}

bool SameEntry(const TSpeciesEntry& a, const TSpeciesEntry& b) {
    if (!(a.Species == b.Species) || std::memcmp(&a.Species.Mass, &b.Species.Mass, sizeof(double)) != 0 ||
        a.Spectra.size() != b.Spectra.size())
        return false;
    for (std::size_t i = 0; i < a.Spectra.size(); ++i) {
        if (!SameSpectrum(a.Spectra[i], b.Spectra[i])) return false;
    }
    return true;
}

// The "Type" text of a tree, as specdb's check looks it up.
QString TypeOf(const JsonValue& root) {
    const JsonValue* type = root.IsObject() ? root.Find(u"Type") : nullptr;
    return type && type->IsString() ? type->Text().toString() : QString();
}

void Check(QByteArrayView bytes, std::optional<DocumentKind> kind, bool withHeader) {
    DirectRecords direct;
    if (!ReadRecordsDirect(bytes, kind, withHeader, direct)) return;
    FUZZ_CHECK(!kind || direct.kind == *kind);
    const JsonEncodingRule rule =
        direct.kind == DocumentKind::Database ? JsonEncodingRule::DatabaseFile : JsonEncodingRule::SpeciesFile;
    std::optional<JsonDocument> tree;
    try {
        tree = ParseJSONFileBytes(bytes, rule);
    } catch (const Failure&) {
        FUZZ_CHECK(!"the tree readers cannot decode what was read directly");
    }
    FUZZ_CHECK(tree.has_value());
    const JsonValue& root = tree->Root();
    try {
        switch (direct.kind) {
        case DocumentKind::Species:
            FUZZ_CHECK(SameEntry(SpeciesFromDocument(root), direct.species));
            break;
        case DocumentKind::Spectrum:
            FUZZ_CHECK(SameSpectrum(SpectrumFromDocument(root), direct.spectrum));
            break;
        case DocumentKind::Database: {
            const std::vector<TSpeciesEntry> entries = DatabaseFromDocument(root);
            FUZZ_CHECK(entries.size() == direct.entries.size());
            for (std::size_t i = 0; i < entries.size(); ++i) FUZZ_CHECK(SameEntry(entries[i], direct.entries[i]));
            FUZZ_CHECK(direct.header.has_value() == withHeader);
            if (withHeader) {
                const DatabaseHeader header = DatabaseHeaderFromDocument(root);
                FUZZ_CHECK(header.Title == direct.header->Title && header.Version == direct.header->Version);
            }
            break;
        }
        }
    } catch (const Failure&) {
        FUZZ_CHECK(!"the tree readers fail where the direct reading succeeded");
    }
    // A kind found by the document's own "Type" is the one specdb's check finds: a database by the
    // database rule, any other type by the species rule.
    if (!kind) {
        const QString type = TypeOf(root);
        FUZZ_CHECK(type == (direct.kind == DocumentKind::Database  ? kDatabaseType
                            : direct.kind == DocumentKind::Species ? kSpeciesType
                                                                   : kSpectrumType));
        if (direct.kind != DocumentKind::Database) {
            std::optional<JsonDocument> asDatabase;
            try {
                asDatabase = ParseJSONFileBytes(bytes, JsonEncodingRule::DatabaseFile);
            } catch (const Failure&) {
            }
            FUZZ_CHECK(!asDatabase || TypeOf(asDatabase->Root()) != kDatabaseType);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArrayView bytes = InputBytes(data, size);
    for (const bool withHeader : {false, true}) {
        Check(bytes, std::nullopt, withHeader);
        for (const DocumentKind kind : {DocumentKind::Species, DocumentKind::Spectrum, DocumentKind::Database})
            Check(bytes, kind, withHeader);
    }
    return 0;
}
