// A panel set: the screen objects shown together as one page of a screen (the yes/no question now, the
// inventory's and the shop's pages later). A page changes by clearing the set, which sends its panels
// out, and pushing the next page's objects; the owner shows them once every old panel has left.
#pragma once

#include "gui/Gui.h"

#include <string_view>
#include <vector>

namespace kov {

class TActiveList {
public:
    // Finds the visible object of that name in the screen, pushes it and prepares it as Start prepares
    // every object (its present Enabled kept as its loaded state, home at its position, about to scroll
    // in), without changing Enabled. False, with nothing pushed, when the screen has no such object.
    bool AddObject(std::string_view name, TGUI& screen);
    // The same, optionally after a Reset, and shown.
    bool AddObjectEnable(std::string_view name, TGUI& screen, bool resetFirst);
    // Every object of the set, optionally Reset first (so it scrolls in again), is shown.
    void EnableAll(bool reset);
    // Empties the set: objects that appear at once are hidden at once, the others scroll out. Answers how
    // many will report the end of their scroll-out (OnScrollDone with false): the owner's count of
    // panels still leaving. Objects that vanish at once are not counted, so a page of such objects leaves
    // the count at 0 and the next page can come at once.
    int Clear();
    // Takes one object off the set and sends it out as Clear does; answers 1 when it will report.
    int DeleteObj(std::string_view name);
    // Empties the set, hiding every object at once.
    void forceclear();

    int Count() const { return int(objects_.size()); }
    bool Contains(std::string_view name) const;
    // True after EnableAll, false after a clear.
    bool Shown = false;

private:
    static int Leave(TGUIVisObject& object);

    std::vector<TGUIVisObject*> objects_; // the last pushed first
};

} // namespace kov
