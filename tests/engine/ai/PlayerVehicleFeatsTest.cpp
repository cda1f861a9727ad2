// The player's vehicle feats frame by frame against a player-vehicle
// record the test fills as the vehicle code would: barrel rolls and the
// double roll, the entries' limit, announcements during a mission, the
// takedown counter, the awards, the roll quadrant and the message lines.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <utility>
#include <vector>

#include "engine/ai/HelpPrompts.h"
#include "engine/ai/PlayerVehicleFeats.h"
#include "engine/audio/SoundEffects.h"
#include "engine/foundation/FixedMatrix.h"
#include "engine/renderer/Fonts.h"
#include "engine/vehicles/PlayerVehicleState.h"
#include "engine/vehicles/Vehicle.h"
#include "tests/engine/core/EntityTestSupport.h"
#include "tests/engine/core/HudRequestDoubles.h"
#include "tests/engine/core/MissionStateDouble.h"

namespace {

// Drives the player's vehicle feats with hand-made frames and checks what comes out as posted
// stunts, feat entries, message lines and sounds. Frame() builds a fresh record, lets the test
// alter it and runs the feats on it, while mFeats carries its progress from frame to frame. Roll()
// and Frames() string such frames together, and Stunts() dispatches the waiting events and drains
// the recording handler. The message object returned by FeatMessages() is shared between tests, so
// it is reset around each one. The last tests bypass Frame() and call the rule interpreter, the
// quadrant calculation or the message lines directly.
class cTestVehicle : public cVehicle {
public:
    cTestVehicle() : cVehicle(4, 0, 47) {
        SetAlive();
        SetEnabled(true);
    }
    void Render(const cBaseCam&) override {}
};

// Stunt n of the vehicle's listener, as the feat types post them.
constexpr int32_t kBarrelRollStunt = 5;
constexpr int32_t kDoubleRollStunt = 6;
constexpr int32_t kSpinStunt = 4;

class PlayerVehicleFeatsTest : public cEntityWorldTest {
protected:
    void SetUp() override {
        cEntityWorldTest::SetUp();
        FeatMessages().Reset();
        mVehicle = new cTestVehicle();
        mHandler = std::make_unique<cRecordingHandler>();
        // Each stunt number doubles as its handle, so the handler's list of calls reads directly
        // as the stunts that were posted.
        for (int32_t stunt = 1; stunt <= 8; ++stunt) {
            ASSERT_TRUE(mVehicle->SubscribeStunt(stunt, mHandler->Handle(static_cast<uint32_t>(stunt))));
        }
    }

    void TearDown() override {
        FeatMessages().Reset();
        // The vehicle goes, and the deferred deletes are flushed, while the handler it posts to
        // still exists. Resetting mHandler first would leave the vehicle's subscriptions pointing
        // at a dead object.
        mVehicle->Delete(false);
        ProcessLists().FlushDeferredDeletes();
        mHandler.reset();
        cEntityWorldTest::TearDown();
    }

    // One frame: the record as the vehicle code leaves it, then the feats.
    void Frame(const std::function<void(sPlayerVehicleState&)>& fill = {}) {
        // A new record each frame keeps flags from leaking into the next one: a flag set by one
        // Frame() call lasts exactly that frame unless the next fill sets it again.
        sPlayerVehicleState state;
        ReinitialisePlayerVehicleState(state, mVehicle);
        state.present = 1;
        // Marks the quadrant as already worked out, so RollQuadrant() returns the number the test
        // wrote instead of deriving one from the vehicle's matrix.
        state.rollComputed = 1;
        // An empty std::function tests false, so Frame() without an argument runs a frame in which
        // nothing happens.
        if (fill) fill(state);
        mFeats.Run(*mVehicle, state, ++mFrame, 1);
    }
    void Frames(int32_t count, const std::function<void(sPlayerVehicleState&)>& fill = {}) {
        for (int32_t i = 0; i < count; ++i) Frame(fill);
    }

    // A roll in the air through the quadrants, each held for its frames.
    void Roll(std::initializer_list<std::pair<int32_t, int32_t>> quadrants) {
        for (const auto& [quadrant, frames] : quadrants) {
            // The init capture copies the quadrant, because a lambda could not capture a
            // structured binding by name before C++20.
            Frames(frames, [q = quadrant](sPlayerVehicleState& state) {
                state.inAir = 1;
                state.rollQuadrant = q;
            });
        }
    }

