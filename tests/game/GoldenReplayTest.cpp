// The golden replay (GoldenReplay.h): the sample city played from the
// script tests/game/replay/city-run.script gives, checkpoint by checkpoint,
// the world of the golden file: twice in a row in one process, and with the
// streaming threads slowed at random; the game's own state shows that the
// run does what the script means; a field planted in one object, or a
// random draw more, makes the comparison fail naming the frame, the object
// and the field.
//
// With MVK_WRITE_GOLDEN_REPLAY=1 in the environment the case
// WritesTheGoldenFiles writes the golden file and the dump from a run
// instead (tools/regenerate_golden_replay.py).

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/ai/AITask.h"
#include "engine/ai/ArrestOnFoot.h"
#include "engine/ai/ArrestInCar.h"
#include "engine/ai/TaskManager.h"
#include "engine/core/Entity.h"
#include "engine/core/GameStats.h"
#include "engine/core/ProcessLists.h"
#include "engine/foundation/FixedMath.h"
#include "engine/foundation/RandomStreams.h"
#include "engine/peds/Ped.h"
#include "engine/peds/Player.h"
#include "engine/vehicles/Vehicle.h"
#include "platform/base/StreamingJitter.h"
#include "tests/game/GoldenReplay.h"
#include "tests/game/ScriptedRun.h"
#include "tests/game/WorldState.h"

namespace fs = std::filesystem;

namespace {

const fs::path kFolder = MVK_GOLDEN_REPLAY_DIR;
const fs::path kGolden = kFolder / "city-run.golden";
const fs::path kDump = kFolder / "city-run.dump.gz";
constexpr const char* kScriptName = "city-run.script";
constexpr int32_t kFrames = 1800;
constexpr int32_t kEvery = 100;

// --- what the run does, by the game's own state --------------------------------

// The first script frame each beat of the run was seen in; -1 for never.
struct sBeats {
    int32_t walked = -1;         // the player on foot five units from the start
    int32_t tookParkedCar = -1;  // seated in a car that stood parked at the start
    int32_t inTraffic = -1;      // driving at speed with moving traffic near
    int32_t rammed = -1;         // another car hurt against the player's
    int32_t rammedPolice = -1;   // ... a police car
    int32_t wanted = -1;         // a wanted level
    int32_t pursued = -1;        // a police car's pursuit of the player starts
    int32_t lastPursued = -1;    // ... and is last seen
    int32_t seenInPursuit = -1;  // a pursuer sees him
    int32_t lost = -1;           // the level falls to 0 after the pursuit, unarrested
    int32_t rammedPatrolIdle = -1;  // the rammed patrol, driven, long without a task
    int32_t rammedPatrolPursued = -1;  // ... pursues the player
    int32_t officerAtHisCar = -1;  // an officer on foot arrests him while he sits in a car
    int32_t arrested = -1;       // busted
};

constexpr int32_t kUnit = kFixedOne;
constexpr uint32_t kPedList = 0;

// Whether the vehicle's tasks (its own, or its driver's) pursue the ped.
bool IsPursuing(const cVehicle& vehicle, const cEntity& ped) {
    const cTaskManager* tasks = vehicle.GetActiveTaskList();
    if (tasks == nullptr) return false;
    for (int32_t slot = 0; slot < cTaskManager::kSlotCount; ++slot) {
        for (const iAITask* task = tasks->RunningRoot(slot); task != nullptr; task = task->SubTask()) {
            if (task->GetTypeTag() != &cArrestInCar::kTypeTag) continue;
            if (static_cast<const cArrestInCar*>(task)->Target().entity.Get<cEntity>() == &ped) return true;
        }
    }
    return false;
}

// Whether the ped runs an arrest on foot of the target.
bool IsArresting(const cPed& officer, const cEntity& target) {
    const cTaskManager& tasks = *officer.GetActiveTaskList();
    for (int32_t slot = 0; slot < cTaskManager::kSlotCount; ++slot) {
        for (const iAITask* task = tasks.RunningRoot(slot); task != nullptr; task = task->SubTask()) {
            if (task->GetTypeTag() == &cArrestOnFoot::kTypeTag && task->IsTargeting(target)) return true;
        }
    }
    return false;
}

bool HasAnyTask(const cVehicle& vehicle) {
    const cTaskManager* tasks = vehicle.GetActiveTaskList();
    if (tasks == nullptr) return false;
    for (int32_t slot = 0; slot < cTaskManager::kSlotCount; ++slot) {
        if (tasks->RunningRoot(slot) != nullptr || tasks->PendingRoot(slot) != nullptr) return true;
    }
    return false;
}

int64_t Distance(const sFixedVector& a, const sFixedVector& b) {
    return static_cast<int64_t>(IntegerSqrt(static_cast<uint64_t>(DistanceSquared(a, b))));
}

// Watches the run frame by frame. Vehicles are told apart by address only
// to follow each from one frame to the next.
class cBeatWatch {
public:
    cBeatWatch() {
        const cPlayer& player = *PlayerTable().Get(0);
        mStart = player.GetPosition();
        mBusted = GameStats().TimesBusted();
        ForEachVehicle([this](const cVehicle& vehicle) {
            if (vehicle.GetDriver() == nullptr && vehicle.GetSpeed() == 0) mParked.push_back(&vehicle);
        });
    }

