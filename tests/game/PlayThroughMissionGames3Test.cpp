// Mini-games deep in the story missions that open them, played to as a
// player plays to them: from a game with the missions before each passed
// (a save of the game's own stands for them), he walks into the mission's
// marker and does what it asks, his fights fought by his own aim and
// finger, until its screen opens. Drives stand in for themselves. Nothing
// here is made in the world: the vans, the guards and their walkway are
// the missions' and the world's own.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "engine/peds/Player.h"
#include "engine/vehicles/Vehicle.h"
#include "gui/minigames/HotWiringApp.h"
#include "gui/minigames/SmashElectronicLockApp.h"
#include "missions/ken_a/kena05.h"
#include "missions/ken_a/kena07.h"
#include "script/runtime/ScriptPlayer.h"
#include "tests/game/PlayThrough.h"
#include "tests/game/PlayThroughMissions.h"

namespace {

constexpr int32_t kUnit = kFixedOne;
constexpr int32_t kIntroFrames = 3000;

std::string Where(const sFixedVector& at) {
    std::array<char, 64> text{};
    std::snprintf(text.data(), text.size(), "(%.1f, %.1f, %.1f)", at.x / 4096.0, at.y / 4096.0, at.z / 4096.0);
    return text.data();
}

std::string Ends() {
    std::string text;
    for (const sProbeMissionEnd& end : ScriptProbe().MissionEnds()) {
        text += std::string(end.passed ? " passed" : " failed") + " (kind " + std::to_string(end.kind) + ", text " +
                std::to_string(end.textId) + ")";
    }
    return text.empty() ? " none" : text;
}

class PlayThroughMissionGames3Test : public PlayThroughMissionTest {};

// --- KEN_A05 ---------------------------------------------------------------------

// KEN_A05 costs 5000 to take on. What the story has paid a player by the
// time it is offered is 1150 (the missions before it; the only others he
// could have passed by then, the finale's two, pay 400 more): walked into,
// it takes nothing, tells him what he is short of and ends refused, the
// van left for another day.
TEST_F(PlayThroughMissionGames3Test, KenA05sBuyInIsMoreThanTheStoryHasPaidHimSoItsRefusalPlays) {
    using namespace kena05;
    ASSERT_TRUE(StartMission(kMissionId));
    const int32_t cash = GetScriptPlayer(0).GetMoney();
    EXPECT_EQ(cash, 1150) << "what the missions before it paid";
    ASSERT_TRUE(mPlay.Until(kIntroFrames, [] { return !ScriptProbe().MissionEnds().empty(); })) << "it ended";
    EXPECT_TRUE(cPlayThrough::WasObjectiveShown(kTextMoneyShort) || cPlayThrough::IsObjectiveUp(kTextMoneyShort))
        << "what he is short of shown";
    const sProbeMissionEnd& end = ScriptProbe().MissionEnds().front();
    EXPECT_FALSE(end.passed);
    EXPECT_EQ(end.kind, kKindRefused);
    EXPECT_EQ(GetScriptPlayer(0).GetMoney(), cash) << "nothing taken";
}

// --- KEN_A07 ---------------------------------------------------------------------

bool OnTheRoof(const kena07::cGuardPed& guard) {
    constexpr int32_t kWalkwayHeight = 8 * kUnit;
    return guard.ped.IsValid() && std::abs(guard.ped.GetPosition().z - kWalkwayHeight) < kUnit / 2;
}

// Whether every roof guard of the compound walks its patrol up on the
// roof's walkway.
bool RoofGuardsOnTheRoof(const kena07::cKEN_A07& mission) {
    for (const kena07::cGuardPed& guard : mission.guardManager.guards) {
        if (guard.isRoofGuard != 0 && !OnTheRoof(guard)) return false;
    }
    return true;
}

class PlayThroughKenA07Test : public PlayThroughMissionGames3Test {
protected:
    static std::string_view State() { return StateOf(KenA07Process()); }

