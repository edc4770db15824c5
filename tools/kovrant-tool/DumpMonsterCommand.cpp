// kovrant-tool dump-monster FILE: one monster description as text, read through the game's own reader.
#include "actors/Monster.h"
#include "kovrant-tool/Command.h"
#include "platform/Files.h"

#include <cstdio>

namespace kov::tool {
namespace {

// The names are indexed by block number and used as the prefix of each block's lines, so their
// order must match the order of d.blocks.
const char* const kBlockNames[BlockCount] = {"wander", "attack", "hit", "die", "runaway", "pattern", "wait"};

// The whole file is read and parsed by the game's monster reader; an unreadable or unparsable file
// ends through Fail with status 1, otherwise every field is printed as "name = value" and 0 is
// returned.
int DumpMonster(const std::vector<std::string>& args) {
    if (args.size() != 1) return Fail("usage: dump-monster FILE");
    std::vector<uint8_t> bytes;
    if (!files::ReadAll(args[0], bytes)) return Fail(args[0] + ": cannot read the file");
    MonsterDescription d;
    if (!ReadMonsterDescription(bytes, args[0], d)) return Fail(args[0] + ": not a monster description");
    std::printf("# monster description %s\n", args[0].c_str());
    // A fixed table keeps the printing order stable, and every value is printed as a plain int.
    const std::pair<const char*, int32_t> values[] = {{"hitPoints", d.hitPoints},
                                                      {"aggression", d.aggression},
                                                      {"attackPower", d.attackPower},
                                                      {"experience", d.experience},
                                                      {"speed", d.speed},
                                                      {"jumpReach", d.jumpReach},
                                                      {"hitsBeforeFleeing", d.hitsBeforeFleeing},
                                                      {"sightRange", d.sightRange},
                                                      {"attackRange", d.attackRange},
                                                      {"fleeRange", d.fleeRange},
                                                      {"width", d.width},
                                                      {"height", d.height}};
    for (const auto& [name, value] : values) std::printf("%s = %d\n", name, int(value));
    std::printf("hitBox = %d %d %d %d\n", int(d.hitBox.left), int(d.hitBox.top), int(d.hitBox.right),
                int(d.hitBox.bottom));
    // Each block prints four lines (sheet, ticksPerFrame, sounds, offsets); a block with no sounds
    // still prints "wander.sounds =" with nothing after it.
    for (int b = 0; b < BlockCount; ++b) {
        const MonsterBlockData& block = d.blocks[size_t(b)];
        std::printf("%s.sheet = %s\n%s.ticksPerFrame = %d\n%s.sounds =", kBlockNames[b], block.sheet.c_str(),
                    kBlockNames[b], int(block.ticksPerFrame), kBlockNames[b]);
        for (const auto& s : block.sounds) std::printf(" %s", s.c_str());
        std::printf("\n%s.offsets =", kBlockNames[b]);
        // Offsets are printed as x,y pairs separated by spaces, for example " 3,-2 0,5".
        for (const auto& o : block.offsets) std::printf(" %d,%d", int(o.x), int(o.y));
        std::printf("\n");
    }
    // Pattern steps use the same dx,dy pair form, followed by the three scalar pattern and
    // selector values.
    std::printf("pattern.steps =");
    for (const auto& s : d.steps) std::printf(" %d,%d", int(s.dx), int(s.dy));
    std::printf("\npattern.backward = %d\ndefault = %d\nfirst = %d\n", int(d.patternBackward),
                int(d.defaultSelector), int(d.firstSelector));
    return 0;
}

KOVRANT_TOOL_COMMAND("dump-monster", "FILE", "one monster description's fields as text", DumpMonster);

} // namespace
} // namespace kov::tool
