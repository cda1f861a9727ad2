// The vehicle's per-frame update: the inversion damage on the ground, the
// range rule for owned, unowned and marked vehicles, the control record's
// indicators, the lamps by night, health and driver, the control step of a
// driverless vehicle, the model fade, the ram countdown and the siren light.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <vector>

#include "engine/ai/AITask.h"
#include "engine/ai/AITaskPool.h"
#include "engine/ai/TaskManager.h"
#include "engine/audio/VehicleSounds.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/FrameCounters.h"
#include "engine/core/SectorGrid.h"
#include "engine/foundation/RandomStreams.h"
#include "engine/peds/DynamicNodes.h"
#include "engine/peds/Ped.h"
#include "engine/peds/Player.h"
#include "engine/renderer/BaseCam.h"
#include "engine/renderer/GlInterface.h"
#include "engine/renderer/TimeCycle.h"
#include "engine/vehicles/Vehicle.h"
#include "engine/vehicles/VehicleListener.h"
#include "engine/world/CollisionWorld.h"
#include "engine/world/ProcessContext.h"
#include "engine/world/Smoke.h"
#include "tests/engine/core/EntityTestSupport.h"
#include "tests/engine/vehicles/OverheadCam.h"

namespace {

// A car kind that records what the base hands it.
class cProcessVehicle : public cVehicle {
public:
    // The type id picks the kind of vehicle in the tests below: 47 behaves as a car for the lamps
    // and the roll steering, 45 does not.
    explicit cProcessVehicle(int32_t typeId = 47) : cVehicle(4, 0, typeId) {}
    void Render(const cBaseCam&) override {}
    // The hit is stored before the base class handles it, so the list holds the damage as it was
    // handed over. The call to the base must stay: the take-down test relies on the real handling
    // still running.
    void TakeDamage(const sDamageInfo& damage) override {
        hits.push_back(damage);
        cVehicle::TakeDamage(damage);
    }
    // Nothing is passed on to the base class, so the controls are recorded but move nothing. A
    // test can therefore read the exact steering, brake and trim that the update chose, and
    // controlRuns tells whether it chose any at all.
    void ApplyControls(sProcessContext& context) override {
        ++controlRuns;
        lastSteering = context.steering;
        lastBrake = context.brake;
        lastTrim = context.rollTrim;
    }
    // Grows for as long as the vehicle lives and is never cleared, which is why each table case
    // makes a vehicle of its own.
    std::vector<sDamageInfo> hits;
    uint32_t controlRuns = 0;
    int32_t lastSteering = 0;
    uint8_t lastBrake = 0;
    int32_t lastTrim = 0;
};

// Ground at a fixed height everywhere.
class cFlatGround : public cCollisionWorld {
public:
    // Answers with the point straight above or below the one asked about, whatever the second
    // argument is. Only the point is filled in; the rest of the contact keeps its defaults.
    sContact GetGroundAt(const sFixedVector& position, uint32_t) override {
        sContact out;
        out.point = {position.x, position.y, height};
        return out;
    }
    int32_t height = 0;
};

// On its roof: right along x, forward along y, up along -z.
constexpr int16_t kOnItsRoof[9] = {4096, 0, 0, 0, -4096, 0, 0, 0, -4096};

// Shared stage for the tests: flat ground at height 0, one player at mAt and the clock at noon.
// Vehicles from Make stand on the player's spot, so range never removes them unless a test moves
// them, and the fixture owns them until TearDown.
class VehicleProcessTest : public cEntityWorldTest {
protected:
    // The base set-up runs first, and the ground is in place before any vehicle exists, because
    // the vehicle's update asks the collision world how far below the ground lies.
    void SetUp() override {
        cEntityWorldTest::SetUp();
        CreateCameraPool();
        AITaskPool().Init();
        SetCollisionWorld(&mGround);
        mPlayer = CreatePlayer(0);
        ASSERT_NE(mPlayer, nullptr);
        mPlayer->SetPosition(mAt);
        // Noon keeps the lamps dark by default; the lamp tests set their own hour.
        TimeCycle().Reset(0, 12 * cTimeCycle::kHour);
    }

    // Takes things down in the reverse of their dependence: vehicles go while the players who may
    // sit in them and the ground they ask about still exist. The collision world is then unset,
    // since it points at a member of this fixture and would dangle once the fixture is gone.
    void TearDown() override {
        for (cVehicle* vehicle : mMade) delete vehicle;
        DestroyPlayers();
        SetCollisionWorld(nullptr);
        cEntityWorldTest::TearDown();
    }

    // The vehicle is handed to mMade and deleted in TearDown, so a test must not delete it and
    // must not use Make for a vehicle that the world itself may remove. Several vehicles made in
    // one test stay on the same spot together.
    cProcessVehicle* Make(int32_t typeId = 47) {
        auto* vehicle = new cProcessVehicle(typeId);
        vehicle->SetPosition(mAt);
        vehicle->SetAlive();
        mMade.push_back(vehicle);
        return vehicle;
    }
    // Starts from the vehicle's own matrix and replaces just the nine rotation values, so its
    // position is kept.
    static void PutOnItsRoof(cVehicle& vehicle) {
        sFixedMatrix matrix = vehicle.GetMatrix();
        std::copy(std::begin(kOnItsRoof), std::end(kOnItsRoof), std::begin(matrix.m));
        vehicle.SetMatrix(matrix);
    }
    // Picks out the inversion damage by its kind and its amount of 1, so that a hit of another
    // kind or strength does not upset the counts.
    static std::vector<sDamageInfo> InversionHits(const cProcessVehicle& vehicle) {
        std::vector<sDamageInfo> out;
        for (const sDamageInfo& hit : vehicle.hits) {
            if (hit.damageKind == cVehicle::kDamageCollision && hit.amount == 1) out.push_back(hit);
        }
        return out;
    }
    // Frames of the vehicle's update, with the frame counter moving on.
    static void Run(cVehicle& vehicle, int frames) {
        // The counter has to move between updates: the inversion damage falls on alternate frames,
        // and with a fixed counter it would come on all of them or on none.
        for (int frame = 0; frame < frames; ++frame) {
            vehicle.Process();
            AdvanceFrameCounter();
        }
    }
    void SeeWithPlayersCamera() { SeeFromAbove(*mPlayer, mAt); }