    // The stunts posted since the last call, sorted.
    std::vector<uint32_t> Stunts() {
        // Posted stunts reach the handler only on dispatch, so this has to come before the list is
        // copied. Sorting frees the comparisons from posting order but keeps duplicates: two rolls
        // and a double roll read as 5, 5, 6.
        DispatchEvents();
        std::vector<uint32_t> calls = mHandler->calls;
        mHandler->calls.clear();
        std::sort(calls.begin(), calls.end());
        return calls;
    }

    int32_t CountRule(uint16_t rule) const {
        // An entry with type 0 is free and is skipped, whatever rule number it still holds.
        return static_cast<int32_t>(std::count_if(mFeats.Entries().begin(), mFeats.Entries().end(),
                                                  [rule](const sFeatEntry& e) { return e.type != 0 && e.rule == rule; }));
    }

    cMissionStateDouble mMissions;
    cTestVehicle* mVehicle = nullptr;
    cPlayerVehicleFeats mFeats;
    std::unique_ptr<cRecordingHandler> mHandler;
    // Incremented before each run, so the feats first see frame 1001. Tests that also update the
    // messages pass this same value, which keeps both on one clock.
    uint32_t mFrame = 1000;
    cRecordingHudScreen mHudScreen;
    // Declared after mHudScreen on purpose: members are destroyed in reverse order, so the
    // registration ends before the screen it refers to.
    cSeamRegistration<iHudScreen> mHudScreenRegistration{mHudScreen};
};

TEST_F(PlayerVehicleFeatsTest, ABarrelRollNeedsEachQuarterWithin35Frames) {
    struct sCase {
        const char* name;
        // Frames held in quadrant 2, the one the quadrant test below calls the roof. The other
        // three quadrants stay well under the limit, so this value alone decides the case.
        int32_t onTheSide;
        bool feat;
    };
    const sCase cases[] = {{"35 frames on the roof", 35, true}, {"36 frames on the roof", 36, false}};
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Both the half-finished feats and the message line must go between cases, or the second
        // case would still find the first one's line on show.
        mFeats.Clear();
        FeatMessages().Reset();
        Roll({{1, 2}, {2, c.onTheSide}, {3, 3}, {4, 2}});
        // Two plain frames follow the roll, with the in-air flag no longer set by the test, before
        // the stunt is looked for.
        Frames(2);
        EXPECT_EQ(Stunts(), c.feat ? std::vector<uint32_t>{kBarrelRollStunt} : std::vector<uint32_t>{});
        EXPECT_EQ(FeatMessages().Line(0).shown, c.feat ? 1 : 0);
        if (c.feat) {
            EXPECT_EQ(FeatMessages().Line(0).textId, 916);
        }
    }
    // The other way round.
    Roll({{3, 2}, {2, 4}, {1, 4}, {4, 2}});
    Frames(2);
    EXPECT_EQ(Stunts(), std::vector<uint32_t>{kBarrelRollStunt});
}

TEST_F(PlayerVehicleFeatsTest, TwoRollsWithin60FramesGiveTheDoubleRollBesideBothRolls) {
    Roll({{1, 2}, {2, 3}, {3, 3}, {4, 2}});
    // 70 idle frames outlast the 60-frame window, so this first roll cannot pair with the next one
    // and upset the count below.
    Frames(70);
    EXPECT_EQ(Stunts(), std::vector<uint32_t>{kBarrelRollStunt}) << "one roll is no double roll";

    // Each roll takes 2 + 3 + 3 + 2 = 10 frames. With 5 frames between them the second of this
    // pair ends 15 frames after the first, well inside the window.
    Roll({{1, 2}, {2, 3}, {3, 3}, {4, 2}});
    Frames(5);
    Roll({{1, 2}, {2, 3}, {3, 3}, {4, 2}});
    Frames(5);
    EXPECT_EQ(Stunts(), (std::vector<uint32_t>{kBarrelRollStunt, kBarrelRollStunt, kDoubleRollStunt}));
    EXPECT_EQ(FeatMessages().Line(0).textId, 918);
}