    // From the save to the compound's lock smashed: the way there as the
    // earlier play-through has it, the roof's guards watched on their
    // walkway all the while he comes up to the gate; whether they stayed
    // on it.
    bool ToTheTruck() {
        using namespace kena07;
        if (!StartMission(kMissionId, true)) return false;
        EXPECT_TRUE(mPlay.Until(kIntroFrames, [] { return State() == "cKEN_A07::GetToWarehouse"; })) << State();
        constexpr sFixedVector kArrival{-436 * kUnit, 1135 * kUnit, 0};
        constexpr sFixedVector kFront{-436 * kUnit, 1170 * kUnit, 0};
        mPlay.Player().SetPosition(kArrival);
        mPlay.Frames(30);
        EXPECT_TRUE(mPlay.WalkUntil(kFront, 900, [] { return State() != "cKEN_A07::GetToWarehouse"; }));
        EXPECT_TRUE(mPlay.Until(kIntroFrames, [] { return State() == "cKEN_A07::GetToGate"; })) << State();
        EXPECT_TRUE(mPlay.Until(300, [this] { return mPlay.HasControl(); }));
        // Time for every roof guard to walk a leg or two of his round.
        constexpr int32_t kWatchFrames = 600;
        bool onTheRoof = true;
        for (int32_t i = 0; i < kWatchFrames; ++i) {
            onTheRoof = onTheRoof && RoofGuardsOnTheRoof(*KenA07Process());
            mPlay.Frame();
        }
        const sFixedVector north{kLockPoint.x, kLockPoint.y + 12 * kUnit, 0};
        EXPECT_TRUE(mPlay.WalkTo(north, kUnit, 900)) << Where(mPlay.PlayerPosition());
        EXPECT_TRUE(mPlay.WalkTo(kLockPoint, kUnit, 600)) << Where(mPlay.PlayerPosition());
        EXPECT_TRUE(mPlay.Until(120, [] { return IsScreenUp(Gui::cSmashElectronicLockApp::kAppId); })) << State();
        EXPECT_TRUE(mPlay.SmashLock()) << "the lock smashed by his fingers";
        EXPECT_TRUE(mPlay.Until(120, [] { return State() == "cKEN_A07::GetToTruck"; })) << State();
        return onTheRoof;
    }
};

// KEN_A07's compound has three guards up on the warehouse roof's walkway,
// who walk their round from point to point along it; come to the gate, he
// smashes its lock, walks to the truck and gets in, hot-wires it with his
// finger and is locked in by the guards' car: through it all the roof's
// guards keep to their walkway until the alarm sends them down.
TEST_F(PlayThroughKenA07Test, TheRoofsGuardsWalkTheirRoundOnTheWalkwayUntilTheLockIn) {
    using namespace kena07;
    EXPECT_TRUE(ToTheTruck()) << "a roof guard left the walkway";
    cKEN_A07* mission = KenA07Process();
    ASSERT_NE(mission, nullptr) << Ends();
    ASSERT_TRUE(RoofGuardsOnTheRoof(*mission));
    auto* truck = dynamic_cast<cVehicle*>(mission->truck.GetEntity());
    ASSERT_NE(truck, nullptr);
    ASSERT_TRUE(mPlay.WalkTo(truck->GetPosition(), 4 * kUnit, 1800)) << Where(mPlay.PlayerPosition());
    ASSERT_TRUE(mPlay.GetIn(600));
    ASSERT_TRUE(mPlay.Until(120, [] { return IsScreenUp(Gui::cHotWiringApp::kAppId); })) << State();
    ASSERT_TRUE(mPlay.HotWire()) << "the truck hot-wired by his finger";
    ASSERT_TRUE(mPlay.Until(kIntroFrames, [] { return State() == "cKEN_A07::KillAllGuards"; })) << State() << Ends();
    EXPECT_EQ(mPlay.Player().GetVehicle(), truck) << "back in the truck after the lock-in";
}

}  // namespace
