// Vehicles where they meet the player, the tasks, the scripts and the
// sounds, in the game run on the sample data: the first-entry bonus of a
// police car, a respray that a mission clock hears and the frame shows, a
// wreck drawn burnt, the crash two cars make, a rammed police car taken
// down in the harbour, a car driven into the harbour that sinks and one
// driven over a bridge that does not, a ped that keeps to its task area,
// and the task heap running dry under traffic with drivers.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "engine/ai/AITaskPool.h"
#include "engine/ai/DirectVehicleControl.h"
#include "engine/ai/NewGetInVehicle.h"
#include "engine/ai/TaskManager.h"
#include "engine/audio/SoundManager.h"
#include "engine/core/AreaPrimitive.h"
#include "engine/core/Entity.h"
#include "engine/core/ProcessLists.h"
#include "engine/peds/Player.h"
#include "engine/peds/PopulationLists.h"
#include "engine/peds/PopulationSpawner.h"
#include "engine/peds/TrafficVehicles.h"
#include "engine/peds/WeaponInventory.h"
#include "engine/renderer/ResidentResources.h"
#include "engine/vehicles/Car.h"
#include "engine/vehicles/Heli.h"
#include "engine/vehicles/Vehicle.h"
#include "engine/vehicles/VehicleInfo.h"
#include "gui/pda/Pda.h"
#include "script/library/ScriptClock.h"
#include "script/runtime/ScriptProbe.h"
#include "script/runtime/TimeOfDay.h"
#include "tests/game/SampleGameSession.h"

namespace {

constexpr int32_t kWidth = 256;
constexpr int32_t kHeight = 192;
constexpr int32_t kPrimarySlot = 0;
constexpr int32_t kTaskOptions = 1051;
// The unmarked police car, which the game's reset loads; its first driver
// gets weapon 10 with 5 rounds.
constexpr int32_t kPoliceCar = 18;
constexpr int32_t kSaloon = 0;
constexpr int32_t kBonusWeapon = 10;
constexpr int32_t kBonusRounds = 5;
// Facing east on start avenue's carriageway, beside the player's start on
// its kerb at (367, 32).
constexpr int32_t kEast = 0x4000;
constexpr sFixedVector kBesideStart{371 * kFixedOne, 28 * kFixedOne, 0};

sFixedVector Units(double x, double y, double z = 0) {
    return {static_cast<int32_t>(x * kFixedOne), static_cast<int32_t>(y * kFixedOne),
            static_cast<int32_t>(z * kFixedOne)};
}

int32_t AmmoOf(const cPed& ped, int32_t type) {
    const cWeaponInventory& weapons = ped.GetWeaponInventory();
    for (int32_t slot = 0; slot <= 10; ++slot) {
        if (weapons.GetWeaponTypeInSlot(slot) == type) return weapons.GetAmmoInSlot(slot);
    }
    return 0;
}

class VehicleSeamsTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(mSession.Prepare(kWidth, kHeight, error)) << error;
        ASSERT_TRUE(mSession.Start(error)) << error;
        mSession.RunFrames(30);
        mPlayer = PlayerTable().Get(0);
        ASSERT_NE(mPlayer, nullptr);
    }
    void TearDown() override { Pda().SetAlpha(1.0f); }

    void RunFrames(int32_t frames) { mSession.RunFrames(frames); }
    // Runs frames until done holds, at most limit; whether it came.
    bool RunUntil(const std::function<bool()>& done, int32_t limit) {
        for (int32_t frame = 0; frame < limit; ++frame) {
            if (done()) return true;
            RunFrames(1);
        }
        return done();
    }

    // A vehicle of the model made as the population makes one, standing
    // at the place with the heading; the model is brought in first.
    cVehicle* MakeVehicle(int32_t model, const sFixedVector& at, int32_t heading) {
        cVehicleInfoManager& models = VehicleInfoManager();
        models.RequestModel(model, true);
        if (!RunUntil([&] { return models.IsModelResident(model); }, 120)) return nullptr;
        cVehicle* vehicle = CreateVehicleOfModel(0, model);
        if (vehicle == nullptr) return nullptr;
        vehicle->SetWorldOwned(true);
        vehicle->SetHeading(heading);
        vehicle->SetPosition(at);
        return vehicle;
    }

    // The player given the task its on-foot task gives for the enter
    // action, run until it sits in the vehicle.
    bool PlayerGetsIn(cVehicle& vehicle) {
        if (!mPlayer->GiveTask(new cGetInVehiclePlayer(mPlayer, 0), kPrimarySlot, true)) return false;
        return RunUntil([&] { return mPlayer->GetVehicle() == &vehicle; }, 300);
    }

    // A driver of the vehicle's own (a virtual one, whose tasks the vehicle
    // runs) given a straight run at full throttle for the frames.
    static bool DriveForward(cVehicle& vehicle, uint32_t frames) {
        vehicle.Seats().SetVirtualSeats(1);
        auto* task = new cDirectVehicleControl(cDirectVehicleControl::kModeForward, frames, kTaskOptionsCommon,
                                               static_cast<uint16_t>(-vehicle.GetHeading()), vehicle.GetPosition());
        return cPed::GiveTask(vehicle, task, kPrimarySlot, true);
    }

    cSampleGameSession mSession;
    cPlayer* mPlayer = nullptr;
};

