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
#include <vector>

#include "engine/ai/AITask.h"
#include "engine/ai/ArrestInCar.h"
#include "engine/ai/TaskManager.h"
#include "engine/core/Entity.h"
#include "engine/core/GameStats.h"
#include "engine/core/ProcessLists.h"
#include "engine/foundation/FixedMath.h"
#include "engine/peds/Player.h"
#include "engine/renderer/BaseCam.h"
#include "engine/vehicles/Vehicle.h"
#include "engine/vehicles/VehicleInfo.h"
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

// A pursuer comes this near before its lights are looked at, and they are
// looked at for up to six rounds of the police car's pattern (20 frames a
// round) while it comes on.
constexpr int64_t kLookFrom = 20 * int64_t{kFixedOne};
constexpr int32_t kLookFrames = 120;
// The lamps sit 0.4 to either side of the bar's middle: on the screen
// within this of the point over it.
constexpr int32_t kLampsWithin = 40;
// The vehicle record's roof-light point: its y and z in body space.
constexpr uint32_t kRoofLightY = 188;
constexpr uint32_t kRoofLightZ = 192;
// The radar in the top-left corner flashes red and blue too.
constexpr int32_t kRadarRight = 260;
constexpr int32_t kRadarBottom = 180;

// Where the screen shows a world point, in pixels of the 1024 x 768 view
// (the HUD's design units on a 4:3 screen); false when it is off the screen
// or behind the camera.
bool ShownAt(const cPlayer& player, const sFixedVector& point, int32_t& x, int32_t& y) {
    return player.CamManager().WorldToScreen(point, x, y) && x < cScriptedRun::kWidth && y < cScriptedRun::kHeight;
}

// The start car on the street with the player at its wheel, wanted at
// level 2; null (with the failure) when the world parked no car by the
// start or would not seat him.
cVehicle* DriveOntoTheStreetWanted(cScriptedRun& run, cPlayer& player) {
    cVehicle* car = AwaitStartCar(run, kStartCarWithinFrames);
    if (car == nullptr) {
        ADD_FAILURE() << "no car parked by the start";
        return nullptr;
    }
    car->SetHeading(kFacingEast);
    car->SetPosition(kOnTheStreet);
    if (!car->PutPedInSeat(player, 0, 0)) {
        ADD_FAILURE() << "the player was not seated at its wheel";
        return nullptr;
    }
    player.Wanted().SetLevel(kWantedLevel, false, false);
    return car;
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
    cVehicle* car = DriveOntoTheStreetWanted(run, *player);
    ASSERT_NE(car, nullptr);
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

// In the drawn frames of the chase, a pursuer flashes its light bar on its
// roof: the red and the blue flash show over the roof's middle, where the
// bar stands.
TEST_F(PolicePursuitGameTest, APursuersLightBarFlashesRedAndBlueOverItsRoof) {
    cScriptedRun& run = mRun;
    cPlayer* player = mPlayer;
    cVehicle* car = DriveOntoTheStreetWanted(run, *player);
    ASSERT_NE(car, nullptr);

    // A pursuer with its siren on, near him.
    const auto nearPursuer = [&]() -> const cVehicle* {
        cProcessListIterator walk;
        for (cEntity* entity = walk.Begin(1u << cVehicle::kProcessList); entity != nullptr; entity = walk.Next()) {
            const auto* police = dynamic_cast<const cVehicle*>(entity);
            if (police == nullptr || police == car || !police->IsPoliceModel() || !police->IsSirenOn()) continue;
            const cArrestInCar* pursuit = PursuitOf(*police);
            if (pursuit == nullptr || pursuit->Target().entity.Get<cEntity>() != player) continue;
            if (DistanceSquared(police->GetPosition(), car->GetPosition()) <= kLookFrom * kLookFrom) return police;
        }
        return nullptr;
    };
    const cVehicle* police = nullptr;
    for (int32_t frame = 0; frame < kWatchFrames && police == nullptr; ++frame) {
        run.RunFrame();
        police = nearPursuer();
    }
    ASSERT_NE(police, nullptr) << "no pursuer came near";

    run.DrawFromNow();
    ASSERT_NE(GetPlayerCamera(0), nullptr);
    bool red = false;
    bool blue = false;
    int32_t looked = 0;
    for (int32_t frame = 0; frame < kLookFrames && !(red && blue); ++frame) {
        run.RunFrame();
        police = nearPursuer();
        if (police == nullptr || !police->RenderModel().IsVisible()) continue;
        const sVehicleInfo* record = police->GetInfo(false);
        ASSERT_NE(record, nullptr);
        // The bar's middle, and the lamps' height over it.
        const sFixedVector bar = police->ToWorld({0, record->Field32(kRoofLightY), record->Field32(kRoofLightZ) + kFixedOne / 5});
        int32_t x = 0;
        int32_t y = 0;
        if (!ShownAt(*player, bar, x, y) || (x < kRadarRight + kLampsWithin && y < kRadarBottom + kLampsWithin)) continue;
        ++looked;
        const std::vector<uint8_t> pixels = run.Shell().ReadPixels();
        for (int32_t py = std::max(y - kLampsWithin, 0); py < std::min(y + kLampsWithin, cScriptedRun::kHeight); ++py) {
            for (int32_t px = std::max(x - kLampsWithin, 0); px < std::min(x + kLampsWithin, cScriptedRun::kWidth);
                 ++px) {
                const uint8_t* p = &pixels[(static_cast<size_t>(py) * cScriptedRun::kWidth + px) * 4];
                red = red || (p[0] > 150 && p[0] > 2 * std::max(p[1], p[2]));
                blue = blue || (p[2] > 150 && p[2] > 2 * std::max(p[0], p[1]));
            }
        }
    }
    EXPECT_GT(looked, 0) << "the pursuer's roof was never on the screen";
    EXPECT_TRUE(red) << "no red flash over the roof";
    EXPECT_TRUE(blue) << "no blue flash over the roof";
}

}  // namespace
