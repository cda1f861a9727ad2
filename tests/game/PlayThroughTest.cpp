// The game played as a person plays it, from a new game on the sample
// world: keys and fingers only (and, where a long drive is tested
// elsewhere, the place it takes the player to). Nothing is made or set in
// the world by the test: every car, prop and ped the player meets is the
// game's own.
//
// The rule for every test of this program: a test that creates in the
// world something the game should have provided says why in one line, and
// none does it for a vehicle, prop or ped the world is meant to hold.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/CurrentScreen.h"
#include "engine/core/GameStats.h"
#include "engine/core/ProcessLists.h"
#include "engine/core/SectorGrid.h"
#include "engine/peds/Player.h"
#include "engine/vehicles/Vehicle.h"
#include "engine/world/Pickups.h"
#include "engine/world/WeaponPickups.h"
#include "gui/minigames/HotWiringApp.h"
#include "gui/minigames/SinkingCarApp.h"
#include "gui/pda/Pda.h"
#include "missions/ken_a/kena01.h"
#include "missions/kor_xin/XIN01.h"
#include "missions/main/MissionDirector.h"
#include "missions/main/MissionLauncher.h"
#include "script/runtime/ScriptProbe.h"
#include "tests/game/PlayThrough.h"
#include "tools/sampledata/CityPlan.h"
#include "tools/sampledata/PakSources.h"

namespace {

constexpr int32_t kUnit = kFixedOne;

sFixedVector Units(double x, double y, double z) {
    const auto fixed = [](double units) { return static_cast<int32_t>(std::lround(units * kFixedOne)); };
    return {fixed(x), fixed(y), fixed(z)};
}

// The state a process of KEN_A01 entered last; empty while none runs.
std::string_view KenA01State() {
    const kena01::cKEN_A01* mission = gKEN_A01.Process();
    const sScriptProcessRecord* record = mission != nullptr ? ScriptProbe().Record(*mission) : nullptr;
    return record != nullptr && record->state != nullptr ? std::string_view(record->state) : std::string_view();
}

// Where the sinking car's side window is on the view.
constexpr float kSideWindowX = 270.0f;
constexpr float kSideWindowY = 575.0f;

class PlayThroughTest : public ::testing::Test {
protected:

    bool AwaitKenA01(std::string_view state, int32_t frames) {
        return mPlay.Until(frames, [state] { return KenA01State() == state; });
    }

