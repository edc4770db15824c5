// Monster lists: the list names descriptions in the level archive; a few exist.
#include "FuzzSupport.h"
#include "actors/Monster.h"
#include "io/Stuff.h"
#include "writers/MonsterWriter.h"
#include "writers/StuffWriter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    kov::fuzz::QuietLog();
    // One default-built description fills every real entry, so names the list refers to can
    // resolve.
    const std::vector<uint8_t> monster = kov::writers::WriteMonster(kov::writers::MonsterSource{});
    // The input becomes the list file of a built archive, next to three entries holding that
    // description.
    auto archive = kov::tStuff::FromMemory(kov::writers::WriteStuff({
                                               {"Monsters\\fuzz.mst", std::vector<uint8_t>(data, data + size)},
                                               {"Monsters\\cat.monster", monster},
                                               {"Monsters\\bat.monster", monster},
                                               {"Monsters\\cat", monster},
                                           }),
                                           "fuzz.stuff");
    // Building or opening the archive can fail; there is nothing to test then.
    if (!archive) return 0;
    kov::TMonstList list;
    list.resetlist();
    list.LoadList(*archive, "Monsters\\fuzz.mst");
    // Slots 1 through kMaxTypes inclusive are all read, whether the list filled them or not, so
    // empty descriptions reach the parser too.
    for (int entry = 1; entry <= kov::TMonstList::kMaxTypes; ++entry) {
        kov::MonsterDescription description;
        kov::ReadMonsterDescription(list.Description(entry), list.Name(entry), description);
    }
    return 0;
}