    void See(int32_t frame) {
        const cPlayer& player = *PlayerTable().Get(0);
        const auto* car = dynamic_cast<const cVehicle*>(player.GetVehicle());
        const auto note = [frame](int32_t& beat, bool now) {
            if (now && beat < 0) beat = frame;
        };
        note(mBeats.walked, car == nullptr && Distance(player.GetPosition(), mStart) > 5 * kUnit);
        note(mBeats.tookParkedCar, car != nullptr && std::find(mParked.begin(), mParked.end(), car) != mParked.end());
        note(mBeats.wanted, player.GetWantedLevel() >= 1);
        note(mBeats.arrested, GameStats().TimesBusted() > mBusted);
        note(mBeats.seenInPursuit, mBeats.pursued > 0 && player.Wanted().FramesSinceSeenInPursuit() == 0);
        note(mBeats.lost, mBeats.pursued > 0 && mBeats.arrested < 0 && player.GetWantedLevel() == 0);
        if (car != nullptr) {
            cProcessListIterator peds;
            for (cEntity* entity = peds.Begin(1u << kPedList); entity != nullptr; entity = peds.Next()) {
                const auto* officer = dynamic_cast<const cPed*>(entity);
                if (officer != nullptr && officer != &player && IsArresting(*officer, player)) {
                    note(mBeats.officerAtHisCar, true);
                }
            }
        }
        std::map<const cVehicle*, int32_t> health;
        ForEachVehicle([&](const cVehicle& vehicle) {
            health[&vehicle] = vehicle.GetHealth();
            if (vehicle.IsPoliceModel() && IsPursuing(vehicle, player)) {
                note(mBeats.pursued, true);
                mBeats.lastPursued = frame;
            }
            if (&vehicle == mRammedPatrol && vehicle.IsAlive() && vehicle.GetDriver() != nullptr) {
                // A driver left without a task takes his standing one in
                // his next update; a distant ped updates every fourth frame.
                mRammedPatrolIdleFrames = HasAnyTask(vehicle) ? 0 : mRammedPatrolIdleFrames + 1;
                note(mBeats.rammedPatrolIdle, mRammedPatrolIdleFrames > 4);
                note(mBeats.rammedPatrolPursued, IsPursuing(vehicle, player));
            }
            if (car == nullptr || &vehicle == car) return;
            const int64_t apart = Distance(vehicle.GetPosition(), car->GetPosition());
            note(mBeats.inTraffic, car->GetSpeed() > 4 * kUnit && vehicle.GetSpeed() > 2 * kUnit && apart < 20 * kUnit);
            const auto before = mHealth.find(&vehicle);
            const bool hurt = before != mHealth.end() && vehicle.GetHealth() < before->second && apart < 12 * kUnit;
            note(mBeats.rammed, hurt);
            note(mBeats.rammedPolice, hurt && vehicle.IsPoliceModel());
            if (hurt && vehicle.IsPoliceModel() && mRammedPatrol == nullptr) mRammedPatrol = &vehicle;
        });
        mHealth = std::move(health);
    }

    const sBeats& Beats() const { return mBeats; }

private:
    template <class tSee>
    static void ForEachVehicle(tSee see) {
        cProcessListIterator walk;
        for (cEntity* entity = walk.Begin(1u << cVehicle::kProcessList); entity != nullptr; entity = walk.Next()) {
            if (const auto* vehicle = dynamic_cast<const cVehicle*>(entity)) see(*vehicle);
        }
    }

