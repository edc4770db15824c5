/*
 * Keeps the panel set as pointers to objects owned by the screen, looked up by name when added.
 * Removal goes through Leave. Leave hides objects that start by blitting, or that are already
 * hidden, at once, and flags the others to scroll out. Only the flagged objects are counted, so
 * the owner knows how many departures to wait for.
 */
#include "gui/ActiveList.h"

#include "core/StringUtils.h"

#include <algorithm>

namespace kov {
namespace {

// What Start does for each object, for one object joining a running screen.
void PrepareAsStart(TGUIVisObject& object) {
    object.LoadedEnabled = object.Enabled;
    object.PrepareToScrollIn();
}

} // namespace

bool TActiveList::AddObject(std::string_view name, TGUI& screen) {
    TGUIVisObject* object = screen.FindVisible(name);
    if (!object) return false;
    objects_.insert(objects_.begin(), object);
    PrepareAsStart(*object);
    return true;
}

bool TActiveList::AddObjectEnable(std::string_view name, TGUI& screen, bool resetFirst) {
    // This lookup only lets Reset run on an object that exists; AddObject repeats it before
    // pushing.
    TGUIVisObject* object = screen.FindVisible(name);
    if (!object) return false;
    if (resetFirst) object->Reset();
    if (!AddObject(name, screen)) return false;
    object->Enabled = true;
    return true;
}

void TActiveList::EnableAll(bool reset) {
    for (TGUIVisObject* object : objects_) {
        if (reset) object->Reset();
        object->Enabled = true;
    }
    Shown = true;
}

int TActiveList::Leave(TGUIVisObject& object) {
    // An object that blits, or that is already hidden, has no scroll-out to report, so it is
    // hidden now and counts 0.
    if (object.StartupState == OS_BLIT || !object.Enabled) {
        object.Enabled = false;
        return 0;
    }
    object.UnscrollRequested = true;
    return 1;
}

int TActiveList::Clear() {
    Shown = false;
    int leaving = 0;
    for (TGUIVisObject* object : objects_) leaving += Leave(*object);
    objects_.clear();
    return leaving;
}

int TActiveList::DeleteObj(std::string_view name) {
    const auto found = std::find_if(objects_.begin(), objects_.end(),
                                    [&](const TGUIVisObject* o) { return EqualsIgnoreCase(o->Name, name); });
    if (found == objects_.end()) return 0;
    TGUIVisObject* object = *found;
    objects_.erase(found);
    return Leave(*object);
}

void TActiveList::forceclear() {
    // Unlike Clear, no object is flagged to scroll out, so none will later report leaving.
    for (TGUIVisObject* object : objects_) object->Enabled = false;
    objects_.clear();
    Shown = false;
}

bool TActiveList::Contains(std::string_view name) const {
    return std::any_of(objects_.begin(), objects_.end(),
                       [&](const TGUIVisObject* o) { return EqualsIgnoreCase(o->Name, name); });
}

} // namespace kov
