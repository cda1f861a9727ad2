// The player's death-or-arrest sequence: its schedule, the respawn at the
// sample city's hospital or police station with what it costs, a death
// during a mission replay, and the clearing of the player's sector that
// goes with the respawn.

#include "engine/ai/PlayerRespawnSequence.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/ai/AITaskPool.h"
#include "engine/core/GameStats.h"
#include "engine/core/MissionReplay.h"
#include "engine/core/ProgressRecord.h"
#include "engine/core/SaveGame.h"
#include "engine/foundation/Trace.h"
#include "engine/peds/Player.h"
#include "engine/peds/PopulationSpawner.h"
#include "engine/renderer/TimeCycle.h"
#include "engine/world/DynamicProp.h"
#include "tests/engine/core/EntityTestSupport.h"
#include "tests/engine/core/HudRequestDoubles.h"
#include "tests/engine/core/MissionStateDouble.h"
#include "tests/engine/core/ScreenDoubles.h"
#include "tests/engine/core/ScriptRequestDoubles.h"
#include "tests/engine/foundation/RecordBytes.h"
#include "tools/sampledata/CityPlan.h"
#include "tools/sampledata/PakSources.h"

namespace {

constexpr int32_t kHudApp = 16;
constexpr int32_t kDeathOrArrestApp = 17;
constexpr int32_t kReplayApp = 35;

class cTestPed : public cPed {
public:
    cTestPed() : cPed(0, 0) { SetAlive(); }
    void Render(const cBaseCam&) override {}
};

// The statistics' fees by the save record's layout: arrest costs at 56,
// hospital costs at 60 of the statistics block at 472.
uint32_t ArrestCosts() { return record_bytes::Read32(SaveGameRecord().bytes + 472 + 56); }
uint32_t HospitalCosts() { return record_bytes::Read32(SaveGameRecord().bytes + 472 + 60); }

int32_t Fixed(double v) { return static_cast<int32_t>(std::lround(v * 4096.0)); }

class PlayerRespawnTest : public cEntityWorldTest {
protected:
    // The screen shown and the handheld's settings, as the sequence asks
    // them.
    cScreenDouble mScreen;
    cPdaSettingsDouble mSettings;

    static void SetUpTestSuite() {
        std::string text, error;
        auto plan = std::make_unique<cCityPlan>();
        ASSERT_TRUE(ReadTextFile(MVK_SAMPLE_PLAN, text, &error) && ParseCityPlan(text, *plan, &error)) << error;
        sPlan = std::move(plan);
    }
    static void TearDownTestSuite() { sPlan.reset(); }

    void SetUp() override {
        cEntityWorldTest::SetUp();
        ASSERT_NE(sPlan, nullptr);
        AITaskPool().Init();
        ClearRespawnPoints();
        ReplayMgr().Reset();
        mPlayer = CreatePlayer(0);
        ASSERT_NE(mPlayer, nullptr);
        mPlayer->SetPosition(mStart);
    }
    void TearDown() override {
        ClearRespawnPoints();
        ReplayMgr().Reset();
        DestroyPlayers();
        cEntityWorldTest::TearDown();
    }

    // The world point of a plan point, on a pavement.
    static sFixedVector World(const sCityPoint& at) {
        return {Fixed(sPlan->WorldX(at.x)), Fixed(sPlan->WorldY(at.y)), Fixed(cCityPlan::kKerbHeight)};
    }
    struct sPlace {
        sFixedVector at{};
        int16_t heading = 0;
    };
    static sPlace Place(eCityRespawn kind) {
        for (const sCityRespawn& respawn : sPlan->Respawns()) {
            if (respawn.kind != kind) continue;
            const sCityRespawnPlace place =
                RespawnPlace(sPlan->Blocks()[respawn.block].lots[respawn.lot].area, respawn.facing);
            return {World(place.at), static_cast<int16_t>(place.degrees * 65536 / 360)};
        }
        ADD_FAILURE() << "the plan has no such lot";
        return {};
    }
    // What the scripts register: the plan's hospitals and police stations.
    static void AddPlanRespawnPoints() {
        for (const eCityRespawn kind : {eCityRespawn::kHospital, eCityRespawn::kPoliceStation}) {
            const sPlace place = Place(kind);
            ASSERT_TRUE(AddRespawnPoint(kind == eCityRespawn::kHospital ? RESPAWN_HOSPITALS : RESPAWN_POLICE_STATIONS,
                                        place.at, place.heading));
        }
    }

