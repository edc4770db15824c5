// Tile sets (".Tiles").
#include "FuzzSupport.h"
#include "world/TileMap.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    kov::fuzz::QuietLog();
    static kov::TileTable table; // large: kept out of the stack
    table.LoadFromMemory(kov::fuzz::Bytes(data, size), "fuzz.Tiles");
    KOVRANT_FUZZ_CHECK(table.tilesCounted >= 0);
    return 0;
}
