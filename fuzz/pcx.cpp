// PCX pictures.
#include "FuzzSupport.h"
#include "render/Images.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    kov::fuzz::QuietLog();
    kov::TSprite sprite;
    kov::PaletteTable palette{};
    // On a successful decode the surface must exist and hold at least Width times Height pixels,
    // or the fuzz check fails.
    if (kov::DecodePCX(kov::fuzz::Bytes(data, size), sprite, "fuzz.pcx", true, &palette)) {
        KOVRANT_FUZZ_CHECK(sprite.Surface != nullptr);
        KOVRANT_FUZZ_CHECK(sprite.Surface->pixels.size() >= size_t(sprite.Width) * size_t(sprite.Height));
    }
    return 0;
}
