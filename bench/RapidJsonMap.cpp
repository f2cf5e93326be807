// SPDX-License-Identifier: GPL-3.0-or-later
// The second peer of `specdb check`: RapidJSON parsing a file that it maps into memory (mmap)
// into its DOM, then printing the number of the top-level object's members.
//
//   rapidjson_map FILE

#include "RapidJsonParse.h"

#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: rapidjson_map FILE\n");
        return 2;
    }
    const int handle = ::open(argv[1], O_RDONLY | O_CLOEXEC);
    struct stat status {};
    if (handle < 0 || ::fstat(handle, &status) != 0 || status.st_size == 0) {
        std::perror(argv[1]);
        return 2;
    }
    const std::size_t size = std::size_t(status.st_size);
    void* mapping = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, handle, 0);
    if (mapping == MAP_FAILED) {
        std::perror(argv[1]);
        return 2;
    }
    ::close(handle);
    const int result = ParseAndReport(argv[1], static_cast<const char*>(mapping), size);
    ::munmap(mapping, size);
    return result;
}
