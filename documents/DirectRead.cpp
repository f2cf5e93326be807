// SPDX-License-Identifier: GPL-3.0-or-later
#include "DirectRead.h"

#include "FileBytes.h"
#include "JsonInternal.h"

#include "records/NumberText.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

// Skipped values (members the reader does not know) nest at most this deep; deeper ones are
// left to the tree parser and its own limit.
constexpr int kMaxDepth = 64;

// Number texts longer than this are left to the tree readers.
constexpr std::size_t kNumberRoom = 64;

// A member's value as found: where its text is, for reading once the object is complete.
struct Raw {
    enum Kind : char { Absent, String, Number, True, False, Null, Object, Array };
    Kind kind = Absent;
    bool plain = true;  // a string without escapes or bytes above 0x7F
    const char* begin = nullptr;  // strings: between the quotes; numbers: the number text
    const char* end = nullptr;
    // Numbers without an exponent: the digits from the first that is not 0 on, as an integer
    // while they are at most 15 (`significant` counts them, up to 16), and the digits after ".".
    std::uint64_t digits = 0;
    int significant = 0;
    int fractionDigits = 0;
    bool exponent = false;
};

template <std::size_t N>
bool Is(const Raw& name, const char (&text)[N]) {
    return std::size_t(name.end - name.begin) == N - 1 && std::memcmp(name.begin, text, N - 1) == 0;
}

// The index of a numbered member's name ("Dataset12" and "Dataset" give 12) as NumberedMembers
// reads it, or 0 when the name is none of the run's.
template <std::size_t N>
std::size_t IndexOf(const Raw& name, const char (&prefix)[N]) {
    const std::size_t length = std::size_t(name.end - name.begin);
    if (length <= N - 1 || length > N - 1 + 9 || std::memcmp(name.begin, prefix, N - 1) != 0) return 0;
    if (name.begin[N - 1] == '0') return 0;
    std::size_t index = 0;
    for (const char* p = name.begin + N - 1; p < name.end; ++p) {
        if (*p < '0' || *p > '9') return 0;
        index = index * 10 + std::size_t(*p - '0');
    }
    return index;
}

// The decoded text of a string value; its bytes were checked when it was found.
void Decode(const Raw& raw, QString& out) {
    const qsizetype room = raw.end - raw.begin;
    if (room == 0) {
        out = QString();
        return;
    }
    // The text's storage is the record's before a byte of the file is read into it (see
    // ReadRecordsDirect).
    out = QString(room, Qt::Uninitialized);
    auto* o = reinterpret_cast<char16_t*>(out.data());
    const auto* p = reinterpret_cast<const unsigned char*>(raw.begin);
    const auto* end = reinterpret_cast<const unsigned char*>(raw.end);
    if (raw.plain) {
        for (qsizetype i = 0; i < room; ++i) o[i] = p[i];
        return;
    }
    char16_t* const start = o;
    auto hex = [](unsigned c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; };
    while (p < end) {
        const unsigned c = *p;
        if (c == '\\') {
            const unsigned e = p[1];
            p += 2;
            switch (e) {
            case 'b': *o++ = u'\b'; break;
            case 'f': *o++ = u'\f'; break;
            case 'n': *o++ = u'\n'; break;
            case 'r': *o++ = u'\r'; break;
            case 't': *o++ = u'\t'; break;
            case 'u':
                *o++ = char16_t((hex(p[0]) << 12) | (hex(p[1]) << 8) | (hex(p[2]) << 4) | hex(p[3]));
                p += 4;
                break;
            default: *o++ = char16_t(e); break;  // " \ /
            }
        } else if (c < 0x80) {
            *o++ = char16_t(c);
            ++p;
        } else if (c < 0xE0) {
            *o++ = char16_t(((c & 0x1F) << 6) | (p[1] & 0x3F));
            p += 2;
        } else if (c < 0xF0) {
            *o++ = char16_t(((c & 0x0F) << 12) | ((p[1] & 0x3F) << 6) | (p[2] & 0x3F));
            p += 3;
        } else {
            const unsigned code = ((c & 0x07) << 18) | ((p[1] & 0x3F) << 12) | ((p[2] & 0x3F) << 6) | (p[3] & 0x3F);
            *o++ = char16_t(0xD800 + ((code - 0x10000) >> 10));
            *o++ = char16_t(0xDC00 + ((code - 0x10000) & 0x3FF));
            p += 4;
        }
    }
    out.truncate(o - start);
}