TEST_F(PlayerVehicleFeatsTest, AFifthFeatReplacesTheOneThatStartedEarliest) {
    // Every later frame sets this flag again, so the two-wheel feat is still going on when it is
    // replaced and cannot have ended by itself.
    auto twoWheels = [](sPlayerVehicleState& s) { s.onTwoWheels = 1; };
    Frame(twoWheels);
    Frame([&](sPlayerVehicleState& s) {
        twoWheels(s);
        s.flagH = 1;
    });
    Frame([&](sPlayerVehicleState& s) {
        twoWheels(s);
        s.flagI = 1;
    });
    Frame([&](sPlayerVehicleState& s) {
        twoWheels(s);
        s.flagJ = 1;
    });
    // Four entries are now in use, begun one frame apart in the order 3, 5, 6, 7. The next frame
    // starts rule 8, which has to push one of them out.
    for (const uint16_t rule : {3, 5, 6, 7}) EXPECT_EQ(CountRule(rule), 1) << rule;
    Frame([&](sPlayerVehicleState& s) {
        twoWheels(s);
        s.flagK = 1;
    });
    EXPECT_EQ(CountRule(3), 0) << "the two-wheel feat started first";
    for (const uint16_t rule : {5, 6, 7, 8}) EXPECT_EQ(CountRule(rule), 1) << rule;
}

TEST_F(PlayerVehicleFeatsTest, DuringAMissionAFeatIsPostedButNotShown) {
    // The sound count is compared with this starting value and not with zero, so sounds played
    // earlier do not matter.
    const uint32_t sounds = SoundEffectCount();
    mMissions.running = true;
    Frame([](sPlayerVehicleState& s) { s.flagK = 1; });
    // The flag is up for a single frame; the empty frame after it lets the feat finish before the
    // stunt is looked for.
    Frame();
    EXPECT_EQ(Stunts(), std::vector<uint32_t>{kSpinStunt});
    EXPECT_EQ(FeatMessages().Line(0).shown, 0);
    EXPECT_EQ(SoundEffectCount(), sounds);

    mMissions.running = false;
    Frame([](sPlayerVehicleState& s) { s.flagK = 1; });
    Frame();
    EXPECT_EQ(Stunts(), std::vector<uint32_t>{kSpinStunt});
    EXPECT_EQ(FeatMessages().Line(0).textId, 925);
    ASSERT_EQ(SoundEffectCount(), sounds + 1);
    EXPECT_EQ(LastSoundEffect().soundId, cFeatMessages::kFeatSound);
    EXPECT_EQ(LastSoundEffect().volume, 30);
}

TEST_F(PlayerVehicleFeatsTest, ASecondTakedownWithin60FramesShowsTheCount) {
    // A takedown counts once the vehicle had no contact for 25 frames.
    auto takedown = [&] {
        // One hit frame and 30 clean ones clear the 25-frame wait with room to spare. The messages
        // are updated in every frame because a takedown is counted there, as the help-prompt test
        // also shows. Two calls in a row put their counts about 31 frames apart, inside the 60
        // that keep a series alive.
        Frame([](sPlayerVehicleState& s) { s.flagH = 1; });
        for (int32_t i = 0; i < 30; ++i) {
            Frame();
            FeatMessages().Update(mFrame);
        }
    };
    takedown();
    EXPECT_EQ(FeatMessages().TakedownCount(), 1);
    EXPECT_EQ(FeatMessages().Line(0).textId, cFeatMessages::kFirstTakedownText);
    EXPECT_TRUE(Stunts().empty()) << "a takedown posts no stunt";
    takedown();
    EXPECT_EQ(FeatMessages().TakedownCount(), 2);
    EXPECT_EQ(FeatMessages().Line(0).textId, cFeatMessages::kTakedownCountText);
    EXPECT_EQ(FeatMessages().Line(0).value, 2);

    // A contact before the 25 frames are up spoils it.
    Frame([](sPlayerVehicleState& s) { s.flagH = 1; });
    Frames(10);
    Frame([](sPlayerVehicleState& s) { s.flagB = 1; });
    // Since the second takedown() returned, 1 + 10 + 1 + 50 = 62 frames have passed, so the old
    // series has run out. The spoiled hit would have shown up as a count of 1.
    Frames(50);
    FeatMessages().Update(mFrame);
    EXPECT_EQ(FeatMessages().TakedownCount(), 0) << "and the series ended 60 frames after its last";
    takedown();
    EXPECT_EQ(FeatMessages().TakedownCount(), 1);
    EXPECT_EQ(FeatMessages().Line(0).textId, cFeatMessages::kFirstTakedownText);
}