    const sFixedVector mAt{25 * kFixedOne, 25 * kFixedOne, 0};
    cFlatGround mGround;
    cPlayer* mPlayer = nullptr;
    std::vector<cVehicle*> mMade;
};

// Four frames in a row hold two even and two odd ones, so exactly two hits are due whatever the
// counter's start or the vehicle's pool slot. The heights 0.45 and 0.6 lie on either side of the
// 0.5 limit.
TEST_F(VehicleProcessTest, AVehicleOnItsRoofIsHurtOnlyOnTheGroundAndEveryOtherFrame) {
    const struct {
        const char* name;
        int32_t height;
        bool roof;
        size_t hits;
    } cases[] = {
        {"on its roof on the ground", 0, true, 2},
        {"just within 0.5 of the ground", Units(0.45), true, 2},
        {"on its roof more than 0.5 above the ground", Units(0.6), true, 0},
        {"upright on the ground", 0, false, 0},
    };
    for (const auto& c : cases) {
        cProcessVehicle* vehicle = Make();
        if (c.roof) PutOnItsRoof(*vehicle);
        vehicle->SetPosition({mAt.x, mAt.y, c.height});
        mGround.height = 0;
        // The direct question and the damage must agree, so the same column serves for both.
        EXPECT_EQ(vehicle->IsUpsideDownOnGround(), c.hits != 0) << c.name;
        Run(*vehicle, 4);
        const std::vector<sDamageInfo> hits = InversionHits(*vehicle);
        ASSERT_EQ(hits.size(), c.hits) << c.name;
        for (const sDamageInfo& hit : hits) {
            EXPECT_EQ(hit.attacker, nullptr) << c.name;
            // In kOnItsRoof the up axis points down, hence the negative z.
            EXPECT_EQ(hit.direction.z, -kFixedOne) << c.name << ": along the up axis";
        }
    }
}

// The limit applies to the raw squared speed: 4000 squared is 16,000,000, well below 0xfffffff
// (268,435,455), while 16400 squared is 268,960,000, just above it. Both vehicles are hurt, but
// only the slow one is taken down.
TEST_F(VehicleProcessTest, AFastUpsideDownVehicleIsHurtButNotTakenDownWhileASlowOneIs) {
    SeeWithPlayersCamera();
    const struct {
        const char* name;
        int32_t speed;
        bool takenDown;
    } cases[] = {
        {"slow, in view of the rammer", 4000, true},
        {"squared speed above 0xfffffff", 16400, false},
    };
    for (const auto& c : cases) {
        cProcessVehicle* vehicle = Make();
        PutOnItsRoof(*vehicle);
        vehicle->SetPretendCop(1);
        // The ram state is started with 0, the number the fixture's player was created with, so
        // the player whose camera looks on is also the rammer.
        vehicle->StartRamState(0);
        vehicle->SetOnScreen(true);
        vehicle->SetVelocity({c.speed, 0, 0});
        // Frame counter and pool slot even: the damage falls on this frame.
        while ((FrameCounter() & 1) != 0) AdvanceFrameCounter();
        // A single update, so there is exactly one hit to find and the take-down must come from
        // that frame.
        vehicle->Process();
        EXPECT_EQ(InversionHits(*vehicle).size(), 1u) << c.name;
        EXPECT_EQ(vehicle->IsTakenDown(), c.takenDown) << c.name;
    }
}

// The scrape speed lies between the two velocities: 8000 is silent and 13000 creaks. The slower
// run comes first, so no creak of its own can hold back the one that is expected.
TEST_F(VehicleProcessTest, AScrapingVehicleOnItsRoofPlaysItsCreak) {
    cProcessVehicle* vehicle = Make();
    PutOnItsRoof(*vehicle);
    // An earlier creak's wait would hold this one back.
    ResetVehicleSounds();
    // The count is compared with its value at the start, so the test does not depend on it being
    // zero.
    const uint32_t before = VehicleCreakCount();
    vehicle->SetVelocity({8000, 0, 0});
    vehicle->Process();
    EXPECT_EQ(VehicleCreakCount(), before) << "not above the scrape speed";
    vehicle->SetVelocity({13000, 0, 0});
    vehicle->Process();
    EXPECT_EQ(VehicleCreakCount(), before + 1);
    EXPECT_EQ(LastVehicleCreakRecord(), vehicle->SoundSlot());
}

// The range limit lies between 70 and 80 units from the player, who stands at mAt. Beyond it an
// unowned vehicle off screen is removed, a script-owned one stays and raises an event instead, and
// a marked one stays and raises none, owned or not.
TEST_F(VehicleProcessTest, FarOffScreenVehiclesGoUnlessOwnedOrMarked) {
    const sFixedVector far{mAt.x + Units(80.0), mAt.y, 0};
    const sFixedVector near{mAt.x + Units(70.0), mAt.y, 0};
    // Entities in sectors that are not resident leave the world.
    SectorGrid().MakeResident(WorldToSector(far.x, far.y));
    SectorGrid().MakeResident(WorldToSector(near.x, near.y));
    const struct {
        const char* name;
        sFixedVector at;
        bool onScreen;
        bool owned;
        bool marked;
        bool removed;
        size_t events;
    } cases[] = {
        {"unowned, far", far, false, false, false, true, 0},
        {"unowned, within range", near, false, false, false, false, 0},
        {"unowned, far but on screen", far, true, false, false, false, 0},
        {"marked, far", far, false, false, true, false, 0},
        {"script-owned, far", far, false, true, false, false, 3},
        {"script-owned, far and marked", far, false, true, true, false, 0},
    };
    for (const auto& c : cases) {
        // Made with new and kept out of mMade, because the update may remove it: TearDown would
        // then delete the same vehicle a second time.
        auto* vehicle = new cProcessVehicle;
        vehicle->SetPosition(c.at);
        vehicle->SetAlive();
        vehicle->SetOnScreen(c.onScreen);
        cRecordingHandler heard;
        // The handler is attached before the first update, so the event of that frame is counted
        // too.
        ASSERT_TRUE(OnOutOfRange(*vehicle, heard.Handle(7)));
        if (c.owned) vehicle->AddScriptRef();
        if (c.marked) {
            vehicle->SetAlarmKind(1);
            vehicle->Mark();
        }
        // The weak reference tells whether the vehicle still exists. The plain pointer must not be
        // touched once the reference has gone empty, which is why the loop tests it before each
        // frame.
        cWeakRef held;
        held.Assign(vehicle);
        // A removal takes effect in the deferred deletes and an event arrives in the dispatch, so
        // both run after each update. Three frames give the owned, unmarked vehicle its three
        // events.
        for (int frame = 0; frame < 3 && held.Get<cEntity>() != nullptr; ++frame) {
            vehicle->Process();
            ProcessLists().RunDeferredDeletes();
            DispatchEvents();
        }
        EXPECT_EQ(held.Get<cEntity>() == nullptr, c.removed) << c.name;
        EXPECT_EQ(heard.calls.size(), c.events) << c.name << ": one event each far frame";
        // A survivor is the test's own to delete, after the mark and the script reference given
        // above are taken back.
        if (cVehicle* kept = held.Get<cVehicle>()) {
            kept->Unmark();
            if (c.owned) kept->DropScriptRef();
            delete kept;
        }
        held.Assign(nullptr);
    }
}

// Each vehicle starts with the right indicator on and the record asks for the left one. A left
// result therefore means that the record was followed, and a right result that the vehicle kept
// what it had.
TEST_F(VehicleProcessTest, TheIndicatorsFollowTheRecordUnlessAScriptedVehicleCruisesFast) {
    const struct {
        const char* name;
        bool owned;
        uint8_t cruise;
        bool onScreen;
        bool valid;
        bool hazards;
        uint32_t expected;
    } cases[] = {
        {"unowned, fast cruise", false, 20, true, true, false, cVehicle::kFlagBIndicatorLeft},
        {"owned, cruise 6", true, 6, true, true, false, cVehicle::kFlagBIndicatorLeft},
        {"owned, cruise above 6", true, 7, true, true, false, cVehicle::kFlagBIndicatorRight},
        {"off screen", false, 6, false, true, false, cVehicle::kFlagBIndicatorRight},
        {"record without indicators", false, 6, true, false, false, cVehicle::kFlagBIndicatorRight},
        {"hazard lights force both", false, 6, true, true, true,
         cVehicle::kFlagBIndicatorLeft | cVehicle::kFlagBIndicatorRight},
        {"hazards frozen too", true, 7, true, true, true, cVehicle::kFlagBIndicatorRight},
    };
    for (const auto& c : cases) {
        cProcessVehicle* vehicle = Make();
        vehicle->SetOnScreen(c.onScreen);
        if (c.owned) vehicle->AddScriptRef();
        vehicle->SetCruiseSpeed(c.cruise);
        // Bit 8 is the right indicator, the state that a frozen vehicle must keep. Bit 9 is the
        // hazard switch and not an indicator itself, so it does not show in the masked result.
        vehicle->SetFlagB(8, true);
        vehicle->SetFlagB(9, c.hazards);
        sProcessContext context(3);
        context.indicatorsValid = c.valid ? 1 : 0;
        context.indicatorLeft = 1;
        context.indicatorRight = 0;
        vehicle->ApplyContextFlags(context);
        // Masked to the two indicator bits, so other flags that the call may change do not matter
        // here.
        EXPECT_EQ(vehicle->FlagsB() & (cVehicle::kFlagBIndicatorLeft | cVehicle::kFlagBIndicatorRight), c.expected)
            << c.name;
        if (c.owned) vehicle->DropScriptRef();
    }
}

// Pursuit arrives in bit 27, the target in bit 28 and the first drive-state byte in bit 15, while
// the mover mode becomes the wanted shift. The siren request is the exception: it is made but has
// no effect on this vehicle.
TEST_F(VehicleProcessTest, TheRecordsFlagsReachTheVehicle) {
    cProcessVehicle* vehicle = Make();
    sProcessContext context(3);
    context.pursuit = 1;
    context.hasTarget = 1;
    context.proofRequest = 1;
    context.driveState[0] = 1;
    context.moverMode = 2;
    context.sirenToggle = 1;
    vehicle->ApplyContextFlags(context);
    EXPECT_TRUE(vehicle->GetFlagB(27));
    EXPECT_TRUE(vehicle->GetFlagB(28));
    EXPECT_TRUE(vehicle->GetFlagB(15));
    EXPECT_NE(vehicle->ProofFlags() & (1u << 1), 0u);
    EXPECT_EQ(vehicle->WantedShift(), 2);
    EXPECT_FALSE(vehicle->IsSirenOn()) << "a vehicle without a record has no siren";

    // A record with nothing set must clear the flags again, not just leave them: they mirror the
    // latest record and do not add up over frames.
    vehicle->ApplyContextFlags(sProcessContext(3));
    EXPECT_FALSE(vehicle->GetFlagB(27));
    EXPECT_FALSE(vehicle->GetFlagB(28));
    EXPECT_FALSE(vehicle->GetFlagB(15));
    EXPECT_EQ(vehicle->ProofFlags() & (1u << 1), 0u);
}

// Each dark case spoils a single condition of the lit one. The limits are tight: health 191 lights
// the lamps and 190 does not, hour 6 is still night and hour 7 is day.
TEST_F(VehicleProcessTest, LampsLightOnlyAtNightOnLampCarsWithADriverAndGoodHealth) {
    const struct {
        const char* name;
        int32_t typeId;
        int32_t hour;
        uint8_t lampKind;
        bool driver;
        uint8_t health;
        int16_t state;
    } cases[] = {
        {"night, lamp car, driver, 191", 47, 22, 1, true, 191, cVehicle::kLampsLit},
        {"early morning", 47, 6, 1, true, 255, cVehicle::kLampsLit},
        {"health 190", 47, 22, 1, true, 190, cVehicle::kLampsDark},
        {"day", 47, 12, 1, true, 255, cVehicle::kLampsDark},
        {"07:00 is day", 47, 7, 1, true, 255, cVehicle::kLampsDark},
        {"no lamp kind", 47, 22, 0, true, 255, cVehicle::kLampsDark},
        {"no driver", 47, 22, 1, false, 255, cVehicle::kLampsDark},
        {"not a car", 45, 22, 1, true, 255, cVehicle::kLampsDark},
    };
    for (const auto& c : cases) {
        TimeCycle().Reset(0, c.hour * cTimeCycle::kHour);
        cProcessVehicle* vehicle = Make(c.typeId);
        // The high nibble is filled to show that only the low one counts: kind 1 goes in as 0x31
        // and must read 1 once lit, and kind 0 goes in as 0x30 and must still count as no lamp.
        vehicle->SetLampKind(static_cast<uint8_t>(c.lampKind | 0x30));
        if (c.driver) {
            vehicle->Seats().Occupy(mPlayer, 0);
            vehicle->Seats().SetSeated(0, true);
        }
        vehicle->SetHealth(c.health);
        vehicle->Process();
        EXPECT_EQ(vehicle->GetLightsState(), c.state) << c.name;
        EXPECT_EQ(vehicle->RenderModel().IsDarkLamp(), c.state == cVehicle::kLampsDark) << c.name;
        if (c.state == cVehicle::kLampsLit) {
            EXPECT_EQ(vehicle->GetLampKind(), c.lampKind) << c.name << ": the high nibble is cleared";
        }
        // The same player takes the wheel in the next case, so he has to leave this vehicle first.
        vehicle->Seats().ReleaseAll();
    }
}

// Off and dark are different states. Low health gives dark, with the model's dark lamp shown;
// water gives off, without it. Health is still 150 when the vehicle enters the water, so water
// outranks health.
TEST_F(VehicleProcessTest, ALitLampGoesOffInWaterAndDarkWhenHealthFalls) {
    TimeCycle().Reset(0, 22 * cTimeCycle::kHour);
    cProcessVehicle* vehicle = Make();
    vehicle->SetLampKind(1);
    vehicle->Seats().Occupy(mPlayer, 0);
    vehicle->Seats().SetSeated(0, true);
    vehicle->Process();
    ASSERT_EQ(vehicle->GetLightsState(), cVehicle::kLampsLit);
    vehicle->SetHealth(150);
    vehicle->Process();
    EXPECT_EQ(vehicle->GetLightsState(), cVehicle::kLampsDark);
    vehicle->SetInWater(true);
    vehicle->Process();
    EXPECT_EQ(vehicle->GetLightsState(), cVehicle::kLampsOff);
    EXPECT_FALSE(vehicle->RenderModel().IsDarkLamp());
    vehicle->Seats().ReleaseAll();
}

// The shade steps up as health falls: 130 to 189 gives 0, 80 to 129 gives 1, 31 to 79 gives 2, and
// 30 gives 3. From 190 on there is no smoke unless the script flag is set, which gives shade 2 at
// health 200.
TEST_F(VehicleProcessTest, ADamagedVehicleSmokesDenserAsItsHealthFallsAndNotInWater) {
    const struct {
        const char* name;
        uint8_t health;
        bool scriptFlag;
        int8_t shade;  // -1: no smoke
    } cases[] = {
        {"burning", 30, false, 3},        {"31", 31, false, 2},   {"79", 79, false, 2},
        {"80", 80, false, 1},             {"129", 129, false, 1}, {"130", 130, false, 0},
        {"189", 189, false, 0},           {"190", 190, false, -1},
        {"above 190 with the script flag", 200, true, 2},
    };
    for (const auto& c : cases) {
        cProcessVehicle* vehicle = Make();
        vehicle->SetHealth(c.health);
        vehicle->SetScriptFlag(c.scriptFlag);
        vehicle->SetOnScreen(true);
        // The smoke is made at once and retuned on every 8th frame only.
        while (FrameCounter() % 8 != 1) AdvanceFrameCounter();
        // On a frame numbered 1 modulo 8 the smoke is created but not yet tuned to the health,
        // which lets the default shade be seen.
        vehicle->Process();
        auto* smoke = static_cast<cSmoke*>(vehicle->GetSmokeEffect());
        if (c.shade < 0) {
            EXPECT_EQ(smoke, nullptr) << c.name;
            continue;
        }
        ASSERT_NE(smoke, nullptr) << c.name;
        EXPECT_EQ(smoke->Shade(), 1) << c.name << ": made at its default shade";
        while (FrameCounter() % 8 != 0) AdvanceFrameCounter();
        vehicle->Process();
        // Retuning must change the existing effect and not replace it, so the pointer has to stay
        // the same.
        ASSERT_EQ(vehicle->GetSmokeEffect(), smoke) << c.name;
        EXPECT_EQ(smoke->Shade(), c.shade) << c.name;

        vehicle->SetInWater(true);
        vehicle->Process();
        EXPECT_EQ(vehicle->GetSmokeEffect(), nullptr) << c.name << ": water puts the smoke out";
    }

    // Health 100 would smoke if the vehicle were seen, as the table shows, so being off screen is
    // the only thing that prevents it.
    cProcessVehicle* unseen = Make();
    unseen->SetHealth(100);
    unseen->SetOnScreen(false);
    unseen->Process();
    EXPECT_EQ(unseen->GetSmokeEffect(), nullptr) << "no smoke is made off screen";
}

// A task of the vehicle's own holder (no ped at the wheel) that leaves the
// drive state it was given, and the kinematic flag.
class cDriveStateTask : public iAITask {
public:
    static constexpr sTaskTypeTag kTypeTag{kTaskTypeOther, 98};
    cDriveStateTask(uint8_t drift, uint8_t driveByte, uint8_t kinematic)
        : iAITask(kTaskOptionsCommon), mDrift(drift), mDriveByte(driveByte), mKinematic(kinematic) {}
    // Writes the same three values each time it runs. Leaving finished at 0 keeps the task in its
    // slot, so it is still there for the second update.
    void Process(sTaskContext&, sTaskResult& result) override {
        result.record->driveState[0] = mDrift;
        result.record->driveState[1] = mDriveByte;
        result.record->kinematic = mKinematic;
        result.finished = 0;
    }
    void Reset(sTaskContext&) override {}
    const sTaskTypeTag* GetTypeTag() const override { return &kTypeTag; }

private:
    uint8_t mDrift;
    uint8_t mDriveByte;
    uint8_t mKinematic;
};

// The two drive-state bytes of the record become the vehicle's kinematic
// drift (flag B bit 15) and its drive byte; the kinematic flag alone moves
// neither, and a driverless vehicle keeps the drift it had.
TEST_F(VehicleProcessTest, TheDriveStateBytesBecomeTheDriftAndTheDriveByte) {
    const struct {
        const char* name;
        uint8_t drift;
        uint8_t driveByte;
        uint8_t kinematic;
        bool drifts;
    } cases[] = {
        {"a kinematic drive", 1, 1, 1, true},
        {"the drive state alone", 1, 3, 0, true},
        {"the kinematic flag alone", 0, 0, 1, false},
        {"nothing", 0, 0, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        cProcessVehicle* vehicle = Make();
        // Gives the vehicle a virtual driver in seat 0: the seat counts as taken though no ped
        // sits there, so the vehicle's own tasks drive it.
        vehicle->Seats().SetSeatMask(1);
        vehicle->Seats().SetVirtualSeats(1);
        // Bit 15 starts at the opposite of the expected value, so a case cannot pass unless the
        // update really writes it.
        vehicle->SetFlagB(15, !c.drifts);
        auto* task = new cDriveStateTask(c.drift, c.driveByte, c.kinematic);
        // The task is handed over here, and the test does not delete it.
        ASSERT_TRUE(cPed::GiveTask(*vehicle, task, cTaskManager::kPrimarySlot, true));
        // Two updates, so the outcome does not hang on whether the task runs before or after the
        // record is read within one frame.
        vehicle->Process();
        vehicle->Process();
        EXPECT_EQ(vehicle->GetFlagB(15), c.drifts);
        // The byte goes through unchanged: the value 3 must arrive as 3 and not be reduced to a
        // yes or no.
        EXPECT_EQ(vehicle->DriveByte(), c.driveByte);
    }
    cProcessVehicle* parked = Make();
    parked->SetFlagB(15, true);
    parked->Process();
    EXPECT_TRUE(parked->GetFlagB(15)) << "no task, no driver: the drift stays";
}

// A car steers by 1638 to the side that bit 39 chooses, right when it is set. A vehicle that is
// not a car ignores the bit and gets -1638 even with it set.
TEST_F(VehicleProcessTest, ADriverlessVehicleRollsToAStopOnceUntilItSlowsDown) {
    SeedRandomStreams(0);
    const struct {
        const char* name;
        int32_t typeId;
        bool rollRight;
        int32_t steering;
    } cases[] = {
        {"car", 47, false, -1638},
        {"car turning right", 47, true, 1638},
        {"not a car", 45, true, -1638},
    };
    for (const auto& c : cases) {
        cProcessVehicle* vehicle = Make(c.typeId);
        vehicle->SetFlagB(39, c.rollRight);
        // 9200 is fast enough to start the roll; the 1000 used further down counts as slow.
        vehicle->SetVelocity({9200, 0, 0});
        vehicle->Process();
        EXPECT_EQ(vehicle->controlRuns, 1u) << c.name;
        EXPECT_EQ(vehicle->lastBrake, 1) << c.name;
        EXPECT_EQ(vehicle->lastSteering, c.steering) << c.name;
        // The trim is drawn at random from ten steps of 81 starting at -409, so it runs from -409
        // to 320 (9 * 81 - 409). The three checks accept any of the ten and nothing between them.
        EXPECT_GE(vehicle->lastTrim, -409) << c.name;
        EXPECT_LE(vehicle->lastTrim, 9 * 81 - 409) << c.name;
        EXPECT_EQ((vehicle->lastTrim + 409) % 81, 0) << c.name;

        // Bit 13 holds the roll back until the vehicle slows and clears it.
        vehicle->SetFlagB(13, true);
        // Still fast, but with bit 13 set the controls are run without the brake.
        vehicle->Process();
        EXPECT_EQ(vehicle->lastBrake, 0) << c.name;
        vehicle->SetVelocity({1000, 0, 0});
        vehicle->Process();
        // The slow frame clears the bit and does not brake either; the roll can start again only
        // once the vehicle is fast.
        EXPECT_FALSE(vehicle->GetFlagB(13)) << c.name;
        EXPECT_EQ(vehicle->lastBrake, 0) << c.name;
    }
}

// With the player at the wheel, the vehicle's own update must not run the controls at all. They
// run only through ApplyDriverContext, which the rest of the test calls directly with three
// different records.
TEST_F(VehicleProcessTest, ASeatedDriverSteersAndTheVehicleLeavesItsControlsAlone) {
    cProcessVehicle* vehicle = Make();
    vehicle->Seats().Occupy(mPlayer, 0);
    vehicle->Seats().SetSeated(0, true);
    vehicle->Process();
    EXPECT_EQ(vehicle->controlRuns, 0u);
    // Kept for comparison, since the first record asks for a fade that must not happen.
    const uint32_t stage = vehicle->GetFadeStage();

    // The driver's drive controls are read with the body asleep, at the
    // record's update rate; the rest of the record is not the vehicle's.
    vehicle->SetAwake(true);
    sProcessContext drive(3);
    drive.driveControlsPresent = 1;
    drive.moverMode = 2;
    drive.vehicleFade = 1;
    drive.pursuit = 1;
    // Only the controls and the wanted shift are taken from this record. Its fade and pursuit
    // requests are ignored, and the body is put to sleep.
    vehicle->ApplyDriverContext(drive);
    EXPECT_EQ(vehicle->controlRuns, 1u);
    EXPECT_FALSE(vehicle->IsAwake());
    EXPECT_EQ(vehicle->WantedShift(), 2);
    EXPECT_EQ(vehicle->GetFadeStage(), stage);
    EXPECT_FALSE(vehicle->GetFlagB(27));

    // Without them the vehicle runs its own control with the record.
    vehicle->SetAwake(true);
    sProcessContext own(3);
    own.vehicleFade = 1;
    own.pursuit = 1;
    // The same fade and pursuit requests now take effect, as driveControlsPresent is not set, and
    // the body stays awake.
    vehicle->ApplyDriverContext(own);
    EXPECT_EQ(vehicle->controlRuns, 2u);
    EXPECT_TRUE(vehicle->IsAwake());
    EXPECT_EQ(vehicle->GetFadeStage(), cVehicle::kFadeOut) << "the wreck request starts the fade-out";
    EXPECT_TRUE(vehicle->GetFlagB(27));
    sProcessContext off(3);
    off.physicsOff = 1;
    // With the physics off, no controls are run, so the count stays at 2, and the body is put to
    // sleep.
    vehicle->ApplyDriverContext(off);
    EXPECT_EQ(vehicle->controlRuns, 2u);
    EXPECT_FALSE(vehicle->IsAwake());
    vehicle->Seats().ReleaseAll();
}

// A police vehicle in view sees its player, where he is: in pursuit while
// its record carried the pursuit flag. Another vehicle sees nothing.
TEST_F(VehicleProcessTest, APoliceVehicleInViewSeesItsPlayerInPursuitWhileItsTasksPursue) {
    const struct {
        const char* name;
        int32_t driverType;
        bool onScreen;
        bool pursuit;
        bool seen;
        bool seenInPursuit;
    } cases[] = {
        {"police, in view, pursuing", cVehicle::kPoliceOfficerType, true, true, true, true},
        {"police, in view, patrolling", cVehicle::kPoliceOfficerType, true, false, true, false},
        {"police, out of view", cVehicle::kPoliceOfficerType, false, true, false, false},
        {"a civilian's car in view", 1, true, true, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh player for each case, so a sighting from the case before cannot leave its marks
        // on the wanted state.
        DestroyPlayers();
        mPlayer = CreatePlayer(0);
        ASSERT_NE(mPlayer, nullptr);
        // Three units away from the vehicle, so the recorded place can be told apart as the
        // player's and not the vehicle's.
        mPlayer->SetPosition({mAt.x + 3 * kFixedOne, mAt.y, 0});
        // Moves time on, so that a count of 0 frames since the last sighting can only come from
        // the report made below.
        for (int frame = 0; frame < 8; ++frame) AdvanceFrameCounter();
        cProcessVehicle* vehicle = Make();
        vehicle->SetOnScreen(c.onScreen);
        vehicle->SetDefaultPeds(c.driverType, 0);
        vehicle->Seats().SetSeatMask(1);
        vehicle->Seats().SetVirtualSeats(1);
        vehicle->SetEnabled(true);
        sProcessContext record(3);
        record.pursuit = c.pursuit ? 1 : 0;
        // Must come before the report, which reads the pursuit state that this call stores on the
        // vehicle.
        vehicle->ApplyContextFlags(record);
        vehicle->ReportPoliceSighting();
        EXPECT_EQ(mPlayer->Wanted().FramesSinceSeen() == 0, c.seen);
        EXPECT_EQ(mPlayer->Wanted().FramesSinceSeenInPursuit() == 0, c.seenInPursuit);
        EXPECT_EQ(mPlayer->CrimePosition()[0] == mPlayer->GetPosition().x, c.seen) << "where he was seen";
    }
}

// Bit 11 set with bit 12 clear starts the fade-out, and both clear start the fade-in. The level
// moves by 2 a frame and the stage turns steady at the end.
TEST_F(VehicleProcessTest, TheModelFadesOutByTwoToOneAndInToFull) {
    cProcessVehicle* vehicle = Make();
    vehicle->SetOnScreen(false);
    vehicle->RenderModel().SetAlpha(8);
    vehicle->SetFlagB(11, true);
    vehicle->SetFlagB(12, false);
    std::vector<uint8_t> levels;
    for (int frame = 0; frame < 5; ++frame) {
        vehicle->LateProcess();
        levels.push_back(vehicle->RenderModel().GetAlpha());
    }
    // From 8 the level would reach 0 on the fourth frame, but it is held at 1 and stays there.
    EXPECT_EQ(levels, (std::vector<uint8_t>{6, 4, 2, 1, 1}));
    EXPECT_EQ(vehicle->GetFadeStage(), cVehicle::kFadeSteady);

    // From full level: 29, 27, ... 3 and then 1, where it stops.
    vehicle->RenderModel().SetAlpha(cModelInstance::kOpaque);
    vehicle->SetFlagB(11, true);
    vehicle->SetFlagB(12, false);
    int frames = 0;
    // The limit of 40 frames ends the loop should the fade never settle, so the test fails instead
    // of hanging.
    while (vehicle->GetFadeStage() == cVehicle::kFadeOut && frames < 40) {
        vehicle->LateProcess();
        ++frames;
    }
    // Full level is 31, and 15 steps of 2 bring it to 1.
    EXPECT_EQ(frames, 15);
    EXPECT_EQ(vehicle->RenderModel().GetAlpha(), 1);

    vehicle->RenderModel().SetAlpha(26);
    vehicle->SetFlagB(11, false);
    vehicle->SetFlagB(12, false);
    levels.clear();
    for (int frame = 0; frame < 3; ++frame) {
        vehicle->LateProcess();
        levels.push_back(vehicle->RenderModel().GetAlpha());
    }
    // The third step would give 32, so it is cut to the full level of 31.
    EXPECT_EQ(levels, (std::vector<uint8_t>{28, 30, 31}));
    EXPECT_EQ(vehicle->GetFadeStage(), cVehicle::kFadeSteady);
}

// The ram timer has two resting values: 0 for a vehicle that is not in the ram state, and 1 for
// one whose state has run out and is held. Only ClearRamTimer takes it from 1 back to 0.
TEST_F(VehicleProcessTest, TheRamStateIsHeldOnceItRunsOutAndAnnoyanceFades) {
    cProcessVehicle* vehicle = Make();
    EXPECT_EQ(vehicle->GetRamTimer(), 0);
    vehicle->SetOnScreen(false);
    vehicle->LateProcess();
    EXPECT_EQ(vehicle->GetRamTimer(), 0) << "a vehicle never rammed stays out of the ram state";

    vehicle->StartRamState(0);
    vehicle->SetFlagB(31, true);
    vehicle->LateProcess();
    EXPECT_EQ(vehicle->GetRamTimer(), 1) << "off screen the state ends at once";
    // Bit 31 is set by hand above to show that the end of the state clears it as well.
    EXPECT_FALSE(vehicle->GetFlagB(31));
    vehicle->ClearRamTimer();
    EXPECT_EQ(vehicle->GetRamTimer(), 0);

    // The annoyance drops by 400 a frame: 1000, 600, 200, and then 0, where it stops instead of
    // going negative.
    vehicle->AddAnnoyance(1000, mAt, nullptr);
    vehicle->LateProcess();
    EXPECT_EQ(vehicle->GetAnnoyance(), 600);
    vehicle->LateProcess();
    vehicle->LateProcess();
    EXPECT_EQ(vehicle->GetAnnoyance(), 0);
}

TEST_F(VehicleProcessTest, SelfRightingTurnsATippedBodyBack) {
    cProcessVehicle* vehicle = Make();
    vehicle->SetSelfRighting(true);
    // Rolled on its side: up along +x.
    sFixedMatrix matrix = vehicle->GetMatrix();
    // Right points along -z, forward along +y and up along +x, so the up axis has no vertical part
    // left.
    const int16_t side[9] = {0, 0, -4096, 0, 4096, 0, 4096, 0, 0};
    std::copy(std::begin(side), std::end(side), std::begin(matrix.m));
    vehicle->SetMatrix(matrix);
    // A tipped vehicle runs full physics, and its body takes the frame
    // when it wakes.
    vehicle->SetSimplePhysics(false);
    vehicle->SetAwake(true);
    // Starts without spin, so the angular velocity after the step comes from the self-righting
    // alone.
    vehicle->SetAngularVelocity({0, 0, 0});
    vehicle->Integrate(0);
    // b = up.x x f = 4045 (4044 from the 4095 the body's frame keeps), and
    // with no spin k = 4096.
    EXPECT_NEAR(vehicle->GetAngularVelocity().y, 4045, 1);
    EXPECT_EQ(vehicle->GetAngularVelocity().x, 0);

    // The counter-check: the same tipped body without self-righting gains no spin.
    vehicle->SetSelfRighting(false);
    vehicle->SetAngularVelocity({0, 0, 0});
    vehicle->Integrate(0);
    EXPECT_EQ(vehicle->GetAngularVelocity().y, 0);
}

TEST_F(VehicleProcessTest, RangeRadiusAndClearanceAddTheVehiclesOwnMargins) {
    cProcessVehicle* vehicle = Make();
    vehicle->SetRadius(Units(2.0));
    EXPECT_EQ(vehicle->GetRangeRadius(), Units(2.0) + vehicle->GetExtraRadius());
    vehicle->SetClearance(3);
    // Each step of clearance is worth 204, so 1000 with clearance 3 becomes 1612.
    EXPECT_EQ(vehicle->AddClearance(1000), 1000 + 3 * 204);
}

TEST_F(VehicleProcessTest, TheSirenLightGoesDarkWithoutASirenNearby) {
    // Lit beforehand, so the black result shows that the reset wrote to the light.
    GetGlInterface().SetLight(kGlExtraLight, kGlLightDiffuse, {1.0f, 0.5f, 0.25f});
    cVehicle::ResetSirenLight();
    const GlVec3 light = GetGlInterface().GetLight(kGlExtraLight, kGlLightDiffuse);
    EXPECT_EQ(light, (GlVec3{0.0f, 0.0f, 0.0f}));
}

// The reset leaves the light as it is when it finds a vehicle of model 4 or 18 near the player
// with its siren on, and blacks it out otherwise. Model 5 shows that a siren alone is not enough.
TEST_F(VehicleProcessTest, ASoundingSirenOfAnEmergencyModelNearThePlayerKeepsItsLight) {
    // The vehicle enters a sector list only where the sector is resident, and the assertion in the
    // loop makes sure that it did.
    SectorGrid().MakeResident(WorldToSector(mAt.x, mAt.y));
    const GlVec3 lit{1.0f, 0.5f, 0.25f};
    const struct {
        const char* name;
        int32_t model;
        bool sirenOn;
        bool kept;
    } cases[] = {
        {"model 4, siren on", 4, true, true},
        {"model 18, siren on", 18, true, true},
        {"model 4, siren off", 4, false, false},
        {"model 5, siren on", 5, true, false},
    };
    for (const auto& c : cases) {
        auto* vehicle = new cProcessVehicle;
        vehicle->SetModel(c.model);
        vehicle->SetSirenOn(c.sirenOn);
        vehicle->SetPosition(mAt);
        ASSERT_TRUE(vehicle->IsInSectorList()) << c.name;
        GetGlInterface().SetLight(kGlExtraLight, kGlLightDiffuse, lit);
        cVehicle::ResetSirenLight();
        const GlVec3 light = GetGlInterface().GetLight(kGlExtraLight, kGlLightDiffuse);
        EXPECT_EQ(light, c.kept ? lit : (GlVec3{0.0f, 0.0f, 0.0f})) << c.name;
        // Deleted within the case, so that its siren cannot keep the light on for the next one.
        delete vehicle;
    }
}

// The pool's free count shows who holds a node group: one below the full count while the vehicle
// is registered, and full again once it has moved or been destroyed.
TEST_F(VehicleProcessTest, AVehicleJoinsTheRoadNetworkOnceAndLeavesItWhenMoved) {
    CreateDynamicNodesPool();
    ResetNodeSlots(DynamicNodeSlots());
    {
        cProcessVehicle vehicle;
        vehicle.SetPosition(mAt);
        vehicle.SetAlive();
        ASSERT_TRUE(vehicle.RegisterNavNode());
        // Registering must leave the moved flag clear; otherwise the next update would take the
        // earlier placement for a move and give the group back at once.
        EXPECT_FALSE(vehicle.GetFlagB(cVehicle::kFlagBNodeMoved));
        EXPECT_EQ(DynamicNodesPool().FreeCount(), kDynamicNodesPoolCount - 1);
        EXPECT_FALSE(vehicle.RegisterNavNode()) << "it has its group already";

        vehicle.Process();
        EXPECT_EQ(DynamicNodesPool().FreeCount(), kDynamicNodesPoolCount - 1) << "not moved: the group stays";
        vehicle.SetPosition({mAt.x + Units(1.0), mAt.y, 0});
        // The update notices the move, returns the group and clears the flag, so the vehicle is
        // free to register again.
        vehicle.Process();
        EXPECT_EQ(DynamicNodesPool().FreeCount(), kDynamicNodesPoolCount);
        EXPECT_FALSE(vehicle.GetFlagB(cVehicle::kFlagBNodeMoved));

        // Registered a second time so that the vehicle still holds a group when the scope ends and
        // its destructor has something to return.
        ASSERT_TRUE(vehicle.RegisterNavNode());
    }
    EXPECT_EQ(DynamicNodesPool().FreeCount(), kDynamicNodesPoolCount) << "the vehicle's destruction gives it back";
    ReleaseNodeSlotRefs(DynamicNodeSlots());
    ResetNodeSlots(DynamicNodeSlots());
}

}  // namespace
