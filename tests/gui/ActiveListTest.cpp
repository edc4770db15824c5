// The panel set: pages of screen objects pushed, shown, sent out by scrolling or at once, with the count of
// panels still leaving that the owners wait for before showing the next page.
#include "gui/ActiveList.h"
#include "gui/TextWidgets.h"
#include "render/Sprites.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace kov {
namespace {

// A screen of 100 x 40 panels, named and placed as given, on a 640 x 480 surface.
struct Page {
    // The screen owns the panels; boxes holds raw pointers that stay valid only while the screen
    // lives.
    TGUI screen;
    std::vector<TTextBox*> boxes;

    void Add(const std::string& name, int32_t startupState, bool enabled, int32_t left = 100, int32_t top = 50) {
        auto box = std::make_unique<TTextBox>();
        box->Name = name;
        box->StartupState = startupState;
        box->Delta = 20;
        box->Width = 100;
        box->Height = 40;
        box->Left = left;
        box->Top = top;
        box->Enabled = enabled;
        // The pointer is taken before the move, because box is empty once AddEnd has taken
        // ownership.
        boxes.push_back(box.get());
        screen.AddEnd(std::move(box));
    }
    Page() { CreateSprite(screen.Screen, 640, 480, true); }
};

TEST(ActiveList, AddObjectFindsByNameInAnyCaseAndKeepsEnabled) {
    Page page;
    page.Add("Panel", OS_SCROLLTOP, false, 120, 150);
    page.Add("Shown", OS_BLIT, true);
    TActiveList set;
    // An unknown name returns false and adds nothing.
    EXPECT_FALSE(set.AddObject("MISSING", page.screen));
    EXPECT_EQ(set.Count(), 0);
    ASSERT_TRUE(set.AddObject("PANEL", page.screen));
    ASSERT_TRUE(set.AddObject("shown", page.screen));
    EXPECT_EQ(set.Count(), 2);
    EXPECT_TRUE(set.Contains("panel"));
    EXPECT_FALSE(page.boxes[0]->Enabled) << "pushing does not show";
    EXPECT_TRUE(page.boxes[1]->Enabled);
    // Pushing records the panel's place as its home and sets ScrollPhase to 1.
    EXPECT_EQ(page.boxes[0]->HomeLeft, 120);
    EXPECT_EQ(page.boxes[0]->HomeTop, 150);
    EXPECT_EQ(page.boxes[0]->ScrollPhase, 1) << "about to scroll in";
    EXPECT_FALSE(set.Shown);
}

TEST(ActiveList, EnableAllShowsThePageAndItScrollsIn) {
    Page page;
    page.Add("A", OS_SCROLLTOP, false, 100, 100);
    TActiveList set;
    ASSERT_TRUE(set.AddObject("A", page.screen));
    set.EnableAll(true);
    EXPECT_TRUE(set.Shown);
    EXPECT_TRUE(page.boxes[0]->Enabled);
    page.screen.Start();
    // Start restores the loaded state (not enabled), so the test shows the panel again after it.
    page.boxes[0]->Enabled = true; // Start restores the loaded state; the owner shows the page after it
    page.screen.Update();
    EXPECT_GT(page.boxes[0]->Top, 100) << "rising from below the screen";
    // With Delta 20, forty more updates are enough to bring the panel home and end its scroll.
    for (int i = 0; i < 40; ++i) page.screen.Update();
    EXPECT_EQ(page.boxes[0]->Top, 100);
    EXPECT_EQ(page.boxes[0]->ScrollPhase, 0);
}

// Which panels a clear counts: the ones that will report the end of their scroll-out.
TEST(ActiveList, ClearCountsOnlyPanelsThatScrollOut) {
    struct Case {
        const char* name;
        int32_t firstState, secondState;
        bool secondEnabled;
        int counted;
    };
    // Hidden panels and panels that appear at once (OS_BLIT) are not counted; each enabled
    // scrolling panel is counted.
    const Case cases[] = {
        {"two scrolling panels", OS_SCROLLTOP, OS_SCROLLLEFT, true, 2},
        {"a scrolling panel and one that vanishes", OS_SCROLLTOP, OS_BLIT, true, 1},
        {"two that vanish", OS_BLIT, OS_BLIT, true, 0},
        {"a scrolling panel and a hidden one", OS_SCROLLTOP, OS_SCROLLTOP, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Page page;
        page.Add("FIRST", c.firstState, true);
        page.Add("SECOND", c.secondState, c.secondEnabled);
        TActiveList set;
        ASSERT_TRUE(set.AddObject("FIRST", page.screen));
        ASSERT_TRUE(set.AddObject("SECOND", page.screen));
        // The returned count is the number of scroll-out ends the owner waits for; the set is
        // emptied straight away either way.
        const int leaving = set.Clear();
        EXPECT_EQ(leaving, c.counted);
        EXPECT_EQ(set.Count(), 0);
        EXPECT_FALSE(set.Shown);
        for (const TTextBox* box : page.boxes) {
            // Panels that appear at once, and hidden ones, end up disabled without any scroll-out
            // request.
            if (box->StartupState == OS_BLIT || !box->Enabled) {
                EXPECT_FALSE(box->Enabled) << box->Name << " vanished at once";
                EXPECT_FALSE(box->UnscrollRequested) << box->Name;
            } else {
                EXPECT_TRUE(box->UnscrollRequested) << box->Name << " scrolls out";
            }
        }
    }
}

TEST(ActiveList, DeleteObjSendsOneOutAndForceClearHidesAll) {
    Page page;
    page.Add("A", OS_SCROLLTOP, true);
    page.Add("B", OS_SCROLLTOP, true);
    TActiveList set;
    ASSERT_TRUE(set.AddObject("A", page.screen));
    ASSERT_TRUE(set.AddObject("B", page.screen));
    // Lookup ignores case, as "a" finds A. An unknown name gives 0 and changes nothing.
    EXPECT_EQ(set.DeleteObj("nothing"), 0);
    EXPECT_EQ(set.DeleteObj("a"), 1);
    EXPECT_TRUE(page.boxes[0]->UnscrollRequested);
    EXPECT_FALSE(set.Contains("A"));
    EXPECT_EQ(set.Count(), 1);
    // Hides every remaining panel at once, with no scroll-out and nothing to wait for.
    set.forceclear();
    EXPECT_EQ(set.Count(), 0);
    EXPECT_FALSE(page.boxes[1]->Enabled);
    EXPECT_FALSE(page.boxes[1]->UnscrollRequested) << "hidden at once, not sent out";
}

} // namespace
} // namespace kov