    // One frame in the game's order: the player's sequence, the replay
    // manager, then the screen's switch. No transition runs here: the app
    // asked for is up and running by the frame's end.
    bool Frame() {
        const bool running = UpdateRespawnSequence(*mPlayer);
        ReplayMgr().Process();
        if (mScreen.requested != -1) mScreen.appId = mScreen.requested;
        mScreen.requested = -1;
        mScreen.switching = false;
        return running;
    }
    // Runs the player's sequence to its end; the frames it took.
    int32_t RunSequence() {
        int32_t frames = 0;
        while (Frame()) {
            ++frames;
            if (frames > 1000) {
                ADD_FAILURE() << "the sequence never ends";
                break;
            }
        }
        return frames;
    }

    static inline std::unique_ptr<cCityPlan> sPlan;
    // The plan's first start: bridge street's north pavement.
    const sFixedVector mStart{World({420, 375.25})};
    cPlayer* mPlayer = nullptr;
    cRecordingHudOverlay mHudOverlay;
    cSeamRegistration<iHudOverlay> mHudOverlayRegistration{mHudOverlay};
};

TEST_F(PlayerRespawnTest, RunsItsStepsOnceAndIgnoresANewStartMeanwhile) {
    cScreenMessagesDouble screen;
    const sRespawnSequence& sequence = mPlayer->RespawnSequence();
    EXPECT_FALSE(UpdateRespawnSequence(*mPlayer));
    EXPECT_EQ(sequence.timer, -1);
    const uint32_t wasted = GameStats().TimesWasted();
    const uint32_t busted = GameStats().TimesBusted();

    StartWasted(0);
    ASSERT_TRUE(mPlayer->IsRespawnSequenceRunning());
    EXPECT_FALSE(mPlayer->IsControlsEnabled());
    EXPECT_FALSE(mSettings.inputEnabled);
    EXPECT_EQ(GameStats().TimesWasted(), wasted + 1);
    StartBusted(0);
    EXPECT_EQ(sequence.kind, sRespawnSequence::kKindWasted) << "a new arrest meanwhile is ignored";
    EXPECT_EQ(GameStats().TimesBusted(), busted);
    StartWasted(1);  // no such player: nothing

    // The death-or-arrest screen, then the still camera and the message.
    Frame();
    EXPECT_EQ(mScreen.appId, kDeathOrArrestApp);
    Frame();
    EXPECT_EQ(sequence.step, 2);
    EXPECT_FALSE(mHudOverlay.visible);
    EXPECT_TRUE(IsPlayerInputLocked(0));
    const cScreenMessagesDouble::sBigMessage wastedMessage{kWastedMessage, 5, 125, true, true};
    EXPECT_EQ(screen.bigMessages, std::vector{wastedMessage});
    ASSERT_NE(mPlayer->CamManager().GetCamera(), nullptr);
    EXPECT_EQ(mPlayer->CamManager().GetCamera()->GetType(), CAM_TYPE_WASTED);

    // The screen stays up until the respawn has been made.
    int32_t frames = 2;
    while (sequence.step <= sRespawnSequence::kRespawnStep) {
        EXPECT_EQ(mScreen.appId, kDeathOrArrestApp);
        ASSERT_TRUE(Frame());
        ++frames;
    }
    EXPECT_EQ(mPlayer->RespawnStage(), 4);
    EXPECT_FALSE(IsPlayerInputLocked(0));
    EXPECT_TRUE(mPlayer->IsControlsEnabled());
    EXPECT_TRUE(mSettings.inputEnabled);
    frames += RunSequence();
    // The message holds step 2 for 59 frames, step 6 waits 11; step 5
    // waits only before the tutorial screen.
    EXPECT_EQ(frames, 76);
    EXPECT_EQ(sequence.timer, -1);
    EXPECT_FALSE(mPlayer->IsRespawnSequenceRunning());
    EXPECT_EQ(mScreen.appId, kHudApp);
    EXPECT_TRUE(mPlayer->IsRespawnFinished());
    EXPECT_EQ(mPlayer->RespawnStage(), 1);
    EXPECT_TRUE(IsRespawnDone());
    EXPECT_EQ(mPlayer->CamManager().GetCamera()->GetType(), CAM_TYPE_FOLLOW_PED);

    // Skipping to the HUD ends after step 5; an arrest has its own camera
    // and message.
    SetSkipToHud(true);
    StartBusted(0);
    EXPECT_EQ(sequence.kind, sRespawnSequence::kKindBusted);
    EXPECT_EQ(GameStats().TimesBusted(), busted + 1);
    Frame();
    Frame();
    ASSERT_EQ(screen.bigMessages.size(), 2u);
    EXPECT_EQ(screen.bigMessages[1].textId, kBustedMessage);
    EXPECT_EQ(mPlayer->CamManager().GetCamera()->GetType(), CAM_TYPE_ARRESTED);
    EXPECT_EQ(RunSequence() + 2, 64);
    EXPECT_EQ(mScreen.appId, kHudApp);
}

TEST_F(PlayerRespawnTest, OnlyTheTutorialScreenWaitsAfterTheRespawn) {
    constexpr int32_t kTutorialMission = 945;
    constexpr int32_t kTutorialApp = 58;
    struct sCase {
        const char* name;
        bool busted;
        bool missionDone;
        bool seen;
        int32_t stepFiveFrames;
        int32_t app;
    };
    const sCase cases[] = {
        {"wasted after the tutorial mission", false, true, false, 11, kTutorialApp},
        {"busted after the tutorial mission", true, true, false, 11, kTutorialApp},
        {"wasted, the tutorial already seen", false, true, true, 1, kHudApp},
        {"busted before the tutorial mission", true, false, false, 1, kHudApp},
    };
    cMissionStateDouble missions;
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        missions.SetComplete(kTutorialMission, c.missionDone);
        // Flag 16 marks the death tutorial seen, 15 the arrest one.
        SetProgressFlag(16, c.seen && !c.busted);
        SetProgressFlag(15, c.seen && c.busted);

        if (c.busted) {
            StartBusted(0);
        } else {
            StartWasted(0);
        }
        const sRespawnSequence& sequence = mPlayer->RespawnSequence();
        while (sequence.step < 5) ASSERT_TRUE(Frame());
        int32_t frames = 0;
        while (sequence.step == 5) {
            EXPECT_NE(mScreen.appId, c.app) << "not before the step is done";
            ASSERT_TRUE(Frame());
            ++frames;
        }
        EXPECT_EQ(frames, c.stepFiveFrames);
        EXPECT_EQ(mScreen.appId, c.app);
        RunSequence();
        EXPECT_FALSE(mPlayer->IsRespawnSequenceRunning());
    }
    SetProgressFlag(15, false);
    SetProgressFlag(16, false);
}

