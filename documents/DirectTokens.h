// SPDX-License-Identifier: GPL-3.0-or-later
// The byte-level part of the direct reader: white space, strings, numbers, words and the walk
// over objects and arrays, checked as the tree parser checks them.
#pragma once

#include "documents/DirectValues.h"

#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace direct_read {

// A recursive descent over the bytes that accepts exactly what the tree parser accepts, or
// less: it gives up (false) on anything it does not expect. The document readers build on it.
class TokenReader {
protected:
    TokenReader(const char* begin, const char* end) : p_(begin), end_(end) {}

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

    const char* p_;
    const char* end_;
    bool asciiOnly_ = false;
    bool unusual_ = false;
};

}  // namespace direct_read
