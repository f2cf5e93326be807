// SPDX-License-Identifier: GPL-3.0-or-later
// Any bytes given as a file to open: their kind is told without a crash, and for every text the
// species loader parses, the kind agrees with the type tag the loaders will compare.

#include "FuzzSupport.h"

#include "documents/Documents.h"
#include "documents/FileKind.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArrayView bytes = InputBytes(data, size);
    const FileKind kind = KindOfFileBytes(bytes);
    std::optional<JsonDocument> document;
    try {
        document = ParseJSONFileBytes(bytes, JsonEncodingRule::SpeciesFile);
    } catch (const Failure&) {
    }
    if (!document) return 0;
    const JsonValue& root = document->Root();
    if (!root.IsObject()) {
        FUZZ_CHECK(kind == FileKind::DataFile);
        return 0;
    }
    const JsonValue* type = root.Find(u"Type");
    const QStringView tag = type && type->IsString() ? type->Text() : QStringView();
    FileKind expected = FileKind::OtherDocument;
    if (tag == kSpeciesType) expected = FileKind::Species;
    if (tag == kSpectrumType) expected = FileKind::Spectrum;
    if (tag == kDatabaseType) expected = FileKind::Database;
    FUZZ_CHECK(kind == expected);
    return 0;
}