// A death screen that came late (the HUD was slow to close) may still be
// switching in when the sequence goes back: the way back to the HUD is
// asked for all the same, and the death screen does not stay up.
TEST_F(PlayerRespawnTest, TheWayBackOpensTheHudWhileTheDeathScreenStillComesIn) {
    StartWasted(0);
    const sRespawnSequence& sequence = mPlayer->RespawnSequence();
    while (sequence.step < 5) ASSERT_TRUE(Frame());
    mScreen.switching = true;
    mScreen.nextAppId = kDeathOrArrestApp;
    const int32_t before = mScreen.OpenCount(kHudApp);
    ASSERT_TRUE(Frame());
    EXPECT_EQ(mScreen.OpenCount(kHudApp), before + 1);
    RunSequence();
    EXPECT_FALSE(mPlayer->IsRespawnSequenceRunning());
    EXPECT_EQ(mScreen.appId, kHudApp);
}

TEST_F(PlayerRespawnTest, ThePlayerComesBackAtTheCityHospitalOrPoliceStationAndPays) {
    AddPlanRespawnPoints();
    const sPlace hospital = Place(eCityRespawn::kHospital);
    const sPlace station = Place(eCityRespawn::kPoliceStation);

    struct sCase {
        const char* name;
        bool busted;
        int32_t cash;
        const sPlace* at;
        int32_t cashAfter;
        uint32_t arrestCosts;
        uint32_t hospitalCosts;
        bool keepsWeapons;
    };
    const sCase cases[] = {
        {"wasted", false, 500, &hospital, 300, 0, 200, true},
        {"wasted and poor", false, 150, &hospital, 0, 0, 150, true},
        {"wasted and broke", false, 0, &hospital, 0, 0, 0, true},
        {"busted", true, 500, &station, 400, 100, 0, false},
        {"busted and poor", true, 40, &station, 0, 40, 0, false},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        mPlayer->SetPosition(mStart);
        mPlayer->SubtractMoney(mPlayer->Cash());
        mPlayer->AddMoney(c.cash);
        mPlayer->GiveWeapon(5, 30, false);
        mPlayer->SetHealthRegeneration(true);
        const uint32_t arrest = ArrestCosts();
        const uint32_t hospitalCosts = HospitalCosts();
        const int32_t clock = TimeCycle().GetClock();
        if (c.busted) {
            mPlayer->Bust();
        } else {
            ASSERT_TRUE(mPlayer->Kill());
            EXPECT_FALSE(mPlayer->Kill()) << "no second death meanwhile";
        }
        ASSERT_TRUE(mPlayer->IsRespawnSequenceRunning());
        RunSequence();
        EXPECT_EQ(mPlayer->GetPosition().x, c.at->at.x);
        EXPECT_EQ(mPlayer->GetPosition().y, c.at->at.y);
        EXPECT_NEAR(mPlayer->GetHeading(), c.at->heading, 4) << "read back from the matrix";
        EXPECT_EQ(mPlayer->Cash(), c.cashAfter);
        EXPECT_EQ(ArrestCosts() - arrest, c.arrestCosts);
        EXPECT_EQ(HospitalCosts() - hospitalCosts, c.hospitalCosts);
        EXPECT_EQ(mPlayer->GetWeaponInventory().HasWeapon(5), c.keepsWeapons);
        EXPECT_TRUE(mPlayer->IsControlsEnabled());
        EXPECT_TRUE(mPlayer->IsAlive());
        EXPECT_EQ(mPlayer->GetHealth(), cPlayer::kMaxHealth);
        EXPECT_TRUE(mPlayer->HasFlag(cPlayer::kFlagRegeneration)) << "kept over the player's reset";
        // Six hours on, through midnight when need be.
        EXPECT_EQ(TimeCycle().GetClock(), (clock + 6 * 4096) % (24 * 4096));
    }
}

