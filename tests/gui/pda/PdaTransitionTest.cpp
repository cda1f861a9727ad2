// The PDA's screen transitions, each constructed and stepped frame by frame
// the way the PDA steps them, on a headless GL surface with the local player
// and its two screen fades; the table that picks them; the shatter's pieces.

#include "gui/pda/PdaTransition.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/Game.h"
#include "engine/core/SaveGame.h"
#include "engine/core/SaveGameMgr.h"
#include "engine/foundation/ResourceManager.h"
#include "engine/foundation/Trace.h"
#include "engine/peds/Player.h"
#include "engine/peds/WeaponInventory.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/ScreenFade.h"
#include "gui/frontend/LoadingApps.h"
#include "gui/pda/Pda.h"
#include "gui/pda/PdaApp.h"
#include "gui/pda/TaskBar.h"
#include "gui/window/GuiMemory.h"
#include "gui/worldapps/EmailStore.h"
#include "tests/engine/foundation/RecordBytes.h"
#include "tests/engine/foundation/TestResourcePackage.h"
#include "tests/engine/peds/PlayerTestSupport.h"
#include "tests/engine/renderer/GlTestSurface.h"

namespace {

using Gui::cPda;
using Gui::cPdaApp;
using Gui::sPdaTransitionChoice;
using Gui::sPdaTransitionRequest;

constexpr int32_t kHud = cPda::kHudAppId;
// Bound for the loops that wait on a transition. A transition that gets stuck then fails its test
// with a message or a -1 instead of hanging the run.
constexpr int32_t kFrameLimit = 400;

// --- the table --------------------------------------------------------------

sPdaTransitionChoice WF(bool fadeIn, bool white, int32_t hold, bool applySave = false, bool waitForHeader = false,
                        bool shatter = false) {
    // Builds the expected white fade. Side effects that are not a parameter here, such as pausing,
    // keep the struct's defaults and are added with With, so a table row spells out only what it
    // deviates in.
    sPdaTransitionChoice c;
    c.type = sPdaTransitionChoice::kWhiteFade;
    c.fadeIn = fadeIn;
    c.white = white;
    c.holdFrames = hold;
    c.applySave = applySave;
    c.waitForHeader = waitForHeader;
    c.shatter = shatter;
    return c;
}

// Builds the expected loading animation. The parameters stand in the order in which Describe
// prints them, so a failure text can be held directly against its table row.
sPdaTransitionChoice LA(int32_t kind, int32_t minimumFrames, int32_t mode, bool resetInput, bool waitForHeader) {
    sPdaTransitionChoice c;
    c.type = sPdaTransitionChoice::kLoading;
    c.screenKind = kind;
    c.minimumFrames = minimumFrames;
    c.returnMode = mode;
    c.resetInput = resetInput;
    c.waitForHeader = waitForHeader;
    return c;
}

sPdaTransitionChoice Only(sPdaTransitionChoice::Type type) {
    sPdaTransitionChoice c;
    c.type = type;
    return c;
}

// The choice with one side effect more.
sPdaTransitionChoice With(sPdaTransitionChoice c, bool sPdaTransitionChoice::*effect) {
    // The choice came in by value, so the caller's copy is untouched and calls can be nested:
    // With(With(x, &C::pauseGame), &C::setShortcutFlag) yields x with both flags set.
    c.*effect = true;
    return c;
}

// Rows whose new app is the HUD expect the player's control back, whichever transition was chosen.
// Wrapping them here keeps that rule in one place.
sPdaTransitionChoice ToHud(sPdaTransitionChoice c) { return With(c, &sPdaTransitionChoice::restorePlayerControl); }

// Spells a choice out for the failure message: the type, the arguments that matter to that type,
// then the side effects that are on. A white fade that pauses reads "WF(1, 1, 0, apply 0, header
// 0, shatter 0) +pause".
std::string Describe(const sPdaTransitionChoice& c) {
    // Indexed by the value of the type, so the strings must keep the enumerators' order, and a new
    // enumerator needs its string here or the lookup runs past the array.
    static const char* const kTypes[] = {"none", "WF", "LA", "DA", "IN", "HP"};
    std::string text = kTypes[c.type];
    if (c.type == sPdaTransitionChoice::kWhiteFade) {
        text += "(" + std::to_string(c.fadeIn) + ", " + std::to_string(c.white) + ", " + std::to_string(c.holdFrames) +
                ", apply " + std::to_string(c.applySave) + ", header " + std::to_string(c.waitForHeader) +
                ", shatter " + std::to_string(c.shatter) + ")";
    } else if (c.type == sPdaTransitionChoice::kLoading) {
        text += "(" + std::to_string(c.screenKind) + ", " + std::to_string(c.minimumFrames) + ", " +
                std::to_string(c.returnMode) + ", " + std::to_string(c.resetInput) + ", " +
                std::to_string(c.waitForHeader) + ")";
    }
    // Flags paired with their labels. A flag missing from this list would still make two choices
    // unequal, but the message would print both sides alike.
    const std::pair<bool, const char*> effects[] = {
        {c.smallScreenOffFirst, "small off"}, {c.pauseGame, "pause"},
        {c.setShortcutFlag, "shortcut"},      {c.setCapturedFrame, "captured frame"},
        {c.smallScreenOn, "small on"},        {c.clearWhiteFadeRequest, "clear white request"},
        {c.clearBackDepth, "clear back depth"}, {c.startExitCountdown, "exit countdown"},
        {c.restorePlayerControl, "restore control"}};
    for (const auto& [on, name] : effects) {
        if (on) text += std::string(" +") + name;
    }
    return text;
}

// One row of the table: a request, and the choice it must produce. Request fields a row does not
// name keep their default values.
struct sTableCase {
    const char* name;
    sPdaTransitionRequest request;
    sPdaTransitionChoice expected;
};

// ChoosePdaTransition works from the request alone, so this needs no GL surface, player or PDA
// state. Reading the request off the PDA and applying the side effects is checked separately
// through CreatePdaTransition.
TEST(PdaTransitionTable, EachRequestGetsItsTransitionAndSideEffects) {
    using C = sPdaTransitionChoice;
    // Several rows differ in one input only, to pin what decides the choice. App 35 asked for from
    // 27 applies the save, from 52 it does not; the HUD after 32 gets a white fade when the app
    // before was 54, but a loading animation when it was 27. Designated initialisers must follow
    // the declaration order of the request's fields, so a new field has to be placed accordingly
    // in the rows that set it.
    const sTableCase cases[] = {
        // Away from the HUD: menus by the memory model they are asked from.
        {"desktop from a menu", {.newId = 0, .oldId = 33, .memoryModel = 0}, WF(true, true, 0, false, true)},
        {"map from a menu", {.newId = 18, .oldId = 41, .memoryModel = 0}, WF(true, true, 0, false, true)},
        {"contacts from the HUD", {.newId = 33, .oldId = kHud, .mode = 2, .memoryModel = 1}, LA(0, 5, 2, true, false)},
        {"an id below 16 from the HUD", {.newId = 7, .oldId = kHud, .memoryModel = 1}, LA(0, 5, 0, true, false)},
        {"death and arrest", {.newId = 17, .oldId = kHud, .memoryModel = 1}, Only(C::kDeathArrest)},
        {"30 pauses", {.newId = 30, .oldId = kHud, .memoryModel = 1}, With(WF(true, true, 0), &C::pauseGame)},
        {"31 from the settings", {.newId = 31, .oldId = 41, .memoryModel = 0},
         With(With(WF(true, true, 0), &C::pauseGame), &C::setShortcutFlag)},
        {"31 from the pause menu", {.newId = 31, .oldId = 27, .memoryModel = 0},
         With(WF(true, true, 0), &C::pauseGame)},
        {"trade statistics from the trade app", {.newId = 32, .oldId = 55, .mode = 3, .memoryModel = 0},
         With(With(LA(0, 15, 3, true, false), &C::setCapturedFrame), &C::smallScreenOn)},
        {"trade statistics from the storage", {.newId = 32, .oldId = 54, .memoryModel = 0},
         With(With(LA(0, 15, 0, true, false), &C::setCapturedFrame), &C::smallScreenOn)},
        {"trade statistics from elsewhere", {.newId = 32, .oldId = 27, .memoryModel = 0},
         With(WF(true, true, 15), &C::smallScreenOn)},
        {"replay from the safehouse", {.newId = 35, .oldId = 52, .memoryModel = 0}, WF(true, true, 5)},
        {"replay from the pause menu", {.newId = 35, .oldId = 27, .memoryModel = 0}, WF(true, true, 5, true)},
        {"39 has none", {.newId = 39, .oldId = 27, .memoryModel = 0}, Only(C::kNone)},
        {"40 has none", {.newId = 40, .oldId = 27, .memoryModel = 0}, Only(C::kNone)},
        {"race select", {.newId = 43, .oldId = kHud, .memoryModel = 1},
         With(Only(C::kInstant), &C::smallScreenOffFirst)},
        {"vigilante", {.newId = 51, .oldId = kHud, .memoryModel = 1}, Only(C::kInstant)},
        {"hot-wiring", {.newId = 62, .oldId = kHud, .memoryModel = 1}, Only(C::kInstant)},
        {"the dummy game", {.newId = 88, .oldId = kHud, .memoryModel = 1}, Only(C::kInstant)},
        {"safehouse", {.newId = 52, .oldId = kHud, .memoryModel = 1}, WF(true, true, 5)},
        {"laptop", {.newId = 53, .oldId = kHud, .memoryModel = 1}, WF(true, true, 5)},
        {"storage, full screen", {.newId = 54, .oldId = 52, .memoryModel = 0}, WF(true, true, 15)},
        {"trade, small screen", {.newId = 55, .oldId = 52, .mode = 1, .memoryModel = 0, .smallScreen = true},
         LA(0, 25, 1, true, false)},
        {"scratch card", {.newId = 60, .oldId = kHud, .memoryModel = 1}, WF(true, true, 0)},
        {"engine sabotage", {.newId = 86, .oldId = kHud, .memoryModel = 1}, WF(true, true, 0)},
        {"44 in the grey band", {.newId = 44, .oldId = kHud, .memoryModel = 1}, WF(true, false, 0)},
        {"59 in the grey band", {.newId = 59, .oldId = kHud, .memoryModel = 1}, WF(true, false, 0)},
        {"above the table", {.newId = 89, .oldId = kHud, .memoryModel = 1}, WF(true, false, 0)},
        {"below the table", {.newId = -1, .oldId = kHud, .memoryModel = 1}, WF(true, false, 0)},

        // Back to the HUD with a return mode.
        {"the chosen replay", {.newId = kHud, .oldId = 35, .mode = 4, .memoryModel = 0},
         ToHud(LA(1, 2, 4, true, false))},
        {"a new game", {.newId = kHud, .oldId = 27, .mode = 1, .memoryModel = 0},
         ToHud(With(With(LA(0, 5, 1, true, false), &C::clearBackDepth), &C::startExitCountdown))},
        {"a replay asked for elsewhere", {.newId = kHud, .oldId = 28, .mode = 4, .memoryModel = 0},
         ToHud(With(With(LA(0, 5, 4, true, false), &C::clearBackDepth), &C::startExitCountdown))},

        // Back to the HUD from the game side.
        {"death screen not shown", {.newId = kHud, .oldId = 17, .memoryModel = 1},
         ToHud(WF(true, false, 0, false, false, true))},
        {"death screen shown", {.newId = kHud, .oldId = 17, .memoryModel = 1, .deathScreenShown = true},
         ToHud(WF(false, false, 0, false, false, true))},
        {"hot-wiring done", {.newId = kHud, .oldId = 62, .memoryModel = 1}, ToHud(Only(C::kInstant))},
        {"deed done", {.newId = kHud, .oldId = 87, .memoryModel = 1}, ToHud(Only(C::kInstant))},
        {"molotov done", {.newId = kHud, .oldId = 61, .memoryModel = 1}, ToHud(WF(true, true, 5))},
        {"a script's white fade", {.newId = kHud, .oldId = 60, .memoryModel = 1, .whiteFadeRequest = true},
         ToHud(With(WF(false, true, 0), &C::clearWhiteFadeRequest))},
        {"with a HUD element", {.newId = kHud, .oldId = 60, .memoryModel = 1, .hudElementMode = 2},
         ToHud(Only(C::kInstant))},
        {"the HUD again", {.newId = kHud, .oldId = kHud, .memoryModel = 1}, ToHud(Only(C::kInstant))},
        {"scratch card done", {.newId = kHud, .oldId = 60, .memoryModel = 1}, ToHud(Only(C::kHudToPda))},

        // Back to the HUD from a menu.
        {"from 30", {.newId = kHud, .oldId = 30, .memoryModel = 0}, ToHud(WF(false, true, 0))},
        {"from 31", {.newId = kHud, .oldId = 31, .memoryModel = 0}, ToHud(WF(false, true, 0))},
        {"safehouse with a white fade", {.newId = kHud, .oldId = 52, .memoryModel = 0, .whiteFadeRequest = true},
         ToHud(With(WF(false, true, 5), &C::clearWhiteFadeRequest))},
        {"safehouse", {.newId = kHud, .oldId = 52, .memoryModel = 0}, ToHud(WF(true, true, 5))},
        {"trade", {.newId = kHud, .oldId = 55, .memoryModel = 0}, ToHud(WF(true, true, 5))},
        {"statistics after the storage", {.newId = kHud, .oldId = 32, .previousAppId = 54, .memoryModel = 0},
         ToHud(WF(true, true, 5))},
        {"statistics after the pause menu", {.newId = kHud, .oldId = 32, .previousAppId = 27, .memoryModel = 0},
         ToHud(LA(0, 5, 0, true, true))},
        {"race select", {.newId = kHud, .oldId = 43, .memoryModel = 0}, ToHud(WF(true, true, 5))},
        {"tattooing", {.newId = kHud, .oldId = 72, .memoryModel = 0}, ToHud(WF(true, true, 5))},
        {"vigilante", {.newId = kHud, .oldId = 51, .memoryModel = 0}, ToHud(Only(C::kInstant))},
        {"replay without a mode", {.newId = kHud, .oldId = 35, .memoryModel = 0}, ToHud(LA(1, 5, 0, true, false))},
        {"a menu with a white fade", {.newId = kHud, .oldId = 27, .memoryModel = 0, .whiteFadeRequest = true},
         ToHud(With(LA(0, 5, 0, false, false), &C::clearWhiteFadeRequest))},
        {"a menu", {.newId = kHud, .oldId = 27, .memoryModel = 0}, ToHud(LA(0, 5, 0, true, true))},
    };
    for (const sTableCase& c : cases) {
        const sPdaTransitionChoice choice = Gui::ChoosePdaTransition(c.request);
        // A non-fatal check, so one run lists every row that a change to the table has moved.
        EXPECT_EQ(choice, c.expected) << c.name << ": " << Describe(choice) << ", expected " << Describe(c.expected);
    }
}

// --- stepping the transitions -----------------------------------------------

// A screen that takes a few frames to close once asked to.
class cClosingApp : public cPdaApp {
public:
    // With framesToClose 0 the first closing step goes through; with 2 the first two are held back
    // and the third closes.
    cClosingApp(int32_t id, int32_t framesToClose) : cPdaApp(id), mFramesToClose(framesToClose) {}
    // Withholds the base class's handling, which is what completes the closing, until the count is
    // used up. The decrement comes after the comparison, so the counter goes below zero and later
    // calls pass through as well.
    void OnClosed() override {
        if (mFramesToClose-- <= 0) cPdaApp::OnClosed();
    }

private:
    // Closing steps still to be held back.
    int32_t mFramesToClose;
};

// A resource the tests queue to keep the resource manager busy.
class cQueuedResource : public cResource {};

// Gives the transitions what they touch: a GL surface, a local player with two screen fades, the
// proxy and callback pools, and the one shared PDA. A test calls Prepare to put an old app on
// screen, then Start to build the transition, then Frame, RunToEnd or FramesUntil to step it.
// Prepare has to come first, because a transition asks the current app to close as soon as it is
// constructed.
class PdaTransitionTest : public GlSurfaceTest {
protected:
    static constexpr uint16_t kProxyCapacity = 1000;
    static constexpr uint16_t kCallbackCapacity = 300;