// The display update is the physics step's help-prompt update.
TEST_F(PlayerVehicleFeatsTest, TheHelpPromptUpdateShowsTheTakedownCounter) {
    // Only the request is made here. The count of 1 has to come from UpdateHelpPrompt() reaching
    // the message update by itself.
    FeatMessages().RequestTakedown();
    UpdateHelpPrompt();
    EXPECT_EQ(FeatMessages().TakedownCount(), 1);
    EXPECT_EQ(FeatMessages().Line(0).textId, cFeatMessages::kFirstTakedownText);
    EXPECT_EQ(FeatMessages().Line(0).shown, 1);
}

TEST_F(PlayerVehicleFeatsTest, RamDamageAndTheTakedownAwardGoOnDuringAMission) {
    static const std::array<tFeatRule, 3> ramRules = [] {
        std::array<tFeatRule, 3> rules{};
        // Filling with the stop code first ends each rule after its own bytes and makes the
        // remaining rules empty.
        for (tFeatRule& rule : rules) rule.fill(kFeatOpStop);
        const uint8_t ram[] = {5, 37, 11, 29, 16, 254};
        std::copy(std::begin(ram), std::end(ram), rules[0].begin());
        return rules;
    }();
    mMissions.running = true;
    mVehicle->SetHealth(200);
    sPlayerVehicleState state;
    ReinitialisePlayerVehicleState(state, mVehicle);
    mFeats.Run(ramRules, *mVehicle, state, ++mFrame, 1);
    // The loss is not fixed by the test; the value is kept so that the second run can be checked
    // for no further loss.
    const int32_t after = mVehicle->GetHealth();
    EXPECT_LT(after, 200);
    // The run that deals the damage also counts the cooldown down once, hence one less than the
    // full length.
    EXPECT_EQ(mFeats.DamageCooldown(), cPlayerVehicleFeats::kDamageCooldownFrames - 1);
    mFeats.Run(ramRules, *mVehicle, state, ++mFrame, 1);
    EXPECT_EQ(mVehicle->GetHealth(), after) << "once per cooldown";
    EXPECT_FALSE(mVehicle->IsTakenDown());

    static const std::array<tFeatRule, 2> takedownRules = [] {
        std::array<tFeatRule, 2> rules{};
        for (tFeatRule& rule : rules) rule.fill(kFeatOpStop);
        const uint8_t code[] = {5, 37, 2, 29, 16, 254};
        std::copy(std::begin(code), std::end(code), rules[0].begin());
        return rules;
    }();
    mFeats.Run(takedownRules, *mVehicle, state, ++mFrame, 1);
    EXPECT_TRUE(mVehicle->IsTakenDown());
}

TEST_F(PlayerVehicleFeatsTest, TheRollQuadrantFromTheAxes) {
    struct sCase {
        const char* name;
        sShortVector right;
        sShortVector forward;
        sShortVector up;
        int32_t quadrant;
    };
    // The axes are fixed point with 4096 as 1.0, so 2048 with 3547 is a tilt of 30 degrees and
    // 2896 twice is 45. "nose up" and "just upright" differ by one unit in up.z, 3547 against
    // 3548, and only the latter counts as upright.
    const sCase cases[] = {
        {"upright", {4096, 0, 0}, {0, 4096, 0}, {0, 0, 4096}, 4},
        {"on the roof", {-4096, 0, 0}, {0, 4096, 0}, {0, 0, -4096}, 2},
        {"on the left side", {0, 0, -4096}, {0, 4096, 0}, {4096, 0, 0}, 1},
        {"on the right side", {0, 0, 4096}, {0, 4096, 0}, {-4096, 0, 0}, 3},
        {"nose up", {4096, 0, 0}, {0, 3547, 2048}, {0, -2048, 3547}, 0},
        {"half way over", {2896, 0, -2896}, {0, 4096, 0}, {2896, 0, 2896}, 0},
        {"just upright", {3548, 0, -2048}, {0, 4096, 0}, {2048, 0, 3548}, 4},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        sFixedMatrix matrix{};
        const sShortVector rows[] = {c.right, c.forward, c.up};
        for (int32_t row = 0; row < 3; ++row) {
            // The matrix holds the right, forward and up axes one after another, three numbers
            // each.
            matrix.m[row * 3] = rows[row].x;
            matrix.m[row * 3 + 1] = rows[row].y;
            matrix.m[row * 3 + 2] = rows[row].z;
        }
        matrix.t = mVehicle->GetPosition();
        mVehicle->SetMatrix(matrix);
        EXPECT_EQ(ComputeRollQuadrant(*mVehicle), c.quadrant);
        sPlayerVehicleState state;
        ReinitialisePlayerVehicleState(state, mVehicle);
        EXPECT_EQ(RollQuadrant(state), c.quadrant);
        EXPECT_EQ(state.rollComputed, 1);
    }
    // Computed once a frame: the record keeps its answer.
    sPlayerVehicleState state;
    // The vehicle still has the pose of the last case, which gives 4, so an answer of 2 can only
    // come from the record.
    ReinitialisePlayerVehicleState(state, mVehicle);
    state.rollComputed = 1;
    state.rollQuadrant = 2;
    EXPECT_EQ(RollQuadrant(state), 2);
    ReinitialisePlayerVehicleState(state, nullptr);
    EXPECT_EQ(RollQuadrant(state), 0);
}