TEST_F(PlayerRespawnTest, WithoutAHospitalThePlayerComesBackWhereHeFellFacingNorth) {
    const sFixedVector fell{mStart.x + Units(3.0), mStart.y + Units(4.0), mStart.z};
    mPlayer->SetPosition(fell);
    mPlayer->SetHeading(kQuarterTurn);
    StartWasted(0);
    RunSequence();
    EXPECT_EQ(mPlayer->GetPosition().x, fell.x);
    EXPECT_EQ(mPlayer->GetPosition().y, fell.y);
    EXPECT_EQ(mPlayer->GetHeading(), 0);
}

// A death or an arrest during a replay: the sequence starts over instead of
// respawning while the replay runs, and holds the replay's end meanwhile.
// Once the end has brought the replay screen up over the real game, the
// sequence is over too: the player is in play where the replay left him,
// and the real game owes no respawn (no station or hospital, no fee, no
// lost weapons, no time on the clock, no screen over the replay's).
TEST_F(PlayerRespawnTest, ADeathOrArrestDuringAReplayEndsWithTheReplay) {
    AddPlanRespawnPoints();
    for (const bool busted : {false, true}) {
        SCOPED_TRACE(busted ? "busted" : "wasted");
        mScreen.appId = kHudApp;
        mScreen.opened.clear();
        mPlayer->SetPosition(mStart);
        mPlayer->SubtractMoney(mPlayer->Cash());
        mPlayer->AddMoney(500);
        mPlayer->GiveWeapon(5, 30, false);
        const int32_t clock = TimeCycle().GetClock();
        const uint32_t fees = ArrestCosts() + HospitalCosts();
        ReplayMgr().SetReplayMode(true);
        if (busted) {
            mPlayer->Bust();
        } else {
            ASSERT_TRUE(mPlayer->Kill());
        }
        const sRespawnSequence& sequence = mPlayer->RespawnSequence();

        // About two seconds of the message, with the replay's end held, and
        // a new start.
        int32_t frames = 0;
        while (!(sequence.step == 0 && frames > 0)) {
            ASSERT_TRUE(Frame());
            ++frames;
            ASSERT_LT(frames, 100);
            if (sequence.step == 2 && sequence.timer > 0) {
                EXPECT_NE(sequence.replayReset, 0);
                EXPECT_GE(ReplayMgr().EndCountdown(), 1) << "held while the sequence tells it";
                EXPECT_TRUE(ReplayMgr().IsReplayMode());
            }
        }
        EXPECT_EQ(frames, 61);
        EXPECT_EQ(mPlayer->GetPosition().x, mStart.x) << "no respawn in the replay";

        // The replay's end asks for its screen; the sequence ends there.
        frames += RunSequence();
        EXPECT_LE(frames, 61 + 3);
        EXPECT_FALSE(ReplayMgr().IsReplayMode());
        EXPECT_FALSE(mPlayer->IsRespawnSequenceRunning());
        EXPECT_EQ(sequence.replayReset, 0);
        EXPECT_EQ(mScreen.appId, kReplayApp);
        EXPECT_EQ(mScreen.opened.back(), kReplayApp) << "nothing asked for after the replay's screen";
        EXPECT_EQ(mScreen.OpenCount(kHudApp), 0);
        EXPECT_EQ(mPlayer->GetPosition().x, mStart.x);
        EXPECT_EQ(mPlayer->GetPosition().y, mStart.y);
        EXPECT_EQ(mPlayer->Cash(), 500);
        EXPECT_EQ(ArrestCosts() + HospitalCosts(), fees);
        EXPECT_TRUE(mPlayer->GetWeaponInventory().HasWeapon(5));
        EXPECT_EQ(TimeCycle().GetClock(), clock);
        // In play again.
        EXPECT_TRUE(mPlayer->IsAlive());
        EXPECT_EQ(mPlayer->GetHealth(), cPlayer::kMaxHealth);
        EXPECT_TRUE(mPlayer->IsControlsEnabled());
        EXPECT_FALSE(IsPlayerInputLocked(0));
        EXPECT_TRUE(mSettings.inputEnabled);
        EXPECT_TRUE(mHudOverlay.visible);
        EXPECT_TRUE(mPlayer->IsRespawnFinished());
        EXPECT_EQ(mPlayer->CamManager().GetCamera()->GetType(), CAM_TYPE_FOLLOW_PED);
        ReplayMgr().Reset();
    }
}