// --- the light parts ---

// The cars' lamps and the helicopters' rotor come from the second resident
// model list: a car shows its two lamps, one lamp once a headlight breaks,
// and a helicopter carries its rotor.
TEST_F(VehicleSeamsTest, CarsWearTheResidentLampModelsAndHelicoptersTheRotor) {
    const std::array<uint16_t, 3>& models = ResidentResources().moreModels;
    for (const uint16_t id : models) ASSERT_NE(id, 0) << "the sample list names three models";
    cVehicle* car = MakeVehicle(kSaloon, kBesideStart, kEast);
    ASSERT_NE(car, nullptr);
    EXPECT_EQ(car->LightPart().GetModelId(), models[0]);
    auto* saloon = dynamic_cast<cCar*>(car);
    ASSERT_NE(saloon, nullptr);
    saloon->BreakHeadlights(cCar::kSideFirst);
    EXPECT_EQ(car->LightPart().GetModelId(), models[1]);
    constexpr int32_t kPoliceHelicopter = 3;
    cVehicle* heli = MakeVehicle(kPoliceHelicopter, Units(371, 60, 20), kEast);
    ASSERT_NE(heli, nullptr);
    ASSERT_EQ(heli->GetTypeId(), cHeli::kTypeId);
    EXPECT_EQ(heli->LightPart().GetModelId(), models[2]);
}

// --- the first-entry bonus ---

TEST_F(VehicleSeamsTest, ThePlayerGettingIntoAPoliceCarGetsItsWeaponOnce) {
    cVehicle* car = MakeVehicle(kPoliceCar, kBesideStart, kEast);
    ASSERT_NE(car, nullptr);
    ASSERT_EQ(AmmoOf(*mPlayer, kBonusWeapon), 0);
    const sFixedVector start = mPlayer->GetPosition();
    ASSERT_TRUE(PlayerGetsIn(*car));
    EXPECT_EQ(AmmoOf(*mPlayer, kBonusWeapon), kBonusRounds);

    // Out and in again: the car has given its bonus.
    ASSERT_TRUE(car->LeaveVehicle(*mPlayer, false, false));
    ASSERT_EQ(mPlayer->GetVehicle(), nullptr);
    // Back on the pavement where the first entry started.
    mPlayer->SetPosition(start);
    RunFrames(30);
    ASSERT_TRUE(PlayerGetsIn(*car));
    EXPECT_EQ(AmmoOf(*mPlayer, kBonusWeapon), kBonusRounds);
}

// --- the respray ---

TEST_F(VehicleSeamsTest, AResprayOfThePlayersCarPausesARunningMissionClockForSixSeconds) {
    cVehicle* car = MakeVehicle(kSaloon, kBesideStart, kEast);
    ASSERT_NE(car, nullptr);
    ASSERT_TRUE(car->PutPedInSeat(*mPlayer, 0, 0));
    cScriptClock clock;
    const auto state = [&clock] {
        const sScriptProcessRecord* record = ScriptProbe().Record(clock);
        return std::string(record != nullptr && record->state != nullptr ? record->state : "");
    };
    clock.Setup(4 * 4096);
    clock.Start(sCallbackHandle());
    int32_t started = clock.start + 1;
    SetTimeOfDay(started);
    ASSERT_TRUE(RunUntil([&] { return state() == "cScriptClock::State_Monitor"; }, 90));
    RunFrames(1);

    car->Respray();
    RunFrames(1);
    EXPECT_EQ(state(), "cScriptClock::HandleRespray");
    RunFrames(cScriptClock::kResprayPauseFrames - 2);
    EXPECT_EQ(state(), "cScriptClock::HandleRespray") << "the checks wait out the pause";
    RunFrames(3);
    EXPECT_EQ(state(), "cScriptClock::State_Monitor");
    clock.Stop();
}

