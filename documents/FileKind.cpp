// SPDX-License-Identifier: GPL-3.0-or-later
#include "FileKind.h"

#include "Documents.h"
#include "Json.h"

#include <optional>
#include <string>

namespace {

bool IsBlank(char32_t c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r'; }

enum class Step { Ok, Ended, Broken };

// Reads the top-level members of a document's text up to its first "Type" without building a
// tree: values before it are skipped by their brackets and quotation marks alone, so the scan
// costs nothing per member and holds no more than a few characters. `Unit` is a byte (UTF-8 and
// Windows-1252 agree on every character the scan looks at) or a UTF-16 code unit.
template <class Unit>
class TypeScan {
public:
    TypeScan(const Unit* begin, const Unit* end) : p_(begin), end_(end) {}

    // The kind, or nothing when the text ended before it could tell.
    std::optional<FileKind> Kind() {
        SkipBlanks();
        if (p_ == end_) return std::nullopt;
        if (*p_ != u'{') return FileKind::DataFile;
        ++p_;
        document_ = true;
        for (;;) {
            SkipBlanks();
            if (p_ == end_) return std::nullopt;
            // A closing brace here ends the object without a tag; anything else breaks it.
            if (*p_ != u'"') return FileKind::OtherDocument;
            std::u16string name;
            if (const Step step = String(&name, 4); step != Step::Ok) return Undecided(step);
            SkipBlanks();
            if (p_ == end_) return std::nullopt;
            if (*p_ != u':') return FileKind::OtherDocument;
            ++p_;
            SkipBlanks();
            if (p_ == end_) return std::nullopt;
            if (name == u"Type") {
                // The loaders look at the first "Type" only; one that is no string is no tag.
                if (*p_ != u'"') return FileKind::OtherDocument;
                std::u16string type;
                if (const Step step = String(&type, 16); step != Step::Ok) return Undecided(step);
                if (QStringView(type) == kSpeciesType) return FileKind::Species;
                if (QStringView(type) == kSpectrumType) return FileKind::Spectrum;
                if (QStringView(type) == kDatabaseType) return FileKind::Database;
                return FileKind::OtherDocument;
            }
            if (const Step step = SkipValue(); step != Step::Ok) return Undecided(step);
            SkipBlanks();
            if (p_ == end_) return std::nullopt;
            if (*p_ != u',') return FileKind::OtherDocument;
            ++p_;
        }
    }

private:
    static std::optional<FileKind> Undecided(Step step) {
        if (step == Step::Ended) return std::nullopt;
        return FileKind::OtherDocument;
    }

    void SkipBlanks() {
        while (p_ != end_ && IsBlank(*p_)) ++p_;
    }

    static int HexDigit(char32_t c) {
        if (c >= u'0' && c <= u'9') return int(c - u'0');
        if (c >= u'a' && c <= u'f') return int(c - u'a' + 10);
        if (c >= u'A' && c <= u'F') return int(c - u'A' + 10);
        return -1;
    }

    // A string at the quotation mark p_ points to, its escapes decoded as the parser decodes
    // them. Keeps at most `keep` + 1 characters in `text` (enough to tell a longer text from
    // every text of `keep` characters); bytes above 0x7F keep a stand-in that equals no tag.
    Step String(std::u16string* text, std::size_t keep) {
        ++p_;
        auto add = [&](char16_t c) {
            if (text && text->size() <= keep) text->push_back(c);
        };
        while (p_ != end_) {
            const char32_t c = *p_++;
            if (c == u'"') return Step::Ok;
            if (c != u'\\') {
                add(sizeof(Unit) == 1 && c > 0x7F ? u'\uFFFD' : char16_t(c));
                continue;
            }
            if (p_ == end_) return Step::Ended;
            const char32_t e = *p_++;
            switch (e) {
            case u'"': add(u'"'); break;
            case u'\\': add(u'\\'); break;
            case u'/': add(u'/'); break;
            case u'b': add(u'\b'); break;
            case u'f': add(u'\f'); break;
            case u'n': add(u'\n'); break;
            case u'r': add(u'\r'); break;
            case u't': add(u'\t'); break;
            case u'u': {
                unsigned value = 0;
                for (int i = 0; i < 4; ++i) {
                    if (p_ == end_) return Step::Ended;
                    const int digit = HexDigit(*p_++);
                    if (digit < 0) return Step::Broken;
                    value = value << 4 | unsigned(digit);
                }
                add(char16_t(value));
                break;
            }
            default: return Step::Broken;
            }
        }
        return Step::Ended;
    }

    // Any value: a string, an object or array by its brackets, or a number or literal up to the
    // next delimiter. Only the parser tells whether it is valid.
    Step SkipValue() {
        const char32_t first = *p_;
        if (first == u'"') return String(nullptr, 0);
        if (first == u'{' || first == u'[') {
            std::size_t depth = 0;
            while (p_ != end_) {
                const char32_t c = *p_;
                if (c == u'"') {
                    if (const Step step = String(nullptr, 0); step != Step::Ok) return step;
                    continue;
                }
                ++p_;
                if (c == u'{' || c == u'[') {
                    ++depth;
                } else if (c == u'}' || c == u']') {
                    if (--depth == 0) return Step::Ok;
                }
            }
            return Step::Ended;
        }
        const Unit* start = p_;
        while (p_ != end_ && !IsBlank(*p_) && *p_ != u',' && *p_ != u'}' && *p_ != u']' && *p_ != u'{' &&
               *p_ != u'[' && *p_ != u'"')
            ++p_;
        if (p_ == end_) return Step::Ended;  // a number may go on in the bytes not read yet
        return p_ == start ? Step::Broken : Step::Ok;
    }

public:
    // Whether the text began like a document, whatever came after.
    bool Document() const { return document_; }

private:
    const Unit* p_;
    const Unit* end_;
    bool document_ = false;
};

// The kind when the text at hand is the whole file: a text that ends before its kind is told is
// a document cut short, or no document when it held nothing but blanks.
template <class Unit>
std::optional<FileKind> KindOf(const Unit* begin, const Unit* end, bool whole) {
    TypeScan<Unit> scan(begin, end);
    const std::optional<FileKind> kind = scan.Kind();
    if (kind || !whole) return kind;
    return scan.Document() ? FileKind::OtherDocument : FileKind::DataFile;
}

const QByteArrayView kUtf8Mark("\xEF\xBB\xBF");

std::optional<FileKind> ScanUtf16(QByteArrayView bytes, bool bigEndian, bool whole) {
    // Two bytes per code unit, as the loader decodes them; an odd last byte makes none.
    std::u16string text(std::size_t(bytes.size() / 2), u'\0');
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto first = static_cast<unsigned char>(bytes[2 * i]);
        const auto second = static_cast<unsigned char>(bytes[2 * i + 1]);
        text[i] = char16_t(bigEndian ? (first << 8 | second) : (second << 8 | first));
    }
    const char16_t* begin = text.data();
    const char16_t* end = begin + text.size();
    // The parser passes over one U+FEFF at the start of the text.
    if (begin != end && *begin == u'\uFEFF') ++begin;
    return KindOf(begin, end, whole);
}

// The kind by the bytes at hand; unless they are the `whole` file, nothing when more of it could
// still decide.
std::optional<FileKind> Scan(QByteArrayView bytes, bool whole) {
    if (bytes.startsWith("\xFF\xFE")) return ScanUtf16(bytes.sliced(2), false, whole);
    if (bytes.startsWith("\xFE\xFF")) return ScanUtf16(bytes.sliced(2), true, whole);
    if (bytes.startsWith(kUtf8Mark)) {
        bytes = bytes.sliced(3);
        if (bytes.startsWith(kUtf8Mark)) bytes = bytes.sliced(3);  // the parser's one U+FEFF
    }
    const auto* begin = reinterpret_cast<const unsigned char*>(bytes.data());
    return KindOf(begin, begin + bytes.size(), whole);
}

}  // namespace

FileKind KindOfFileBytes(QByteArrayView bytes) { return *Scan(bytes, true); }

FileKind KindOfFile(const QString& fileName) {
    // Species and database files name their type within their first bytes, so their beginning
    // decides; a spectrum file's tag comes last, and only a large one is read twice.
    constexpr qint64 kBeginning = 64 * 1024;
    const QByteArray beginning = ReadFileBeginning(fileName, kBeginning);
    if (beginning.size() < kBeginning) return KindOfFileBytes(beginning);
    if (const std::optional<FileKind> kind = Scan(beginning, false)) return *kind;
    return KindOfFileBytes(ReadFileBytes(fileName));
}
