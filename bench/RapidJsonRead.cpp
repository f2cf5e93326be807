// SPDX-License-Identifier: GPL-3.0-or-later
// The peer that `specdb check` of a database is measured against: a small program that reads a
// file into memory with fread and parses it into RapidJSON's DOM, then prints the number of the
// top-level object's members (so that nothing is left out as unused).
//
//   rapidjson_read FILE

#include "RapidJsonParse.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: rapidjson_read FILE\n");
        return 2;
    }
    std::FILE* file = std::fopen(argv[1], "rb");
    if (!file) {
        std::perror(argv[1]);
        return 2;
    }
    std::fseek(file, 0, SEEK_END);
    const long size = std::ftell(file);
    std::fseek(file, 0, SEEK_SET);
    char* bytes = static_cast<char*>(std::malloc(std::size_t(size) + 1));
    if (!bytes || std::fread(bytes, 1, std::size_t(size), file) != std::size_t(size)) {
        std::perror(argv[1]);
        return 2;
    }
    std::fclose(file);
    const int status = ParseAndReport(argv[1], bytes, std::size_t(size));
    std::free(bytes);
    return status;
}
