// Shared by the fuzz targets: each target is one file defining LLVMFuzzerTestOneInput over one reader or
// loader of the game. Built with libFuzzer (KOVRANT_FUZZ, clang) or with ReplayMain.cpp as a plain
// program that replays seed files (the normal build's tests).
#pragma once

#include "platform/Log.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <string_view>

namespace kov::fuzz {

// Fuzzed inputs are broken on purpose: their log lines would drown the fuzzer's own report.
inline void QuietLog() {
    static const bool quiet = [] {
        if (!std::getenv("KOVRANT_FUZZ_LOG")) SetLogSink([](const std::string&) {});
        return true;
    }();
    (void)quiet;
}

inline std::span<const uint8_t> Bytes(const uint8_t* data, size_t size) { return {data, size}; }
inline std::string_view Text(const uint8_t* data, size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// A property a reader promises, checked on fuzzed input: a failure is a finding, so stop loudly.
#define KOVRANT_FUZZ_CHECK(condition)                                                                      \
    do {                                                                                                   \
        if (!(condition)) {                                                                                \
            std::fprintf(stderr, "fuzz check failed: %s (%s:%d)\n", #condition, __FILE__, __LINE__);        \
            std::abort();                                                                                  \
        }                                                                                                  \
    } while (0)

} // namespace kov::fuzz

#include <cstdio>