// The pixels of a frame, and those that changed between two frames (the
// vehicle's, when only the vehicle came or went).
struct sFrame {
    std::vector<uint8_t> rgba;
};

struct sMeanColour {
    double red = 0;
    double green = 0;
    double blue = 0;
    int32_t pixels = 0;
};

class VehicleFrameTest : public VehicleSeamsTest {
protected:
    VehicleFrameTest() { mSession.SetDrawing(eDrawing::kDrawn); }

    // The world alone: the PDA's layer is drawn over it.
    sFrame Frame() {
        Pda().SetAlpha(0.0f);
        RunFrames(1);
        return {mSession.ReadPixels()};
    }
    static std::vector<size_t> Changed(const sFrame& a, const sFrame& b) {
        std::vector<size_t> changed;
        for (size_t i = 0; i + 3 < a.rgba.size() && i + 3 < b.rgba.size(); i += 4) {
            const int32_t difference = std::abs(a.rgba[i] - b.rgba[i]) + std::abs(a.rgba[i + 1] - b.rgba[i + 1]) +
                                       std::abs(a.rgba[i + 2] - b.rgba[i + 2]);
            if (difference > 30) changed.push_back(i);
        }
        return changed;
    }
    static std::vector<size_t> Within(const std::vector<size_t>& pixels, const std::vector<size_t>& area) {
        std::vector<size_t> within;
        std::set_intersection(pixels.begin(), pixels.end(), area.begin(), area.end(), std::back_inserter(within));
        return within;
    }
    static sMeanColour Mean(const sFrame& frame, const std::vector<size_t>& pixels) {
        sMeanColour mean;
        for (const size_t i : pixels) {
            mean.red += frame.rgba[i];
            mean.green += frame.rgba[i + 1];
            mean.blue += frame.rgba[i + 2];
        }
        mean.pixels = static_cast<int32_t>(pixels.size());
        if (mean.pixels != 0) {
            mean.red /= mean.pixels;
            mean.green /= mean.pixels;
            mean.blue /= mean.pixels;
        }
        return mean;
    }
};

// Colour 3 of the sample's table is a blue, 4 a green and 25 the burnt
// black of a wreck.
TEST_F(VehicleFrameTest, AResprayedCarShowsItsNextColourAndAWreckIsDrawnBurnt) {
    const sFrame empty = Frame();
    cVehicle* car = MakeVehicle(kSaloon, kBesideStart, kEast);
    ASSERT_NE(car, nullptr);
    car->SetColour(3);
    ASSERT_EQ(car->GetColour(), 3);
    RunFrames(2);
    const sFrame blue = Frame();
    const std::vector<size_t> body = Changed(empty, blue);
    ASSERT_GE(body.size(), 100u) << "the car covers a patch of the view";
    const sMeanColour before = Mean(blue, body);
    EXPECT_GT(before.blue, before.green) << "blue paint";

    car->Respray();
    EXPECT_EQ(car->GetColour(), 4);
    const sFrame green = Frame();
    EXPECT_GT(Mean(green, body).green, Mean(green, body).blue) << "green paint";
    // The paint is where the respray changed the picture: a pedestrian or a
    // passing car that moved between the frames is not part of the body.
    const std::vector<size_t> painted = Within(Changed(blue, green), body);
    ASSERT_GE(painted.size(), 50u) << "the respray shows on the body";
    const sMeanColour after = Mean(green, painted);

    // Wrecked out of view, so that its fires and smoke are not lit over
    // it, then brought back: the body is drawn in the burnt black.
    car->SetPosition(Units(371, -23));
    RunFrames(2);
    ASSERT_FALSE(car->IsOnScreen());
    car->SetHealth(0);
    ASSERT_FALSE(car->IsAlive());
    EXPECT_EQ(car->GetColour(), cVehicle::kBurntColour);
    car->SetPosition(kBesideStart);
    RunFrames(2);
    const sFrame burnt = Frame();
    const sMeanColour wreck = Mean(burnt, painted);
    EXPECT_LT(wreck.red + wreck.green + wreck.blue, (after.red + after.green + after.blue) / 2)
        << "burnt black, darker than the paint";
}

