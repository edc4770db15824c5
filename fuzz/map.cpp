// Map files: both formats, every cell read back, decorations.
#include "FuzzSupport.h"
#include "world/TileMap.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    kov::fuzz::QuietLog();
    std::vector<kov::Decoration> decorations;
    kov::TMapp map(32, 32, kov::fuzz::Bytes(data, size), "fuzz.map", &decorations);
    uint64_t sum = 0;
    // Starts at -1 and runs through mapHeight and mapWidth, so GetTile is also asked for the ring
    // of cells outside the map; the 300 cap bounds the loop.
    for (int32_t y = -1; y <= map.mapHeight && y < 300; ++y)
        for (int32_t x = -1; x <= map.mapWidth && x < 300; ++x) sum += uint32_t(map.GetTile(x, y));
    (void)sum;
    return 0;
}
