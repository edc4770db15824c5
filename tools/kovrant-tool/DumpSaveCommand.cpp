// kovrant-tool dump-save FILE: a saved game as text, checked by the game's own reader: the hero's values
// by name, then the variables, the inventory and the equipment lines. A file the game would refuse is
// printed line by line as far as it reads, followed by the reason (exit status 1).
#include "io/RecordFile.h"
#include "items/PlayerStatus.h"
#include "items/SavedGame.h"
#include "kovrant-tool/Command.h"
#include "platform/Files.h"

#include <cstdio>

namespace kov::tool {
namespace {

bool StartsWith(const std::string& text, const char* head) {
    return text.rfind(head, 0) == 0;
}

int DumpSave(const std::vector<std::string>& args) {
    if (args.size() != 1) return Fail("usage: dump-save FILE");
    std::vector<uint8_t> bytes;
    if (!files::ReadAll(args[0], bytes)) return Fail(args[0] + ": cannot read the file");
    SavedGame game;
    const std::string why = CheckSavedGame(bytes, game);
    std::printf("# saved game %s\n", args[0].c_str());
    if (!why.empty()) {
        const std::vector<std::string> lines = SavedGameLines(bytes.data(), bytes.size());
        for (size_t i = 0; i < lines.size(); ++i) std::printf("line %zu = %s\n", i + 1, lines[i].c_str());
        return Fail(args[0] + ": the game would not load it: it " + why);
    }
    const SavedPlayer& p = game.player;
    std::printf("x = %d\ny = %d\n", int(p.startX), int(p.startY));
    static const char* const kSlots[] = {"armour", "sword", "shield", "helmet", "tool"};
    for (size_t i = 0; i < p.equipped.size(); ++i) std::printf("%s = %u\n", kSlots[i], unsigned(p.equipped[i]));
    std::printf("ammunition = %d\nexperience = %d\ngold = %d\nhit points = %d\nlevel = %d\n", int(p.toolAmmo),
                int(p.experience), int(p.gold), int(p.hitPoints), int(p.level));
    std::printf("saved level = %s\n", game.levelName.c_str());
    for (size_t i = 17; i < game.lines.size(); ++i) {
        const std::string& line = game.lines[i];
        const char* kind = StartsWith(line, "giveitem(") ? "item" : StartsWith(line, "equipitem(") ? "equip" : "variable";
        std::printf("%s: %s\n", kind, line.c_str());
    }
    return 0;
}

KOVRANT_TOOL_COMMAND("dump-save", "FILE", "a saved game as text (the hero's values, variables, items)", DumpSave);

} // namespace
} // namespace kov::tool