// --- the crash ---

// Every impact sound playing on the vehicle's sound records: definitions
// 135 to 141.
std::vector<std::pair<int32_t, int32_t>> ImpactSounds(const cVehicle& vehicle) {
    std::vector<std::pair<int32_t, int32_t>> sounds;
    for (int32_t slot = 0; slot < cSoundManager::kSlotCount; ++slot) {
        const sSoundSlot* playing = SoundManager().Slot(vehicle.SoundSlot(), slot);
        if (playing != nullptr && playing->definition >= 135 && playing->definition <= 141) {
            sounds.emplace_back(playing->definition, playing->volume);
        }
    }
    return sounds;
}

TEST_F(VehicleSeamsTest, TwoCarsDrivenIntoEachOtherPlayOneCrashSoundAtItsVolume) {
    cVehicle* standing = MakeVehicle(kSaloon, kBesideStart, kEast);
    cVehicle* coming = MakeVehicle(kSaloon, Units(355, 28), kEast);
    ASSERT_NE(standing, nullptr);
    ASSERT_NE(coming, nullptr);
    // 30.0 a second into the back of the other: the two velocities sum to
    // a squared length of 0x384000000, a crash of volume 50 + 900 x 50 /
    // 4096 = 60, played from the middle table (137, 138) less up to 29.
    coming->SetSolid(cVehicle::kSolidFullPhysics);
    coming->SetAwake(true);
    coming->SetVelocity(Units(30, 0));
    // The crash of the first contact: what both cars play from the frame
    // it is first heard on for 200 ms (6 frames), in which one sound plays
    // for the pair. A later bump of the two is a crash of its own.
    std::vector<std::pair<int32_t, int32_t>> heard;
    int32_t window = -1;
    for (int32_t frame = 0; frame < 40 && window != 0; ++frame) {
        RunFrames(1);
        for (const cVehicle* car : {standing, coming}) {
            for (const auto& sound : ImpactSounds(*car)) {
                if (std::find(heard.begin(), heard.end(), sound) == heard.end()) heard.push_back(sound);
            }
        }
        if (window < 0 && !heard.empty()) window = 6;
        if (window > 0) --window;
    }
    ASSERT_EQ(heard.size(), 1u) << "one crash for the pair";
    EXPECT_TRUE(heard[0].first == 137 || heard[0].first == 138) << heard[0].first;
    EXPECT_GE(heard[0].second, 60 - 29);
    EXPECT_LE(heard[0].second, 60);
}

// A ram at 20.0 a second between two of the sample's saloons hurts both:
// the crash's damage grows with the fourth power of the mass, so it tells
// whether the sample's masses are of the scale the collision rule takes.
TEST_F(VehicleSeamsTest, TwoSaloonsRammedAtTwentyASecondBothLoseHealth) {
    // Three units apart: a car set going with its wheels still skids, and
    // it reaches the other before it slows much.
    cVehicle* standing = MakeVehicle(kSaloon, kBesideStart, kEast);
    cVehicle* coming = MakeVehicle(kSaloon, Units(363.5, 28), kEast);
    ASSERT_NE(standing, nullptr);
    ASSERT_NE(coming, nullptr);
    const int32_t standingHealth = standing->GetHealth();
    const int32_t comingHealth = coming->GetHealth();
    coming->SetSolid(cVehicle::kSolidFullPhysics);
    coming->SetAwake(true);
    coming->SetVelocity(Units(20, 0));
    ASSERT_TRUE(RunUntil([&] { return standing->GetHealth() < standingHealth; }, 60)) << "the rammed car";
    RunFrames(2);
    EXPECT_LT(coming->GetHealth(), comingHealth) << "the rammer";
}

// --- the takedown in the harbour ---