// The number text copied out of the file's bytes, so that reading it runs on bytes of our own.
struct NumberCopy {
    char text[kNumberRoom];
    std::size_t size = 0;
    bool Take(const Raw& raw) {
        size = std::size_t(raw.end - raw.begin);
        if (size > kNumberRoom) return false;
        std::memcpy(text, raw.begin, size);
        return true;
    }
    std::string_view View() const { return {text, size}; }
};

// MemberText of the value.
bool Text(const Raw& raw, QString& out) {
    if (raw.kind == Raw::String) {
        Decode(raw, out);
        return true;
    }
    if (raw.kind != Raw::Number) return false;
    NumberCopy number;
    if (!number.Take(raw)) return false;
    try {
        out = NumberMemberText(number.View());
    } catch (const Failure&) {
        return false;
    }
    return true;
}

// MemberFloat of a number value (a text value is left to the tree readers). `direct`: whether
// MemberFloat takes short decimals as they stand (see NumberMemberFloat).
bool Float(const Raw& raw, double& out, bool direct) {
    static constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                         1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    // At most 15 significant digits and no exponent: the digits and the power of ten are exact
    // doubles, so one division rounds the decimal correctly, as NumberMemberFloat rounds it. A
    // long text without "." is an integer there, read otherwise.
    if (direct && raw.kind == Raw::Number && !raw.exponent && raw.significant <= 15 && raw.fractionDigits <= 22 &&
        (raw.fractionDigits > 0 || raw.end - raw.begin <= 11)) {
        if (raw.digits == 0) {
            out = 0.0;
        } else {
            const double value = double(raw.digits) / kPowers[raw.fractionDigits];
            out = *raw.begin == '-' ? -value : value;
        }
        return true;
    }
    NumberCopy number;
    if (raw.kind != Raw::Number || !number.Take(raw)) return false;
    try {
        out = NumberMemberFloat(number.View());
    } catch (const Failure&) {
        return false;
    }
    return true;
}

// IntegerText(MemberText(...)) for the plain integer texts that the writer gives.
bool Integer(const Raw& raw, std::int32_t& out) {
    if (raw.kind != Raw::Number) return false;
    const char* p = raw.begin;
    if (p < raw.end && *p == '-') ++p;
    if (raw.end - p > 10) return false;
    for (const char* q = p; q < raw.end; ++q) {
        if (*q < '0' || *q > '9') return false;
    }
    NumberCopy number;
    if (!number.Take(raw)) return false;
    const auto result = std::from_chars(number.text, number.text + number.size, out);
    return result.ec == std::errc() && result.ptr == number.text + number.size;
}

bool IsType(const Raw& raw, const char* type) {
    return raw.kind == Raw::String && raw.plain && std::size_t(raw.end - raw.begin) == std::strlen(type) &&
           std::memcmp(raw.begin, type, std::strlen(type)) == 0;
}

// A recursive descent over the bytes that accepts exactly what the tree parser accepts, or
// less: it gives up (false) on anything it does not expect.
class DirectReader {
public:
    DirectReader(const char* begin, const char* end, ReadProgress progress)
        : p_(begin), end_(end), progress_(progress), mark_(progress.consumed ? begin : end) {}

    bool Document(std::optional<DocumentKind> kind, bool withHeader, DirectRecords& out) {
        // One byte-order mark makes UTF-8 of either encoding rule; without one, species and
        // spectrum files are Windows-1252, which is UTF-8 only while every byte is ASCII.
        bool marked = false;
        if (end_ - p_ >= 3 && std::memcmp(p_, "\xEF\xBB\xBF", 3) == 0) {
            p_ += 3;
            marked = true;
            if (end_ - p_ >= 3 && std::memcmp(p_, "\xEF\xBB\xBF", 3) == 0) return false;
        }
        SkipSpace();
        if (p_ == end_ || *p_ != '{') return false;
        out.kind = kind ? *kind : LeadingKind();
        asciiOnly_ = !marked && out.kind != DocumentKind::Database;
        Raw type;
        bool read = false;
        switch (out.kind) {
        case DocumentKind::Species:
            read = Entry(out.species, &type) && IsType(type, "Species v1");
            break;
        case DocumentKind::Spectrum:
            read = Spectrum(out.spectrum, &type) && IsType(type, "Spectrum v1");
            break;
        case DocumentKind::Database:
            read = Database(withHeader, out);
            break;
        }
        if (!read) return false;
        SkipSpace();
        out.unusual = unusual_;
        return p_ == end_;
    }

private:
    static bool IsSpace(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }

