// The police after a wanted player who drives away along the sample city's
// start avenue at wanted level 2: the patrols take up the pursuit (their
// arrest-in-car task aimed at him, chasing his car with the aggressive
// drive), come up to his moving car and run into it or stand in his way
// until he runs into them. Either way the game registers the ram: the
// police car that touched him is put in its ram state, and his car is
// slowed by the blow.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "engine/ai/AITask.h"
#include "engine/ai/AggressiveDriving.h"
#include "engine/ai/ArrestInCar.h"
#include "engine/ai/TaskManager.h"
#include "engine/core/Entity.h"
#include "engine/core/ProcessLists.h"
#include "engine/foundation/FixedMath.h"
#include "engine/peds/Player.h"
#include "engine/vehicles/Vehicle.h"
#include "shell/InputScript.h"
#include "tests/game/ScriptedRun.h"
#include "tests/game/StartCar.h"

namespace {

constexpr int32_t kWantedLevel = 2;
// The car the world parks by the start, taken onto start avenue's
// carriageway, facing east along the one-way avenue, which runs straight
// on for some 250 units from here to the district's edge. The pursuers
// come up the avenue from the west past its lamp posts, and whether they
// meet him hangs on the run's every turn; from here they come up to him.
constexpr int32_t kStartCarWithinFrames = 150;
constexpr sFixedVector kOnTheStreet{405 * kFixedOne, 28 * kFixedOne, 0};
constexpr uint16_t kFacingEast = 0x4000;
// He pulls away, then keeps his foot a fifth down: the car holds its speed
// just above the least a takedown is tried at, so that the pursuers
// coming up the avenue and out of its side streets meet him on it. The run
// is one game's: a little more throttle takes him past them, a little less
// has them touch him too slowly or pull him out of his car first.
constexpr int32_t kPullAwayFrom = 200;
constexpr int32_t kPullAwayTo = 235;
constexpr int32_t kPulseEvery = 24;
constexpr int32_t kPulseFrames = 5;
constexpr int32_t kWatchFrames = 1000;
// The ram state of a police car rammed by the player lasts 90 frames from
// the blow, which may come a frame before his car reports the touch.
constexpr int32_t kRamFrames = 90;
// Moving: above the speed below which a takedown is not even tried (6.0).
constexpr int32_t kMovingSpeed = 6 * kFixedOne;

std::string DrivingScript() {
    std::string text = std::to_string(kPullAwayFrom) + "-" + std::to_string(kPullAwayTo) + " key Space\n";
    for (int32_t from = kPullAwayTo + 15; from < kWatchFrames + kPullAwayFrom; from += kPulseEvery) {
        text += std::to_string(from) + "-" + std::to_string(from + kPulseFrames - 1) + " key Space\n";
    }
    return text;
}

template <class tTask>
const tTask* RunningTask(const cVehicle& vehicle) {
    const cTaskManager* tasks = vehicle.GetActiveTaskList();
    if (tasks == nullptr) return nullptr;
    for (int32_t slot = 0; slot < cTaskManager::kSlotCount; ++slot) {
        for (const iAITask* task = tasks->RunningRoot(slot); task != nullptr; task = task->SubTask()) {
            if (task->GetTypeTag() == &tTask::kTypeTag) return static_cast<const tTask*>(task);
        }
    }
    return nullptr;
}

// A police car pursuing the player: its arrest-in-car task aims at him.
bool IsPursuing(const cVehicle& police, const cPlayer& player) {
    const cArrestInCar* pursuit = RunningTask<cArrestInCar>(police);
    return pursuit != nullptr && pursuit->Target().entity.Get<cEntity>() == &player;
}

struct sRam {
    int32_t pursued = -1;
    int32_t chasedClose = -1;
    int32_t rammed = -1;
    int32_t speedBefore = 0;
    int32_t speedAfter = 0;
    int32_t ramTimer = 0;
};

TEST(PoliceRamGameTest, ALevelTwoPlayerDrivingAwayIsRammedOrBlockedByAPursuer) {
    cInputScript script;
    std::string error;
    ASSERT_TRUE(script.Parse(DrivingScript(), error)) << error;
    cScriptedRun run(script);
    ASSERT_TRUE(run.Start(error)) << error;
    cPlayer* player = PlayerTable().Get(0);
    ASSERT_NE(player, nullptr);

    cVehicle* car = AwaitStartCar(run, kStartCarWithinFrames);
    ASSERT_NE(car, nullptr) << "no car parked by the start";
    car->SetHeading(kFacingEast);
    car->SetPosition(kOnTheStreet);
    ASSERT_TRUE(car->PutPedInSeat(*player, 0, 0));
    player->Wanted().SetLevel(kWantedLevel, false, false);
    ASSERT_LT(run.Frame(), kPullAwayFrom) << "the script would start driving before he sits in the car";

    sRam ram;
    int32_t lastSpeed = 0;
    for (int32_t frame = 1; frame <= kWatchFrames && ram.rammed < 0; ++frame) {
        run.RunFrame();
        ASSERT_EQ(player->GetVehicle(), car) << "out of the car at frame " << frame;
        const cEntity* touched = car->GetLastContact();
        cProcessListIterator walk;
        for (cEntity* entity = walk.Begin(1u << cVehicle::kProcessList); entity != nullptr; entity = walk.Next()) {
            const auto* police = dynamic_cast<const cVehicle*>(entity);
            if (police == nullptr || police == car || !police->IsPoliceModel() || !IsPursuing(*police, *player)) {
                continue;
            }
            if (ram.pursued < 0) ram.pursued = frame;
            if (ram.chasedClose < 0 && RunningTask<cAggressiveDriving>(*police) != nullptr) ram.chasedClose = frame;
            if (touched == police && lastSpeed > kMovingSpeed && ram.rammed < 0) {
                ram.rammed = frame;
                ram.speedBefore = lastSpeed;
                ram.speedAfter = car->GetSpeed();
                ram.ramTimer = police->GetRamTimer();
            }
        }
        lastSpeed = car->GetSpeed();
    }

    EXPECT_GT(ram.pursued, 0) << "no police car took up the pursuit";
    EXPECT_GE(ram.chasedClose, ram.pursued) << "no pursuer came close enough to drive at his car";
    ASSERT_GE(ram.rammed, ram.chasedClose) << "no pursuer touched his moving car within " << kWatchFrames
                                           << " frames (-1)";
    EXPECT_GT(ram.rammed, kPullAwayTo - kPullAwayFrom) << "he was touched before he drove";
    // The blow registers as a ram on the police car and slows his car.
    EXPECT_GT(ram.ramTimer, 0);
    EXPECT_LE(ram.ramTimer, kRamFrames);
    EXPECT_LT(ram.speedAfter, ram.speedBefore) << "at frame " << ram.rammed;
}

}  // namespace
