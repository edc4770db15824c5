// The shell's screens. Each keeps its own state in its own class; Game owns one of each for the whole
// run (Game::screens), and a screen's mode procedures reach it here. How to add a screen:
// docs/architecture.md, "Adding a screen".
#pragma once

#include "shell/screens/ControlSettings.h"
#include "shell/screens/CreditsRoll.h"
#include "shell/screens/EndingSequence.h"
#include "shell/screens/FlicPlayback.h"
#include "shell/screens/GameMenus.h"
#include "shell/screens/HelpPages.h"
#include "shell/screens/LoadGames.h"
#include "shell/screens/SaveGames.h"
#include "shell/screens/Shop.h"
#include "shell/screens/Inventory.h"
#include "shell/screens/TitleArchive.h"
#include "shell/screens/TitleSequence.h"
#include "shell/screens/YesNoQuestion.h"

namespace kov {

struct Screens {
    Screens() = default;
    Screens(const Screens&) = delete; // the screens hold references to their shared parts
    Screens& operator=(const Screens&) = delete;

    StageClock stage; // shared by the sequences: see StageClock
    TitleSequence title{stage};
    GameMenus menus;
    CreditsRoll credits{stage};
    EndingSequence ending{stage}; // the won game's last pages and the finish screen
    FlicPlayback flic;
    HelpPages help;          // "help.txt": F1 in play, Options > Help
    YesNoQuestion yesNo;     // "YesNo.txt": the candle seller's question
    Shop shop;               // "buysell.txt": the shop, opened by "executebuysell"
    SaveGames saves;         // "Save.txt": F2 in play, the main menu's Save
    LoadGames loads;         // "Load.txt": F3 in play, the main menu's Load
    ControlSettings controls; // "controls.txt": Options > Controls, the inventory's CONTROLCONFIG
    Inventory inventory;     // "Inventory.txt": I or joystick button 2 in play
};

} // namespace kov
