// The shared fade: a full run's frame counts with and without the pause,
// the start on a black screen (faded-out callback in the start frame), a
// hold of 15, a screen brought back by something else (finished at once),
// the second fader, the done handle kept across runs, a start over while
// running and from inside a callback, a holder that lets go of the fade
// inside a callback, and the handles the probe sees held by the fade.

#include "script/library/FadeOutAndFadeIn.h"
#include "missions/main/MainScript.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/EventDispatcher.h"
#include "engine/core/FrameCounters.h"
#include "engine/renderer/ScreenFade.h"
#include "script/runtime/CameraCommands.h"
#include "script/runtime/ScriptProbe.h"
#include "tests/gui/hud/HudOverlayFixture.h"

namespace {

// The owner: the frames at which each of the three callbacks came, and an
// optional action run inside the faded-out callback.
class cFadeOwner : public cScriptProcess<cFadeOwner, 4> {
public:
    sCallbackHandle OnBlack() { return MakeCallback(MVK_SCRIPT_FN(cFadeOwner::Black)); }
    sCallbackHandle OnBack() { return MakeCallback(MVK_SCRIPT_FN(cFadeOwner::Back)); }
    sCallbackHandle OnDone() { return MakeCallback(MVK_SCRIPT_FN(cFadeOwner::Done)); }
    void Black() {
        black.push_back(ScriptFrameCounter());
        if (duringBlack) {
            auto action = std::move(duringBlack);
            duringBlack = nullptr;
            action();
        }
    }
    void Back() {
        back.push_back(ScriptFrameCounter());
        if (duringBack) duringBack();
    }
    void Done() { done.push_back(ScriptFrameCounter()); }

    std::vector<uint32_t> black;
    std::vector<uint32_t> back;
    std::vector<uint32_t> done;
    std::function<void()> duringBlack;
    std::function<void()> duringBack;
};

class FadeOutAndFadeInTest : public HudOverlayTest {
protected:
    void SetUp() override {
        HudOverlayTest::SetUp();
        ResetDispatcher();
        SetScriptFrameCounter(0);
        SetScreen(false);
    }
    void TearDown() override {
        delete mFade;
        mFade = nullptr;
        ReleaseDispatcher();
        ClearFrameCounters();
        HudOverlayTest::TearDown();
    }
    // Both faders fully visible, or both black.
    void SetScreen(bool black) {
        const uint32_t level = black ? cScreenFade::kFullLevel : 0;
        for (int32_t which = 0; which < 2; ++which) mPlayer->ScreenFade(which).SetLevel(level);
    }
    // One frame as the game runs it: the script step, then the faders.
    void Frames(int32_t count) {
        for (int32_t i = 0; i < count; ++i) {
            AdvanceScriptFrameCounter();
            DispatchEvents();
            mPlayer->ScreenFade(0).Step();
            mPlayer->ScreenFade(1).Step();
        }
    }
    void Start(cFadeOwner& owner, bool second, bool pause, int32_t hold) {
        StartFadeOutAndFadeIn(mFade, owner.OnBlack(), owner.OnBack(), second ? 1 : 0, pause ? 1 : 0, hold);
    }
    int32_t Level() const { return GetFadeLevel(GetPlayer(0)); }
    std::string State() const {
        const sScriptProcessRecord* record = mFade != nullptr ? ScriptProbe().Record(*mFade) : nullptr;
        return record != nullptr && record->state != nullptr ? record->state : "";
    }