TEST_F(PlayerRespawnTest, AListHoldsFifteenPointsAndEachListIsSearchedApart) {
    for (int32_t i = 0; i < 15; ++i) {
        EXPECT_TRUE(AddRespawnPoint(RESPAWN_HOSPITALS, {Units(100.0) * (i + 1), 0, 0}, static_cast<int16_t>(i)));
    }
    {
        cTraceCapture trace;
        EXPECT_FALSE(AddRespawnPoint(RESPAWN_HOSPITALS, {0, 0, 0}, 99)) << "a sixteenth point is refused";
        EXPECT_TRUE(trace.Contains("full")) << trace.Lines();
    }
    EXPECT_EQ(RespawnPoints(RESPAWN_HOSPITALS).count, 15u);
    EXPECT_EQ(RespawnPoints(RESPAWN_HOSPITALS).points[14].heading, 14);

    sFixedVector out{};
    int16_t heading = -1;
    // Far across the map: the distances must not overflow.
    FindNearestRespawnPoint(RESPAWN_HOSPITALS, {Units(1490.0), Units(2000.0), 0}, out, heading);
    EXPECT_EQ(out.x, Units(1500.0));
    EXPECT_EQ(heading, 14);
    FindNearestRespawnPoint(RESPAWN_HOSPITALS, {Units(-7000.0), Units(-7000.0), 0}, out, heading);
    EXPECT_EQ(out.x, Units(100.0));
    EXPECT_EQ(heading, 0);
    FindNearestRespawnPoint(RESPAWN_POLICE_STATIONS, {Units(7.0), Units(8.0), 0}, out, heading);
    EXPECT_EQ(out.x, Units(7.0)) << "no station: where the player stands";
    EXPECT_EQ(heading, 0);
    ClearRespawnPoints();
    EXPECT_EQ(RespawnPoints(RESPAWN_HOSPITALS).count, 0u);
}

