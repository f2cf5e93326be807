// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What both RapidJSON peers do once the file's bytes are in memory: skip a UTF-8 mark, parse into
// the DOM and print the number of the top-level object's members (so that nothing is left out as
// unused). Returns the program's exit status.

#include <rapidjson/document.h>

#include <cstdio>
#include <cstring>

inline int ParseAndReport(const char* name, const char* begin, std::size_t length) {
    if (length >= 3 && std::memcmp(begin, "\xEF\xBB\xBF", 3) == 0) {
        begin += 3;
        length -= 3;
    }
    rapidjson::Document document;
    document.Parse(begin, length);
    if (document.HasParseError() || !document.IsObject()) {
        std::fprintf(stderr, "%s: not a JSON object\n", name);
        return 1;
    }
    std::printf("%u members\n", unsigned(document.MemberCount()));
    return 0;
}
