// Monster descriptions.
#include "FuzzSupport.h"
#include "actors/Monster.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    kov::fuzz::QuietLog();
    kov::MonsterDescription description;
    // Parses the input as one monster description and ignores the result; only the parse itself is
    // exercised.
    kov::ReadMonsterDescription(kov::fuzz::Bytes(data, size), "fuzz.monster", description);
    return 0;
}
