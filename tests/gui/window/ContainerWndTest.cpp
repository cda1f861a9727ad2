/*
 * Tests how a container window passes touch and pad input to its children, and who owns those
 * children. Touch tests move a simulated finger, advance the touch state with Step and then run
 * DispatchSlots on a container; children write id, code and child-local position to the shared
 * Fired log, which is compared in order. The log and the touch state outlive a single case, so
 * looped tests clear the one and reset the other. Pad tests call PadNavigate instead and need a
 * player, the controller state and the Pda.
 */
#include "gui/window/ContainerWnd.h"

#include <gtest/gtest.h>

#include <memory>
#include <type_traits>
#include <vector>

#include "engine/peds/Player.h"
#include "gui/controls/GameControllerState.h"
#include "gui/controls/Pads.h"
#include "gui/pda/PdaApp.h"
#include "gui/window/Button.h"
#include "tests/engine/core/EntityTestSupport.h"
#include "tests/gui/window/WindowTestSupport.h"

namespace {

using namespace window_test;
using Gui::cContainerWnd;
using Gui::cWnd;

constexpr uint32_t kClick = Gui::kGuiEventClick;
constexpr uint32_t kPress = Gui::kGuiEventPress;
constexpr uint32_t kRelease = Gui::kGuiEventRelease;
constexpr uint32_t kHold = Gui::kGuiEventHold;
constexpr uint32_t kDrag = Gui::kGuiEventDrag;
constexpr uint32_t kSwipeLeft = Gui::kGuiEventSwipeLeft;
constexpr uint32_t kSwipeRight = Gui::kGuiEventSwipeRight;

// A screen: a root container over the whole design area.
class ContainerWndTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The seventh argument is the number of child slots. The child array itself comes from
        // Init below; without that call AddChild would return false.
        mRoot = std::unique_ptr<cContainerWnd>(new cContainerWnd(1, nullptr, 0, 0, 1024, 768, 8, true));
        ASSERT_TRUE(mRoot->Init());
    }
    void TearDown() override {
        // The root goes first, since it and its owned children must be destroyed before the GUI
        // heap can be found whole again.
        mRoot.reset();
        mScope.ExpectGuiHeapBack();
    }

    // An owned child of parent logging its destruction.
    static cLoggedWnd& Child(cContainerWnd& parent, uint8_t id, int32_t x, int32_t y, int32_t w, int32_t h) {
        // Ownership passes to the parent when AddOwnedChild returns the id. A full container
        // answers 0 and leaves the window with the caller.
        auto* child = new cLoggedWnd(id, &parent, x, y, w, h);
        EXPECT_EQ(parent.AddOwnedChild(child), id);
        return *child;
    }
    static cContainerWnd& SubContainer(cContainerWnd& parent, uint8_t id, int32_t x, int32_t y, int32_t w,
                                       int32_t h) {
        auto* sub = new cContainerWnd(id, &parent, x, y, w, h, 4, true);
        EXPECT_TRUE(sub->Init());
        EXPECT_EQ(parent.AddOwnedChild(sub), id);
        return *sub;
    }

    // A whole tap at (x, y): down in one frame, up in the next.
    void Tap(int32_t x, int32_t y) {
        Press(1, x, y);
        Step();
        DispatchSlots(*mRoot);
        Lift(1, x, y);
        Step();
        DispatchSlots(*mRoot);
    }

    cWindowTestScope mScope;
    std::unique_ptr<cContainerWnd> mRoot;
};

// The touch at (200, 200) lies in both children. Child 10 starts at 100 and child 11 at 150, so
// they log it as (100, 100) and (50, 50). On the lift, child 10 gets its click and release before
// child 11 gets anything.
TEST_F(ContainerWndTest, OverlappingChildrenTakeTheTouchInIndexOrderAndAClaimedTouchGivesNoPress) {
    struct sCase {
        const char* name;
        bool claimed;
        std::vector<sFired> fired;
    };
    const sCase cases[] = {
        {"unclaimed",
         false,
         {{10, kPress, 100, 100}, {11, kPress, 50, 50}, {10, kClick, 100, 100}, {10, kRelease, 100, 100},
          {11, kClick, 50, 50}, {11, kRelease, 50, 50}}},
        {"claimed by a control",
         true,
         {{10, kClick, 100, 100}, {10, kRelease, 100, 100}, {11, kClick, 50, 50}, {11, kRelease, 50, 50}}},
    };
    RecordOnly(Child(*mRoot, 10, 100, 100, 200, 200), {kClick, kPress, kRelease});
    RecordOnly(Child(*mRoot, 11, 150, 150, 200, 200), {kClick, kPress, kRelease});
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        Fired().clear();
        Press(1, 200, 200);
        Step();
        // The claim has to fall between Step, which makes the touch new, and the dispatch that
        // would report its press. Click and release still arrive on the lift.
        if (c.claimed) {
            ASSERT_NE(TouchState().ClaimNewTouchIn(0, 0, 1024, 768, 7, 3), nullptr);
        }
        DispatchSlots(*mRoot);
        Lift(1, 200, 200);
        Step();
        DispatchSlots(*mRoot);
        EXPECT_EQ(Fired(), c.fired);
        // The tap series must not make the next case's press a double tap.
        TouchState().Reset();
    }
}

