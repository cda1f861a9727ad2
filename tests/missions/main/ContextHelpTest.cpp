// The context help: the gate for help lines, the tutorial check and its
// hold, the vehicle hint, a mission start clearing a hint, and the scene of
// the first arrest and the first death at the place of the release.
#include "missions/main/ContextHelp.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/ProgressRecord.h"
#include "engine/foundation/PersistentCallBack.h"
#include "missions/main/MissionRestarter.h"
#include "missions/main/TripSkip.h"
#include "script/runtime/HelpText.h"
#include "script/runtime/MissionControlCommands.h"
#include "tests/missions/main/FlowTestWorld.h"

namespace {

class ContextHelpTest : public cFlowWorldTest {
protected:
    void SetUp() override {
        cFlowWorldTest::SetUp();
        // Past the first mission and the PDA's first mail, so the check
        // goes on to the tutorial topics.
        SetDone(945);
        SetDone(954);
        mPlayer->SetHealth(200);
    }

    static cContextHelp& Help() { return ContextHelp(); }

    // The check, as a mission start or the world start asks for it.
    void RunCheck() {
        Help().MissionDoneHook(954, false);
        Help().Pause();
    }

    static bool InState(const char* state) {
        for (const sScriptProcessRecord& record : ScriptProbe().Records()) {
            if (record.process != &Help()) continue;
            for (const sScriptStateVisit& visit : record.visits) {
                if (std::string(visit.state) == state) return true;
            }
        }
        return false;
    }
};

TEST(ContextHelpPlaces, TheReleasePlaceIsTheNearestListedHospitalOrStation) {
    struct sCase {
        double x, y, z;
        int32_t index;
        bool police;
    };
    const sCase cases[] = {
        {267.56, -292.51, 0, 0, false},  // a hospital's door
        {-54.01 + 4.9, 1844.42, 0, 4, false},  // within 4 units and the tolerance
        {-119.38, -999.56, 0, 0, true},
        {-1867.42, 877.23 - 3, 0, 11, true},
        {-54.07, 1888.01, 0, 4, true},
        {0, 0, 0, -1, false},
        {267.56 + 5.1, -292.51, 0, -1, false},  // just beyond the reach
    };
    for (const sCase& c : cases) {
        bool police = !c.police;
        const sFixedVector at{static_cast<int32_t>(c.x * 4096), static_cast<int32_t>(c.y * 4096),
                              static_cast<int32_t>(c.z * 4096)};
        const int32_t index = cContextHelp::FindReleasePlace(at, police);
        EXPECT_EQ(index, c.index) << c.x << ", " << c.y;
        if (index >= 0) {
            EXPECT_EQ(police, c.police) << c.x << ", " << c.y;
        }
    }
}

TEST(ContextHelpPlaces, EachPlaceNamesItsSequence) {
    EXPECT_STREQ(cBustedWastedCamera::SequenceName(true, 0).data(), "CSS_PoliceStation01.seq");
    EXPECT_STREQ(cBustedWastedCamera::SequenceName(true, 11).data(), "CSS_PoliceStation12.seq");
    EXPECT_STREQ(cBustedWastedCamera::SequenceName(false, 4).data(), "CSS_Hospital05.seq");
    EXPECT_STREQ(cBustedWastedCamera::SequenceName(false, 5).data(), "");
    EXPECT_STREQ(cBustedWastedCamera::SequenceName(true, -1).data(), "");
}

TEST_F(ContextHelpTest, ASecondArrestPlaysNoSceneButAFirstDeathStillDoes) {
    // The police scene was shown before.
    SetProgressFlag(cContextHelp::kPoliceCameraFlag, true);
    mPlayer->SetPosition(cContextHelp::kPolicePlaces[3]);
    SetWasted(true);
    RunCheck();
    EXPECT_FALSE(Help().IsBusy());
    EXPECT_FALSE(GetProgressFlag(cContextHelp::kHospitalCameraFlag));
    SetWasted(false);
    Frames(2);

    EXPECT_FALSE(Help().Camera().IsPlaying());

    // The first death at a hospital plays its scene; its end marks it shown
    // and gives the player back his control.
    mPlayer->SetPosition(cContextHelp::kHospitalPlaces[1]);
    SetWasted(true);
    Help().Pause();
    Frames(2);
    EXPECT_FALSE(Help().IsPolice());
    EXPECT_TRUE(Help().IsBusy());
    ASSERT_TRUE(Help().Camera().IsPlaying());
    EXPECT_FALSE(GetProgressFlag(cContextHelp::kHospitalCameraFlag));
    // The scene's end event.
    Help().Camera().OnEnd();
    EXPECT_FALSE(Help().Camera().IsPlaying());
    EXPECT_TRUE(GetProgressFlag(cContextHelp::kHospitalCameraFlag));
    EXPECT_TRUE(mPlayer->IsControlsEnabled());
    SetWasted(false);
    Frames(100);
    EXPECT_FALSE(Help().IsBusy());
}

TEST_F(ContextHelpTest, AnArrestBeforeTheFirstCheckOfALoadedGameStillPlaysItsScene) {
    // The game was loaded past the first mission: no check has seen it yet,
    // and the player is arrested before the first one.
    ASSERT_FALSE(Help().IsMilestoneSeen(945));
    Help().StartHelp();
    mPlayer->SetPosition(cContextHelp::kPolicePlaces[3]);
    SetWasted(true);
    // The help's first look round after the start, before any check.
    Frames(cContextHelp::kRefreshFrames + 2);
    EXPECT_TRUE(Help().IsPolice());
    EXPECT_TRUE(Help().IsBusy());
    ASSERT_TRUE(Help().Camera().IsPlaying());
    Help().Camera().OnEnd();
    EXPECT_TRUE(GetProgressFlag(cContextHelp::kPoliceCameraFlag));
    EXPECT_TRUE(mPlayer->IsControlsEnabled());
}

TEST_F(ContextHelpTest, AReleaseAtNoListedPlaceEndsOnceThePlayerIsFree) {
    mPlayer->SetPosition(At(5, 5));
    SetWasted(true);
    RunCheck();
    EXPECT_TRUE(Help().IsBusy());
    Frames(30);
    EXPECT_TRUE(Help().IsBusy());
    EXPECT_FALSE(GetProgressFlag(cContextHelp::kPoliceCameraFlag));
    SetWasted(false);
    Frames(2);
    EXPECT_FALSE(Help().IsBusy());
    EXPECT_FALSE(GetProgressFlag(cContextHelp::kPoliceCameraFlag));
    EXPECT_FALSE(GetProgressFlag(cContextHelp::kHospitalCameraFlag));
    Frames(120);
    EXPECT_TRUE(InState("cContextHelp::Check"));
}

TEST_F(ContextHelpTest, TheHoldBlocksTutorialHintsButNotMissionHelp) {
    const uint32_t before = HelpTextCount();
    Help().MissionDoneHook(954, false);
    Help().SetHold(true);
    Frames(400);
    EXPECT_EQ(HelpTextCount(), before);
    EXPECT_FALSE(Help().IsHelpUp());

    EXPECT_TRUE(Help().ShowHelp(1400, true, 100, false));
    EXPECT_EQ(LastHelpText().textId, 1400);
    EXPECT_TRUE(Help().IsHelpUp());

    // Let go, the tutorial goes on with the first topic that applies.
    Help().DismissHelp();
    Help().SetHold(false);
    Frames(600);
    EXPECT_GT(HelpTextCount(), before + 1);
    EXPECT_NE(Help().LastShownText(), 1400);
}

// A mission process that hears of its help's end.
class cHelpReceiver final : public cScriptProcess<cHelpReceiver, 1> {
public:
    void Done() { ++calls; }
    int32_t calls = 0;
};

TEST_F(ContextHelpTest, TheHelpCommandsReachTheContextHelp) {
    Help().SetHold(true);
    cHelpReceiver receiver;
    const cPersistentCallBack<cHelpReceiver> done(&receiver, &cHelpReceiver::Done, "cHelpReceiver::Done");
    EXPECT_TRUE(ShowMissionHelpWithCallback(1400, true, 100, done)) << "forced over the tutorial's hold";
    EXPECT_EQ(LastHelpText().textId, 1400);
    EXPECT_EQ(LastHelpText().frames, 100);
    EXPECT_TRUE(Help().IsHelpUp());
    EXPECT_EQ(receiver.calls, 0) << "not before the player dismisses it";
    Help().DismissHelp();
    // An empty callback is taken too: the help goes up with none.
    EXPECT_TRUE(ShowMissionHelpWithCallback(1401, true, 120, cPersistentCallBack<cHelpReceiver>()));
    EXPECT_EQ(LastHelpText().textId, 1401);
    Help().DismissHelp();
    Help().SetHold(false);

    EXPECT_TRUE(ShowHelpOnce(1402, cContextHelp::kNoFlag, false, true));
    EXPECT_EQ(LastHelpText().textId, 1402);
    EXPECT_EQ(LastHelpText().frames, cContextHelp::kOnceHelpFrames);
    Help().DismissHelp();

    ASSERT_FALSE(Help().IsPaidMissionHelpRequested());
    RequestPaidMissionHint();
    EXPECT_TRUE(Help().IsPaidMissionHelpRequested());
}

TEST_F(ContextHelpTest, TheHintAndRestartCommandsShowTheirLines) {
    ASSERT_FALSE(GetProgressFlag(56));
    EXPECT_TRUE(ShowContextHint());
    EXPECT_EQ(LastHelpText().textId, 364);
    EXPECT_TRUE(GetProgressFlag(56)) << "the hint is marked seen";
    EXPECT_FALSE(ShowContextHint()) << "not over itself";
    Help().DismissHelp();

    MissionRestarter().Cancel();
    MissionRestarter().Offer(970, At(10, 10), nullptr);
    EXPECT_TRUE(ShowRestartOffer());
    EXPECT_TRUE(MissionRestarter().IsHelpShown());
    MissionRestarter().Cancel();
}

// The vehicle hint is for every model class but 2 and 3.
class VehicleHintTest : public ContextHelpTest, public ::testing::WithParamInterface<std::pair<int32_t, bool>> {};

TEST_P(VehicleHintTest, ModelsTwoAndThreeNeverShowTheVehicleHint) {
    const auto [model, shown] = GetParam();
    cLibraryCar car;
    Drive(car, model, At(10, 10));
    RunCheck();
    Frames(400);
    EXPECT_EQ(GetProgressFlag(53), shown);
    if (!shown) {
        EXPECT_NE(Help().LastShownText(), cContextHelp::kVehicleHint);
    }
    DestroyContextHelp();
    Leave(car);
}

INSTANTIATE_TEST_SUITE_P(Models, VehicleHintTest,
                         ::testing::Values(std::pair{1, true}, std::pair{2, false}, std::pair{3, false},
                                           std::pair{5, true}));

TEST_F(ContextHelpTest, AMissionStartClearsTheHintOnScreen) {
    RunCheck();
    Frames(2);
    ASSERT_TRUE(Help().IsHelpUp());
    Help().Pause();
    EXPECT_FALSE(Help().IsHelpUp());
}

TEST_F(ContextHelpTest, TheTripSkipPromptsEndLeavesTheGateOpenForTheNextHelp) {
    Help().SetHold(true);
    for (const bool tapped : {false, true}) {
        SCOPED_TRACE(tapped ? "the skip taken" : "the prompt timed out");
        ASSERT_TRUE(Help().ShowTripSkipPrompt());
        ASSERT_TRUE(TripSkip().IsPromptShown());
        EXPECT_FALSE(Help().ShowHelp(1344, false, 100, false)) << "the prompt holds the line";
        if (tapped) {
            TripSkip().DoSkip();
        } else {
            Frames(cTripSkip::kPromptFrames + 1);
        }
        EXPECT_FALSE(TripSkip().IsPromptShown());
        EXPECT_FALSE(Help().IsHelpUp());
        EXPECT_EQ(GetCurrentHelpText(), kNoHelpText);
        EXPECT_TRUE(Help().ShowHelp(1344, false, 100, false)) << "a mission's help is taken at once";
        EXPECT_EQ(LastHelpText().textId, 1344);
        Help().DismissHelp();
    }
}

TEST_F(ContextHelpTest, AOnceOnlyHelpThatCannotShowIsKeptForLater) {
    SetWasted(true);
    EXPECT_FALSE(Help().ShowOnceHelp(1184, 40, true, false));
    EXPECT_FALSE(GetProgressFlag(40));
    SetWasted(false);
    Help().MissionDoneHook(954, false);
    Help().Pause();
    Frames(2);
    EXPECT_EQ(Help().LastShownText(), 1184);
    EXPECT_TRUE(GetProgressFlag(40));
}

// Counts the ends that a scene reports to its caller.
class cSceneEnds : public cScriptProcess<cSceneEnds, 10u> {
public:
    void Done() { ++ends; }
    sCallbackHandle Handle() { return MakeCallback(MVK_SCRIPT_FN(cSceneEnds::Done)); }
    int32_t ends = 0;
};

TEST_F(ContextHelpTest, TheScenesTwoEndEventsEndItOnce) {
    cSceneEnds caller;
    Help().Camera().Play(true, 2, caller.Handle());
    ASSERT_TRUE(Help().Camera().IsPlaying());
    // Events 27 and 28 of the same end.
    Help().Camera().OnEnd();
    Help().Camera().OnEnd();
    EXPECT_FALSE(Help().Camera().IsPlaying());
    EXPECT_EQ(caller.ends, 1);

    // A place without a scene ends at once, and once.
    Help().Camera().Play(false, cBustedWastedCamera::kHospitals, caller.Handle());
    EXPECT_FALSE(Help().Camera().IsPlaying());
    EXPECT_EQ(caller.ends, 2);
    Help().Camera().OnEnd();
    EXPECT_EQ(caller.ends, 2);
}

TEST_F(ContextHelpTest, AKnockAtTheWheelOfAModelOneCarShowsItsHintOnce) {
    struct sCase {
        int32_t model;
        bool shown;
    };
    for (const sCase c : {sCase{5, false}, sCase{1, true}}) {
        SetProgressFlag(54, false);
        cLibraryCar car;
        Drive(car, c.model, At(10, 10));
        Help().DamagedHint();
        EXPECT_EQ(GetProgressFlag(54), c.shown) << c.model;
        EXPECT_EQ(Help().LastShownText() == 326, c.shown) << c.model;
        DestroyContextHelp();
        Leave(car);
    }
}

TEST_F(ContextHelpTest, TheChecksWaitsAreListedByTheProbe) {
    Help().StartHelp();
    const std::vector<sScriptWait> waits = ScriptProbe().ListWaits(Help());
    EXPECT_GE(waits.size(), 3u);
    // The re-arm's timer and the two weapon hints' player events.
    const auto waitsOn = [&](std::string_view callback) {
        for (const sScriptWait& wait : waits) {
            if (wait.callback != nullptr && callback == wait.callback) return true;
        }
        return false;
    };
    EXPECT_TRUE(waitsOn("cContextHelp::RearmRestore"));
    EXPECT_TRUE(waitsOn("cContextHelp::WeaponHintA"));
    EXPECT_TRUE(waitsOn("cContextHelp::WeaponHintB"));
}

}  // namespace
