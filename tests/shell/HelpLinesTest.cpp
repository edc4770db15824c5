// The help's controls lines as the player's bindings make them: the key column names the current keys and
// buttons while they differ from the game's, the description keeps its column, the line fits its box.
#include "platform/VirtualKeys.h"
#include "shell/screens/HelpPages.h"

#include <gtest/gtest.h>

#include <functional>

namespace kov {
namespace {

// With starts from the default bindings of TControls and applies one change, so every case differs
// from the defaults only by that change.
TControls With(const std::function<void(TControls&)>& change) {
    TControls controls;
    change(controls);
    return controls;
}

// Key rebinds the keyboard half of an action and keeps its pad input. Pad does the reverse, so
// each case changes one device only.
void Key(TControls& c, PlayAction action, int key) {
    c.Set(action, Binding{key, c.Of(action).pad});
}

void Pad(TControls& c, PlayAction action, PadInput pad) {
    c.Set(action, Binding{c.Of(action).key, pad});
}

TEST(HelpLines, TheKeyColumnNamesTheCurrentBindings) {
    using A = PlayAction;
    struct Case {
        const char* name;
        std::function<void(TControls&)> change;
        const char* line;
        const char* shown;
    };
    // The cases show how a changed line is built. Only the changed name in a key column is
    // replaced, as in "M / S" becoming "N / S". Controller alternatives bound to different buttons
    // are joined by " / ", and the same button is named once. A change on one device leaves the
    // other device's lines as they are. Lines of fixed keys, and lines with no description, stay
    // unchanged. Key 0 is shown as NONE.
    const Case cases[] = {
        {"defaults", [](TControls&) {}, "CTRL                      SWORD", "CTRL                      SWORD"},
        {"the sword on Z", [](TControls& c) { Key(c, A::Sword, 'Z'); }, "CTRL                      SWORD",
         "Z                         SWORD"},
        {"the words after the key stay", [](TControls& c) { Key(c, A::Lift, 'E'); },
         "SPACE AND A DIRECTION     TURN ON THE SPOT", "E AND A DIRECTION         TURN ON THE SPOT"},
        {"run held", [](TControls& c) { Key(c, A::Run, vk::Shift); }, "X, HELD                   RUN",
         "SHIFT, HELD               RUN"},
        {"one of two keys changed", [](TControls& c) { Key(c, A::Music, 'N'); },
         "M / S                     MUSIC ON/OFF, SOUND EFFECTS ON/OFF",
         "N / S                     MUSIC ON/OFF, SOUND EFFECTS ON/OFF"},
        {"walking on W A S D",
         [](TControls& c) {
             Key(c, A::Up, 'W');
             Key(c, A::Left, 'A');
             Key(c, A::Down, 'S');
             Key(c, A::Right, 'D');
         },
         "ARROW KEYS, NUMBER PAD    WALK, THE PAD CORNERS WALK ASLANT",
         "W / A / S / D, NUMBER PAD  WALK, THE PAD CORNERS WALK ASLANT"},
        {"lift and sword apart on the controller",
         [](TControls& c) { Pad(c, A::Sword, PadInput::MakeButton(5)); },
         "BUTTON 3, X               LIFT, THROW, STRIKE, CHOOSE IN MENUS",
         "BUTTON 3 / BUTTON 5       LIFT, THROW, STRIKE, CHOOSE IN MENUS"},
        {"lift and sword moved together",
         [](TControls& c) {
             Pad(c, A::Sword, PadInput::MakeButton(6));
             Pad(c, A::Lift, PadInput::MakeButton(6));
         },
         "BUTTON 3, X               LIFT, THROW", "BUTTON 6                  LIFT, THROW"},
        {"the tool on the stick", [](TControls& c) { Pad(c, A::Tool, PadInput::MakeStick(8)); },
         "BUTTON 1, A               THE EQUIPPED TOOL", "STICK UP                  THE EQUIPPED TOOL"},
        {"a controller change leaves the key line",
         [](TControls& c) { Pad(c, A::Run, PadInput::MakeButton(7)); }, "X, HELD                   RUN",
         "X, HELD                   RUN"},
        {"a key change leaves the controller line", [](TControls& c) { Key(c, A::Run, 'R'); },
         "BUTTON 4, Y               RUN", "BUTTON 4, Y               RUN"},
        {"a line of fixed keys", [](TControls& c) { Key(c, A::Sword, vk::Space); },
         "SPACE, CTRL               THE REST OF THE PAGE, THE NEXT PAGE",
         "SPACE, CTRL               THE REST OF THE PAGE, THE NEXT PAGE"},
        {"a key without a description", [](TControls& c) { Key(c, A::Sword, 'Z'); }, "CTRL", "CTRL"},
        {"an action without a key", [](TControls& c) { Key(c, A::Help, 0); },
         "F1                        THIS HELP", "NONE                      THIS HELP"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The comparison is exact, so padding spaces count. 64 is the width of the box in
        // characters.
        EXPECT_EQ(BoundHelpLine(c.line, With(c.change), 64), c.shown);
    }
}

// A line that would outgrow its box drops the words after the keys, then its end.
TEST(HelpLines, AChangedLineFitsItsBox) {
    // Numpad0 + n gives the number pad keys for 8, 4, 2 and 6, whose names are NUM8 and so on.
    const TControls numberPad = With([](TControls& c) {
        Key(c, PlayAction::Up, vk::Numpad0 + 8);
        Key(c, PlayAction::Left, vk::Numpad0 + 4);
        Key(c, PlayAction::Down, vk::Numpad0 + 2);
        Key(c, PlayAction::Right, vk::Numpad0 + 6);
    });
    const std::string line = "ARROW KEYS, NUMBER PAD    WALK, THE PAD CORNERS WALK ASLANT";
    // "NUM8 / NUM4 / NUM2 / NUM6, NUMBER PAD" and the description would be 72 characters.
    EXPECT_EQ(BoundHelpLine(line, numberPad, 64),
              "NUM8 / NUM4 / NUM2 / NUM6  WALK, THE PAD CORNERS WALK ASLANT");
    // At width 30 the description is dropped first, then the key text is cut, leaving exactly 30
    // characters.
    EXPECT_EQ(BoundHelpLine(line, numberPad, 30).size(), 30u);
    // The unchanged line is longer than 30 characters, yet it comes back whole, because the width
    // applies only to lines the bindings rewrite.
    EXPECT_EQ(BoundHelpLine(line, TControls{}, 30), line) << "an unchanged line is the file's";
}

} // namespace
} // namespace kov
