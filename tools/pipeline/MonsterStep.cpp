// Build step: the monsters (after the levels, which name the lists and the monsters they place).
#include "pipeline/MonsterContent.h"

namespace kov::pipeline {
namespace {
KOVRANT_BUILD_STEP("monsters", 72, &BuildMonsters);
} // namespace
} // namespace kov::pipeline
