// FLC/FLI films, both sources, played past their end so the loop runs too.
#include "FuzzSupport.h"
#include "render/Flc.h"

#include <algorithm>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    kov::fuzz::QuietLog();
    // Each input is loaded twice, with inMemory false and then true, so both film sources run.
    for (const bool inMemory : {false, true}) {
        auto flc = kov::tflc8to16::FromBytes(std::vector<uint8_t>(data, data + size), "fuzz.flc", inMemory);
        if (!flc) continue;
        kov::TSprite target;
        target.Width = 40;
        target.Height = 30;
        target.Surface = std::make_shared<kov::Surface>(40, 30);
        // Twice the frame count, capped at 40 frames, plus three: 5 frames give 13 calls, 0 frames
        // give 3, so playback passes the last frame.
        const int steps = std::min(flc->FrameCount(), 40) * 2 + 3;
        // The second argument alternates, true on even steps.
        for (int i = 0; i < steps; ++i) flc->NextFrame(target, i % 2 == 0);
    }
    return 0;
}