// An enabled value of 0 on the container keeps the touch from the leaf, while being hidden does
// not. The leaf covers 110 to 209 on the screen, so the tap at (150, 150) lies on it in each case.
TEST_F(ContainerWndTest, ADisabledContainerCutsOffItsSubtreeAndAnInvisibleOneDoesNot) {
    struct sCase {
        const char* name;
        uint32_t enabled;
        bool visible;
        std::vector<uint32_t> leaf;
    };
    const sCase cases[] = {
        {"enabled and shown", 1, true, {kPress, kClick, kRelease}},
        {"hidden", 1, false, {kPress, kClick, kRelease}},
        {"disabled", 0, true, {}},
        // Enabled 2 is not 0: the dispatch still visits.
        {"enabled 2", 2, true, {kPress, kClick, kRelease}},
    };
    cContainerWnd& sub = SubContainer(*mRoot, 20, 100, 100, 400, 400);
    cLoggedWnd& leaf = Child(sub, 21, 10, 10, 100, 100);
    RecordOnly(leaf, {kClick, kPress, kRelease});
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        Fired().clear();
        sub.SetVisible(c.visible);
        sub.SetEnabled(c.enabled, false);
        // The leaf itself stays enabled: only its container is cut off.
        leaf.SetEnabled(1, false);
        Tap(150, 150);
        EXPECT_EQ(FiredBy(21), c.leaf);
        TouchState().Reset();
    }
}

// The container covers 100 to 199 on both axes and the child 150 to 249, so the child sticks out.
// At 220 the touch is on the child alone and gives no press. 199 still counts, 200 is already
// outside.
TEST_F(ContainerWndTest, APressMustLieInsideBothTheChildAndItsContainer) {
    struct sCase {
        const char* name;
        int32_t x, y;
        bool pressed;
    };
    const sCase cases[] = {
        {"inside both", 160, 160, true},
        {"inside the child only", 220, 220, false},
        {"the container's last unit", 199, 199, true},
        {"just past the container", 200, 199, false},
    };
    cContainerWnd& sub = SubContainer(*mRoot, 20, 100, 100, 100, 100);
    RecordOnly(Child(sub, 21, 50, 50, 100, 100), {kPress});
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        Fired().clear();
        Tap(c.x, c.y);
        EXPECT_EQ(!FiredBy(21).empty(), c.pressed);
        TouchState().Reset();
    }
}

// Twenty-five frames run past the one that gives the hold, so a repeated hold would appear twice
// in the list. After a hold the lift yields a release and no click.
TEST_F(ContainerWndTest, ATouchHeldTwentyOneFramesGivesOneHoldAndAReleaseWithoutAClick) {
    RecordOnly(Child(*mRoot, 10, 0, 0, 100, 100), {kClick, kPress, kRelease, kHold});
    Press(1, 50, 50);
    for (int32_t frame = 0; frame < 25; ++frame) {
        Step();
        DispatchSlots(*mRoot);
    }
    Lift(1, 50, 50);
    Step();
    DispatchSlots(*mRoot);
    EXPECT_EQ(FiredBy(10), (std::vector<uint32_t>{kPress, kHold, kRelease}));
}