    void SkipSpace() {
        const char* p = p_;
#ifdef __SSE2__
        // Indentation comes in long runs of spaces.
        while (end_ - p >= 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            const __m128i space = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8(' ')),
                                                            _mm_cmpeq_epi8(v, _mm_set1_epi8('\n'))),
                                               _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('\r')),
                                                            _mm_cmpeq_epi8(v, _mm_set1_epi8('\t'))));
            const unsigned other = unsigned(_mm_movemask_epi8(space)) ^ 0xFFFFu;
            if (other != 0) {
                p_ = p + __builtin_ctz(other);
                return;
            }
            p += 16;
        }
#endif
        while (p < end_ && IsSpace(*p)) ++p;
        p_ = p;
    }

    bool At(char c) const { return p_ < end_ && *p_ == c; }

    // The kind that the root object's first member "Type" names; a spectrum document otherwise.
    DocumentKind LeadingKind() {
        const char* const start = p_;
        DocumentKind kind = DocumentKind::Spectrum;
        ++p_;
        SkipSpace();
        Raw name, value;
        if (At('"') && String(name) && Is(name, "Type")) {
            SkipSpace();
            if (At(':')) {
                ++p_;
                SkipSpace();
                if (At('"') && String(value)) {
                    if (IsType(value, "Database v1")) kind = DocumentKind::Database;
                    if (IsType(value, "Species v1")) kind = DocumentKind::Species;
                }
            }
        }
        p_ = start;
        return kind;
    }

    // The string at p_ (its opening quote), checked as the tree parser checks it; p_ ends up
    // after the closing quote.
    bool String(Raw& raw) {
        const char* p = p_ + 1;
        raw.kind = Raw::String;
        raw.begin = p;
        raw.plain = true;
        for (;;) {
#ifdef __SSE2__
            while (end_ - p >= 16) {
                const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
                const unsigned special =
                    unsigned(_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('"')),
                                                            _mm_cmpeq_epi8(v, _mm_set1_epi8('\\'))))) |
                    unsigned(_mm_movemask_epi8(v));  // bytes above 0x7F
                if (special != 0) {
                    p += __builtin_ctz(special);
                    break;
                }
                p += 16;
            }