    FadeOutAndFadeIn* mFade = nullptr;
};

TEST_F(FadeOutAndFadeInTest, AFullRunFromAVisibleScreenCountsItsFrames) {
    struct sCase {
        bool pause;
        int32_t hold;
        uint32_t back;  // after the faded-out callback
        uint32_t done;  // after the fading-back callback
    };
    for (const sCase c : {sCase{false, 20, 20, 16}, sCase{true, 20, 20, 31}, sCase{false, 0, 1, 16}}) {
        SetScreen(false);
        cFadeOwner owner;
        Start(owner, true, c.pause, c.hold);
        SetFadeOutAndFadeInDoneHandle(mFade, owner.OnDone());
        const uint32_t start = ScriptFrameCounter();
        Frames(15);
        EXPECT_TRUE(owner.black.empty());
        EXPECT_EQ(Level(), 0) << "black before the callback";
        Frames(1);
        ASSERT_EQ(owner.black.size(), 1u);
        EXPECT_EQ(owner.black[0], start + 16) << "16 frames of fade-out";
        Frames(static_cast<int32_t>(c.back + c.done));
        ASSERT_EQ(owner.back.size(), 1u) << "pause " << c.pause << ", hold " << c.hold;
        EXPECT_EQ(owner.back[0], owner.black[0] + c.back) << "pause " << c.pause << ", hold " << c.hold;
        ASSERT_EQ(owner.done.size(), 1u) << "pause " << c.pause << ", hold " << c.hold;
        EXPECT_EQ(owner.done[0], owner.back[0] + c.done) << "pause " << c.pause << ", hold " << c.hold;
        EXPECT_EQ(Level(), 16);
        EXPECT_EQ(mPlayer->ScreenFade(1).Level(), 0u) << "the second fader came back with the flag";
        EXPECT_EQ(State(), "FadeOutAndFadeIn::Finished");
    }
}

TEST_F(FadeOutAndFadeInTest, AStartOnABlackScreenCallsBackInTheStartFrameAndAHoldOf15Follows) {
    SetScreen(true);
    cFadeOwner owner;
    const uint32_t start = ScriptFrameCounter();
    Start(owner, false, false, 15);
    ASSERT_EQ(owner.black.size(), 1u);
    EXPECT_EQ(owner.black[0], start) << "no fade-out";
    Frames(14);
    EXPECT_TRUE(owner.back.empty());
    Frames(1);
    ASSERT_EQ(owner.back.size(), 1u);
    EXPECT_EQ(owner.back[0], owner.black[0] + 15);
    Frames(16);
    EXPECT_EQ(Level(), 16);
    EXPECT_EQ(mPlayer->ScreenFade(1).Level(), cScreenFade::kFullLevel) << "the second fader stays without the flag";
}

TEST_F(FadeOutAndFadeInTest, AScreenAlreadyBroughtBackFinishesAtOnce) {
    for (const bool pause : {false, true}) {
        SetScreen(true);
        cFadeOwner owner;
        owner.duringBack = [this] { SetScreen(false); };
        Start(owner, false, pause, 5);
        SetFadeOutAndFadeInDoneHandle(mFade, owner.OnDone());
        Frames(5);
        ASSERT_EQ(owner.back.size(), 1u);
        if (pause) Frames(15);
        ASSERT_EQ(owner.done.size(), 1u) << "pause " << pause;
        EXPECT_EQ(owner.done[0], owner.back[0] + (pause ? 15u : 0u)) << "pause " << pause << ": no fade-in";
        EXPECT_EQ(mPlayer->ScreenFade(0).StepValue(), 0) << "no fade was started";
    }
}

TEST_F(FadeOutAndFadeInTest, TheDoneHandleIsKeptAcrossRunsUntilReplaced) {
    SetScreen(true);
    cFadeOwner first;
    cFadeOwner second;
    Start(first, false, false, 1);
    SetFadeOutAndFadeInDoneHandle(mFade, first.OnDone());
    Frames(40);
    ASSERT_EQ(first.done.size(), 1u);

    SetScreen(true);
    Start(second, false, false, 1);
    Frames(40);
    EXPECT_EQ(first.done.size(), 2u) << "a start leaves the finished callback alone";
    EXPECT_TRUE(second.done.empty());

    SetFadeOutAndFadeInDoneHandle(mFade, second.OnDone());
    SetScreen(true);
    Start(second, false, false, 1);
    Frames(40);
    EXPECT_EQ(first.done.size(), 2u);
    EXPECT_EQ(second.done.size(), 1u);

    SetFadeOutAndFadeInDoneHandle(nullptr, second.OnDone());  // an empty holder takes none
}

TEST_F(FadeOutAndFadeInTest, AStartWhileRunningTakesTheFadeOver) {
    cFadeOwner first;
    cFadeOwner second;
    Start(first, false, false, 10);
    FadeOutAndFadeIn* const made = mFade;
    Frames(8);
    Start(second, false, false, 10);
    EXPECT_EQ(mFade, made) << "the holder keeps its fade";
    Frames(60);
    EXPECT_TRUE(first.black.empty()) << "the earlier run's callbacks never fire";
    EXPECT_TRUE(first.back.empty());
    EXPECT_EQ(second.black.size(), 1u);
    EXPECT_EQ(second.back.size(), 1u);
}

TEST_F(FadeOutAndFadeInTest, AStartFromInsideACallbackRestartsAtOnce) {
    cFadeOwner first;
    cFadeOwner second;
    // The screen is black when the first run calls back: the new run skips
    // its fade-out and calls its own owner back in the same frame.
    first.duringBlack = [this, &second] { Start(second, false, true, 4); };
    Start(first, false, false, 30);
    Frames(16);
    ASSERT_EQ(first.black.size(), 1u);
    ASSERT_EQ(second.black.size(), 1u);
    EXPECT_EQ(second.black[0], first.black[0]);
    Frames(4);
    ASSERT_EQ(second.back.size(), 1u);
    EXPECT_EQ(second.back[0], second.black[0] + 4) << "the new run's hold, not the old one's";
    Frames(60);
    EXPECT_TRUE(first.back.empty()) << "the first run goes no further";
    EXPECT_EQ(second.back.size(), 1u) << "one wait, not two";
    EXPECT_EQ(Level(), 16);
}

TEST_F(FadeOutAndFadeInTest, ARestartFromACallbackOnAVisibleScreenWaitsForItsOwnFadeOut) {
    cFadeOwner first;
    cFadeOwner second;
    // The callback brings the screen back and starts over: the new run
    // fades out first, and nothing of the old run's wait is left to cut
    // it short.
    first.duringBlack = [this, &second] {
        SetScreen(false);
        Start(second, false, false, 4);
    };
    Start(first, false, false, 4);
    Frames(16);
    ASSERT_EQ(first.black.size(), 1u);
    EXPECT_TRUE(second.black.empty());
    Frames(16);
    ASSERT_EQ(second.black.size(), 1u);
    EXPECT_EQ(second.black[0], first.black[0] + 16);
    Frames(40);
    ASSERT_EQ(second.back.size(), 1u);
    EXPECT_EQ(second.back[0], second.black[0] + 4);
    EXPECT_TRUE(first.back.empty());
    EXPECT_EQ(State(), "FadeOutAndFadeIn::Finished");
}

TEST_F(FadeOutAndFadeInTest, TheHolderMayLetGoOfTheFadeInsideEitherCallback) {
    for (const bool atBlack : {true, false}) {
        SCOPED_TRACE(atBlack ? "when black" : "before the fade back");
        SetScreen(false);
        cFadeOwner owner;
        const auto letGo = [this] {
            delete mFade;
            mFade = nullptr;
        };
        if (atBlack) {
            owner.duringBlack = letGo;
        } else {
            owner.duringBack = letGo;
        }
        Start(owner, false, false, 4);
        Frames(40);
        EXPECT_EQ(mFade, nullptr);
        EXPECT_EQ(owner.black.size(), 1u);
        EXPECT_EQ(owner.back.size(), atBlack ? 0u : 1u);
        EXPECT_TRUE(owner.done.empty());
    }
}

TEST_F(FadeOutAndFadeInTest, TheProbeSeesTheOwnersHandlesHeldByTheFade) {
    cFadeOwner owner;
    Start(owner, false, false, 10);
    SetFadeOutAndFadeInDoneHandle(mFade, owner.OnDone());
    uint32_t held = 0;
    for (const sScriptWait& wait : ScriptProbe().ListWaits(owner)) {
        if (wait.holder != mFade) continue;
        ++held;
        EXPECT_EQ(wait.outlook, eWaitOutlook::kThroughHolder);
    }
    EXPECT_EQ(held, 3u) << "faded-out, fading-back and finished";
    EXPECT_TRUE(ScriptProbe().FindUnknownHolders().empty());
}

}  // namespace