// The rammed car is pushed in below the surface, as one that went in hard:
// its next control step finds it in deep water.
TEST_F(VehicleSeamsTest, ARammedPoliceCarPushedIntoTheHarbourIsTakenDown) {
    // Harbour road's pavement ends 7.5 east of its centre line at plan x
    // 590 (world -430); the water lies beyond, its surface at -2.5.
    mPlayer->SetPosition(Units(-428, -466, 0.25));
    RunFrames(20);
    cVehicle* police = MakeVehicle(kPoliceCar, Units(-427, -470), kEast);
    ASSERT_NE(police, nullptr);
    police->SetDefaultPeds(cVehicle::kPoliceOfficerType, 0);
    police->Seats().SetVirtualSeats(1);
    mPlayer->Wanted().SetLevel(1, false, false);
    cVehicle* rammer = MakeVehicle(kSaloon, Units(-433, -475), kEast);
    ASSERT_NE(rammer, nullptr);
    ASSERT_TRUE(rammer->PutPedInSeat(*mPlayer, 0, 0));
    police->OnRammedBy(*rammer);
    ASSERT_NE(police->GetRamTimer(), 0);
    RunFrames(2);
    ASSERT_TRUE(police->IsOnScreen());
    ASSERT_FALSE(police->IsInWater());

    police->SetSolid(cVehicle::kSolidFullPhysics);
    police->SetAwake(true);
    police->SetPosition(Units(-419, -470, -4));
    police->SetVelocity(Units(4, 0));
    ASSERT_TRUE(RunUntil([&] { return police->IsInWater(); }, 5)) << "in the water";
    EXPECT_TRUE(police->IsTakenDown());
    EXPECT_TRUE(police->RenderModel().IsInWater());
}

// A car driven off the quay by its own throttle: open water holds no wheel
// up, so it goes under, its water state turns on, and after 601 updates
// in the water it takes the sinking damage.
TEST_F(VehicleSeamsTest, ACarDrivenOffTheQuaySinksAndTakesTheSinkingDamage) {
    mPlayer->SetPosition(Units(-436, -466, 0.25));
    RunFrames(20);
    auto* car = dynamic_cast<cWheeledVehicle*>(MakeVehicle(kSaloon, Units(-432, -470), kEast));
    ASSERT_NE(car, nullptr);
    RunFrames(5);
    ASSERT_FALSE(car->IsInWater());
    ASSERT_TRUE(DriveForward(*car, 200));
    ASSERT_TRUE(RunUntil([&] { return car->IsInWater(); }, 200)) << "in the water, at z " << car->GetPosition().z;
    EXPECT_GT(car->GetPosition().x, Units(-422.5, 0).x) << "beyond the quay's edge";
    // Well under the surface at -2.5, not resting on it.
    EXPECT_TRUE(RunUntil([&] { return car->GetPosition().z < Units(0, 0, -4).z; }, 120)) << car->GetPosition().z;
    const int32_t health = car->GetHealth();
    ASSERT_GT(health, 0);
    ASSERT_TRUE(RunUntil([&] { return car->GetWaterCount() == cWheeledVehicle::kSinkingUpdates - 1; }, 700))
        << car->GetWaterCount();
    EXPECT_EQ(car->GetHealth(), health) << "no damage before the 601st update";
    ASSERT_TRUE(RunUntil([&] { return car->GetHealth() < health; }, 3)) << "the sinking damage";
    EXPECT_TRUE(car->IsInWater());
}

// A bridge is ground, whatever water lies under it: chase way's bridge over
// the river north of the basin carries a car driven across it.
TEST_F(VehicleSeamsTest, ACarDrivenOverABridgeStaysOnItsDeck) {
    // The player rides along beside the driver, so that the car stays in
    // his range all the way.
    mPlayer->SetPosition(Units(-380, 262, 0.25));
    RunFrames(20);
    cVehicle* car = MakeVehicle(kSaloon, Units(-380, 268), kEast);
    ASSERT_NE(car, nullptr);
    ASSERT_TRUE(DriveForward(*car, 300));
    ASSERT_TRUE(car->PutPedInSeat(*mPlayer, 1, 0));
    int32_t lowest = car->GetPosition().z;
    const bool across = RunUntil(
        [&] {
            lowest = std::min(lowest, car->GetPosition().z);
            EXPECT_FALSE(car->IsInWater()) << car->GetPosition().x;
            return car->GetPosition().x > Units(-235, 0).x;
        },
        300);
    EXPECT_TRUE(across) << "reached x " << car->GetPosition().x / double(kFixedOne);
    EXPECT_GT(lowest, Units(0, 0, -0.5).z) << "on the deck";
}