    sFixedVector mStart{};
    uint32_t mBusted = 0;
    std::vector<const cVehicle*> mParked;
    std::map<const cVehicle*, int32_t> mHealth;
    const cVehicle* mRammedPatrol = nullptr;
    int32_t mRammedPatrolIdleFrames = 0;
    sBeats mBeats;
};

// --- the fixture ------------------------------------------------------------------

class GoldenReplayTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        std::string error;
        ASSERT_TRUE(sScript.Load((kFolder / kScriptName).string(), error)) << error;
        if (std::getenv("MVK_WRITE_GOLDEN_REPLAY") != nullptr) return;
        ASSERT_TRUE(ReadGoldenReplay(kGolden, sGolden, error)) << error;
        ASSERT_EQ(sGolden.script, kScriptName);
        ASSERT_EQ(sGolden.width, cScriptedRun::kWidth);
        ASSERT_EQ(sGolden.height, cScriptedRun::kHeight);
        ASSERT_EQ(sGolden.frames, kFrames);
        ASSERT_EQ(sGolden.every, kEvery);
    }

    void SetUp() override {
        if (std::getenv("MVK_WRITE_GOLDEN_REPLAY") != nullptr &&
            ::testing::UnitTest::GetInstance()->current_test_info()->name() != std::string("WritesTheGoldenFiles")) {
            GTEST_SKIP() << "writing the golden files";
        }
    }

    // The run's first frames, checkpoint by checkpoint, against the golden
    // file; the comparison's verdict.
    static std::string PlayAndCompare(cScriptedRun& run, int32_t frames, const tReplayObserver& observe = {}) {
        const std::vector<sReplayCheckpoint> checkpoints = PlayReplay(run, frames, kEvery, observe);
        if (checkpoints.size() != static_cast<size_t>(frames / kEvery)) return "the run made too few checkpoints";
        return CompareWithGoldenReplay(checkpoints, sGolden, kDump);
    }

    static cInputScript sScript;
    static sGoldenReplay sGolden;
};

cInputScript GoldenReplayTest::sScript;
sGoldenReplay GoldenReplayTest::sGolden;

TEST_F(GoldenReplayTest, TheScriptedRunIsTheGoldenOneTwiceInARow) {
    std::string error;
    {
        cScriptedRun run(sScript);
        ASSERT_TRUE(run.Start(error)) << error;
        cBeatWatch watch;
        EXPECT_EQ(PlayAndCompare(run, kFrames, [&watch](int32_t frame) { watch.See(frame); }), "");

        // What the script means to happen does, in its order: he walks to the
        // yard and takes the car parked there, drives out into start avenue's
        // traffic and into the back of a car, then into the police patrol
        // standing just beyond it, is wanted, and drives away east with a
        // police car after him for a few hundred frames, seen by it. Where he
        // stops the pursuers catch up: the pursuit ends, officers get out to
        // arrest him as he sits in the car, and he is busted; the police never
        // lose him. The rammed patrol keeps a task while it has a driver and
        // takes up the pursuit too.
        const sBeats& beats = watch.Beats();
        EXPECT_GT(beats.walked, 0);
        EXPECT_LT(beats.walked, 60);
        EXPECT_GT(beats.tookParkedCar, beats.walked);
        EXPECT_LT(beats.tookParkedCar, 200);
        EXPECT_GT(beats.inTraffic, beats.tookParkedCar);
        EXPECT_GT(beats.rammed, beats.inTraffic);
        EXPECT_LT(beats.rammed, 900);
        EXPECT_GT(beats.rammedPolice, beats.rammed);
        EXPECT_GE(beats.wanted, beats.rammedPolice);
        EXPECT_LT(beats.wanted, 1300);
        EXPECT_GE(beats.pursued, beats.wanted);
        EXPECT_GE(beats.lastPursued - beats.pursued, 200) << "from " << beats.pursued;
        EXPECT_GE(beats.seenInPursuit, beats.pursued);
        EXPECT_LE(beats.seenInPursuit, beats.lastPursued);
        EXPECT_GT(beats.officerAtHisCar, beats.seenInPursuit);
        EXPECT_GT(beats.arrested, beats.officerAtHisCar);
        EXPECT_GE(beats.arrested, beats.lastPursued) << "pursued after the arrest";
        EXPECT_LT(beats.arrested, kFrames);
        EXPECT_EQ(beats.lost, -1);
        EXPECT_EQ(beats.rammedPatrolIdle, -1);
        EXPECT_GT(beats.rammedPatrolPursued, beats.rammedPolice);
    }
    // The second run is the shared game's restart: nothing the first left
    // behind may change the world.
    cScriptedRun again(sScript);
    ASSERT_TRUE(again.Start(error)) << error;
    EXPECT_EQ(PlayAndCompare(again, kFrames), "");
}