TEST_F(PlayerVehicleFeatsTest, TheMessageLinesSlideInStayAndLeaveAndTheJumpLineRefreshes) {
    cFeatMessages& messages = FeatMessages();
    messages.SetLineWidth(0, 20);
    const uint32_t sounds = SoundEffectCount();
    messages.ShowFeat(916, 0, 10);
    std::vector<int32_t> visible;
    for (uint32_t frame = 10; frame <= 73; ++frame) {
        messages.Update(frame);
        visible.push_back(messages.Line(0).visibleWidth);
    }
    // The line slides in by 8 a frame and stops at its width of 20: 8, 16, then 20 instead of 24.
    EXPECT_EQ(std::vector<int32_t>(visible.begin(), visible.begin() + 3), (std::vector<int32_t>{8, 16, 20}));
    // Index i is frame 10 + i, so 49 is frame 59. Index 60 is frame 70, 60 frames after the start,
    // where the first step out leaves 20 - 8 = 12.
    EXPECT_EQ(visible[49], 20) << "fully in until 60 frames after it was shown";
    EXPECT_EQ(visible[60], 12);
    EXPECT_EQ(messages.Line(0).shown, 0) << "slid out";
    EXPECT_EQ(SoundEffectCount(), sounds + 1);

    messages.ShowJumpDistance(12, 100);
    messages.ShowJumpDistance(15, 130);
    EXPECT_EQ(SoundEffectCount(), sounds + 2) << "a refresh plays no sound";
    EXPECT_EQ(messages.Line(1).value, 15);
    EXPECT_EQ(messages.Line(1).textId, cFeatMessages::kJumpDistanceText);
    // Frame 180 is 80 frames after the first showing but only 50 after the refresh; frame 191 is
    // 61 after it.
    messages.Update(180);
    EXPECT_EQ(messages.Line(1).shown, 1) << "its timer started again";
    messages.Update(191);
    EXPECT_EQ(messages.Line(1).shown, 0);

    // Hidden while disabled or during a mission, unless forced on.
    messages.ShowJumpDistance(5, 200);
    mHudScreen.featDisplay = false;
    messages.Update(201);
    EXPECT_EQ(messages.Line(1).shown, 0);
    // The display is switched back on first, so that the mission is the only thing the forced mode
    // has to overrule.
    mHudScreen.featDisplay = true;
    mMissions.running = true;
    messages.SetForced(true);
    messages.ShowJumpDistance(5, 202);
    messages.Update(203);
    EXPECT_EQ(messages.Line(1).shown, 1);
    messages.SetForced(false);
    messages.Update(204);
    EXPECT_EQ(messages.Line(1).shown, 0);
    EXPECT_EQ(messages.Line(1).textId, 0);

    messages.SetBaseLine(50);
    EXPECT_EQ(messages.Line(0).y, 50);
    EXPECT_EQ(messages.Line(1).y, 50 + GetFontLineHeight(1));
}

}  // namespace