// --- getting in from inside a task area ---

TEST_F(VehicleSeamsTest, APedKeptToATaskAreaDoesNotGetIntoACarOutsideIt) {
    cVehicle* car = MakeVehicle(kSaloon, kBesideStart, kEast);
    ASSERT_NE(car, nullptr);
    cPed* ped = CreateZonePed(0, 1);
    ASSERT_NE(ped, nullptr);
    const sFixedVector home = Units(359, 32.25);
    ped->SetPosition(home);
    sAreaPrimitive* area = sAreaPrimitive::MakeBox(home, 3 * kFixedOne, 3 * kFixedOne);
    ASSERT_NE(area, nullptr);
    ped->SetTaskLocation(area);
    auto* task = new cNewGetInVehicle(car, ped, 0, 0, 1, 0, 0, kTaskOptions);
    ASSERT_TRUE(ped->GiveTask(task, kPrimarySlot, true));
    const auto entering = [ped] {
        const cTaskManager* tasks = ped->GetActiveTaskList();
        return tasks != nullptr && tasks->HasTaskOfType(8, true);
    };
    ASSERT_TRUE(RunUntil([&] { return entering(); }, 5));
    EXPECT_TRUE(RunUntil([&] { return !entering(); }, 300)) << "the task gives up";
    EXPECT_EQ(ped->GetVehicle(), nullptr);
    EXPECT_FALSE(ped->IsAttached()) << "not held at the door";
    // Held at the area's edge at the most.
    EXPECT_LE(ped->GetPosition().x, home.x + 3 * kFixedOne + kFixedOne / 2);
    ped->SetTaskLocation(nullptr);
}

// --- the task heap running dry ---

TEST_F(VehicleSeamsTest, AFullTaskHeapUnderTrafficWithDriversRemovesOneVehicleAndAllocates) {
    RunFrames(400);
    // Every car of the traffic gets its driver.
    std::vector<cVehicle*> traffic;
    RandomVehicleList().ForEach([&](cEntity& entity) {
        if (auto* vehicle = dynamic_cast<cVehicle*>(&entity)) traffic.push_back(vehicle);
        return true;
    });
    int32_t drivers = 0;
    for (cVehicle* vehicle : traffic) {
        if (vehicle->Seats().GetAssigned(0) != nullptr) continue;
        if (vehicle->CreateOccupant(0, vehicle->GetDriverPedType(), vehicle->GetDriverPedVariant()) != nullptr) {
            ++drivers;
        }
    }
    ASSERT_GE(drivers, 2) << "traffic with drivers";
    RunFrames(2);

    // The heap filled with blocks that never move, after compaction.
    cAITaskPool& heap = AITaskPool();
    std::vector<void*> filler;
    for (int32_t round = 0; round < 4; ++round) {
        heap.CompactAndRelocate(0);
        while (heap.LargestFreeBlock() >= cMemoryManager::kMinUsable) {
            void* block = heap.Allocate(std::min<uint32_t>(heap.LargestFreeBlock(), 224));
            ASSERT_NE(block, nullptr);
            filler.push_back(block);
        }
    }
    const uint32_t removals = heap.Removals();
    const auto dying = [&traffic] {
        return static_cast<int32_t>(std::count_if(traffic.begin(), traffic.end(), [](const cVehicle* v) { return v->IsDying(); }));
    };
    const auto pedsDying = [] {
        int32_t count = 0;
        RandomPedList().ForEach([&count](cEntity& entity) {
            count += entity.IsDying();
            return true;
        });
        return count;
    };
    const int32_t dyingBefore = dying();
    ASSERT_EQ(pedsDying(), 0);

    void* task = heap.Allocate(64);
    EXPECT_NE(task, nullptr) << "the removal freed room";
    EXPECT_EQ(heap.Removals(), removals + 1) << "one removal";
    EXPECT_EQ(dying(), dyingBefore + 1) << "one vehicle";
    EXPECT_LE(pedsDying(), 1) << "no ped but its driver";
    if (task != nullptr) heap.Free(task);
    for (void* block : filler) heap.Free(block);
}

}  // namespace
