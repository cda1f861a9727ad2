// The police boat's bow gun: its rate of fire by wanted level, the capsized
// boat that holds its fire, the gun without a gunner, its aim, and the
// turret aiming of an AI driver.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>

#include "engine/ai/AITask.h"
#include "engine/ai/AimTurret.h"
#include "engine/audio/SoundManager.h"
#include "engine/audio/SoundSlot.h"
#include "engine/foundation/FixedMath.h"
#include "engine/peds/AITarget.h"
#include "engine/peds/WeaponEffects.h"
#include "engine/vehicles/PoliceBoat.h"
#include "tests/engine/vehicles/BoatTestSupport.h"

namespace {

// Drives the bow gun frame by frame and reads back its heading, shot timer, and shot and bullet
// counters. A test floats a boat, sets the wanted level where the rate of fire matters, gives the
// gun a target, and then runs ApplyControls with the trigger held. Shots and bullets are counted
// apart, because the gun can go off with nobody there to fire a bullet. The last tests put
// AimTurret in front: it fills in the control record that ApplyControls then acts on.
class PoliceBoatTest : public cBoatTest {
protected:
    cPoliceBoat* Boat() {
        cPoliceBoat* boat = Float<cPoliceBoat>();
        EXPECT_NE(boat, nullptr);
        return boat;
    }
    void SetWanted(int32_t level) { player->Wanted().SetLevel(level, false, true); }
    // One call is one frame with the trigger held. The context is built anew each time, since
    // ApplyControls writes into the one it is given and nothing of that may carry over.
    static void Fire(cPoliceBoat& boat) {
        sProcessContext context = Controls(0);
        context.vehicleFireHeld = 1;
        boat.ApplyControls(context);
    }
    // Searches the slots of the boat's sound record for the shot's definition. A boat with no
    // record counts as silent.
    static bool PlaysShotSound(const cPoliceBoat& boat) {
        const sSoundEntity* record = SoundManager().Record(boat.SoundSlot());
        if (record == nullptr) return false;
        for (const sSoundSlot& slot : record->slots) {
            if (slot.definition == cPoliceBoat::kShotSound) return true;
        }
        return false;
    }
};

TEST_F(PoliceBoatTest, TheBoatStartsWithItsGunAheadAndNoDriveBy) {
    cPoliceBoat* boat = Boat();
    EXPECT_EQ(boat->GetTypeId(), 43);
    EXPECT_FALSE(boat->CanDriveBy());
    EXPECT_EQ(boat->GetGunHeadingRelative(), cPoliceBoat::kGunAhead);
    EXPECT_EQ(boat->GetGunTarget(), nullptr);
    // The gun's heading in the world is the boat's turned half round: the
    // model shows it ahead.
    EXPECT_NEAR(static_cast<int16_t>(boat->GetGunHeading() - boat->GetHeading() - kHalfTurn), 0, 2);
    sFixedMatrix gun{};
    bool found = false;
    boat->UpdateRenderMatrices();
    boat->GetGunMatrix(gun, found);
    EXPECT_TRUE(found);
    EXPECT_EQ(gun.t.z, boat->GetPosition().z + 4096) << "the model's gun node stands 1.0 up";
}

TEST_F(PoliceBoatTest, TheShotsComeAtTheIntervalOfTheWantedLevel) {
    const struct {
        int32_t level;
        uint32_t frames;
    } cases[] = {{0, 32}, {1, 16}, {2, 8}, {3, 8}, {4, 4}, {5, 2}, {6, 1}};
    for (const auto& c : cases) {
        SetWanted(c.level);
        cPoliceBoat* boat = Boat();
        SeatDriver(*boat);
        boat->SetGunTarget(MakePed({at.x, at.y + Units(20), kSea}));
        boat->UpdateRenderMatrices();
        EXPECT_EQ(boat->FireInterval(), c.frames) << c.level;
        // The timer starts at 0, so the first shot comes after one interval
        // and then one every interval.
        const uint32_t frames = 10 * c.frames;
        for (uint32_t frame = 0; frame < frames; ++frame) Fire(*boat);
        // Ten intervals give nine shots, the first interval being the wait. At level 4 that is 40
        // frames at one shot in 4: 40 / 4 - 1 = 9.
        EXPECT_EQ(boat->ShotCount(), frames / c.frames - 1) << c.level;
        EXPECT_EQ(boat->BulletCount(), boat->ShotCount()) << c.level;
    }
}

TEST_F(PoliceBoatTest, AtWantedLevel6AnAIDrivenBoatFiresEveryFrameItsTimerReaches1) {
    SetWanted(6);
    cPoliceBoat* boat = Boat();
    SeatDriver(*boat);
    boat->SetGunTarget(MakePed({at.x + Units(15), at.y, kSea}));
    boat->UpdateRenderMatrices();
    Fire(*boat);
    // Even at an interval of 1 the first frame only brings the timer from 0 to 1. Each later frame
    // fires and leaves it at 1, so the shot count equals the loop's frame number.
    EXPECT_EQ(boat->ShotCount(), 0u);
    EXPECT_EQ(boat->GetShotTimer(), 1);
    for (uint32_t frame = 1; frame <= 20; ++frame) {
        Fire(*boat);
        EXPECT_EQ(boat->ShotCount(), frame);
        EXPECT_EQ(boat->GetShotTimer(), 1);
    }
    // Each shot turns the gun to its target off the starboard beam.
    EXPECT_NEAR(static_cast<int16_t>(boat->GetGunHeading() - kHalfTurn - kQuarterTurn), 0, 64);
}

TEST_F(PoliceBoatTest, ACapsizedBoatNeverFires) {
    SetWanted(6);
    // The rolls close in on the limit from both sides. 45 degrees still fires; 16384 * 2 / 3 + 100
    // = 11022 is about 60.5 degrees, where the up axis has just under half its height left, and
    // the gun is held.
    const struct {
        int32_t roll;
        bool fires;
    } cases[] = {{0, true}, {kQuarterTurn / 2, true}, {kQuarterTurn * 2 / 3 + 100, false}, {kQuarterTurn, false},
                 {kHalfTurn, false}};
    for (const auto& c : cases) {
        cPoliceBoat* boat = Boat();
        SeatDriver(*boat);
        sFixedMatrix rolled;
        rolled.SetRotateY(c.roll);
        // The position goes in after the rotation, so the boat is rolled on the spot.
        rolled.t = boat->GetPosition();
        boat->SetMatrix(rolled);
        for (int32_t frame = 0; frame < 5; ++frame) {
            sProcessContext context = Controls(0);
            context.vehicleFireHeld = 1;
            boat->ApplyControls(context);
        }
        EXPECT_EQ(boat->ShotCount() > 0, c.fires) << c.roll << " up " << boat->GetUp().z;
    }
}

// An empty helm and a virtual driver must behave alike: four frames give three shots, heard and
// counted, but no bullet, as no ped is there to fire one.
TEST_F(PoliceBoatTest, WithoutADriverPedTheGunSoundsButFiresNoBullet) {
    SetWanted(6);
    for (const bool virtualDriver : {false, true}) {
        cPoliceBoat* boat = Boat();
        if (virtualDriver) boat->Seats().SetVirtual(0, true);
        boat->SetGunTarget(MakePed({at.x, at.y + Units(20), kSea}));
        boat->UpdateRenderMatrices();
        for (int32_t frame = 0; frame < 4; ++frame) Fire(*boat);
        EXPECT_EQ(boat->ShotCount(), 3u) << virtualDriver;
        EXPECT_EQ(boat->BulletCount(), 0u) << virtualDriver;
        EXPECT_TRUE(PlaysShotSound(*boat)) << virtualDriver;
    }
}

TEST_F(PoliceBoatTest, TheGunHitsItsTargetWithItsOwnDamageAndAFlatTracer) {
    SetWanted(6);
    // Tracers are kept outside the boat, so earlier ones are dropped here for the count of 1 to
    // hold, and this test's own are dropped at its end.
    ResetWeaponEffects();
    cPoliceBoat* boat = Boat();
    SeatDriver(*boat);
    cRecordingPed* quarry = MakePed({at.x, at.y + Units(20), kSea});
    boat->SetGunTarget(quarry);
    boat->UpdateRenderMatrices();
    Fire(*boat);
    Fire(*boat);
    // Two frames make one shot, the first only starting the timer, so the target has exactly one
    // hit on record.
    ASSERT_EQ(quarry->records.size(), 1u);
    EXPECT_EQ(quarry->records[0].amount, cPoliceBoat::kShotDamage);
    // The muzzle stands above the water, the tracer runs level all the same.
    ASSERT_EQ(ActiveTracerCount(), 1);
    EXPECT_EQ(GetTracer(0).vector.z, 0);
    EXPECT_GT(GetTracer(0).vector.y, Units(15));
    ResetWeaponEffects();
}

TEST_F(PoliceBoatTest, AimGunTurnsAtMost8192ACallAndKeepsFiringUntilStopGun) {
    SetWanted(6);
    cPoliceBoat* boat = Boat();
    boat->AimGun(kQuarterTurn, 0);
    // The gun turns by lowering its relative heading. A quarter turn is 16384, so at 8192 a call
    // it takes two calls; the casts keep the difference in the 16 bits of a heading.
    EXPECT_EQ(boat->GetGunHeadingRelative(), static_cast<uint16_t>(cPoliceBoat::kGunAhead - cPoliceBoat::kAimStep));
    EXPECT_TRUE(boat->IsScriptAiming());
    boat->AimGun(kQuarterTurn, 0);
    EXPECT_EQ(boat->GetGunHeadingRelative(), static_cast<uint16_t>(cPoliceBoat::kGunAhead - kQuarterTurn));
    boat->StopGun();
    EXPECT_FALSE(boat->IsScriptAiming());

    // A script's aim fires without a trigger and is spent by the shot.
    boat->AimGun(kQuarterTurn, 0);
    sProcessContext context = Controls(0);
    // The first frame readies the timer and the second fires. That one shot ends the script's aim,
    // so a script must call AimGun again for the next.
    boat->ApplyControls(context);
    boat->ApplyControls(context);
    EXPECT_EQ(boat->ShotCount(), 1u);
    EXPECT_FALSE(boat->IsScriptAiming());
}

TEST_F(PoliceBoatTest, ThePlayerAtTheHelmFiresEveryEighthFrameAndTurnsTheGunWithTheTurret) {
    SetWanted(6);
    cPoliceBoat* boat = Boat();
    player->SetAlive();
    boat->Seats().Occupy(player, 0);
    boat->Seats().SetSeated(0, true);
    // The player's interval takes the place of the wanted level's, which at level 6 would be a
    // shot every frame.
    EXPECT_EQ(boat->FireInterval(), cPoliceBoat::kPlayerFireInterval);
    sProcessContext context = Controls(0, kOne);
    context.turretInput = kOne;
    boat->ApplyControls(context);
    // Full turret input turns the gun by 910, about 5 degrees, in one frame.
    EXPECT_EQ(boat->GetGunHeadingRelative(), static_cast<uint16_t>(cPoliceBoat::kGunAhead + 910));
    EXPECT_EQ(context.steering, 0) << "the turret takes the steering";
    boat->Seats().Vacate(0);
}

TEST_F(PoliceBoatTest, AnAIDriverAimsTheGunAtItsTargetAndFiresWithinTheFireError) {
    cPoliceBoat* boat = Boat();
    cRecordingPed* quarry = MakePed({at.x, at.y + Units(30), kSea});
    sAITarget target;
    target.SetEntity(quarry);
    sTaskContext context;
    context.vehicle = boat;
    // Dead ahead, where the gun points: aimed, targeted and fired.
    sProcessContext record = Controls(0);
    // AimTurret sets the target on the boat itself but only asks for the turn and the shot in the
    // record; the gun does not move until ApplyControls runs.
    AimTurret(context, record, target, true, boat->GetPosition());
    EXPECT_EQ(boat->GetGunTarget(), quarry);
    EXPECT_EQ(record.turretAimed, 1);
    EXPECT_EQ(record.vehicleFireHeld, 1);
    EXPECT_EQ(record.turretInput, 0);
    // Off to the side: turned, not fired.
    quarry->SetPosition({at.x + Units(30), at.y + Units(30), kSea});
    // A new record, so that the trigger held for the first aim cannot show up in the second.
    sProcessContext aside = Controls(0);
    AimTurret(context, aside, target, true, boat->GetPosition());
    EXPECT_EQ(aside.vehicleFireHeld, 0);
    EXPECT_NE(aside.turretInput, 0);
}

TEST_F(PoliceBoatTest, AnAIGunnersTurretBringsTheGunRoundToItsTargetAndHandsBackTheHelm) {
    // The gun is ready whenever it is on target.
    SetWanted(6);
    cPoliceBoat* boat = Boat();
    cRecordingPed* quarry = MakePed({at.x + Units(30), at.y + Units(30), kSea});
    sAITarget target;
    target.SetEntity(quarry);
    sTaskContext context;
    context.vehicle = boat;
    // An eighth of a turn off the bow: the gun turns a frame's worth at a
    // time and holds the rudder while it does.
    constexpr int32_t kMostFrames = 8192 / cPoliceBoat::kTrackStep + 2;
    int32_t frames = 0;
    sProcessContext record = Controls(0, kOne);
    // The loop leaves before ApplyControls on the frame that asks for no turn, so the record of
    // that frame is still unused for the checks below.
    for (; frames < kMostFrames; ++frames) {
        record = Controls(0, kOne);
        AimTurret(context, record, target, true, boat->GetPosition());
        if (record.turretInput == 0) break;
        const uint16_t before = boat->GetGunHeadingRelative();
        boat->ApplyControls(record);
        EXPECT_EQ(record.steering, 0) << "the turret takes the steering";
        // The cast to 16 bits gives the short way round when the heading wraps past 0.
        EXPECT_LE(std::abs(static_cast<int16_t>(boat->GetGunHeadingRelative() - before)), cPoliceBoat::kTrackStep);
    }
    // Guards against a gun that was on target from the start, which would prove nothing about the
    // turning.
    EXPECT_GT(frames, 0);
    EXPECT_LT(frames, kMostFrames) << "the gun never came round";
    // On target: it fires, and the helm is the driver's again.
    EXPECT_EQ(record.vehicleFireHeld, 1);
    boat->ApplyControls(record);
    EXPECT_EQ(record.steering, kOne);
    // The count covers the whole swing, so a shot on the way round would make it more than one.
    EXPECT_EQ(boat->ShotCount(), 1u);
}

}  // namespace