#endif
            while (p < end_ && *p != '"' && *p != '\\' && static_cast<unsigned char>(*p) < 0x80) ++p;
            if (p >= end_) return false;
            const auto c = static_cast<unsigned char>(*p);
            if (c == '"') break;
            raw.plain = false;
            if (c == '\\') {
                if (end_ - p < 2) return false;
                switch (p[1]) {
                case '"': case '\\': case '/': case 'b': case 'f': case 'n': case 'r': case 't':
                    p += 2;
                    break;
                case 'u':
                    if (end_ - p < 6) return false;
                    for (int i = 2; i < 6; ++i) {
                        const char h = p[i];
                        if (!IsDigit(h) && !(h >= 'a' && h <= 'f') && !(h >= 'A' && h <= 'F')) return false;
                    }
                    p += 6;
                    break;
                default:
                    return false;
                }
            } else {
                if (asciiOnly_) return false;
                const int length = Utf8SequenceLength(reinterpret_cast<const unsigned char*>(p),
                                                      reinterpret_cast<const unsigned char*>(end_));
                if (length == 0) return false;
                p += length;
            }
        }
        raw.end = p;
        p_ = p + 1;
        return true;
    }

    static bool IsDigit(char c) { return c >= '0' && c <= '9'; }

    bool Number(Raw& raw) {
        const char* p = p_;
        auto digit = [&] { return p < end_ && IsDigit(*p); };
        auto at = [&](char c) { return p < end_ && *p == c; };
        std::uint64_t digits = 0;
        int significant = 0;
        auto take = [&] {
            const unsigned d = unsigned(*p++ - '0');
            if (significant == 0 && d == 0) return;
            if (significant < 16) {
                digits = digits * 10 + d;
                ++significant;
            }
        };
        if (at('-')) ++p;
        if (at('0')) {
            ++p;
        } else if (digit()) {
            while (digit()) take();
        } else {
            return false;
        }
        raw.fractionDigits = 0;
        if (at('.')) {
            ++p;
            if (!digit()) return false;
            const char* fraction = p;
            while (digit()) take();
            raw.fractionDigits = int(std::min<std::ptrdiff_t>(p - fraction, 1000));
        }
        raw.exponent = at('e') || at('E');
        if (raw.exponent) {
            ++p;
            if (at('+') || at('-')) ++p;
            if (!digit()) return false;
            while (digit()) ++p;
        }
        raw.digits = digits;
        raw.significant = significant;
        raw.kind = Raw::Number;
        raw.begin = p_;
        raw.end = p;
        p_ = p;
        return true;
    }

    bool Word(const char* word, std::size_t length) {
        if (std::size_t(end_ - p_) < length || std::memcmp(p_, word, length) != 0) return false;
        p_ += length;
        return true;
    }

    // Any value, checked and passed over.
    bool Skip(int depth) {
        Raw raw;
        return Value(raw, depth);
    }

    // The value at p_ into `raw`; objects and arrays are checked and passed over.
    bool Value(Raw& raw, int depth) {
        if (p_ == end_) return false;
        switch (*p_) {
        case '"':
            return String(raw);
        case 't':
            raw.kind = Raw::True;
            return Word("true", 4);
        case 'f':
            raw.kind = Raw::False;
            return Word("false", 5);
        case 'n':
            raw.kind = Raw::Null;
            return Word("null", 4);
        case '{':
            raw.kind = Raw::Object;
            return Members(depth + 1, [&](const Raw&) { return Skip(depth + 1); });
        case '[':
            raw.kind = Raw::Array;
            return Elements(depth + 1, [&] { return Skip(depth + 1); });
        default:
            return Number(raw);
        }
    }

    // The first value of a name counts, as with JsonValue::Find; later ones are passed over.
    bool First(Raw& raw, int depth) { return raw.kind == Raw::Absent ? Value(raw, depth) : Unread(depth); }

    // Passes over a member that is not read: one the documents do not have, or a repeat.
    bool Unread(int depth) {
        unusual_ = true;
        return Skip(depth);
    }

    // The object at p_, calling `member(name)` with p_ at each member's value.
    template <class Member>
    bool Members(int depth, Member&& member) {
        if (depth > kMaxDepth) return false;
        ++p_;
        SkipSpace();
        if (At('}')) {
            ++p_;
            return true;
        }
        for (;;) {
            Raw name;
            if (!At('"') || !String(name)) return false;
            // A name with an escape may spell a known one; the tree readers decode it.
            if (!name.plain && std::memchr(name.begin, '\\', std::size_t(name.end - name.begin))) return false;
            SkipSpace();
            if (!At(':')) return false;
            ++p_;
            SkipSpace();
            if (!member(name)) return false;
            SkipSpace();
            if (p_ == end_) return false;
            const char c = *p_++;
            if (c == '}') return true;
            if (c != ',') return false;
            SkipSpace();
        }
    }

    template <class Element>
    bool Elements(int depth, Element&& element) {
        if (depth > kMaxDepth) return false;
        ++p_;
        SkipSpace();
        if (At(']')) {
            ++p_;
            return true;
        }
        for (;;) {
            if (!element()) return false;
            SkipSpace();
            if (p_ == end_) return false;
            const char c = *p_++;
            if (c == ']') return true;
            if (c != ',') return false;
            SkipSpace();
        }
    }

    // Members prefix1, prefix2, ... in order; a repeated one is passed over (the first counts),
    // one beyond the next index is left to the tree readers.
    template <class Read>
    bool Numbered(std::size_t index, std::size_t& next, int depth, Read&& read) {
        if (index < next) return Unread(depth);
        if (index > next || !At('{')) return false;
        ++next;
        return read();
    }

    bool Database(bool withHeader, DirectRecords& out) {
        Raw type, header, title, version;
        std::size_t next = 1;
        const bool read = Members(1, [&](const Raw& name) {
            if (Is(name, "Type")) return First(type, 1);
            if (Is(name, "Header")) {
                if (header.kind != Raw::Absent || !At('{')) return First(header, 1);
                header.kind = Raw::Object;
                return Members(2, [&](const Raw& member) {
                    if (Is(member, "Title")) return First(title, 2);
                    if (Is(member, "Database")) return First(version, 2);
                    // The version of the layout and the date are written anew.
                    if (Is(member, "Version") || Is(member, "Date")) return Skip(2);
                    return Unread(2);
                });
            }
            if (const std::size_t index = IndexOf(name, "Entry")) {
                return Numbered(index, next, 1, [&] {
                    out.entries.emplace_back();
                    return Entry(out.entries.back(), nullptr);
                });
            }
            return Unread(1);
        });
        if (!read || !IsType(type, "Database v1") || out.entries.empty()) return false;
        auto isText = [](const Raw& raw) { return raw.kind == Raw::String || raw.kind == Raw::Number; };
        if (header.kind != Raw::Object || !isText(title) || !isText(version)) unusual_ = true;
        if (withHeader) {
            if (header.kind != Raw::Object) return false;
            out.header.emplace();
            if (!Text(title, out.header->Title) || !Text(version, out.header->Version)) return false;
        }
        return true;
    }

    // A species document (with `type`) or an entry of a database: "Species" and Dataset members.
    bool Entry(TSpeciesEntry& entry, Raw* type) {
        const int depth = type ? 1 : 2;
        bool species = false;
        std::size_t next = 1;
        const bool read = Members(depth, [&](const Raw& name) {
            if (type && Is(name, "Type")) return First(*type, depth);
            if (Is(name, "Species")) {
                if (species) return Unread(depth);
                species = true;
                return At('{') && Species(entry.Species, depth + 1);
            }
            if (const std::size_t index = IndexOf(name, "Dataset")) {
                return Numbered(index, next, depth, [&] {
                    entry.Spectra.emplace_back();
                    return Spectrum(entry.Spectra.back(), nullptr, depth + 1);
                });
            }
            return Unread(depth);
        });
        return read && species;
    }

    bool Species(TSpecies& species, int depth) {
        Raw name, aliases, mass, formula, inchi, cas, pubchem, structure, aie, vie, aieComment, vieComment;
        const bool read = Members(depth, [&](const Raw& member) {
            switch (member.end - member.begin) {
            case 3:
                if (Is(member, "CAS")) return First(cas, depth);
                if (Is(member, "AIE")) return First(aie, depth);
                if (Is(member, "VIE")) return First(vie, depth);
                break;
            case 4:
                if (Is(member, "Name")) return First(name, depth);
                if (Is(member, "Mass")) return First(mass, depth);
                break;
            default:
                if (Is(member, "Aliases")) return First(aliases, depth);
                if (Is(member, "Formula")) return First(formula, depth);
                if (Is(member, "InChI")) return First(inchi, depth);
                if (Is(member, "PubChem")) return First(pubchem, depth);
                if (Is(member, "StructuralFormula")) return First(structure, depth);
                if (Is(member, "AIE_Comment")) return First(aieComment, depth);
                if (Is(member, "VIE_Comment")) return First(vieComment, depth);
                break;
            }
            return Unread(depth);
        });
        return read && Text(name, species.Name) && Text(aliases, species.Aliases) && Float(mass, species.Mass, direct_) &&
               Text(formula, species.Formula) && Text(inchi, species.InChI) && Text(cas, species.CAS) &&
               Text(pubchem, species.PubChem) && Text(structure, species.StructuralFormula) &&
               Text(aie, species.AIE) && Text(vie, species.VIE) && Text(aieComment, species.AIE_Comment) &&
               Text(vieComment, species.VIE_Comment);
    }

    // A spectrum object; a spectrum document (with `type`) is one at the top.
    bool Spectrum(TSpectrum& spectrum, Raw* type, int depth = 1) {
        Raw title, uploader, doi, spectType, furtherRefs, t, furtherComments, createdDate, facilityDate,
            lineSpectrum, source, resolution, normalization, levelOfTheory, convolution, aie;
        Raw::Kind points = Raw::Absent;
        const bool read = Members(depth, [&](const Raw& name) {
            switch (name.end - name.begin) {
            case 1:
                if (Is(name, "T")) return First(t, depth);
                break;
            case 3:
                if (Is(name, "DOI")) return First(doi, depth);
                if (Is(name, "AIE")) return First(aie, depth);
                break;
            case 4:
                if (type && Is(name, "Type")) return First(*type, depth);
                break;
            case 5:
                if (Is(name, "Title")) return First(title, depth);
                break;
            case 6:
                if (Is(name, "Source")) return First(source, depth);
                break;
            case 8:
                if (Is(name, "Uploader")) return First(uploader, depth);
                if (Is(name, "Spectrum")) {
                    if (points != Raw::Absent) return Unread(depth);
                    if (!At('[')) {
                        Raw other;
                        if (!Value(other, depth)) return false;
                        points = other.kind;
                        return true;
                    }
                    points = Raw::Array;
                    return Points(spectrum, depth + 1);
                }
                break;
            default:
                if (Is(name, "SpectType")) return First(spectType, depth);
                if (Is(name, "FurtherRefs")) return First(furtherRefs, depth);
                if (Is(name, "FurtherComments")) return First(furtherComments, depth);
                if (Is(name, "CreatedDate")) return First(createdDate, depth);
                if (Is(name, "FacilityDate")) return First(facilityDate, depth);
                if (Is(name, "LineSpectrum")) return First(lineSpectrum, depth);
                if (Is(name, "Resolution")) return First(resolution, depth);
                if (Is(name, "Normalization")) return First(normalization, depth);
                if (Is(name, "LevelOfTheory")) return First(levelOfTheory, depth);
                if (Is(name, "ConvolutionFWHM")) return First(convolution, depth);
                break;
            }
            return Unread(depth);
        });
        if (!read || points != Raw::Array) return false;
        if (lineSpectrum.kind != Raw::True && lineSpectrum.kind != Raw::False) return false;
        spectrum.LineSpectrum = lineSpectrum.kind == Raw::True;
        if (!Integer(spectType, spectrum.SpectType)) return false;
        const bool simulation = spectrum.SpectType == SIMULATION_KIND;
        // The names of the other kind are not read.
        const Raw* const others[] = {simulation ? &source : &levelOfTheory, simulation ? &resolution : &convolution,
                                     simulation ? &normalization : &aie};
        for (const Raw* other : others) {
            if (other->kind != Raw::Absent) unusual_ = true;
        }
        return Text(title, spectrum.Title) && Text(uploader, spectrum.Uploader) && Text(doi, spectrum.DOI) &&
               Text(furtherRefs, spectrum.FurtherRefs) && Text(t, spectrum.T) &&
               Text(furtherComments, spectrum.FurtherComments) && Text(createdDate, spectrum.CreatedDate) &&
               Text(facilityDate, spectrum.FacilityDate) &&
               Text(simulation ? levelOfTheory : source, spectrum.Source) &&
               Text(simulation ? convolution : resolution, spectrum.Resolution) &&
               Text(simulation ? aie : normalization, spectrum.Normalization);
    }

    // The points array straight into the spectrum's data; points absent in either coordinate
    // are left out, as SpectrumFromJSON leaves them out.
    bool Points(TSpectrum& spectrum, int depth) {
        return Elements(depth, [&] {
            Progress();
            if (!At('{')) return false;
            Raw e, i;
            const bool read = Members(depth + 1, [&](const Raw& name) {
                if (Is(name, "E")) return First(e, depth + 1);
                if (Is(name, "I")) return First(i, depth + 1);
                return Unread(depth + 1);
            });
            double x, y;
            if (!read || !Float(e, x, direct_) || !Float(i, y, direct_)) return false;
            if (x != NO_VALUE && y != NO_VALUE) {
                spectrum.XData.push_back(x);
                spectrum.YData.push_back(y);
            }
            return true;
        });
    }

    // Every megabyte or so of points.
    void Progress() {
        if (p_ < mark_ || !progress_.consumed) return;
        progress_.consumed(progress_.context, p_);
        mark_ = end_ - p_ > kProgressStep ? p_ + kProgressStep : end_;
    }
    static constexpr std::ptrdiff_t kProgressStep = 1 << 20;

    const char* p_;
    const char* end_;
    ReadProgress progress_;
    const char* mark_;
    bool asciiOnly_ = false;
    bool unusual_ = false;
    const bool direct_ = ShortDecimalsAsTheyStand();
};

}  // namespace

bool ReadRecordsDirect(QByteArrayView bytes, std::optional<DocumentKind> kind, bool withHeader, DirectRecords& out,
                       ReadProgress progress) {
    return DirectReader(bytes.data(), bytes.data() + bytes.size(), progress).Document(kind, withHeader, out);
}

bool ReadFileRecords(const QString& fileName, std::optional<DocumentKind> kind, bool withHeader, DirectRecords& out,
                     QByteArray& bytes, bool bytesWhenUnusual) {
    FileBytes file(fileName);
    bool read = false;
    const ReadProgress progress{[](void* file, const char* position) { static_cast<FileBytes*>(file)->Consumed(position); },
                                &file};
    file.Guard([&] { read = ReadRecordsDirect(file.View(), kind, withHeader, out, progress); });
    if (!read) {
        out = DirectRecords();
        bytes = file.Bytes();
    } else if (out.unusual && bytesWhenUnusual) {
        bytes = file.Bytes();
    }
    return read;
}