    void SetUp() override {
        GlSurfaceTest::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so without this
        // check the code below would go on to use a surface that may not exist.
        if (HasFatalFailure()) return;
        // The test surface is drawn to off screen, so its framebuffer takes the place of the
        // default one; TearDown puts 0 back before the surface goes.
        SetDefaultFramebuffer(mSurface->Framebuffer(), mSurface->ColorRenderbuffer());
        GetEmailStore();
        TouchPlayerWorld();
        WeakProxyPool().Create("WeakProxy", kProxyCapacity, sizeof(sWeakProxy));
        CallbackPool().Create("Callbacks", kCallbackCapacity, sizeof(sCallbackNode));
        // The null proxy is a global whose count need not be zero here. TearDown therefore
        // compares against this starting value.
        mNullCountAtStart = gNullWeakProxy.refCount;
        CreatePlayerPools();
        mPlayer = &PlacePlayer(0, {});
        // Both fades start uncovered, so a covering seen later was caused by the transition under
        // test.
        for (int32_t fade : {0, 1}) mPlayer->ScreenFade(fade).SetLevel(0);

        // The PDA, the game and the save record outlive a single test. Everything a transition's
        // choice reads or its side effects write is put back to a known state here, or the result
        // would depend on which test ran before.
        cPda& pda = Pda();
        pda.SetCurrentApp(nullptr);
        pda.SetMemoryModel(Gui::cPda::kGameModel);
        pda.SetWhiteFadeRequest(false);
        pda.SetHudElementMode(0);
        pda.SetReloadOnExit(false);
        pda.SetSmallScreenMode(false);
        pda.SetCapturedFrameShown(false);
        pda.SetRestorePlayerControl(false);
        pda.SetDeferredPlayerAction(0, 0);
        Game().SetPaused(false, false);
        // Some tests write a player into the save record; this keeps those bytes from reaching the
        // next one.
        SaveGameMgr().ResetToNewGame(false);
        // Measured last, once the set-up has taken what it needs, so that TearDown's comparison
        // counts only what the test itself left allocated.
        mGuiUsed = GuiMemory().UsedBytes();
    }

