// The player's death-or-arrest sequence: its schedule, and the respawn at
// the nearest hospital or police station with what it costs; the clearing
// of the player's sector that goes with it.

#include "engine/ai/PlayerRespawnSequence.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "engine/ai/AITaskPool.h"
#include "engine/core/SaveGame.h"
#include "engine/peds/Player.h"
#include "engine/peds/PopulationSpawner.h"
#include "engine/renderer/TimeCycle.h"
#include "engine/world/DynamicProp.h"
#include "gui/worldapps/EmailStore.h"
#include "tests/engine/core/EntityTestSupport.h"
#include "tests/engine/core/RecordBytes.h"

namespace {

class cTestPed : public cPed {
public:
    cTestPed() : cPed(0, 0) { SetAlive(); }
    void Render(const cBaseCam&) override {}
};

// The statistics' fees by the save record's layout: arrest costs at 56,
// hospital costs at 60 of the statistics block at 472.
uint32_t ArrestCosts() { return record_bytes::Read32(SaveGameRecord().bytes + 472 + 56); }
uint32_t HospitalCosts() { return record_bytes::Read32(SaveGameRecord().bytes + 472 + 60); }

class PlayerRespawnTest : public cEntityWorldTest {
protected:
    void SetUp() override {
        // A respawn's six hours may start a new day, which reaches the mail
        // store; it holds empty callback handles from its first use on, so it
        // is made before the fixture counts the null proxy's references.
        GetEmailStore();
        cEntityWorldTest::SetUp();
        AITaskPool().Init();
        ClearRespawnPoints();
        mPlayer = CreatePlayer(0);
        ASSERT_NE(mPlayer, nullptr);
        mPlayer->SetPosition(mStart);
    }
    void TearDown() override {
        ClearRespawnPoints();
        DestroyPlayers();
        cEntityWorldTest::TearDown();
    }

    // Runs the player's sequence to its end; the frames it took.
    int32_t RunSequence() {
        int32_t frames = 0;
        while (mPlayer->RespawnSequence().Update(*mPlayer)) ++frames;
        return frames;
    }