// On this view a swipe needs more than 128 pixels across and less than 128 down: 129 across passes
// and 128 fails, 200 across with 127 down passes and with 128 down fails. The drag is reported in
// each case, swipe or not.
TEST_F(ContainerWndTest, SwipesNeedScaledTravelAndComeOncePerTouchToTheFirstChildThatTakesThem) {
    SetViewSize(2048, 1536);
    struct sCase {
        const char* name;
        int32_t dx, dy;
        std::vector<uint32_t> taker;
    };
    // On this screen 64 design pixels are 128 pixels both ways.
    const sCase cases[] = {
        {"129 across", 129, 0, {kDrag, kSwipeRight}},
        {"128 across is not enough", 128, 0, {kDrag}},
        {"129 to the left", -129, 0, {kDrag, kSwipeLeft}},
        {"127 down is allowed", 200, 127, {kDrag, kSwipeRight}},
        {"128 down is too much", 200, 128, {kDrag}},
    };
    // Index order: a child without swipe callbacks, the taker, and a later
    // one that never sees a swipe the taker handled.
    RecordOnly(Child(*mRoot, 10, 0, 0, 1024, 768), {kDrag});
    RecordOnly(Child(*mRoot, 11, 0, 0, 1024, 768), {kDrag, kSwipeLeft, kSwipeRight});
    RecordOnly(Child(*mRoot, 12, 0, 0, 1024, 768), {kSwipeLeft, kSwipeRight});
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        Fired().clear();
        Press(1, 400, 300);
        Step();
        DispatchSlots(*mRoot);
        // The touch began inside the children, so a swipe may be taken.
        EXPECT_FALSE(mRoot->IsSwipeUsed());
        Move(1, 400 + c.dx, 300 + c.dy);
        Step();
        DispatchSlots(*mRoot);
        EXPECT_EQ(FiredBy(11), c.taker);
        EXPECT_TRUE(FiredBy(12).empty());
        // kDrag is in each expected list, so more than one entry means that a swipe was taken.
        if (c.taker.size() > 1) {
            // Further along, the same touch gives no second swipe.
            Fired().clear();
            Move(1, 400 + 2 * c.dx, 300 + c.dy);
            Step();
            DispatchSlots(*mRoot);
            EXPECT_EQ(FiredBy(11), std::vector<uint32_t>{kDrag});
        }
        Lift(1, 400 + 2 * c.dx, 300 + c.dy);
        Step();
        Step();
        Step();
        TouchState().Reset();
    }
}

// The click callback is a plain function that gets just the event, so the root it must act on
// comes through this pointer. The test sets it before the tap.
cContainerWnd* gRootForRemoval = nullptr;

void RemoveOwnWindow(Gui::GuiEvent* event) {
    // Logged before the removal, because RemoveChildById destroys the owned sender and
    // event->sender must not be read after that.
    Fired().push_back({event->sender->Id(), kClick});
    gRootForRemoval->RemoveChildById(event->sender->Id());
}

// Both children lie under the tap. Window 10 is destroyed inside its own click callback, so its
// release must not fire although a callback for it is set. The dispatch has to carry on to window
// 11, which still gets click and release.
TEST_F(ContainerWndTest, AClickHandlerThatRemovesItsOwnWindowEndsThatWindowsEventsOnly) {
    gRootForRemoval = mRoot.get();
    cLoggedWnd& doomed = Child(*mRoot, 10, 0, 0, 200, 200);
    RecordOnly(doomed, {kRelease});
    doomed.SetCallback(kClick, &RemoveOwnWindow);
    RecordOnly(Child(*mRoot, 11, 0, 0, 200, 200), {kClick, kRelease});
    Tap(20, 20);
    const std::vector<sFired> expected{
        {10, kClick}, {10, kDestroyed}, {11, kClick, 20, 20}, {11, kRelease, 20, 20}};
    EXPECT_EQ(Fired(), expected);
    EXPECT_EQ(mRoot->GetChildById(10), nullptr);
    EXPECT_EQ(mRoot->UsedCount(), 1);
    gRootForRemoval = nullptr;
}

// AddChild merely lists a window, while AddOwnedChild hands it over. DeInit therefore destroys 31
// and just forgets 30, a local of this test that is gone before TearDown destroys the root.
TEST_F(ContainerWndTest, OwnedChildrenGoWithTheirContainerAndForgottenOnesStay) {
    cLoggedWnd kept(30, mRoot.get(), 0, 0, 10, 10);
    ASSERT_TRUE(mRoot->AddChild(&kept));
    Child(*mRoot, 31, 0, 0, 10, 10);
    cLoggedWnd stranger(32, nullptr, 0, 0, 10, 10);
    mRoot->RemoveChild(&stranger);
    EXPECT_EQ(mRoot->UsedCount(), 2);

    mRoot->DeInit();
    EXPECT_EQ(Fired(), (std::vector<sFired>{{31, kDestroyed}}));
    EXPECT_EQ(mRoot->UsedCount(), 0);
    EXPECT_TRUE(mRoot->HasChildArray());
    EXPECT_EQ(mRoot->GetChildById(30), nullptr);
    Fired().clear();
}

