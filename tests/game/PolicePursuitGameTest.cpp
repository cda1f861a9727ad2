// The police after a wanted player in a car on the sample city's streets:
// at wanted level 2 the patrols take up the pursuit of him (their patrol's
// arrest-in-car task, aimed at the player), close in and pull up at his
// car, and the officers pull him out of it and arrest him. While they keep
// him in view the sightings are sightings in pursuit and the level holds.
// He comes back at the nearest police station's forecourt. After the
// arrest, at level 1 out of the police's sight, the level falls
// once the points have decayed below the level's threshold.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/ai/AITask.h"
#include "engine/ai/ArrestInCar.h"
#include "engine/ai/TaskManager.h"
#include "engine/core/Entity.h"
#include "engine/core/GameStats.h"
#include "engine/core/ProcessLists.h"
#include "engine/foundation/FixedMath.h"
#include "engine/peds/Player.h"
#include "engine/vehicles/Vehicle.h"
#include "tests/game/FreeWorldTest.h"
#include "tests/game/ScriptedRun.h"
#include "tests/game/StartCar.h"

namespace {

constexpr int32_t kWantedLevel = 2;
// The car the world parks by the start, taken onto start avenue's
// carriageway east of the player's start, facing east along it. The avenue
// has one lane, so a pursuer pulling up beside him stands on a pavement;
// one that draws the north side comes up that pavement past the lamp posts
// (one at x 365.5). With the car here, 40 units on from that post, they
// pull up within reach; with the car between 375 and 400 most runs had no
// pursuer come within reach of him, held up by the posts or the kerbs.
constexpr int32_t kStartCarWithinFrames = 150;
constexpr sFixedVector kOnTheStreet{405 * kFixedOne, 28 * kFixedOne, 0};
// The police station nearest the street: its point on the raised
// forecourt off gull street.
constexpr sFixedVector kNearestStation{static_cast<int32_t>(340.29 * kFixedOne),
                                       static_cast<int32_t>(146.5 * kFixedOne),
                                       static_cast<int32_t>(2.5 * kFixedOne)};
constexpr uint16_t kFacingEast = 0x4000;
// The population's vehicle job comes due once in 64 frames at the most,
// and a spawn that finds no place rests for four jobs: within five periods
// a police car is out and, at level 2, sees the player at once.
constexpr int32_t kPursuitWithin = 5 * 64;
constexpr int32_t kWatchFrames = 900;
// A pursuer within this of the stopped car has caught him and orders its
// officers out.
constexpr int64_t kReach = 10 * int64_t{kFixedOne};
// Level 1 starts at 80 points and ends below its threshold of 50: 31 steps
// of the base decay, one point on one unseen frame in eight; a sighting
// holds the decay for five frames.
constexpr int32_t kDecaySteps = 80 - 50 + 1;
constexpr int32_t kDecayEvery = 8;
constexpr uint32_t kSeenFrames = 5;
// A level that fell is suspended for 300 frames before it clears.
constexpr int32_t kSettleFrames = 30;
constexpr int32_t kBackInPlayWithin = 600;
constexpr int32_t kSuspensionFrames = 300;

const cArrestInCar* PursuitOf(const cVehicle& vehicle) {
    const cTaskManager* tasks = vehicle.GetActiveTaskList();
    if (tasks == nullptr) return nullptr;
    for (int32_t slot = 0; slot < cTaskManager::kSlotCount; ++slot) {
        for (const iAITask* task = tasks->RunningRoot(slot); task != nullptr; task = task->SubTask()) {
            if (task->GetTypeTag() == &cArrestInCar::kTypeTag) return static_cast<const cArrestInCar*>(task);
        }
    }
    return nullptr;
}

// The first frame of each beat; -1 for never.
struct sChase {
    int32_t pursued = -1;
    int32_t closedIn = -1;
    int32_t reached = -1;
    int32_t pulledOut = -1;
    int32_t busted = -1;
    int32_t levelChanged = -1;
    int32_t seenInPursuit = -1;
};

// The frames unseen until level 1 fell; -1 when it did not within frames.
int32_t UnseenFramesUntilLevelOneFalls(cScriptedRun& run, cPlayer& player, int32_t frames) {
    int32_t unseen = 0;
    for (int32_t frame = 0; frame < frames; ++frame) {
        run.RunFrame();
        if (player.Wanted().FramesSinceSeen() >= kSeenFrames) ++unseen;
        if (player.GetWantedLevel() == 0) return unseen;
    }
    return -1;
}

using PolicePursuitGameTest = FreeWorldTest;

TEST_F(PolicePursuitGameTest, ALevelTwoPlayerInACarIsPursuedAndArrestedFromItThenLevelOneFallsOutOfSight) {
    cScriptedRun& run = mRun;
    cPlayer* player = mPlayer;

    const sFixedVector start = player->GetPosition();
    cVehicle* car = AwaitStartCar(run, kStartCarWithinFrames);
    ASSERT_NE(car, nullptr) << "no car parked by the start";
    car->SetHeading(kFacingEast);
    car->SetPosition(kOnTheStreet);
    ASSERT_TRUE(car->PutPedInSeat(*player, 0, 0));
    player->Wanted().SetLevel(kWantedLevel, false, false);
    const uint32_t bustedBefore = GameStats().TimesBusted();

    sChase chase;
    bool wasIn = true;
    int64_t firstApart = 0;
    for (int32_t frame = 1; frame <= kWatchFrames && chase.busted < 0; ++frame) {
        run.RunFrame();
        const auto note = [frame](int32_t& beat, bool now) {
            if (now && beat < 0) beat = frame;
        };
        const bool in = player->GetVehicle() == car;
        cProcessListIterator walk;
        for (cEntity* entity = walk.Begin(1u << cVehicle::kProcessList); entity != nullptr; entity = walk.Next()) {
            const auto* police = dynamic_cast<const cVehicle*>(entity);
            if (police == nullptr || police == car || !police->IsPoliceModel()) continue;
            const cArrestInCar* pursuit = PursuitOf(*police);
            if (pursuit == nullptr || pursuit->Target().entity.Get<cEntity>() != player) continue;
            const int64_t apart = DistanceSquared(police->GetPosition(), car->GetPosition());
            if (chase.pursued < 0) firstApart = apart;
            note(chase.pursued, true);
            // Half the distance is a quarter of its square.
            note(chase.closedIn, in && apart <= firstApart / 4);
            note(chase.reached, in && apart <= kReach * kReach);
        }
        note(chase.seenInPursuit, player->Wanted().FramesSinceSeenInPursuit() == 0);
        note(chase.pulledOut, wasIn && !in && player->IsBeingArrested());
        note(chase.levelChanged, chase.busted < 0 && player->GetWantedLevel() != kWantedLevel);
        note(chase.busted, GameStats().TimesBusted() > bustedBefore);
        wasIn = in;
    }

    EXPECT_GT(chase.pursued, 0) << "no police car took up the pursuit";
    EXPECT_LE(chase.pursued, kPursuitWithin);
    EXPECT_GT(chase.closedIn, chase.pursued) << "no pursuer halved the distance to his car";
    EXPECT_GE(chase.seenInPursuit, chase.pursued) << "the pursuers never saw him";
    EXPECT_GE(chase.reached, chase.closedIn) << "no pursuer pulled up at his car";
    EXPECT_GE(chase.pulledOut, chase.reached) << "nobody pulled him out of the car";
    EXPECT_GT(chase.busted, chase.pulledOut) << "he was not arrested";
    // Level 2 does not decay: it stands until the arrest takes it.
    EXPECT_TRUE(chase.levelChanged < 0 || chase.levelChanged >= chase.busted) << "frame " << chase.levelChanged;

    // He comes back at the police station nearest the arrest, on its
    // forecourt in the middle district.
    for (int32_t frame = 0; frame < kBackInPlayWithin && player->IsOutOfPlay(); ++frame) run.RunFrame();
    ASSERT_FALSE(player->IsOutOfPlay());
    const sFixedVector back = player->GetPosition();
    EXPECT_LT(std::hypot(back.x - kNearestStation.x, back.y - kNearestStation.y), 2.0 * kFixedOne)
        << "at (" << back.x / kFixedOne << ", " << back.y / kFixedOne << ")";
    EXPECT_GE(back.z, kNearestStation.z) << "on the forecourt, not below it";
    EXPECT_LT(back.z, kNearestStation.z + 2 * kFixedOne);

    // Taken back to where he started, out of every patrol's way, he stands
    // there at level 1.
    player->SetPosition(start);
    for (int32_t frame = 0; frame < kSettleFrames; ++frame) run.RunFrame();
    ASSERT_EQ(player->GetWantedLevel(), 0);
    player->Wanted().SetLevel(1, false, false);
    ASSERT_EQ(player->GetWantedLevel(), 1);
    const int32_t unseen = UnseenFramesUntilLevelOneFalls(run, *player, 2 * kDecaySteps * kDecayEvery);
    EXPECT_GE(unseen, (kDecaySteps - 1) * kDecayEvery) << "fell before its points had decayed";
    EXPECT_LE(unseen, (kDecaySteps + 1) * kDecayEvery) << "did not fall (-1) or fell late";
    EXPECT_EQ(player->Wanted().GetRawLevel(), 1) << "a fallen level is suspended first";
    for (int32_t frame = 0; frame <= kSuspensionFrames; ++frame) run.RunFrame();
    EXPECT_EQ(player->Wanted().GetRawLevel(), 0) << "the suspension cleared it";
}

}  // namespace
