// SPDX-License-Identifier: GPL-3.0-or-later
// The bytes a helper process hands back: "E" and a reason, or "S" and texts and arrays of plain records.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace helper {

// Written in the helper process.
class Message {
public:
    void Add(const std::string& text) { Add(std::uint32_t(text.size())), bytes_ += text; }
    void Add(std::uint32_t n) { bytes_.append(reinterpret_cast<const char*>(&n), sizeof n); }
    template <typename T>
    void Add(const std::vector<T>& items) {
        Add(std::uint32_t(items.size()));
        if (!items.empty()) bytes_.append(reinterpret_cast<const char*>(items.data()), items.size() * sizeof(T));
    }
    std::string bytes_ = "S";
};

// Read back in the caller; false for anything short or malformed.
class Reader {
public:
    explicit Reader(const std::string& bytes) : bytes_(bytes) {}
    bool Take(std::size_t n, const char*& at) {
        if (bytes_.size() - offset_ < n) return false;
        at = bytes_.data() + offset_;
        offset_ += n;
        return true;
    }
    bool Get(std::uint32_t& n) {
        const char* at = nullptr;
        if (!Take(sizeof n, at)) return false;
        std::memcpy(&n, at, sizeof n);
        return true;
    }
    bool Get(std::string& text) {
        std::uint32_t n = 0;
        const char* at = nullptr;
        if (!Get(n) || !Take(n, at)) return false;
        text.assign(at, n);
        return true;
    }
    template <typename T>
    bool Get(std::vector<T>& items) {
        std::uint32_t n = 0;
        const char* at = nullptr;
        if (!Get(n) || n > 100000 || !Take(n * sizeof(T), at)) return false;
        items.resize(n);
        if (n > 0) std::memcpy(static_cast<void*>(items.data()), at, n * sizeof(T));
        return true;
    }
    bool AtEnd() const { return offset_ == bytes_.size(); }
    std::size_t offset_ = 1;

private:
    const std::string& bytes_;
};

}  // namespace helper
