// The hero's level table ("playerinfo"), read for several levels in a row, and saved players.
#include "FuzzSupport.h"
#include "core/IntUtils.h"
#include "items/PlayerStatus.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    kov::fuzz::QuietLog();
    kov::PlayerStats stats;
    const auto talk = [](const std::string&, int32_t) { return std::string("a line"); };
    for (int i = 0; i < 4; ++i) kov::GainLevelFromText(stats, kov::fuzz::Text(data, size), talk);
    kov::SavedPlayer saved;
    if (kov::ParseSavedPlayer(kov::SavedGameLines(data, size), saved)) {
        KOVRANT_FUZZ_CHECK(saved.startX >= -kov::kFileNumberLimit && saved.startX <= kov::kFileNumberLimit);
    }
    return 0;
}