TEST_F(PlayerRespawnTest, ClearingAroundThePlayerTakesOnlyWhatNobodyHoldsInItsSector) {
    // The centre of the sector at the origin.
    const sFixedVector origin{Units(25.0), Units(25.0), 0};
    mPlayer->SetPosition(origin);
    auto* loose = new cTestPed;
    loose->SetPosition({origin.x + Units(2.0), origin.y, 0});
    auto* held = new cTestPed;
    held->SetPosition({origin.x - Units(2.0), origin.y, 0});
    held->AddScriptRef();
    auto* prop = new cDynamicProp(-1, 0, cDynamicProp::kNoSoundKind, 0);
    prop->SetPosition({origin.x, origin.y + Units(2.0), 0});
    // Knocked loose, a prop is no longer whole.
    auto* loosened = new cDynamicProp(-1, 0, cDynamicProp::kNoSoundKind, 0);
    loosened->SetPosition({origin.x, origin.y - Units(2.0), 0});
    loosened->KnockLoose(loosened->GetPosition(), {}, cPhysical::kForceOwn);
    cWeakRef looseRef, heldRef, propRef, loosenedRef;
    looseRef.Assign(loose);
    heldRef.Assign(held);
    propRef.Assign(prop);
    loosenedRef.Assign(loosened);

    ClearAroundPlayer(1);  // no such player: nothing
    ProcessLists().RunDeferredDeletes();
    EXPECT_NE(looseRef.Target(), nullptr);

    ClearAroundPlayer(0);
    ProcessLists().RunDeferredDeletes();
    EXPECT_EQ(looseRef.Target(), nullptr);
    EXPECT_NE(heldRef.Target(), nullptr) << "a script holds it";
    EXPECT_NE(propRef.Target(), nullptr) << "a prop that is whole stays";
    EXPECT_EQ(loosenedRef.Target(), nullptr);
    EXPECT_EQ(PlayerTable().Get(0), mPlayer);
    held->ReleaseScriptRef();
    prop->Delete(true);
    looseRef.Assign(nullptr);
    heldRef.Assign(nullptr);
    propRef.Assign(nullptr);
}

}  // namespace
