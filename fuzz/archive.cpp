// ".stuff" archives: the directory, every entry, and reads past an entry's end.
#include "FuzzSupport.h"
#include "io/Stuff.h"

#include <vector>

// Any input that gives an archive is walked entry by entry; an entry whose bytes cannot be fetched
// is skipped.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    kov::fuzz::QuietLog();
    auto archive = kov::tStuff::FromMemory(std::vector<uint8_t>(data, data + size), "fuzz.stuff");
    if (!archive) return 0;
    for (const kov::StuffEntry& entry : archive->Directory()) {
        std::span<const uint8_t> bytes;
        if (!archive->Entry(entry.name, bytes)) continue;
        // An entry's bytes come from the input, so a span larger than the whole input is a
        // finding.
        KOVRANT_FUZZ_CHECK(bytes.size() <= size);
        uint8_t buffer[64];
        // Reads in 64-byte chunks until Read reports false, so the read crossing the entry's end
        // runs too.
        while (archive->Read(buffer, sizeof buffer)) {
        }
    }
    return 0;
}