    // Takes things down in order of dependence: the transition, the PDA's pointer to the app, the
    // app itself, and the player. The checks on the GUI heap and on the pools come after whatever
    // uses them has been destroyed, otherwise they would report live objects as leaks.
    void TearDown() override {
        mTransition.reset();
        // The PDA holds a plain pointer to the app owned by mOldApp, so the pointer is cleared
        // before the app is deleted below.
        Pda().SetCurrentApp(nullptr);
        // The menus opened on the way brought the help pop-ups.
        Pda().DeleteHelpManager();
        mOldApp.reset();
        // A test that creates the render target, or is cut short during a shatter, can leave it
        // standing; it is a shared object and would carry over.
        if (Renderer().Target().IsCreated()) Renderer().Target().Destroy();
        EXPECT_EQ(GuiMemory().UsedBytes(), mGuiUsed) << "every screen went back to the GUI heap";
        // The players must be gone before the pools are counted, as the checks below expect every
        // slot to be free again.
        DestroyPlayers();
        EXPECT_EQ(WeakProxyPool().FreeCount(), WeakProxyPool().Capacity());
        EXPECT_EQ(CallbackPool().FreeCount(), CallbackPool().Capacity());
        EXPECT_EQ(gNullWeakProxy.refCount, mNullCountAtStart);
        SetDefaultFramebuffer(0, 0);
        GlSurfaceTest::TearDown();
    }

    // The next app id is that of the request; the old app, when there is
    // one, is on screen (shown by the test, which keeps it).
    void Prepare(int32_t nextId, int32_t oldId, int32_t framesToClose = 0) {
        // Clears the pointer before mOldApp is replaced further down: the assignment deletes the
        // app of an earlier Prepare, which the PDA may still be showing. Tests that call Prepare
        // several times rely on this.
        Pda().SetCurrentApp(nullptr);
        Pda().LoadApp(nextId);
        // A negative old id means that no app is on screen, so the transition has nothing to wait
        // for.
        if (oldId < 0) return;
        mOldApp = std::make_unique<cClosingApp>(oldId, framesToClose);
        Pda().SetCurrentApp(mOldApp.get());
    }

    // Takes ownership and hands back the concrete type, so a test can read states the base class
    // lacks. The new transition is already constructed when the one before it is deleted here, and
    // references to the earlier one are dead afterwards.
    template <class T>
    T& Start(T* transition) {
        mTransition.reset(transition);
        return *transition;
    }

    // One frame as the game runs it: the PDA's update steps the transition
    // and then the current app, the render step moves the fades.
    bool Frame() {
        // The result is kept until the end of the frame, so the app and the fades still take their
        // step in the frame in which the transition finishes.
        const bool running = mTransition->Update();
        // The current app is fetched after the transition's update, since that update may have
        // switched it, or removed it altogether while a loading screen stands between two apps.
        if (cPdaApp* app = Pda().GetCurrentApp()) app->StepState();
        // The fades move last, so a fade ordered by this frame's update takes its first step in
        // the same frame. The frame counts expected below depend on this order.
        for (int32_t fade : {0, 1}) mPlayer->ScreenFade(fade).Step();
        return running;
    }

    // Frames until the transition finishes, this one included.
    int32_t RunToEnd() {
        // Counts from one, so a transition that finishes in its first step gives 1.
        for (int32_t frames = 1; frames <= kFrameLimit; ++frames) {
            if (!Frame()) return frames;
        }
        // Marks the test as failed without stopping it, which a function that returns a number can
        // do where a fatal assertion could not.
        ADD_FAILURE() << "the transition never finished";
        return kFrameLimit;
    }

    // Frames while the condition is false; -1 when it never holds.
    template <class F>
    int32_t FramesUntil(F condition) {
        // Looks at the condition before stepping, so a condition that already holds gives 0 and
        // leaves the transition where it was. Consecutive calls thus measure consecutive stretches
        // of one run.
        for (int32_t frames = 0; frames <= kFrameLimit; ++frames) {
            if (condition()) return frames;
            // The condition gets a last look when the transition ends in this frame, and the frame
            // is counted. If it still does not hold there is nothing left to step, hence -1.
            if (!Frame()) return condition() ? frames + 1 : -1;
        }
        return -1;
    }

