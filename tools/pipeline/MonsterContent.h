// The monsters' readable sources (content/monsters/*.monster and *.mst) and the build step's work:
// descriptions under "Monsters\", list files, and the sprite sheets each description names.
#pragma once

#include "pipeline/MonsterArt.h"
#include "pipeline/Pipeline.h"
#include "writers/MonsterWriter.h"

#include <array>
#include <string>
#include <vector>

namespace kov::pipeline {

struct MonsterContent {
    std::string name; // the description name without ".monster"
    writers::MonsterSource source;
    MonsterLook look;
    std::array<int, 7> framesPerFacing{}; // per block; 0 = the block is unused
};

// The sheet of one behaviour block: the monster's name and the block's word ("slimewalk").
std::string MonsterSheetName(const std::string& monster, int block);
// The block words in block order: walk, jump, hurt, die, flee, pattern, wait.
const std::array<const char*, 7>& MonsterBlockWords();

// Reads one source; throws std::runtime_error naming the file and line on bad content.
MonsterContent ParseMonsterContent(const std::string& text, const std::string& fileName);

// Paints and writes everything: descriptions, lists, sheets, "appear01" and shadows.
void BuildMonsters(BuildContext& context);

} // namespace kov::pipeline
