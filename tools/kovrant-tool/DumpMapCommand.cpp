// kovrant-tool dump-map FILE[:ENTRY]: a level map's header, layers and decorations as text, read through
// the game's own map reader.
#include "kovrant-tool/Command.h"
#include "kovrant-tool/ToolInput.h"
#include "world/TileMap.h"

#include <cstdio>

namespace kov::tool {
namespace {

// Rows of mapWidth numbers; a layer whose length is not a whole number of rows ends with a short row.
void PrintLayer(const char* title, const std::vector<uint16_t>& layer, int32_t rowLength) {
    if (layer.empty()) {
        std::printf("%s: absent\n", title);
        return;
    }
    std::printf("%s: %zu cells\n", title, layer.size());
    const size_t row = rowLength > 0 ? size_t(rowLength) : layer.size();
    for (size_t i = 0; i < layer.size(); ++i) {
        std::printf("%s%5u", i % row == 0 ? "  " : " ", unsigned(layer[i]));
        if (i % row == row - 1 || i + 1 == layer.size()) std::printf("\n");
    }
}

int DumpMap(const std::vector<std::string>& args) {
    if (args.size() != 1) return Fail("usage: dump-map FILE[:ENTRY]");
    ToolInput input;
    std::string error;
    if (!OpenInput(args[0], input, error)) return Fail(error);
    LogCapture log;
    std::vector<Decoration> decorations;
    const TMapp map(kCellSize, kCellSize, input.archive->Current(), input.label, &decorations);
    if (map.layer1.empty() && map.layer3.empty() && map.layer4.empty())
        return Fail(log.Reason(input.label, "not a map file"));
    log.Replay();

    std::printf("map %s\n", input.label.c_str());
    std::printf("format: %s\n", map.format == 1 ? "map 0x01" : "Mapp");
    std::printf("size: %d x %d cells, %d x %d pixels\n", map.mapWidth, map.mapHeight, map.pixelWidth,
                map.pixelHeight);
    PrintLayer("layer 1 (ground)", map.layer1, map.mapWidth);
    PrintLayer("layer 2", map.layer2, map.mapWidth);
    PrintLayer("layer 3 (over)", map.layer3, map.mapWidth);
    PrintLayer("layer 4", map.layer4, map.mapWidth);
    std::printf("decorations: %zu\n", decorations.size());
    for (const auto& d : decorations) std::printf("  tile %u at (%d, %d)\n", unsigned(d.tile), d.x, d.y);
    return 0;
}

KOVRANT_TOOL_COMMAND("dump-map", "FILE[:ENTRY]", "a level map's header, layers and decorations as text",
                     DumpMap);

} // namespace
} // namespace kov::tool