TEST_F(ContainerWndTest, AContainerWithoutItsArrayHasNoChildren) {
    // Init is not called, so there is no child array. Adding fails, lookup answers null, the free
    // id is the first one, and a touch at (5, 5), inside both windows, reports nothing.
    cContainerWnd bare(2, nullptr, 0, 0, 100, 100, 4, true);
    cLoggedWnd window(40, &bare, 0, 0, 10, 10);
    EXPECT_FALSE(bare.AddChild(&window));
    EXPECT_EQ(bare.GetChildById(40), nullptr);
    EXPECT_EQ(bare.GetFreeChildId(), cContainerWnd::kFirstFreeChildId);
    Press(1, 5, 5);
    Step();
    DispatchSlots(bare);
    EXPECT_TRUE(Fired().empty());
}

TEST_F(ContainerWndTest, CreatorsHandOutFreeIdsAndDestroyAChildTheyCannotEnter) {
    cContainerWnd small(2, nullptr, 0, 0, 100, 100, 2, true);
    ASSERT_TRUE(small.Init());
    Child(small, 89, 0, 0, 10, 10);
    const int32_t usedBefore = GuiMemory().UsedBytes();

    // 89 is taken by a child the owner numbered itself.
    const uint8_t id = small.AddButton(0, 0, nullptr, nullptr, &Record<kPress>, 0, 0);
    EXPECT_EQ(id, 90);
    const Gui::cButton* button = small.GetButtonById(id);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(small.GetButtonById(89), nullptr);
    EXPECT_EQ(button->GetCallback(kPress), &Record<kPress>);
    EXPECT_EQ(button->GetCallback(kClick), nullptr);
    EXPECT_EQ(button->PressSound(), 325);
    EXPECT_EQ(button->ClickSound(), Gui::cButton::kNoSound);
    EXPECT_TRUE(button->IsOwnedByParent());

    // The container is full from here on. A creator that fails returns 0, and the equal byte count
    // shows that no memory of the refused button is left behind.
    const int32_t usedFull = GuiMemory().UsedBytes();
    EXPECT_GT(usedFull, usedBefore);
    EXPECT_EQ(small.AddButton(0, 0, nullptr, nullptr, nullptr, 0, 0), 0);
    EXPECT_EQ(GuiMemory().UsedBytes(), usedFull);
    // A window the caller made stays the caller's when it cannot go in.
    auto* extra = new cLoggedWnd(50, &small, 0, 0, 10, 10);
    EXPECT_EQ(small.AddOwnedChild(extra), 0);
    EXPECT_FALSE(extra->IsOwnedByParent());
    delete extra;
    Fired().clear();
}

// Bad indexes must be dropped on write and answered with null on read. Slot 0 staying empty shows
// that neither write landed there, and the event with code 40 finds no callback to run.
TEST_F(ContainerWndTest, CallbackIndexesOutsideTheTableAreIgnored) {
    cLoggedWnd& window = Child(*mRoot, 10, 0, 0, 10, 10);
    window.SetCallback(Gui::kGuiCallbackCount, &Record<0>);
    window.SetCallback(0xFFFFFFFFu, &Record<0>);
    EXPECT_EQ(window.GetCallback(Gui::kGuiCallbackCount), nullptr);
    EXPECT_EQ(window.GetCallback(0), nullptr);
    Gui::GuiEvent event(40, &window);
    window.FireEvent(event);
    EXPECT_TRUE(Fired().empty());
    // The swipe slots answer whether a callback took the swipe.
    Gui::GuiEvent swipe(kSwipeLeft, &window);
    EXPECT_FALSE(window.OnSwipeLeft(swipe));
    window.SetCallback(kSwipeLeft, &Record<kSwipeLeft>);
    EXPECT_TRUE(window.OnSwipeLeft(swipe));
}

