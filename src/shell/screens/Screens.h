// The shell's screens. Each keeps its own state in its own class; Game owns one of each for the whole
// run (Game::screens), and a screen's mode procedures reach it here. How to add a screen:
// docs/architecture.md, "Adding a screen".
#pragma once

#include "shell/screens/FlicPlayback.h"

namespace kov {

struct Screens {
    FlicPlayback flic;
};

} // namespace kov