TEST_F(GoldenReplayTest, DrawnTheRunIsTheSameWorld) {
    cScriptedRun run(sScript, cScriptedRun::eDrawing::kDrawn);
    std::string error;
    ASSERT_TRUE(run.Start(error)) << error;
    EXPECT_EQ(PlayAndCompare(run, 2 * kEvery), "");
}

// The first checkpoint after frame 250 names what a change at frame 250
// made differ.
constexpr int32_t kChangedFrame = 250;

TEST_F(GoldenReplayTest, ARandomDrawMoreIsNamedWithTheFrame) {
    cScriptedRun run(sScript);
    std::string error;
    ASSERT_TRUE(run.Start(error)) << error;
    uint32_t stateBefore = 0;
    const std::string verdict = PlayAndCompare(run, 3 * kEvery, [&stateBefore](int32_t frame) {
        if (frame != kChangedFrame) return;
        stateBefore = RandomStreamState().d;
        Random16B(0);
    });
    EXPECT_NE(stateBefore, RandomStreamState().d);
    EXPECT_NE(verdict.find("at frame 300 (it matched at frame 200)"), std::string::npos) << verdict;
    // Nothing in the world moved by it before the checkpoint: the stream
    // itself is the first field that differs.
    EXPECT_NE(verdict.find("golden first: random streams: d "), std::string::npos) << verdict;
}

// Script frames: the start's cars and props are all made by then.
constexpr int32_t kJitterFrom = 30;

TEST_F(GoldenReplayTest, TheScriptedRunIsTheGoldenOneWithTheStreamingThreadsSlowedAtRandom) {
    if (!IsStreamingJitterBuilt()) GTEST_SKIP() << "a build without MVK_STREAMING_JITTER";
    cScriptedRun run(sScript);
    std::string error;
    ASSERT_TRUE(run.Start(error)) << error;
    // Up to four milliseconds before every read, where an undrawn frame
    // takes one or two: reads come in frames late, and in another order
    // among themselves. Not over the world's first frames: the start's
    // parked cars are made as their models come in while the props stream
    // in round them, and each takes its update phase from the rolling
    // counter in the order they are made.
    std::optional<cStreamingJitterScope> slow;
    uint64_t atJitter = 0;
    EXPECT_EQ(PlayAndCompare(run, kFrames, [&](int32_t frame) {
                  if (frame != kJitterFrom) return;
                  slow.emplace(4000);
                  atJitter = StreamingThreadPauses();
              }),
              "");
    EXPECT_GT(StreamingThreadPauses(), atJitter) << "nothing was read while the world ran";
}

TEST_F(GoldenReplayTest, AFieldPlantedInOneObjectIsNamedWithTheFrame) {
    cScriptedRun run(sScript);
    std::string error;
    ASSERT_TRUE(run.Start(error)) << error;
    const std::string verdict = PlayAndCompare(run, 3 * kEvery, [](int32_t frame) {
        if (frame != kChangedFrame) return;
        // As an uninitialised field would: the player's armour, which
        // nothing in this run touches, takes a stray value.
        PlayerTable().Get(0)->SetArmourByte(37);
    });
    EXPECT_NE(verdict.find("at frame 300 (it matched at frame 200)"), std::string::npos) << verdict;
    EXPECT_NE(verdict.find("player #0 (list "), std::string::npos) << verdict;
    EXPECT_NE(verdict.find(": armour 0 against 37"), std::string::npos) << verdict;
}

// Not a test: the regeneration tool's run.
TEST_F(GoldenReplayTest, WritesTheGoldenFiles) {
    if (std::getenv("MVK_WRITE_GOLDEN_REPLAY") == nullptr) {
        GTEST_SKIP() << "tools/regenerate_golden_replay.py writes the golden files";
    }
    cScriptedRun run(sScript);
    std::string error;
    ASSERT_TRUE(run.Start(error)) << error;
    const std::vector<sReplayCheckpoint> checkpoints = PlayReplay(run, kFrames, kEvery);
    sGoldenReplay golden;
    golden.script = kScriptName;
    golden.width = cScriptedRun::kWidth;
    golden.height = cScriptedRun::kHeight;
    golden.frames = kFrames;
    golden.every = kEvery;
    for (const sReplayCheckpoint& checkpoint : checkpoints) {
        golden.hashes.push_back({checkpoint.frame, checkpoint.state.Hash()});
    }
    ASSERT_TRUE(WriteGoldenReplay(kGolden, golden, error)) << error;
    ASSERT_TRUE(WriteReplayDump(kDump, checkpoints, error)) << error;
    std::printf("wrote %s and %s\n", kGolden.string().c_str(), kDump.string().c_str());
}

}  // namespace