    cScreenFade& FadeB() { return mPlayer->ScreenFade(1); }
    // The argument expected with the deferred action for fade A. The top bit carries the colour
    // and the rest is 4: true gives 0x80000004, which is -2147483644 as a signed value, and false
    // gives plain 4. The bits are joined unsigned so that setting the top one is no signed
    // overflow.
    static int32_t FadeAArgument(bool firstColour) {
        return static_cast<int32_t>((firstColour ? 0x80000000u : 0u) | 4u);
    }

    // Not owned: the player belongs to the player pools and goes with DestroyPlayers.
    cPlayer* mPlayer = nullptr;
    // Owned by the test, with the PDA only pointing at it, so its state can still be read after
    // the switch to the next app.
    std::unique_ptr<cClosingApp> mOldApp;
    std::unique_ptr<Gui::cPdaTransitionBase> mTransition;
    uint32_t mNullCountAtStart = 0;
    int32_t mGuiUsed = 0;
};

TEST_F(PdaTransitionTest, EveryTransitionAsksTheCurrentAppToCloseAndReportsItsKind) {
    struct sKindCase {
        const char* name;
        // A factory and not a finished object, because construction already asks the current app
        // to close and must happen after that row's Prepare. The lambdas capture nothing, so they
        // convert to a plain function pointer, and the spelled-out return type is needed for the
        // derived classes to match it.
        Gui::cPdaTransitionBase* (*make)();
        // The death and arrest transition reports 1, the same as the base, so the kind alone does
        // not tell the two apart.
        int32_t kind;
    };
    const sKindCase cases[] = {
        {"base", [] { return new Gui::cPdaTransitionBase(); }, 1},
        {"white fade", []() -> Gui::cPdaTransitionBase* { return new Gui::cPdaTransWhiteFade(true, true, 0); }, 2},
        {"loading", []() -> Gui::cPdaTransitionBase* { return new Gui::cPdaTransLoadingAnimation(0, 5, 0, true, false); },
         3},
        {"death and arrest", []() -> Gui::cPdaTransitionBase* { return new Gui::cPdaTransToDeathArrest(); }, 1},
        {"instant", []() -> Gui::cPdaTransitionBase* { return new Gui::cInstantNoFadeTransition(); }, 4},
        {"HUD to PDA", []() -> Gui::cPdaTransitionBase* { return new Gui::cPdaTransHudToPDA(); }, 6},
    };
    for (const sKindCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh running app for each row; the one before was left closing and could not show
        // that this constructor asked.
        Prepare(kHud, 27);
        ASSERT_EQ(mOldApp->State(), cPdaApp::kRunning);
        Start(c.make());
        EXPECT_EQ(mOldApp->State(), cPdaApp::kClosing);
        EXPECT_EQ(mTransition->GetKind(), c.kind);
        EXPECT_TRUE(mTransition->IsBlocking()) << "blocking from the start";
    }
    EXPECT_FALSE(Gui::cPdaTransitionBase().Update()) << "the base finishes at once";

    // A closing app is left to close as it does.
    Prepare(kHud, 27);
    // Set before the transition is built, so the check shows that the request to close does not
    // take a closed app back to closing.
    mOldApp->SetState(cPdaApp::kClosed);
    Start(new Gui::cInstantNoFadeTransition());
    EXPECT_EQ(mOldApp->State(), cPdaApp::kClosed);
}

TEST_F(PdaTransitionTest, TheRequestIsReadOffThePdaAndItsSideEffectsApplied) {
    // A script's white fade on the way back from a game: cleared by the
    // request that uses it.
    Prepare(kHud, 60);
    // The flag turns the choice into a fade without the uncover and is used up by it. Left set, it
    // would also alter the next way back to the HUD.
    Pda().SetWhiteFadeRequest(true);
    mTransition.reset(Gui::CreatePdaTransition(Pda(), kHud, 0));
    ASSERT_NE(mTransition, nullptr);
    auto* fade = dynamic_cast<Gui::cPdaTransWhiteFade*>(mTransition.get());
    ASSERT_NE(fade, nullptr);
    EXPECT_FALSE(fade->FadesIn());
    EXPECT_FALSE(Pda().IsWhiteFadeRequested());
    // Set because the new app is the HUD.
    EXPECT_TRUE(Pda().IsRestorePlayerControl());

    // The player's death-screen byte skips the shatter's animation.
    Prepare(kHud, 17);
    // Same way back from 17 as in the table, with the byte now read off the player: the shatter is
    // still chosen, but FadesIn turns false.
    mPlayer->SetDeathScreenShown(true);
    mTransition.reset(Gui::CreatePdaTransition(Pda(), kHud, 0));
    fade = dynamic_cast<Gui::cPdaTransWhiteFade*>(mTransition.get());
    ASSERT_NE(fade, nullptr);
    EXPECT_TRUE(fade->IsShattering());
    EXPECT_FALSE(fade->FadesIn());

    // The trade statistics from the trade app in the menus.
    Pda().SetMemoryModel(Gui::cPda::kMenuModel);
    Prepare(32, 55);
    mTransition.reset(Gui::CreatePdaTransition(Pda(), 32, 0));
    EXPECT_NE(dynamic_cast<Gui::cPdaTransLoadingAnimation*>(mTransition.get()), nullptr);
    EXPECT_TRUE(Pda().IsCapturedFrameShown());
    EXPECT_TRUE(Pda().IsSmallScreenMode());

    // 30 pauses the game; 39 builds no transition at all.
    mTransition.reset(Gui::CreatePdaTransition(Pda(), 30, 0));
    // Pausing is a side effect of creating the transition; it has not been stepped at this point.
    EXPECT_TRUE(Game().IsPaused());
    Game().SetPaused(false, false);
    mTransition.reset(Gui::CreatePdaTransition(Pda(), 39, 0));
    // No transition is a null pointer, so whoever calls CreatePdaTransition has to be ready for
    // one.
    EXPECT_EQ(mTransition, nullptr);
}

TEST_F(PdaTransitionTest, TheWhiteFadeCoversSwitchesHoldsAndUncovers) {
    // The old app holds back two closing steps and closes on the third. The transition updates
    // before the app steps, so it finds the app closed in frame 4, which is the count expected
    // below.
    Prepare(52, kHud, 2);
    auto& fade = Start(new Gui::cPdaTransWhiteFade(true, true, 5));

    // Covering waits for the old app, which closes on its third step.
    EXPECT_EQ(FramesUntil([&] { return fade.State() == 1; }), 4);
    EXPECT_TRUE(mOldApp->IsClosed());
    // Frame does not run deferred actions, so the kind and argument stay readable on the PDA and
    // fade A itself does not move here. Kind 9 covers and kind 8 uncovers.
    EXPECT_EQ(Pda().DeferredActionKind(), 9) << "fade A is covered through the deferred action";
    EXPECT_EQ(Pda().DeferredActionArgument(), FadeAArgument(true));
    // Fade B, unlike fade A, is driven directly by the transition.
    EXPECT_EQ(FadeB().Colour(), 255) << "the first colour";

    // The switch comes once fade B covers the screen.
    EXPECT_EQ(FramesUntil([&] { return Pda().GetCurrentAppId() == 52; }), 4);
    EXPECT_TRUE(FadeB().IsCovering());
    EXPECT_EQ(Pda().GetCurrentApp()->Offset(), (Gui::sWndPoint{0, 0})) << "put in place at the switch";
    EXPECT_EQ(fade.State(), 2);

    // Five frames of hold, then the uncover.
    EXPECT_EQ(FramesUntil([&] { return fade.State() == 3; }), 6);
    // The count of six is five frames of hold plus the one that starts the uncover.
    EXPECT_EQ(Pda().DeferredActionKind(), 8);
    // The uncover is expected with the colour bit clear, even though this fade runs in the first
    // colour.
    EXPECT_EQ(Pda().DeferredActionArgument(), FadeAArgument(false));
    // The whole run takes 4 + 4 + 6 + 4 = 18 frames: waiting and starting the cover, covering,
    // holding, uncovering.
    EXPECT_EQ(RunToEnd(), 4);
    EXPECT_EQ(FadeB().Level(), 0u);
}

// Fade A, covered and uncovered a frame after fade B through the deferred
// action that the game runs after the PDA's update, takes fade B's colour.
TEST_F(PdaTransitionTest, BothFadesCoverAndUncoverInOneColour) {
    for (const bool firstColour : {true, false}) {
        SCOPED_TRACE(firstColour ? "first colour" : "second colour");
        // The second colour must not start from what the first run left behind.
        for (int32_t which : {0, 1}) mPlayer->ScreenFade(which).SetLevel(0);
        Prepare(52, kHud);
        Start(new Gui::cPdaTransWhiteFade(true, firstColour, 2));
        cScreenFade& fadeA = mPlayer->ScreenFade(0);
        bool covered = false;
        bool running = true;
        // Steps by hand instead of through Frame, because the deferred action has to run between
        // the PDA's part and the fades' step for fade A to move at all.
        for (int32_t frames = 0; running && frames < kFrameLimit; ++frames) {
            running = mTransition->Update();
            if (cPdaApp* app = Pda().GetCurrentApp()) app->StepState();
            Pda().RunDeferredPlayerAction(0, Pda().DeferredActionKind(), Pda().DeferredActionArgument());
            // The colours are compared while at least one fade shows something; at level 0 a
            // fade's colour cannot be seen and may be left over.
            if (fadeA.Level() > 0 || FadeB().Level() > 0) {
                EXPECT_EQ(fadeA.Colour(), FadeB().Colour()) << "frame " << frames;
            }
            // Remembers whether both fades covered in one and the same frame. Looking at them
            // after the loop would be too late, as they have uncovered by then.
            covered = covered || (fadeA.IsCovering() && FadeB().IsCovering());
            for (int32_t which : {0, 1}) mPlayer->ScreenFade(which).Step();
        }
        // Still true here would mean that the loop ran into its limit.
        EXPECT_FALSE(running);
        EXPECT_TRUE(covered);
        EXPECT_EQ(fadeA.Level(), 0u);
        EXPECT_EQ(FadeB().Level(), 0u);
    }
}

TEST_F(PdaTransitionTest, AWhiteFadeWithoutFadeInEndsAtTheSwitchWithTheScreenCovered) {
    // No closing steps are held back and no hold frames are asked for, leaving the fade itself as
    // the only thing to wait for.
    Prepare(kHud, 31);
    Start(new Gui::cPdaTransWhiteFade(false, true, 0));
    RunToEnd();
    EXPECT_EQ(Pda().GetCurrentAppId(), kHud);
    // With no fade-in the transition is done at the switch, so fade B is left covering for
    // whatever comes after it.
    EXPECT_TRUE(FadeB().IsCovering());
}

TEST_F(PdaTransitionTest, TheShatterCapturesEveryFrameAndFinishesOnceItsCounterPasses33) {
    Prepare(kHud, 17);
    // The last argument asks for the shatter; the assertion below makes sure it was understood
    // that way.
    auto& fade = Start(new Gui::cPdaTransWhiteFade(true, false, 0, false, false, false, true));
    ASSERT_TRUE(fade.IsShattering());
    // Only the range is fixed, not which pattern is taken. Valid patterns run from 0 to 8; index 9
    // has no shards.
    EXPECT_GE(fade.ShatterPattern(), 0);
    EXPECT_LT(fade.ShatterPattern(), 9);

    EXPECT_EQ(FramesUntil([&] { return fade.State() == 3; }), 4) << "no fades to wait for";
    EXPECT_EQ(Pda().GetCurrentAppId(), kHud);
    EXPECT_EQ(FadeB().Level(), 0u) << "the shatter uses no fade";
    // Kind 0 means that no deferred action was asked for, so fade A is left alone too.
    EXPECT_EQ(Pda().DeferredActionKind(), 0);
    for (int32_t frame = 1; frame <= 33; ++frame) {
        Renderer().Target().SetFlags(false, true);
        ASSERT_TRUE(Frame()) << frame;
        EXPECT_TRUE(Renderer().Target().IsActive()) << "the frame is captured";
        // The counter rises by exactly one a frame, and whole numbers this small are exact in a
        // float, so plain equality is fine.
        EXPECT_EQ(fade.ShatterCounter(), static_cast<float>(frame));
    }
    // The frame that takes the counter from 33 to 34 is the one that ends the transition.
    EXPECT_FALSE(Frame()) << "over at 34";
}

TEST_F(PdaTransitionTest, TheShatterDrawsTheCapturedFrameInPiecesThatComeBackTogether) {
    cRenderTarget& target = Renderer().Target();
    // The captured frame is plain red and the surface is later cleared to blue. Red pixels
    // therefore come from the pieces, black ones from the clear behind them, and blue ones were
    // not drawn over.
    target.Create(kSize, kSize);
    target.Bind();
    ClearTo(1.0f, 0.0f, 0.0f, 1.0f);
    // Later clears and draws must land on the surface again, not in the captured frame.
    target.Unbind();

    // The shatter is the way back from the death and arrest screen, whose
    // HUD leaves the captured frame to the transition.
    Prepare(kHud, 17);
    auto& fade = Start(new Gui::cPdaTransWhiteFade(true, false, 0, false, false, false, true));
    const auto countPixels = [&](const sRgba& colour) {
        const std::vector<uint8_t> pixels = mSurface->ReadPixels();
        EXPECT_EQ(pixels.size(), size_t{kSize} * kSize * 4) << "read-back";
        int32_t count = 0;
        // The bound keeps the loop inside the data even when the read-back came back short, which
        // the check above reports without stopping.
        for (size_t at = 0; at + 4 <= pixels.size(); at += 4) {
            count += RgbaNear({pixels[at], pixels[at + 1], pixels[at + 2], pixels[at + 3]}, colour) ? 1 : 0;
        }
        return count;
    };
    const sRgba red{255, 0, 0, 255};
    const sRgba blue{0, 0, 255, 255};

    // Flung out at the start: mostly the black behind them.
    ClearTo(0.0f, 0.0f, 1.0f, 1.0f);
    fade.Draw(0);
    // Drawing is batched, so it has to be flushed before the pixels are read back.
    Iface().Flush();
    EXPECT_EQ(countPixels(blue), 0) << "layer 0 clears to black";
    EXPECT_LT(countPixels(red), kSize * kSize / 3);

    // Other layers draw nothing.
    ClearTo(0.0f, 0.0f, 1.0f, 1.0f);
    // A layer other than 0 that cleared or drew anything would take away some of the blue counted
    // below.
    for (int32_t layer = 1; layer <= 6; ++layer) fade.Draw(layer);
    Iface().Flush();
    EXPECT_EQ(countPixels(blue), kSize * kSize);

    // After 30 frames of flight the pieces tile the whole screen again.
    ASSERT_NE(FramesUntil([&] { return fade.ShatterCounter() >= 30.0f; }), -1);
    ClearTo(0.0f, 0.0f, 1.0f, 1.0f);
    fade.Draw(0);
    Iface().Flush();
    // An exact count, so a single pixel of seam between two shards fails it. The pieces are back
    // together at 30 while the transition runs on past 33.
    EXPECT_EQ(countPixels(red), kSize * kSize);
    RunToEnd();
    // The reference to the fade is dead from here on.
    mTransition.reset();
    EXPECT_FALSE(target.IsCreated()) << "the shatter's end destroys the render target";
}

TEST_F(PdaTransitionTest, TheLoadingAnimationPutsItsScreenBetweenTheAppsForItsMinimumFrames) {
    // The six counts below follow one another and add up to 2 + 4 + 1 + 5 + 6 + 4 = 22 frames from
    // the start to the finished reveal.
    Prepare(0, kHud);
    // Screen kind 0 brings up the ring, kind 1 the replay's screen.
    auto& loading = Start(new Gui::cPdaTransLoadingAnimation(0, 5, 0, true, false));
    EXPECT_EQ(loading.OldAppId(), kHud);

    // Cover once the HUD has closed.
    EXPECT_EQ(FramesUntil([&] { return loading.State() == 2; }), 2);
    // The world is hidden from the first cover until the whole transition has ended, not just
    // while the loading screen is up.
    EXPECT_FALSE(mPlayer->IsWorldVisible());
    EXPECT_EQ(Pda().DeferredActionKind(), 9);
    EXPECT_EQ(Pda().DeferredActionArgument(), FadeAArgument(true));

    // Covered: the old app goes and the ring comes up behind the uncover.
    EXPECT_EQ(FramesUntil([&] { return loading.LoadingScreen() != nullptr; }), 4);
    // For this stretch the PDA has no current app; the loading screen belongs to the transition.
    // Code that steps the current app has to allow for null here.
    EXPECT_EQ(Pda().GetCurrentApp(), nullptr);
    EXPECT_NE(dynamic_cast<Gui::cLoadingAppRing*>(loading.LoadingScreen()), nullptr);
    EXPECT_EQ(Pda().DeferredActionKind(), 8);

    // Ready after its first step, done on the next frame's extra update:
    // covered again, then the next app is built behind the cover once the
    // screen has closed.
    EXPECT_EQ(FramesUntil([&] { return loading.State() == 3; }), 1);
    EXPECT_EQ(Pda().DeferredActionKind(), 9);
    EXPECT_EQ(FramesUntil([&] { return loading.State() == 4; }), 5);
    EXPECT_EQ(Pda().GetCurrentAppId(), 0);
    // The loading screen still exists after the next app was built, but has finished closing.
    EXPECT_EQ(loading.LoadingScreen()->State(), cPdaApp::kClosed);

    // Five frames of minimum time, then the reveal.
    EXPECT_EQ(FramesUntil([&] { return loading.State() == 5; }), 6);
    EXPECT_EQ(Pda().DeferredActionKind(), 8);
    // The reveal has begun and the world is still off; it comes back in the last frame, as the
    // checks below show.
    EXPECT_FALSE(mPlayer->IsWorldVisible());
    EXPECT_EQ(RunToEnd(), 4);
    EXPECT_TRUE(mPlayer->IsWorldVisible());
    EXPECT_FALSE(loading.IsBlocking());
    EXPECT_EQ(FadeB().Level(), 0u);
}

TEST_F(PdaTransitionTest, TheLoadingAnimationWaitsForQueuedRequestsAtTheEndOfItsMinimumTime) {
    // Two entries of 16 and 64 bytes; the second, index 1, is the one loaded.
    cTestResourcePackage package({std::vector<uint8_t>(16, 0), std::vector<uint8_t>(64, 7)});
    ASSERT_TRUE(package.IsOpen());
    Prepare(0, -1);
    auto& loading = Start(new Gui::cPdaTransLoadingAnimation(1, 3, 0, true, false));
    ASSERT_NE(FramesUntil([&] { return loading.State() == 4; }), -1);
    EXPECT_NE(dynamic_cast<Gui::cLoadingAppReplay*>(loading.LoadingScreen()), nullptr);

    // The load writes into this buffer, so it must stay alive until the package has been flushed.
    std::vector<uint8_t> buffer(package.Manager().GetResourceSize(1));
    // The manager owns the resource from here.
    ASSERT_TRUE(package.Manager().QueueLoad(1, new cQueuedResource(), buffer.data(),
                                            static_cast<uint32_t>(buffer.size()), 0));
    // Frame does nothing to serve the queue, so the manager stays busy until the test flushes the
    // package.
    ASSERT_TRUE(ResourceManager().IsBusy());
    // Far more than the minimum of three frames, so time alone cannot be what ends the state.
    for (int32_t frame = 0; frame < 60; ++frame) ASSERT_TRUE(Frame());
    EXPECT_EQ(loading.State(), 4);
    // The countdown stops at 1 instead of running out, so one counted frame is still due once the
    // queue is empty.
    EXPECT_EQ(loading.MinimumFrames(), 1) << "the last frame waits";

    package.Flush();
    EXPECT_EQ(FramesUntil([&] { return loading.State() == 5; }), 2) << "the last frame, then the reveal";
    RunToEnd();
    package.DestroyResources();
}

TEST_F(PdaTransitionTest, ALoadingScreenThatCannotBeMadeLeavesTheCoverToTheNextApp) {
    Prepare(0, kHud);
    auto& loading = Start(new Gui::cPdaTransLoadingAnimation(0, 2, 0, true, false));
    // Stops when the cover has been ordered and fade B has finished moving, just before the frame
    // that makes the loading screen. The heap is used up at this point so that the next allocation
    // to fail is that one.
    ASSERT_NE(FramesUntil([&] { return loading.State() == 2 && !FadeB().IsActive(); }), -1);

    // Nothing of the GUI heap is left for the loading screen.
    std::vector<void*> blocks;
    // Takes blocks of 65536 bytes until none fits, then halves the size down to 32. Starting large
    // keeps the list short, and the small sizes use up the gaps that remain.
    for (uint32_t size = 1u << 16; size >= 24; size /= 2) {
        while (void* block = AllocGuiMemory(size)) blocks.push_back(block);
    }
    {
        // Lives for this one frame, so the message found must come from it.
        cTraceCapture trace;
        Frame();
        EXPECT_TRUE(trace.Contains("no GUI memory for loading screen 0")) << trace.Lines();
    }
    // Given back before the transition goes on, because the next app is built from the same heap.
    for (void* block : blocks) FreeGuiMemory(block);
    EXPECT_EQ(loading.LoadingScreen(), nullptr);
    // State 3 is the one reached after a loading screen has done its work; here it is entered with
    // no screen at all, and the screen stays covered until the next app is in place.
    EXPECT_EQ(loading.State(), 3) << "on as if the screen were done";
    EXPECT_TRUE(FadeB().IsCovering());

    RunToEnd();
    EXPECT_EQ(Pda().GetCurrentAppId(), 0);
    EXPECT_EQ(FadeB().Level(), 0u) << "the new app is uncovered";
    EXPECT_TRUE(mPlayer->IsWorldVisible());
}

// The way the game runs it: the PDA owns the transition, steps it in its
// update and deletes it when it ends, so the switch point, which builds the
// next app from inside the transition's step, must leave it running.
TEST_F(PdaTransitionTest, TheLoadingAnimationOwnedByThePdaBuildsTheNextAppAndEnds) {
    Prepare(0, kHud);
    // Kept as a plain pointer and not passed to Start: the PDA deletes the transition when it
    // ends, and a second owner would delete it again. After the loop the pointer may no longer be
    // followed.
    auto* loading = new Gui::cPdaTransLoadingAnimation(0, 5, 0, true, false);
    Pda().AdoptTransition(loading);
    bool built = false;
    int32_t frames = 0;
    for (; frames < kFrameLimit && Pda().Transition() != nullptr; ++frames) {
        // The PDA's update steps both the transition and the current app, so only the fades are
        // left to step by hand.
        Pda().Update();
        if (Pda().Transition() == nullptr) break;
        // Reached in the frame in which the next app first appears, while the transition still has
        // its hold and reveal to run.
        if (Pda().GetCurrentAppId() == 0 && !built) {
            built = true;
            // Compares addresses, which shows that it is the same transition and not a successor.
            EXPECT_EQ(Pda().Transition(), loading) << "the switch point ends nothing";
            EXPECT_TRUE(Pda().IsAppSwitching());
        }
        for (int32_t fade : {0, 1}) mPlayer->ScreenFade(fade).Step();
    }
    EXPECT_TRUE(built);
    EXPECT_EQ(Pda().Transition(), nullptr) << "ended after " << frames << " frames";
    EXPECT_EQ(Pda().GetCurrentAppId(), 0);
    EXPECT_TRUE(mPlayer->IsWorldVisible());
    EXPECT_EQ(FadeB().Level(), 0u);
}

TEST_F(PdaTransitionTest, DeathAndArrestCoversTheScreenAndLeavesItCovered) {
    // One closing step is held back, so the app closes in frame 2 and the transition sees it in
    // frame 3.
    Prepare(17, kHud, 1);
    auto& death = Start(new Gui::cPdaTransToDeathArrest());
    // The old app closes on its second step; the next frame covers.
    EXPECT_EQ(FramesUntil([&] { return death.State() == 1; }), 3);
    EXPECT_EQ(FadeB().Colour(), 255);
    EXPECT_EQ(RunToEnd(), 3) << "three frames of cover, then the switch";
    EXPECT_EQ(Pda().GetCurrentAppId(), 17);
    // Steps the fade on with no transition behind it: the cover does not lift by itself.
    for (int32_t frame = 0; frame < 10; ++frame) FadeB().Step();
    EXPECT_TRUE(FadeB().IsCovering());
    EXPECT_EQ(Pda().DeferredActionKind(), 0) << "only fade B";
}

TEST_F(PdaTransitionTest, TheInstantSwitchWaitsAfterTheVigilanteScreen) {
    Prepare(62, kHud, 1);
    Start(new Gui::cInstantNoFadeTransition());
    // Two steps for the old app to close, then the frame that notices it and switches. No frames
    // are added afterwards, in contrast to the way back from 51 below.
    EXPECT_EQ(RunToEnd(), 3) << "built on the first frame that finds the old app closed";
    EXPECT_EQ(Pda().GetCurrentAppId(), 62);
    EXPECT_EQ(FadeB().Level(), 0u);

    cTestResourcePackage package({std::vector<uint8_t>(16, 0), std::vector<uint8_t>(64, 7)});
    ASSERT_TRUE(package.IsOpen());
    Prepare(kHud, 51);
    auto& instant = Start(new Gui::cInstantNoFadeTransition());
    ASSERT_EQ(FramesUntil([] { return Pda().GetCurrentAppId() == kHud; }), 2);
    // The app has switched already, yet the transition goes on blocking.
    EXPECT_TRUE(instant.IsBlocking()) << "five frames more after the vigilante screen";
    std::vector<uint8_t> buffer(package.Manager().GetResourceSize(1));
    // The manager owns the resource from here.
    ASSERT_TRUE(package.Manager().QueueLoad(1, new cQueuedResource(), buffer.data(),
                                            static_cast<uint32_t>(buffer.size()), 0));
    // Twenty frames are well past the five, so the queued load must be what holds the transition.
    for (int32_t frame = 0; frame < 20; ++frame) ASSERT_TRUE(Frame());
    EXPECT_TRUE(instant.IsBlocking());
    package.Flush();
    // The first frame after the queue has emptied is the last.
    EXPECT_FALSE(Frame());
    package.DestroyResources();
}

TEST_F(PdaTransitionTest, TheHudToPdaSlideMovesTheAppUpBy768OverTenFrames) {
    // Twenty held-back steps keep the old app closing for longer than the slide lasts, so the end
    // of the slide and the switch can be told apart.
    Prepare(0, kHud, 20);
    auto& slide = Start(new Gui::cPdaTransHudToPDA());
    // Each value is -76.8 times the frame's index, rounded down: the third step is -230.4 and
    // gives -231, not -230. The first frame is still at 0, so ten moves take eleven frames.
    const int16_t expected[] = {0, -77, -154, -231, -308, -384, -461, -538, -615, -692, -768};
    for (int16_t y : expected) {
        ASSERT_TRUE(Frame());
        EXPECT_EQ(mOldApp->Offset(), (Gui::sWndPoint{0, y}));
    }
    EXPECT_EQ(slide.State(), 2);
    EXPECT_EQ(Pda().GetCurrentApp(), mOldApp.get()) << "the switch waits for the app to close";
    const int32_t frames = RunToEnd();
    // The app closes in its 21st step, which the transition sees in frame 22. Eleven frames went
    // into the slide above, which leaves eleven.
    EXPECT_EQ(frames, 11) << "closed 21 frames after the ask";
    EXPECT_EQ(Pda().GetCurrentAppId(), 0);
    EXPECT_EQ(FadeB().Level(), 0u) << "no fades";

    // The scratch card stays where it is while it closes.
    Prepare(kHud, 60, 3);
    // The same transition as above; the old app's id, 60, is what keeps it from sliding.
    Start(new Gui::cPdaTransHudToPDA());
    const Gui::sWndPoint start = mOldApp->Offset();
    for (int32_t frame = 0; frame < 4; ++frame) Frame();
    EXPECT_EQ(mOldApp->Offset(), start);
}

// The record as a replay's restore leaves it, built from the layout: cash at
// 76, health 244, armour 245, weapon types from 246, their ammunition from 98.
void WriteSavedPlayer() {
    // Writes straight into the shared record. Slot n has its type at 246 + n and its 16-bit
    // ammunition at 98 + 2n, so slot 1 uses bytes 247 and 100, and slot 2 bytes 248 and 102.
    uint8_t* bytes = SaveGameRecord().bytes;
    record_bytes::Put32(bytes, 76, 12345);
    bytes[244] = 90;
    bytes[245] = 40;
    bytes[246 + 1] = 3;
    record_bytes::Put16(bytes, 98 + 2 * 1, 10);
    bytes[246 + 2] = 6;
    record_bytes::Put16(bytes, 98 + 2 * 2, 24);
}

TEST_F(PdaTransitionTest, TheWhiteFadeIntoTheReplayScreenGivesBackTheSavedPlayer) {
    WriteSavedPlayer();
    // Empties the player first, so the values found at the end can only have come from the record.
    mPlayer->StripWeaponsAndCash();
    mPlayer->SetHealth(20);
    mPlayer->SetArmour(0);
    Pda().SetMemoryModel(Gui::cPda::kMenuModel);
    // Coming from 27 is what makes the choice apply the save; nothing in the test asks for it
    // directly.
    Prepare(35, 27);
    mTransition.reset(Gui::CreatePdaTransition(Pda(), 35, 0));
    RunToEnd();
    EXPECT_EQ(Pda().GetCurrentAppId(), 35);
    EXPECT_EQ(mPlayer->Cash(), 12345);
    EXPECT_EQ(mPlayer->GetHealth(), 90);
    EXPECT_EQ(mPlayer->GetArmour(), 40);
    const cWeaponInventory& weapons = mPlayer->GetWeaponInventory();
    EXPECT_EQ(weapons.GetWeaponTypeInSlot(1), 3);
    EXPECT_EQ(weapons.GetWeaponTypeInSlot(2), 6);
    EXPECT_EQ(weapons.GetAmmoInSlot(2), 24);
}

TEST_F(PdaTransitionTest, FromTheSafehouseTheReplayScreenAppliesNothing) {
    WriteSavedPlayer();
    mPlayer->StripWeaponsAndCash();
    mPlayer->SetHealth(20);
    Pda().SetMemoryModel(Gui::cPda::kMenuModel);
    // The record and the request are those of the case above; only the old app differs, and with
    // it the save is not applied.
    Prepare(35, 52);
    mTransition.reset(Gui::CreatePdaTransition(Pda(), 35, 0));
    RunToEnd();
    EXPECT_EQ(Pda().GetCurrentAppId(), 35);
    // The stripped player is left as he was, although the record holds 12345 in cash and 90 in
    // health.
    EXPECT_EQ(mPlayer->Cash(), 0);
    EXPECT_EQ(mPlayer->GetHealth(), 20);
    EXPECT_EQ(mPlayer->GetWeaponInventory().GetWeaponTypeInSlot(1), cWeaponInventory::kNoWeapon);
}

// --- the shatter's pieces ---------------------------------------------------

int64_t TwiceArea(const std::vector<Gui::sShatterVertex>& polygon) {
    // The shoelace formula, left doubled so that the sum stays in whole numbers. For (0, 0), (381,
    // 0), (452, 434) the terms are 0, 381 * 434 and 0, giving 165354. Taking the absolute value
    // makes the winding direction irrelevant.
    int64_t sum = 0;
    for (size_t i = 0; i < polygon.size(); ++i) {
        const Gui::sShatterVertex& a = polygon[i];
        const Gui::sShatterVertex& b = polygon[(i + 1) % polygon.size()];
        sum += int64_t{a.x} * b.y - int64_t{b.x} * a.y;
    }
    return sum < 0 ? -sum : sum;
}

// Walks the corners and compares the direction of turn at each; a convex polygon turns the same
// way throughout. The indices wrap, so the corners at the end of the list are covered too.
bool IsConvex(const std::vector<Gui::sShatterVertex>& polygon) {
    int sign = 0;
    for (size_t i = 0; i < polygon.size(); ++i) {
        const Gui::sShatterVertex& a = polygon[i];
        const Gui::sShatterVertex& b = polygon[(i + 1) % polygon.size()];
        const Gui::sShatterVertex& c = polygon[(i + 2) % polygon.size()];
        // The cross product of the edges a to b and b to c. In the triangle (0, 0), (381, 0),
        // (452, 434) the first corner gives 381 * 434 - 0 * 71, which is positive.
        const int64_t cross = int64_t{b.x - a.x} * (c.y - b.y) - int64_t{b.y - a.y} * (c.x - b.x);
        // Zero means three points in a line or a repeated point; such a corner counts as a
        // failure, so degenerate shards are caught.
        if (cross == 0) return false;
        const int s = cross > 0 ? 1 : -1;
        if (sign != 0 && s != sign) return false;
        sign = s;
    }
    return true;
}

TEST(ShatterPatterns, EachOfTheNinePatternsTilesTheScreenWithConvexShardsOfTheCapturedFrame) {
    for (int32_t pattern = 0; pattern < 9; ++pattern) {
        SCOPED_TRACE(pattern);
        const int32_t shards = Gui::ShatterShardCount(pattern);
        EXPECT_GE(shards, 4);
        EXPECT_LE(shards, 10);
        int64_t area = 0;
        for (int32_t shard = 0; shard < shards; ++shard) {
            // A shard has at most five corners. The returned count says how many entries are
            // filled, and the rest must not be read.
            std::array<Gui::sShatterVertex, 5> out{};
            // Progress 0 gives the pieces at rest, which is where they have to fit together.
            const int32_t count = Gui::ShatterShardVertices(pattern, shard, 0.0f, out);
            ASSERT_GE(count, 3);
            const std::vector<Gui::sShatterVertex> polygon(out.begin(), out.begin() + count);
            EXPECT_TRUE(IsConvex(polygon)) << shard;
            for (const Gui::sShatterVertex& v : polygon) {
                EXPECT_TRUE(v.x >= 0 && v.x <= 1024 && v.y >= 0 && v.y <= 768);
                // The whole captured frame across the whole screen.
                EXPECT_EQ(v.u, v.x * 2);
                // The 768 rows map onto 2048, a factor of 8/3 that does not come out whole: y =
                // 434 gives 1157.33. Half a unit allows for rounding, while u is exactly twice x.
                EXPECT_NEAR(v.v, v.y * 2048.0 / 768.0, 0.5);
            }
            area += TwiceArea(polygon);
        }
        // Twice the screen's area, 1572864, to match the doubled areas summed above.
        EXPECT_EQ(area, int64_t{2} * 1024 * 768) << "no gaps and no overlaps";
    }
    // An index outside 0 to 8 gives no shards, so a loop over them simply does nothing.
    EXPECT_EQ(Gui::ShatterShardCount(9), 0);
    EXPECT_EQ(Gui::ShatterShardCount(-1), 0);
}

TEST(ShatterPatterns, APieceFliesBackFromOneAndAHalfTimesItsScatteredOffset) {
    // The first shard of the first pattern: resting (0, 0), (381, 0),
    // (452, 434); scattered (-74, -587), (309, -590), (379, -149).
    std::array<Gui::sShatterVertex, 5> out{};
    ASSERT_EQ(Gui::ShatterShardVertices(0, 0, 0.0f, out), 3);
    EXPECT_EQ(out[0].x, 0);
    EXPECT_EQ(out[1].x, 381);
    EXPECT_EQ(out[1].y, 0);
    EXPECT_EQ(out[2].x, 452);
    EXPECT_EQ(out[2].y, 434);

    // Progress runs against time: 1 is the piece flung out, as at the start of the shatter, and 0
    // the piece at rest.
    ASSERT_EQ(Gui::ShatterShardVertices(0, 0, 1.0f, out), 3);
    // The scattered x of 309 lies 72 left of the resting 381, and one and a half times that is
    // 108. In y the offset is -590, which makes -885.
    EXPECT_EQ(out[1].x, 381 - 108);
    EXPECT_EQ(out[1].y, -885);
    EXPECT_EQ(out[1].u, 762) << "texture coordinates stay";

    // Halfway in progress the sine ease has them at 1.5 sin(45 degrees).
    ASSERT_EQ(Gui::ShatterShardVertices(0, 0, 0.5f, out), 3);
    // Comes to about -625.8; a linear path would be at -442.5, so the tolerance of one still tells
    // the two apart.
    EXPECT_NEAR(out[1].y, -590 * 1.5 * 0.70711, 1.0);
    // Progress is clamped to 0..1.
    ASSERT_EQ(Gui::ShatterShardVertices(0, 0, 2.0f, out), 3);
    EXPECT_EQ(out[1].y, -885);
    // A shard number the pattern does not have yields no corners.
    EXPECT_EQ(Gui::ShatterShardVertices(0, 99, 0.0f, out), 0);
}

}  // namespace