// Pad navigation needs the player whose control map it reads.
class PadNavigationTest : public cEntityWorldTest {
protected:
    void SetUp() override {
        cEntityWorldTest::SetUp();
        CreateCameraPool();
        ResetGameControllerState();
        mPlayer = CreatePlayer(0);
        ASSERT_NE(mPlayer, nullptr);
        mRoot = std::unique_ptr<cContainerWnd>(new cContainerWnd(1, nullptr, 0, 0, 1024, 768, 4, true));
        ASSERT_TRUE(mRoot->Init());
        RecordAll(*mRoot);
        RecordAll(Child(*mRoot, 10, 0, 0, 10, 10));
    }
    void TearDown() override {
        mRoot.reset();
        // The actions are released while mPlayer still exists, since SetAction reaches through it
        // to the pad; DestroyPlayers has to come after.
        for (const int32_t action : {38, 43}) SetAction(action, false, false);
        DestroyPlayers();
        ResetGameControllerState();
        Pda().SetCurrentApp(nullptr);
        Pda().SetInputDelay(0);
        cEntityWorldTest::TearDown();
    }

    static cLoggedWnd& Child(cContainerWnd& parent, uint8_t id, int32_t x, int32_t y, int32_t w, int32_t h) {
        auto* child = new cLoggedWnd(id, &parent, x, y, w, h);
        parent.AddOwnedChild(child);
        return *child;
    }
    // The codes the child got in one frame.
    std::vector<uint32_t> Frame() {
        // One navigation pass on an emptied log. Root and child must receive the same codes, so
        // callers need to look at the child's list alone.
        Fired().clear();
        Gui::PadNavigate(*mRoot);
        const std::vector<uint32_t> root = FiredBy(1);
        std::vector<uint32_t> child = FiredBy(10);
        EXPECT_EQ(root, child);
        return child;
    }

    void SetAction(int32_t action, bool justPressed, bool held) {
        SetPadAction(PadOf(*mPlayer), action, justPressed, held);
    }

    cWindowTestScope mScope;
    cPlayer* mPlayer = nullptr;
    std::unique_ptr<cContainerWnd> mRoot;
};

TEST_F(PadNavigationTest, TheStickRepeatsItsCodeEveryFrameAndAButtonGivesItsPressOnceThenHeld) {
    // The stick counts in 4096ths: -3700 gives about -0.903 and -3600 about -0.879, with the limit
    // between them. An unchanged stick gives code 14 again in the next frame, with no new press
    // needed.
    GetGameControllerState().leftStickY = -3700;  // -0.90
    EXPECT_EQ(Frame(), std::vector<uint32_t>{14});
    EXPECT_EQ(Frame(), std::vector<uint32_t>{14});
    GetGameControllerState().leftStickY = -3600;  // -0.88: not past the threshold
    EXPECT_TRUE(Frame().empty());
    GetGameControllerState().leftStickY = 0;

    SetAction(38, true, true);
    EXPECT_EQ(Frame(), std::vector<uint32_t>{14});
    // With just the held flag left, the code changes from 14 to 18 and then repeats.
    SetAction(38, false, true);
    EXPECT_EQ(Frame(), std::vector<uint32_t>{18});
    EXPECT_EQ(Frame(), std::vector<uint32_t>{18});

    // Back comes before everything else.
    SetAction(43, true, true);
    // Action 38 is still held and would give 18, yet 13 arrives alone.
    EXPECT_EQ(Frame(), std::vector<uint32_t>{13});
}

TEST_F(PadNavigationTest, NothingNavigatesOnTheHudWhileSwitchingOrDuringTheInputDelay) {
    // The stick stays fully over for the whole test and gives 17 in the first frame, so each empty
    // frame below is due to the condition just set.
    GetGameControllerState().leftStickX = 4096;
    EXPECT_EQ(Frame(), std::vector<uint32_t>{17});
    Gui::cPdaApp hud(Gui::cPda::kHudAppId);
    Pda().SetCurrentApp(&hud);
    EXPECT_TRUE(Frame().empty());
    Pda().SetCurrentApp(nullptr);
    Pda().SetInputDelay(3);
    EXPECT_TRUE(Frame().empty());
    Pda().SetInputDelay(0);
    Pda().StartTransition(Gui::cPda::kPlainTransition);
    EXPECT_TRUE(Frame().empty());
    // TearDown resets the app and the delay but names no transition, so it is ended here.
    Pda().StartTransition(Gui::cPda::kNoTransition);
}

}  // namespace
