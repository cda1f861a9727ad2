// The environment module in the headless game on the sample city: the
// ring its set-ups start in and the distance they go at, which entries a
// start enables, the stations' officers and the wanted player, the street
// characters, the pre-mission scenes and what a stop leaves behind. The
// player is moved about the plan's set-up points.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "engine/peds/Player.h"
#include "engine/vehicles/Vehicle.h"
#include "missions/ambient/EnvSetupHandler.h"
#include "script/runtime/DynamicPropHandle.h"
#include "script/runtime/MissionControlCommands.h"
#include "script/runtime/MissionEnd.h"
#include "script/runtime/ScriptProbe.h"
#include "script/runtime/VehicleHandle.h"
#include "tests/missions/ambient/EnvSetupTestWorld.h"

namespace {

// Most of the game tests share one rhythm: load the module, put the player at an offset from an
// entry's plan point with StandOff, run Poll so that the module's periodic check sees him, then
// read the current entry and the handles its set-up holds. Loading, stopping and setting up all
// take frames, so nothing is read straight after a request. Tests often copy a script handle
// before a teardown, because the set-up empties its own and just the copy can still tell whether
// the entity lives on. Raw positions are fixed point with 4096 to a unit, whereas StandOff takes
// plain units.
constexpr int32_t kUnit = 4096;

// --- the ring and the distance ---------------------------------------------

struct sOffsetCase {
    // Offsets in fixed point: 81920 is 20 units and 327680 is 80, so the cases one step either
    // side of these pin down which comparison is strict.
    int32_t dx;
    int32_t dy;
    // In the table the two flags are never both true, but both may be false. That gap is where a
    // set-up does not start, yet one already standing stays.
    bool inRing;
    bool beyond;
    const char* what;
};

// Starting needs both axes strictly between 20 and 80 units; going needs just one axis past 80. An
// offset of 10 east and 100 north is therefore gone on y alone, although x is still closer than
// the inner edge.
TEST(EnvSetupDistances, TheRingIsSquareAndStrictAndASetUpGoesBeyondEightyOnEitherAxis) {
    const sOffsetCase cases[] = {
        {50 * kUnit, 50 * kUnit, true, false, "inside the ring on both axes"},
        {-50 * kUnit, -79 * kUnit, true, false, "either side of the point"},
        {81920, 50 * kUnit, false, false, "20 units on x is not past the inner edge"},
        {81921, 50 * kUnit, true, false, "just past it"},
        {50 * kUnit, 327679, true, false, "just inside the outer edge"},
        {50 * kUnit, 327680, false, false, "80 units is not beyond"},
        {10 * kUnit, 50 * kUnit, false, false, "along a road parallel to an axis"},
        {50 * kUnit, 0, false, false, "on the axis through the point"},
        {327681, 0, false, true, "beyond 80 units on x alone"},
        {0, -327681, false, true, "beyond 80 units on y alone"},
        {10 * kUnit, 100 * kUnit, false, true, "100 north and 10 east: gone"},
        {1000 * kUnit, 5 * kUnit, false, true, "left 1,000 units behind along one axis"},
    };
    for (const sOffsetCase& c : cases) {
        EXPECT_EQ(envsetup::IsInSetupRing(c.dx, c.dy), c.inRing) << c.what;
        EXPECT_EQ(envsetup::IsBeyondSetup(c.dx, c.dy), c.beyond) << c.what;
    }
}

// --- the module in the game ------------------------------------------------

class EnvSetupGameTest : public cEnvSetupTestWorld {};

// The mission record is written before each load, and the enabled flag is read after it. Entry 0
// is on just while mission 977 is open and not yet done.
TEST_F(EnvSetupGameTest, EntryZeroFollowsMission977AndTheOthersWithoutAMissionAreAlwaysOn) {
    struct sCase {
        bool unlocked;
        bool complete;
        bool enabled;
    };
    for (const sCase c : {sCase{true, false, true}, sCase{true, true, false}, sCase{false, false, false}}) {
        SetMission(977, c.unlocked, c.complete);
        ASSERT_TRUE(LoadModule());
        EXPECT_EQ(Handler().Entry(0).enabled, c.enabled ? 1 : 0)
            << "unlocked " << c.unlocked << ", complete " << c.complete;
        // Entries 2, 3, 4, 6 and 7 are left out because they depend on missions of their own,
        // which this test does not set.
        for (const int32_t always : {1, 5, 8, 9, 10, 11, 12, 13}) {
            EXPECT_EQ(Handler().Entry(always).enabled, 1) << always;
        }
        EXPECT_EQ(Handler().CurrentEntry(), -1);
        // Stopping in each round makes the next LoadModule a real start, one that has to look at
        // the changed record.
        StopModule();
        EXPECT_FALSE(IsModuleLoaded());
    }
}

TEST_F(EnvSetupGameTest, TheEntriesStandAtThePlansSetUpPoints) {
    ASSERT_TRUE(LoadModule());
    for (int32_t entry = 0; entry < envsetup::kEntryCount; ++entry) {
        if (entry == 4) continue;  // afloat: the plan has no place for it
        const sFixedVector at = PlanPoint(EntryName(entry).c_str());
        // The tolerance is two raw steps, about 0.0005 of a unit, which leaves room for rounding
        // between the plan and the table but for no real displacement.
        EXPECT_NEAR(Handler().Entry(entry).x, at.x, 2) << entry;
        EXPECT_NEAR(Handler().Entry(entry).y, at.y, 2) << entry;
    }
}

TEST_F(EnvSetupGameTest, AStationIsStaffedOnlyInsideTheRingAndClearedBeyondEightyUnitsOnEitherAxis) {
    ASSERT_TRUE(LoadModule());
    StandOff(8, 50, 10);
    Poll();
    EXPECT_EQ(Handler().CurrentEntry(), -1) << "along the axis within 20 units";

    StandOff(8, 50, 50);
    Poll();
    ASSERT_EQ(Handler().CurrentEntry(), 8);
    const cCOP_STATION_E08& station = Handler().stationE08;
    // Officer n belongs to place n, so the index carries through both arrays. A position may
    // differ by an eighth of a unit, 512 raw steps.
    for (size_t n = 0; n < cCOP_STATION_E08::kOfficers; ++n) {
        const Ped& cop = station.Officers()[n].ped;
        ASSERT_TRUE(cop.IsValid()) << n;
        const sCopPlace& place = cCOP_STATION_E08::kPlaces[n];
        EXPECT_NEAR(cop.GetPosition().x, place.position.x, kUnit / 8) << n;
        EXPECT_NEAR(cop.GetPosition().y, place.position.y, kUnit / 8) << n;
        // Wraps the difference into -180 to 179 so that headings either side of 0 compare
        // properly. A heading of 355 against a place's 5 gives 350, then 890, then 170, and
        // finally -10, which is just allowed. Adding 540 keeps the second remainder's operand
        // positive even for a difference of -359.
        const int32_t turned = ((cop.GetHeading() - place.heading) % 360 + 540) % 360 - 180;
        EXPECT_GE(turned, -10) << n;
        EXPECT_LE(turned, 9) << n;
    }
    Ped kept = station.Officers()[0].ped;

    // 100 units north, 10 east: gone, where staying would keep every
    // other station from starting.
    StandOff(8, 10, 100);
    Poll();
    EXPECT_EQ(Handler().CurrentEntry(), -1);
    for (const cEnvCop& cop : station.Officers()) EXPECT_FALSE(cop.ped.IsValid());
    kept.Reset();

    // The next station along is staffed in turn.
    StandOff(9, -40, 40);
    Poll();
    EXPECT_EQ(Handler().CurrentEntry(), 9);
}

TEST_F(EnvSetupGameTest, AWantedPlayerSendsTheOfficersBackToThePoliceAndTheyAreNotBroughtBack) {
    ASSERT_TRUE(LoadModule());
    Player().SetWantedLevel(1, false, false, true);
    StandOff(11, 40, -40);
    Poll();
    // The entry is current even though its officers are already gone: the wanted level empties the
    // station but does not stop the entry from being chosen.
    ASSERT_EQ(Handler().CurrentEntry(), 11);
    for (const cEnvCop& cop : Handler().stationM08.Officers()) EXPECT_FALSE(cop.ped.IsValid()) << "released at once";

    // Back to unwanted: a fresh station set-up, then a wanted level while
    // standing among them.
    StopModule();
    Player().SetWantedLevel(0, false, false, true);
    ASSERT_TRUE(LoadModule());
    // The player has not moved since StandOff, so after the fresh load one poll is enough to pick
    // entry 11 again.
    Poll();
    ASSERT_EQ(Handler().CurrentEntry(), 11);
    // Copies taken while the officers are still held. The station's own handles turn invalid on
    // release, so the IsAlive check below needs these.
    std::vector<Ped> officers;
    for (const cEnvCop& cop : Handler().stationM08.Officers()) {
        ASSERT_TRUE(cop.ped.IsValid());
        officers.push_back(cop.ped);
    }
    Player().SetWantedLevel(2, false, false, true);
    mRunner.RunFrames(3);
    for (const cEnvCop& cop : Handler().stationM08.Officers()) EXPECT_FALSE(cop.ped.IsValid());
    for (const Ped& cop : officers) EXPECT_TRUE(cop.IsAlive()) << "left to the world, not deleted";
    // Losing the wanted level must not hand the released officers back to the station while its
    // entry stays current.
    Player().SetWantedLevel(0, false, false, true);
    mRunner.RunFrames(3);
    for (const cEnvCop& cop : Handler().stationM08.Officers()) EXPECT_FALSE(cop.ped.IsValid());
}

TEST_F(EnvSetupGameTest, AKilledOfficerIsReleasedAndAStopRunsNoTeardownYetHoldsNothing) {
    ASSERT_TRUE(LoadModule());
    StandOff(13, -30, 30);
    Poll();
    ASSERT_EQ(Handler().CurrentEntry(), 13);
    cCOP_STATION_M10& station = Handler().stationM10;
    Ped victim = station.Officers()[0].ped;
    Ped other = station.Officers()[1].ped;
    ASSERT_TRUE(victim.IsValid());
    ASSERT_TRUE(other.IsValid());
    victim.Kill(true);
    // The release comes from the script reacting to the death, so a few frames have to run before
    // the slot is read. The second officer shows that one death does not empty the whole station.
    mRunner.RunFrames(3);
    EXPECT_FALSE(station.Officers()[0].ped.IsValid()) << "released on his death";
    EXPECT_TRUE(station.Officers()[1].ped.IsValid());

    StopModule();
    EXPECT_FALSE(IsModuleLoaded());
    EXPECT_TRUE(other.IsValid());
    EXPECT_TRUE(other.IsAlive()) << "a stop lets the officer go; no teardown deletes him";
    // ListWaits without an argument is not tied to one receiver. Searching for the class name as a
    // substring catches a leftover wait on any of its methods.
    for (const sScriptWait& wait : ScriptProbe().ListWaits()) {
        EXPECT_EQ(std::string(wait.callback).find("cEnvCop"), std::string::npos) << wait.callback;
    }
}

TEST_F(EnvSetupGameTest, ThePaparazziPhotographTheirSpotUntilTheyAreLetGo) {
    SetMission(977, true, false);
    ASSERT_TRUE(LoadModule());
    StandOff(0, 45, -45);
    Poll();
    ASSERT_EQ(Handler().CurrentEntry(), 0);
    std::vector<Ped> paps;
    for (const cFootPap& pap : Handler().paparazzi.paps) {
        ASSERT_TRUE(pap.ped.IsValid());
        paps.push_back(pap.ped);
        // A count and not a flag, so that a photo wait registered twice fails as well as one that
        // is absent.
        int32_t photoWaits = 0;
        for (const sScriptWait& wait : ScriptProbe().ListWaits(pap)) {
            if (std::string(wait.callback) == "cFootPap::TakePhotos") ++photoWaits;
        }
        EXPECT_EQ(photoWaits, 1);
    }
    paps[2].Kill(true);
    mRunner.RunFrames(3);
    EXPECT_FALSE(Handler().paparazzi.paps[2].ped.IsValid()) << "a dead one is released at once";
    EXPECT_TRUE(Handler().paparazzi.paps[3].ped.IsValid());

    // The y offset is 0, but 200 units on x alone is past 80 and ends the set-up.
    StandOff(0, 200, 0);
    Poll();
    EXPECT_EQ(Handler().CurrentEntry(), -1);
    for (size_t n = 0; n < paps.size(); ++n) {
        EXPECT_FALSE(Handler().paparazzi.paps[n].ped.IsValid());
        // Number 2 was killed above, so being alive can be asked just of the others.
        if (n != 2) {
            EXPECT_TRUE(paps[n].IsAlive()) << "released, not deleted: " << n;
        }
    }
}

TEST_F(EnvSetupGameTest, AShooterShotOnceFightsThePlayerForGoodAndTheBottlesGoAtTeardown) {
    ASSERT_TRUE(LoadModule());
    // Until the draw fills a lane: each lane has its chance at every set-up.
    cShooter* shooter = nullptr;
    // Up to eight set-ups are tried. An unlucky draw is ended by standing 300 units away, since a
    // new draw needs a new set-up; the loop stops at the first filled lane.
    for (int32_t tries = 0; tries < 8 && shooter == nullptr; ++tries) {
        StandOff(1, -50, 50);
        Poll();
        ASSERT_EQ(Handler().CurrentEntry(), 1);
        for (cShooter& s : Handler().shootingRange.shooters) {
            // Points at the handler's own slot, not at the ped. The slot stays in place for as
            // long as the module is loaded, even once its ped handle is empty.
            if (s.ped.IsValid() && shooter == nullptr) shooter = &s;
        }
        if (shooter == nullptr) {
            StandOff(1, 300, 300);
            Poll();
        }
    }
    ASSERT_NE(shooter, nullptr) << "no lane filled in eight set-ups";
    // Two rounds of the loop give the bottle its chance.
    mRunner.RunFrames(240);
    bool fired = false;
    for (const sScriptWait& wait : ScriptProbe().ListWaits(*shooter)) {
        // Fires the registered wait directly, standing in for a shot by the player, and keeps
        // whether it really fired.
        if (std::string(wait.callback) == "cShooter::AttackedByPlayer") fired = mRunner.Fire(wait);
    }
    ASSERT_TRUE(fired);
    // The frames give the shooter time to fall back into his old loop if he were going to. A
    // pending Attack wait would be the sign of it.
    mRunner.RunFrames(200);
    for (const sScriptWait& wait : ScriptProbe().ListWaits(*shooter)) {
        EXPECT_STRNE(wait.callback, "cShooter::Attack") << "never back to the targets";
    }
    // Copied before the teardown, because the slot's own handle is expected to be empty
    // afterwards.
    Ped ped = shooter->ped;
    StandOff(1, 300, 300);
    Poll();
    EXPECT_EQ(Handler().CurrentEntry(), -1);
    for (const cShooter& s : Handler().shootingRange.shooters) {
        EXPECT_FALSE(s.ped.IsValid());
        EXPECT_FALSE(s.bottle.IsValid());
    }
    EXPECT_TRUE(ped.IsAlive()) << "the shooter stays in the world";
}

TEST_F(EnvSetupGameTest, TheMissionScenesStandAsTheirMissionsWantThemAndTheBlockadeIsDeleted) {
    // All four missions are opened before the load, so one loaded module can be walked through
    // every scene in turn.
    for (const uint32_t id : {966u, 953u, 1007u, 1006u}) SetMission(id, true, false);
    ASSERT_TRUE(LoadModule());
    for (const int32_t entry : {2, 3, 6, 7}) ASSERT_EQ(Handler().Entry(entry).enabled, 1) << entry;

    StandOff(2, 30, -30);
    Poll();
    ASSERT_EQ(Handler().CurrentEntry(), 2);
    std::vector<DynamicProp> crates;
    for (const DynamicProp& crate : Handler().crates.crates) {
        ASSERT_TRUE(crate.IsValid());
        EXPECT_EQ(crate.GetHealth(), kCrateHealth);
        crates.push_back(crate);
    }
    // The crates are copied above, so their validity after leaving shows that they remain in the
    // world once the set-up has let go of them.
    StandOff(2, 200, 0);
    Poll();
    for (const DynamicProp& crate : crates) EXPECT_TRUE(crate.IsValid()) << "released, still in the world";
    crates.clear();

    StandOff(3, -30, 30);
    // Longer than one poll: after the entry is chosen, the scene's vehicles still need frames to
    // appear.
    mRunner.RunFrames(120);
    ASSERT_EQ(Handler().CurrentEntry(), 3);
    const std::array<int32_t, 4> colours{3, 21, 17, 9};
    for (size_t n = 0; n < 4; ++n) {
        const Vehicle& car = Handler().parkedCars.slots[n].car;
        ASSERT_TRUE(car.IsValid()) << n;
        EXPECT_EQ(car.GetModelIndex(), cKEN_A09_PRE_MISSION_SETUP::kCarModel);
        // The sample model allows only some colours; one it refuses
        // becomes its first allowed one.
        const sVehicleInfo* info = static_cast<const cVehicle*>(car.GetEntity())->GetInfo();
        const uint32_t allowed = info != nullptr ? info->ColourSet() : 0;
        // The shift binds before the mask, so colour 21 tests bit 21 of the set. A set of 0 counts
        // as no restriction, and then the wanted colour must match too; a refused colour is not
        // compared.
        if (allowed == 0 || (allowed >> colours[n] & 1) != 0) {
            EXPECT_EQ(car.GetColour(), colours[n]) << n;
        }
        EXPECT_TRUE(static_cast<cVehicle*>(car.GetEntity())->Seats().IsLocked()) << n;
        EXPECT_TRUE(Handler().parkedCars.slots[n].crate.IsValid()) << n;
    }
    // Leaving the parked cars before approaching the blockade frees the module to set up another
    // entry.
    StandOff(3, 200, 0);
    Poll();

    StandOff(6, 30, 30);
    mRunner.RunFrames(120);
    ASSERT_EQ(Handler().CurrentEntry(), 6);
    ASSERT_TRUE(Handler().blockade.car.car.IsValid());
    EXPECT_TRUE(Handler().blockade.car.car.IsSirenOn());
    Ped killed = Handler().blockade.officers[0].ped;
    ASSERT_TRUE(killed.IsValid());
    // Killing one officer and checking the next shows that the release is per officer and that the
    // rest of the blockade stands on.
    killed.Kill(true);
    mRunner.RunFrames(3);
    EXPECT_FALSE(Handler().blockade.officers[0].ped.IsValid()) << "a killed officer is released";
    EXPECT_TRUE(Handler().blockade.officers[1].ped.IsValid());
    StandOff(6, 200, 0);
    Poll();
    EXPECT_EQ(Handler().CurrentEntry(), -1);
    for (const cXinCop& cop : Handler().blockade.officers) EXPECT_FALSE(cop.ped.IsValid());
    EXPECT_FALSE(Handler().blockade.car.car.IsValid());

    StandOff(7, -30, -30);
    Poll();
    ASSERT_EQ(Handler().CurrentEntry(), 7);
    const DynamicProp dummy = Handler().trainingDummy.trainee.dummy;
    ASSERT_TRUE(dummy.IsValid());
    EXPECT_TRUE(dummy.GetFirstProof());
}

// The fire-truck job's record stands as the running one, its module the
// loaded environment module's own row: the station of its scene stays
// empty while the others are staffed.
TEST_F(EnvSetupGameTest, StationM09StaysEmptyWhileMission825Runs) {
    ASSERT_TRUE(LoadModule());
    cMissionDirector& director = MissionDirector();
    // The director is shared state, so its record is copied here and put back at the end.
    const MissionRecord before = director.ActiveRecord();
    MissionRecord running = before;
    running.missionId = cCOP_STATION_M09::kQuietMission;
    running.overlay = GetOverlayDescriptor(envsetup::kDescriptor);
    director.SetActiveRecord(running);
    // Confirms that the borrowed record really passes for a running mission. Without this, a
    // staffed station could mean either a broken rule or a record that was not accepted.
    ASSERT_TRUE(IsMissionRunning());
    ASSERT_EQ(GetCurrentMissionId(), cCOP_STATION_M09::kQuietMission);
    StandOff(12, 40, 40);
    Poll();
    // The running mission keeps the officers away but does not keep the entry from being current.
    EXPECT_EQ(Handler().CurrentEntry(), 12);
    for (const cEnvCop& cop : Handler().stationM09.Officers()) EXPECT_FALSE(cop.ped.IsValid());
    StandOff(13, 40, 40);
    // Entry 12 is still current when the player moves on, so two polls are run: one to leave it
    // and one to set up 13.
    Poll();
    Poll();
    EXPECT_EQ(Handler().CurrentEntry(), 13);
    for (const cEnvCop& cop : Handler().stationM10.Officers()) EXPECT_TRUE(cop.ped.IsValid());
    director.SetActiveRecord(before);
}

// Two entries whose rings overlap: only the one the walk keeps (the last)
// is set up, so nothing stands that no teardown would remove.
TEST_F(EnvSetupGameTest, TwoEntriesInTheRingAtOnceSetUpOnlyTheOneKept) {
    ASSERT_TRUE(LoadModule());
    // A writable reference into the handler's table. Entry 9 is moved to 10 units from entry 8 on
    // both axes, so a player 50 units from entry 8 is 40 from entry 9, inside both rings. StandOff
    // measures from the plan, which this move does not touch.
    sEnvSetupEntry& near = Handler().entries[9];
    near.x = Handler().Entry(8).x + 10 * kUnit;
    near.y = Handler().Entry(8).y + 10 * kUnit;
    StandOff(8, 50, 50);
    Poll();
    ASSERT_EQ(Handler().CurrentEntry(), 9);
    for (const cEnvCop& cop : Handler().stationE08.Officers()) EXPECT_FALSE(cop.ped.IsValid()) << "not set up";
    for (const cEnvCop& cop : Handler().stationM02.Officers()) EXPECT_TRUE(cop.ped.IsValid());
}

// Fixed seeds: at each set-up, the module's and its set-ups' waits fired
// at random, then the player killed, busted, walked away or the module
// stopped. Nothing hangs or crashes, and after every stop no wait of the
// module's processes is left.
TEST_F(EnvSetupGameTest, RandomTriggersDeathArrestAndStopsAtEverySetUpLeaveNothingBehind) {
    for (const uint32_t id : {977u, 966u, 953u, 978u, 1007u, 1006u}) SetMission(id, true, false);
    for (const uint32_t seed : {3u, 17u}) {
        // The generator's sequence is fixed by its seed, so the same choices are drawn again for
        // each seed on every run.
        std::minstd_rand random(seed);
        for (int32_t entry = 0; entry < envsetup::kEntryCount; ++entry) {
            if (!IsModuleLoaded()) {
                ASSERT_TRUE(LoadModule()) << seed << "/" << entry;
            }
            const auto* begin = reinterpret_cast<const uint8_t*>(&Handler());
            const auto* end = begin + sizeof(cEnvSetupHandler);
            // A wait counts as the module's when its receiver's address lies inside the handler
            // object, which takes in the set-ups stored as its members. It compares addresses
            // without reading through them, so it still serves after the module has stopped.
            const auto ofModule = [&](const sScriptWait& wait) {
                const auto* at = reinterpret_cast<const uint8_t*>(wait.receiver);
                return at >= begin && at < end;
            };
            const sEnvSetupEntry& at = Handler().Entry(entry);
            // Taken from the entry itself and not from the plan, which has no point for entry 4.
            // An offset of 40 on both axes lies inside the ring.
            Player().SetPosition({at.x + 40 * kUnit, at.y - 40 * kUnit, at.z}, 1);
            mRunner.RunFrames(envsetup::kPollFrames + 60);
            // The list is built anew for each shot, because firing one wait can end others or
            // register new ones. Breaking off on an empty list also keeps the remainder below from
            // dividing by zero.
            for (int32_t shot = 0; shot < 4; ++shot) {
                std::vector<sScriptWait> waits;
                for (const sScriptWait& wait : ScriptProbe().ListWaits()) {
                    if (ofModule(wait) && wait.outlook == eWaitOutlook::kCanFire) waits.push_back(wait);
                }
                if (waits.empty()) break;
                mRunner.Fire(waits[random() % waits.size()]);
                mRunner.RunFrames(2);
            }
            switch (random() % 4) {
                case 0:
                    PlayerTable().Get(0)->SetHealth(0);
                    PlayerTable().Get(0)->Kill();
                    break;
                case 1: PlayerTable().Get(0)->Bust(); break;
                case 2: Player().SetPosition({at.x + 300 * kUnit, at.y, at.z}, 1); break;
                default: StopModule(); break;
            }
            mRunner.RunFrames(100);
            // A death, an arrest or a walk away may leave the module loaded, so it is stopped
            // here; the check for leftover waits then follows a stop in every case.
            if (IsModuleLoaded()) {
                StopModule();
            }
            ASSERT_FALSE(IsModuleLoaded()) << seed << "/" << entry;
            for (const sScriptWait& wait : ScriptProbe().ListWaits()) {
                EXPECT_FALSE(ofModule(wait)) << seed << "/" << entry << ": " << wait.callback;
            }
            // An arrest or a fired wait may have changed the wanted level, and a wanted player
            // would empty the next station.
            Player().SetWantedLevel(0, false, false, true);
        }
    }
}

// Each golfer is placed with chance 1 in 2 at each set-up, at his tee with
// his heading, and swings every 60 to 69 frames; teardown lets them go.
TEST_F(EnvSetupGameTest, GolfersTakeTheirTeesByChanceAndSwingUntilLetGo) {
    ASSERT_TRUE(LoadModule());
    std::array<int32_t, 9> placed{};
    for (int32_t round = 0; round < 6; ++round) {
        StandOff(5, 40, 40);
        Poll();
        ASSERT_EQ(Handler().CurrentEntry(), 5);
        for (size_t n = 0; n < 9; ++n) {
            const cGolfer& golfer = Handler().golfCourse.golfers[n];
            // An empty tee is a valid outcome of the draw, so it is skipped and not counted.
            if (!golfer.ped.IsValid()) continue;
            ++placed[n];
            EXPECT_NEAR(golfer.ped.GetPosition().x, cGOLF_COURSE::kTees[n].position.x, kUnit / 8) << n;
            bool swings = false;
            for (const sScriptWait& wait : ScriptProbe().ListWaits(golfer)) {
                swings = swings || std::string(wait.callback) == "cGolfer::HitABall";
            }
            EXPECT_TRUE(swings) << n;
        }
        StandOff(5, 200, 0);
        Poll();
        // Every slot must be empty before the next round, or a golfer kept from this one would be
        // counted as a new draw.
        for (const cGolfer& golfer : Handler().golfCourse.golfers) EXPECT_FALSE(golfer.ped.IsValid());
    }
    int32_t total = 0;
    for (const int32_t count : placed) total += count;
    // 54 draws of one in two.
    EXPECT_GT(total, 10);
    EXPECT_LT(total, 44);
}

// The boat of the mission-978 scene, afloat at its point, carries its two
// props, one on the other; teardown lets all three go.
TEST_F(EnvSetupGameTest, TheMission978BoatCarriesItsTwoPropsAndIsLetGo) {
    SetMission(978, true, false);
    ASSERT_TRUE(LoadModule());
    // Read from the handler's table, as the plan holds no point for this entry.
    const sEnvSetupEntry& entry = Handler().Entry(4);
    // North of the harbour's water, on the quay.
    Player().SetPosition({entry.x + 40 * kUnit, entry.y + 60 * kUnit, 0}, 1);
    mRunner.RunFrames(120);
    ASSERT_EQ(Handler().CurrentEntry(), 4);
    const cZHO_B03_Pre_Mission_Setup& scene = Handler().propVehicle.scene;
    ASSERT_TRUE(scene.car.IsValid());
    EXPECT_EQ(scene.car.GetModelIndex(), cZHO_B03_PRE_MISSION_SETUP::kCarModel);
    // A boat on the harbour's water, riding it above the bed at -10.
    EXPECT_TRUE(scene.car.IsInWater());
    // The limit is one unit above the bed, so a boat resting on the bottom fails even though it
    // also counts as in water.
    EXPECT_GT(scene.car.GetPosition().z, -9 * kUnit) << "afloat, not sunk";
    ASSERT_TRUE(scene.prop1.IsValid());
    ASSERT_TRUE(scene.prop2.IsValid());
    EXPECT_TRUE(scene.prop1.IsAttached());
    EXPECT_TRUE(scene.prop2.IsAttached());
    // A copy that outlives the scene's own handle, needed to see that the boat itself remains
    // after the teardown.
    const Vehicle boat = scene.car;
    Player().SetPosition({entry.x + 200 * kUnit, entry.y + 60 * kUnit, 0}, 1);
    Poll();
    EXPECT_EQ(Handler().CurrentEntry(), -1);
    EXPECT_FALSE(scene.car.IsValid());
    EXPECT_FALSE(scene.prop1.IsValid());
    EXPECT_TRUE(boat.IsValid()) << "let go, not deleted";
}

}  // namespace
