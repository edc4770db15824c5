// VSP sprite files: loose files (after the magic) and sprite sets of an archive.
#include "FuzzSupport.h"
#include "core/ByteReader.h"
#include "io/Stuff.h"
#include "render/Images.h"
#include "writers/StuffWriter.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    kov::fuzz::QuietLog();
    kov::ByteReader reader(data, size);
    std::vector<kov::TSprite> frames;
    kov::ReadVspFrames(reader, "fuzz.vsp", frames, size % 2 == 0, 64);
    for (const kov::TSprite& frame : frames)
        if (frame.Surface)
            KOVRANT_FUZZ_CHECK(frame.Surface->pixels.size() >= size_t(frame.Width) * size_t(frame.Height));
    // The same bytes as an archive's sprite set.
    auto archive = kov::tStuff::FromMemory(
        kov::writers::WriteStuff({{"fuzz.vsp", std::vector<uint8_t>(data, data + size)}}), "fuzz.stuff");
    if (archive) {
        kov::TSprite set[16];
        KOVRANT_FUZZ_CHECK(kov::LoadVsp(*archive, set, 15, true, "fuzz.vsp") <= 16);
    }
    return 0;
}