    // The centre of the sector at the origin.
    const sFixedVector mStart{Units(25.0), Units(25.0), 0};
    cPlayer* mPlayer = nullptr;
};

TEST_F(PlayerRespawnTest, RunsItsStepsOnceAndIgnoresANewStartMeanwhile) {
    cPlayerRespawnSequence& sequence = mPlayer->RespawnSequence();
    EXPECT_FALSE(sequence.Update(*mPlayer));
    sequence.StartWasted(0);
    ASSERT_TRUE(sequence.IsRunning());
    sequence.StartBusted(1);
    EXPECT_EQ(sequence.Kind(), cPlayerRespawnSequence::kKindWasted);
    EXPECT_EQ(sequence.PadIndex(), 0);
    // The message holds step 2 for 59 frames, steps 5 and 6 wait 11 each.
    EXPECT_EQ(RunSequence(), 86);
    EXPECT_FALSE(sequence.IsRunning());

    // Skipping to the HUD ends after step 5.
    sequence.SetSkipToHud(true);
    sequence.StartBusted(1);
    EXPECT_EQ(sequence.Kind(), cPlayerRespawnSequence::kKindBusted);
    EXPECT_EQ(RunSequence(), 74);
}

TEST_F(PlayerRespawnTest, ThePlayerComesBackAtTheNearestPointOfItsListAndPays) {
    const sFixedVector nearHospital{mStart.x + Units(30.0), mStart.y, 0};
    const sFixedVector farHospital{mStart.x - Units(300.0), mStart.y, 0};
    const sFixedVector station{mStart.x, mStart.y + Units(60.0), 0};
    ASSERT_TRUE(AddRespawnPoint(RESPAWN_HOSPITALS, farHospital, 100));
    ASSERT_TRUE(AddRespawnPoint(RESPAWN_HOSPITALS, nearHospital, 200));
    ASSERT_TRUE(AddRespawnPoint(RESPAWN_POLICE_STATIONS, station, 300));

    struct sCase {
        const char* name;
        bool busted;
        int32_t cash;
        const sFixedVector* at;
        int16_t heading;
        int32_t cashAfter;
        uint32_t arrestCosts;
        uint32_t hospitalCosts;
        bool keepsWeapons;
    };
    const sCase cases[] = {
        {"wasted", false, 500, &nearHospital, 200, 300, 0, 200, true},
        {"wasted and poor", false, 150, &nearHospital, 200, 0, 0, 150, true},
        {"busted", true, 500, &station, 300, 400, 100, 0, false},
        {"busted and poor", true, 40, &station, 300, 0, 40, 0, false},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        mPlayer->SetPosition(mStart);
        mPlayer->SubtractMoney(mPlayer->Cash());
        mPlayer->AddMoney(c.cash);
        mPlayer->GiveWeapon(5, 30, false);
        mPlayer->SetControlsEnabled(false, 1, false);
        const uint32_t arrest = ArrestCosts();
        const uint32_t hospital = HospitalCosts();
        const int32_t clock = TimeCycle().GetClock();
        if (c.busted) {
            mPlayer->RespawnSequence().StartBusted(0);
        } else {
            mPlayer->RespawnSequence().StartWasted(0);
        }
        RunSequence();
        EXPECT_EQ(mPlayer->GetPosition().x, c.at->x);
        EXPECT_EQ(mPlayer->GetPosition().y, c.at->y);
        EXPECT_NEAR(mPlayer->GetHeading(), c.heading, 4) << "read back from the matrix";
        EXPECT_EQ(mPlayer->Cash(), c.cashAfter);
        EXPECT_EQ(ArrestCosts() - arrest, c.arrestCosts);
        EXPECT_EQ(HospitalCosts() - hospital, c.hospitalCosts);
        EXPECT_EQ(mPlayer->GetWeaponInventory().HasWeapon(5), c.keepsWeapons);
        EXPECT_TRUE(mPlayer->IsControlsEnabled());
        EXPECT_EQ(mPlayer->GetHealth(), cPlayer::kMaxHealth);
        // Six hours on, through midnight when need be.
        EXPECT_EQ(TimeCycle().GetClock(), (clock + 6 * 4096) % (24 * 4096));
    }
}

TEST_F(PlayerRespawnTest, WithoutAPointThePlayerComesBackWhereItFellFacingNorth) {
    const sFixedVector fell{mStart.x + Units(3.0), mStart.y + Units(4.0), 0};
    mPlayer->SetPosition(fell);
    mPlayer->SetHeading(kQuarterTurn);
    mPlayer->RespawnSequence().StartWasted(0);
    RunSequence();
    EXPECT_EQ(mPlayer->GetPosition().x, fell.x);
    EXPECT_EQ(mPlayer->GetPosition().y, fell.y);
    EXPECT_EQ(mPlayer->GetHeading(), 0);
}

TEST_F(PlayerRespawnTest, AListHoldsFifteenPointsAndEachListIsSearchedApart) {
    for (int32_t i = 0; i < 15; ++i) {
        EXPECT_TRUE(AddRespawnPoint(RESPAWN_HOSPITALS, {Units(100.0) * (i + 1), 0, 0}, static_cast<int16_t>(i)));
    }
    EXPECT_FALSE(AddRespawnPoint(RESPAWN_HOSPITALS, {0, 0, 0}, 99)) << "a sixteenth point is dropped";
    EXPECT_EQ(RespawnPoints(RESPAWN_HOSPITALS).count, 15u);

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
    auto* loose = new cTestPed;
    loose->SetPosition({mStart.x + Units(2.0), mStart.y, 0});
    auto* held = new cTestPed;
    held->SetPosition({mStart.x - Units(2.0), mStart.y, 0});
    held->AddScriptRef();
    auto* prop = new cDynamicProp(-1, 0, cDynamicProp::kNoSoundKind, 0);
    prop->SetPosition({mStart.x, mStart.y + Units(2.0), 0});
    // Knocked loose, a prop is no longer whole.
    auto* loosened = new cDynamicProp(-1, 0, cDynamicProp::kNoSoundKind, 0);
    loosened->SetPosition({mStart.x, mStart.y - Units(2.0), 0});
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