    cPlayThrough mPlay;
};

// A new game plays the story's first mission, and the player gets through
// it with his own hands: the opening plays, he breaks the sinking car's
// window, swims to the shore and climbs out, walks to the parked car the
// mission meant him to steal, gets in and hot-wires it, drives to Vevar's
// place and walks in, then drives to the safehouse. The mission passes.
TEST_F(PlayThroughTest, TheFirstMissionIsPlayedFromTheNewGameToItsPass) {
    using namespace kena01;
    std::string error;
    ASSERT_TRUE(mPlay.Start(error)) << error;
    ScriptProbe().ClearMissionEnds();
    // The opening, then the car under water: taps on its side window.
    ASSERT_TRUE(mPlay.Until(3000, [this] {
        if (CurrentScreen().GetCurrentAppId() == Gui::cSinkingCarApp::kAppId) mPlay.Tap(kSideWindowX, kSideWindowY);
        return KenA01State() == "cKEN_A01::GetToShore";
    })) << KenA01State();
    EXPECT_TRUE(mPlay.Player().IsInWater());

    // The swim to the shore point, and out of the water.
    ASSERT_TRUE(mPlay.WalkTo(kShorePoint, 2 * kUnit, 1500)) << "swam to the shore";
    ASSERT_TRUE(AwaitKenA01("cKEN_A01::FindACar", 1500)) << "climbed out: " << KenA01State();
    EXPECT_FALSE(mPlay.Player().IsInWater());

    // The car to steal, parked by the mission: in, and hot-wired.
    const cKEN_A01* mission = gKEN_A01.Process();
    ASSERT_NE(mission, nullptr);
    ASSERT_TRUE(mission->carToSteal[0].IsValid());
    auto* car = dynamic_cast<cVehicle*>(mission->carToSteal[0].GetEntity());
    ASSERT_NE(car, nullptr);
    EXPECT_TRUE(car->NeedsHotwire());
    // Up the slipway from the landing's north side to the quay, then on to
    // the car: the landing's other sides are the quay wall and the inlet.
    ASSERT_TRUE(mPlay.WalkTo(Units(-307.5, -34.0, -6.5), kUnit, 600)) << "on the landing";
    ASSERT_TRUE(mPlay.WalkTo(Units(-307.5, -19.0, 0.25), kUnit, 900)) << "up the slipway";
    ASSERT_TRUE(mPlay.WalkTo(car->GetPosition(), 5 * kUnit, 1500));
    ASSERT_TRUE(mPlay.GetIn(600)) << "got into the car to steal";
    EXPECT_EQ(mPlay.Player().GetVehicle(), car);
    ASSERT_TRUE(mPlay.Until(120, [] { return CurrentScreen().GetCurrentAppId() == Gui::cHotWiringApp::kAppId; }))
        << "getting in opens the hot-wiring screen";
    EXPECT_TRUE(mPlay.HotWireEasy());
    EXPECT_FALSE(car->NeedsHotwire());
    ASSERT_TRUE(AwaitKenA01("cKEN_A01::GetToKenzos", 120)) << KenA01State();

    // To Vevar's: the long drive there stands in for itself, the last of it
    // on foot into his marker.
    mPlay.PutVehicleAt(*car, Units(318.0, -50.0, 0.0), 90);
    mPlay.Frames(5);
    ASSERT_TRUE(mPlay.GetOut(300));
    ASSERT_TRUE(mPlay.WalkTo(kKenzosMarker, kUnit / 2, 900));
    ASSERT_TRUE(AwaitKenA01("cKEN_A01::GoToSafehouse", 3000)) << KenA01State();

    // Back into the car, and on to the safehouse's circle.
    ASSERT_TRUE(mPlay.WalkTo(car->GetPosition(), 5 * kUnit, 900));
    ASSERT_TRUE(mPlay.GetIn(600));
    mPlay.PutVehicleAt(*car, Units(345.0, 28.5, 0.0), 90);
    mPlay.Frames(5);
    ASSERT_TRUE(mPlay.DriveTo(kSafehouseCircle, 3 * kUnit, 900)) << "parked at the safehouse";
    ASSERT_TRUE(mPlay.Until(3000, [] { return !ScriptProbe().MissionEnds().empty(); })) << KenA01State();
    const sProbeMissionEnd& end = ScriptProbe().MissionEnds().front();
    EXPECT_TRUE(end.passed);
    EXPECT_EQ(end.kind, 0u);
    EXPECT_TRUE(MissionDirector().IsComplete(kMissionId));
}

// Every story mission built, by its place in the director's table; the
// shards share them out. A slot for each row that can hold one, so a
// mission built later is never left without its slot.
constexpr int32_t kStoryMissionSlots = 64;

std::vector<uint32_t> BuiltStoryMissions() {
    std::vector<uint32_t> missions;
    const cMissionDirector& director = MissionDirector();
    for (uint32_t i = 0; i < director.RecordCount(); ++i) {
        const MissionRecord* record = director.Record(static_cast<int32_t>(i));
        if (record == nullptr || record->act == kNoMissionId || record->missionId == kena01::kMissionId) continue;
        if (!director.IsMissionStandIn(record->missionId)) missions.push_back(record->missionId);
    }
    return missions;
}

// Where the walk from behind a launch point meets a wall, the way a player
// takes instead: where he starts and the points he walks through to the
// point's back, from which he steps in as at any other.
struct sWayIn {
    uint32_t mission;
    std::array<sFixedVector, 3> points;
};
// KEN_B02's contact waits on the landing 5 up: up its slipway from the
// east, and along the landing to its west end.
const std::array<sWayIn, 1> kWaysIn{{
    {958, {Units(-1482.0, 514.0, 0.25), Units(-1503.0, 514.0, 5.0), Units(-1515.5, 512.0, 5.0)}},
}};

const sWayIn* WayInOf(uint32_t mission) {
    const auto way = std::ranges::find(kWaysIn, mission, &sWayIn::mission);
    return way != kWaysIn.end() ? &*way : nullptr;
}

// The finale, whose pass puts two of the lucky lions in play.
constexpr uint32_t kFinale = 991;
constexpr int32_t kLions = 19;

// The missions a player has passed when the mission is offered. XIN_01
// waits, besides its own, for the two lucky lions, which only the finale's
// pass puts in play: a player offered it has passed the finale and its
// missions too.
std::vector<uint32_t> MissionsPassedBefore(uint32_t mission) {
    std::vector<uint32_t> before = cPlayThrough::MissionsBefore(mission);
    if (mission != xin01::kMissionId) return before;
    std::vector<uint32_t> passed = cPlayThrough::MissionsBefore(kFinale);
    passed.push_back(kFinale);
    for (const uint32_t id : before) {
        if (std::ranges::find(passed, id) == passed.end()) passed.push_back(id);
    }
    return passed;
}

// The sample world's plan, where the lions lie.
const cCityPlan& SamplePlan() {
    static const cCityPlan plan = [] {
        cCityPlan parsed;
        std::string text;
        std::string error;
        if (!ReadTextFile(MVK_SAMPLE_PLAN, text, &error) || !ParseCityPlan(text, parsed, &error)) {
            ADD_FAILURE() << "the sample plan: " << error;
        }
        return parsed;
    }();
    return plan;
}

sFixedVector WorldPoint(const cCityPlan& plan, double x, double y) {
    return Units(plan.WorldX(x), plan.WorldY(y), plan.SurfaceAt(x, y).height);
}

// The lion pickup the world has placed at the point, once its sector is in.
const cPickupLuckLion* LionAt(const sFixedVector& at) {
    cProcessListIterator pickups;
    for (cEntity* entity = pickups.Begin(1u << cBasePickup::kPickupList); entity != nullptr;
         entity = pickups.Next()) {
        if (entity->GetTypeId() != cBasePickup::kTypeId) continue;
        const auto* pickup = static_cast<const cBasePickup*>(entity);
        const sFixedVector& p = pickup->GetPosition();
        if (pickup->GetKind() == kPickupLuckLion && std::abs(p.x - at.x) <= kUnit && std::abs(p.y - at.y) <= kUnit) {
            return static_cast<const cPickupLuckLion*>(pickup);
        }
    }
    return nullptr;
}

class PlayThroughStoryTest : public PlayThroughTest, public ::testing::WithParamInterface<int32_t> {
protected:
    // The two lions the finale drew, picked up as a player picks them up:
    // the drive to each stands in for itself, ending a few steps along the
    // ground the lion lies on, and he walks into it.
    void PickUpTheLionsInPlay() {
        const int8_t drawn[2] = {cPickupLuckLion::LionInPlay(0), cPickupLuckLion::LionInPlay(1)};
        for (const int8_t number : drawn) {
            ASSERT_GE(number, 1) << "the finale's draw is in the save";
            ASSERT_LE(number, kLions);
        }
        ASSERT_NE(drawn[0], drawn[1]);
        const cCityPlan& plan = SamplePlan();
        for (const int8_t number : drawn) {
            SCOPED_TRACE("lion " + std::to_string(number));
            const auto lion = std::ranges::find_if(plan.Pickups(), [number](const sCityPickup& p) {
                return p.kind == kPickupLuckLion && p.amount == number;
            });
            ASSERT_NE(lion, plan.Pickups().end()) << "the world holds every lion";
            const sFixedVector at = WorldPoint(plan, lion->x, lion->y);
            // A few steps off along the same pavement, paving or grass.
            constexpr double kStepsOff = 8.0;
            const eSurface ground = plan.SurfaceAt(lion->x, lion->y).kind;
            std::optional<sFixedVector> from;
            const std::array<std::pair<double, double>, 4> offsets{
                {{kStepsOff, 0.0}, {-kStepsOff, 0.0}, {0.0, kStepsOff}, {0.0, -kStepsOff}}};
            for (const auto& [dx, dy] : offsets) {
                if (!from && plan.SurfaceAt(lion->x + dx, lion->y + dy).kind == ground) {
                    from = WorldPoint(plan, lion->x + dx, lion->y + dy);
                }
            }
            ASSERT_TRUE(from.has_value()) << "ground to walk up from";
            mPlay.Player().SetPosition(*from);
            const cPickupLuckLion* placed = nullptr;
            mPlay.Until(300, [&] {
                placed = SectorGrid().IsSectorLoadedAt(at.x, at.y) ? LionAt(at) : nullptr;
                return placed != nullptr;
            });
            ASSERT_NE(placed, nullptr) << "the lion's sector places it";
            EXPECT_NE(placed->GetStatue(), nullptr) << "a lion in play stands as a statue";
            const uint16_t collected = GameStats().LuckyLions();
            EXPECT_TRUE(mPlay.WalkTo(at, kUnit, 600)) << "walked to the lion";
            EXPECT_TRUE(mPlay.Until(300, [collected] { return GameStats().LuckyLions() == collected + 1; }))
                << "picked up";
            EXPECT_EQ(cPickupLuckLion::LionInPlay(number == drawn[0] ? 0 : 1), -number) << "kept as collected";
        }
        EXPECT_EQ(GameStats().LuckyLions(), 2);
    }
};

// With the missions before it done (a save of the game's own stands for
// them), the director offers the mission at its contact's marker, and the
// player walking into it starts the mission.
TEST_P(PlayThroughStoryTest, TheDirectorOffersTheMissionAtItsMarkerAndWalkingInStartsIt) {
    // The save is built in a game that roams free, as a player's does
    // between missions; its director knows the missions built.
    std::string error;
    ASSERT_TRUE(mPlay.Start(error, cPlayThrough::eFirstMission::kStandIn)) << error;
    const std::vector<uint32_t> built = BuiltStoryMissions();
    ASSERT_LE(built.size(), static_cast<size_t>(kStoryMissionSlots)) << "built story missions without a slot";
    const auto slot = static_cast<size_t>(GetParam());
    if (slot >= built.size()) GTEST_SKIP() << "no built story mission in this slot";
    const uint32_t mission = built[slot];
    SCOPED_TRACE("mission " + std::to_string(mission));
    const std::vector<uint32_t> before = MissionsPassedBefore(mission);
    const std::vector<uint8_t> save = mPlay.SaveWithMissionsDone(before);
    ASSERT_FALSE(save.empty());
    ASSERT_TRUE(mPlay.StartFromSave(save, error)) << error;
    EXPECT_TRUE(MissionDirector().IsComplete(before.back()));
    if (mission == xin01::kMissionId) {
        EXPECT_EQ(mPlay.AwaitLaunchPoint(mission, 300), nullptr) << "held back while the lions stand";
        ASSERT_NO_FATAL_FAILURE(PickUpTheLionsInPlay());
    }

    // The launch point the world's refresh arms for it, and the player
    // walking in.
    const MissionRecord* record = MissionDirector().FindRecordOf(mission);
    ASSERT_NE(record, nullptr);
    if (record->unlockEmail != 0) {
        ASSERT_TRUE(mPlay.ReadMail(static_cast<int32_t>(record->unlockEmail), 3000)) << "the mail that opens it";
    }
    const cMissionLauncher* point = mPlay.AwaitLaunchPoint(mission, 300);
    ASSERT_NE(point, nullptr) << "no launch point offers it";
    const sWayIn* way = WayInOf(mission);
    const std::span<const sFixedVector> wayIn = way != nullptr ? std::span(way->points) : std::span<const sFixedVector>();
    EXPECT_TRUE(mPlay.WalkIntoLaunchPoint(*point, wayIn)) << "walked into the point's marker";
    const auto started = [mission] {
        return MissionDirector().IsMissionRunning() && MissionDirector().ActiveRecord().missionId == mission;
    };
    mPlay.Until(900, started);
    EXPECT_TRUE(started()) << "the mission did not start";
}

INSTANTIATE_TEST_SUITE_P(Missions, PlayThroughStoryTest, ::testing::Range(0, kStoryMissionSlots));

}  // namespace
