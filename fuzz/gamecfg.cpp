// game.cfg: start position and level.
#include "FuzzSupport.h"
#include "core/IntUtils.h"
#include "shell/Startup.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    kov::fuzz::QuietLog();
    // ParseGameConfig returns a config for any text, so the start position bounds are checked on
    // every input.
    const kov::GameConfig config = kov::ParseGameConfig(kov::fuzz::Text(data, size));
    KOVRANT_FUZZ_CHECK(config.startX >= -kov::kFileNumberLimit && config.startX <= kov::kFileNumberLimit);
    KOVRANT_FUZZ_CHECK(config.startY >= -kov::kFileNumberLimit && config.startY <= kov::kFileNumberLimit);
    return 0;
}
