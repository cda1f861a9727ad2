// Mission screens played through as a player plays them: from a game with
// the missions before it passed (a save of the game's own stands for them),
// he walks into the mission's marker, does what it asks until its screen
// opens, plays the screen with his fingers and goes on with the mission
// after it. Drives stand in for themselves. Nothing here is made in the
// world: the cars, the vans, the bikes, the bomb, the sword in its
// dumpster and the gate's lock are the missions' own.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/CurrentScreen.h"
#include "engine/peds/Player.h"
#include "engine/peds/WeaponInfo.h"
#include "engine/renderer/BaseCam.h"
#include "engine/vehicles/Vehicle.h"
#include "gui/minigames/BombPlantingApp.h"
#include "gui/minigames/DumpsterWeaponStashApp.h"
#include "missions/ambient/GateManager.h"
#include "missions/jao/JaoA01.h"
#include "missions/bik_b/bikb01.h"
#include "missions/jao/JaoB04.h"
#include "missions/kor_xin/KORB02.h"
#include "missions/mob/MOBB03.h"
#include "gui/minigames/SmashElectronicLockApp.h"
#include "gui/minigames/RifleConstructionApp.h"
#include "missions/main/MainScript.h"
#include "missions/main/MissionDirector.h"
#include "missions/main/MissionLauncher.h"
#include "missions/main/MissionRecords.h"
#include "script/library/Gate.h"
#include "script/runtime/Overlay.h"
#include "script/runtime/OverlayManager.h"
#include "script/runtime/HelpText.h"
#include "script/runtime/ScriptProbe.h"
#include "script/runtime/TradeCommands.h"
#include "tests/game/KorB02PlayThrough.h"
#include "tests/game/PlayThrough.h"
#include "tests/game/PlayThroughMissions.h"

namespace {

constexpr int32_t kUnit = kFixedOne;
constexpr int32_t kIntroFrames = 3000;


class PlayThroughMissionScreensTest : public PlayThroughMissionTest {
protected:
    // Where the scope looks: its camera hangs straight above the point.
    sFixedVector AimPoint() {
        const cBaseCam* camera = mPlay.Player().CamManager().GetCamera();
        return camera != nullptr ? camera->GetPosition() : sFixedVector{};
    }
    // The goon of MOB_B03's ambush nearest the scope's aim point who stands
    // on his feet, out of any car; null when none does.
    const cPed* NearestMarkOfTheAmbush(mobb03::cMOB_B03& mission) {
        const sFixedVector aim = AimPoint();
        const cPed* nearest = nullptr;
        int64_t best = 0;
        for (const mobb03::cGoon& goon : mission.goons) {
            const auto* ped = dynamic_cast<const cPed*>(goon.ped().GetEntity());
            if (ped == nullptr || !ped->IsAlive() || ped->GetVehicle() != nullptr) continue;
            const int64_t dx = int64_t{ped->GetPosition().x} - aim.x;
            const int64_t dy = int64_t{ped->GetPosition().y} - aim.y;
            const int64_t distance = dx * dx + dy * dy;
            if (nearest == nullptr || distance < best) {
                nearest = ped;
                best = distance;
            }
        }
        return nearest;
    }
    // The scope laid on the man as a player lays it: the direction keys
    // push it across its own view (up the view is the way he faces, which
    // he turns to as the scope goes), watching where the man lies from the
    // cross-hairs, until he is under them; then a finger on the view, which
    // the keys' pad takes for its fire button. Whether the shot was fired
    // with him alive under the cross-hairs.
    bool SnipeOnTheKeys(const cPed& man) {
        constexpr int32_t kAimFrames = 900;
        // Half a step of the scope on either axis.
        constexpr double kOnHim = 0.3;
        constexpr double kAngleToRadians = 6.283185307179586 / 65536.0;
        constexpr float kViewMiddleX = 512.0f;
        constexpr float kViewMiddleY = 384.0f;
        for (int32_t frame = 0; frame < kAimFrames && man.IsAlive(); ++frame) {
            const sFixedVector aim = AimPoint();
            const double ex = (man.GetPosition().x - aim.x) / 4096.0;
            const double ey = (man.GetPosition().y - aim.y) / 4096.0;
            const double h = mPlay.Player().GetHeading() * kAngleToRadians;
            const double up = ex * std::sin(h) + ey * std::cos(h);
            const double right = ex * std::cos(h) - ey * std::sin(h);
            mPlay.Hold(cPlayThrough::kKeyUp, up > kOnHim);
            mPlay.Hold(cPlayThrough::kKeyDown, up < -kOnHim);
            mPlay.Hold(cPlayThrough::kKeyRight, right > kOnHim);
            mPlay.Hold(cPlayThrough::kKeyLeft, right < -kOnHim);
            if (std::fabs(up) <= kOnHim && std::fabs(right) <= kOnHim) {
                mPlay.LetGo();
                if (!man.IsAlive()) return false;
                mPlay.Tap(kViewMiddleX, kViewMiddleY);
                return true;
            }
            mPlay.Frame();
        }
        mPlay.LetGo();
        return false;
    }

    // Whether the mission sent its end within the frames, passed.
    bool AwaitPass(int32_t frames) {
        if (!mPlay.Until(frames, [] { return !ScriptProbe().MissionEnds().empty(); })) return false;
        return ScriptProbe().MissionEnds().front().passed;
    }
};

// --- JAO_A01 -------------------------------------------------------------------

jaoa01::cJAO_A01* JaoA01() { return SlotMissionMain<jaoa01::cJAO_A01>(jaoa01::kDescriptor); }

std::string_view JaoA01State() { return StateOf(JaoA01()); }

std::string_view RivalCarState() {
    const jaoa01::cJAO_A01* mission = JaoA01();
    return mission != nullptr ? StateOf(&mission->target) : std::string_view();
}

// JAO_A01 sends him after a rival's car: he takes the car the mission
// leaves him, tails the rival until its driver parks and walks off, takes
// the rival's car and drives it into Bao's garage, where he sabotages its
// engine with his fingers. The car is then reversed out for him and he is
// sent to take it back; he drives it back to the rival's spot and the
// mission passes. The drives stand in for themselves: to the rival's
// garage, the tail (fallen back, his car is put on the rival's route a way
// behind it), to Bao's, and back to the spot.
TEST_F(PlayThroughMissionScreensTest, JaoA01sEngineSabotagedByTouchAndTheCarTakenBackPasses) {
    using namespace jaoa01;
    ASSERT_TRUE(StartMission(kMissionId));
    ASSERT_TRUE(mPlay.Until(kIntroFrames, [] { return JaoA01State() == "cJAO_A01::GoToRivalGarage"; }))
        << JaoA01State();
    cJAO_A01* mission = JaoA01();
    ASSERT_NE(mission, nullptr);
    auto* own = dynamic_cast<cVehicle*>(mission->spareCar.GetEntity());
    ASSERT_NE(own, nullptr) << "a car by the spot";
    ASSERT_TRUE(mPlay.WalkTo(own->GetPosition(), 4 * kUnit, 900)) << "walked to the car";
    ASSERT_TRUE(mPlay.GetIn(600)) << "got into it";
    ASSERT_EQ(mPlay.Player().GetVehicle(), own);

    auto* rival = dynamic_cast<cVehicle*>(mission->target.car.GetEntity());
    ASSERT_NE(rival, nullptr);
    mPlay.PutVehicleAt(*own, {480 * kUnit, -430 * kUnit, 0}, 90);
    ASSERT_TRUE(mPlay.Until(300, [] { return RivalCarState() == "cMissionTargetVehicle::FollowRoute"; }))
        << "the rival drives off: " << JaoA01State() << " / " << RivalCarState();

    // The tail, a stretch at a time, out of the driver's sight and within
    // his reach.
    constexpr int32_t kStretchFrames = 20;
    constexpr int32_t kTailFrames = 6000;
    constexpr int64_t kGap = 30 * kUnit;
    constexpr int64_t kFallenBehind = 110 * kUnit;
    const auto tailing = [] {
        const std::string_view state = RivalCarState();
        return state == "cMissionTargetVehicle::FollowRoute" || state == "cMissionTargetVehicle::UpdateRoute";
    };
    const auto distance = [](const sFixedVector& a, const sFixedVector& b) {
        return static_cast<int64_t>(std::hypot(double(a.x) - b.x, double(a.y) - b.y));
    };
    for (int32_t frame = 0; frame < kTailFrames && tailing(); frame += kStretchFrames) {
        const int32_t index = std::min(mission->target.index, kRoutePoints - 1);
        if (distance(own->GetPosition(), rival->GetPosition()) > kFallenBehind) {
            for (int32_t back = index - 1; back >= 0; --back) {
                const sFixedVector& from = mission->target.points[static_cast<size_t>(back)];
                if (distance(from, rival->GetPosition()) < kGap) continue;
                const sFixedVector& towards = mission->target.points[static_cast<size_t>(back + 1)];
                mPlay.PutVehicleAt(*own, from, cPlayThrough::HeadingFrom(from, towards) * 360 / 65536);
                break;
            }
        }
        mPlay.Frames(kStretchFrames);
    }
    ASSERT_TRUE(mPlay.Until(1800, [mission] {
        return RivalCarState() == "cMissionTargetVehicle::DeletePed" && !mission->target.driver.IsValid();
    })) << "the driver walked off: " << JaoA01State() << " / " << RivalCarState();
    ASSERT_TRUE(mPlay.GetOut(300));
    ASSERT_TRUE(mPlay.WalkTo(rival->GetPosition(), 4 * kUnit, 1500)) << "walked to the rival's car";
    EXPECT_EQ(JaoA01State(), "cJAO_A01::StealCar") << "near the parked car, he may take it";
    ASSERT_TRUE(mPlay.GetIn(600)) << "got into the rival's car";
    ASSERT_EQ(mPlay.Player().GetVehicle(), rival);
    ASSERT_TRUE(mPlay.Until(300, [] { return JaoA01State() == "cJAO_A01::TakeCarToBao"; })) << JaoA01State();

    mPlay.PutVehicleAt(*rival, {kGarageApproach.x, kGarageApproach.y - 20 * kUnit, 0}, 0);
    ASSERT_TRUE(mPlay.Until(120, [] { return JaoA01State() == "cJAO_A01::ParkInTheGarage"; })) << JaoA01State();
    mPlay.Frames(10);
    mPlay.DriveTo(kBaoGarage, 2 * kUnit, 900);
    ASSERT_TRUE(mPlay.Until(900, [] { return IsScreenUp(kEngineSabotageApp); }))
        << "parked in the garage, the engine sabotage screen opens: " << JaoA01State();

    // The screen, by his fingers.
    ASSERT_TRUE(mPlay.SabotageEngine()) << "the engine sabotaged: " << JaoA01State();
    ASSERT_TRUE(mPlay.Until(600, [] { return JaoA01State() == "cJAO_A01::TakeCarBack"; }))
        << "the car reversed out of the garage: " << JaoA01State();
    EXPECT_TRUE(mPlay.Until(120, [this] { return mPlay.HasControl(); })) << "the wheel his again";
    EXPECT_EQ(mPlay.Player().GetVehicle(), rival);
    EXPECT_NE(cPlayThrough::NewestObjective(), u"") << "sent to take the car back";

    // The drive back ends on the street short of the spot; he drives on to
    // it and the mission passes.
    constexpr int32_t kShortOfTheSpot = 40 * kUnit;
    mPlay.PutVehicleAt(*rival, {kReturnSpot.x, kReturnSpot.y - kShortOfTheSpot, 0}, 0);
    mPlay.DriveTo(kReturnSpot, 4 * kUnit, 900);
    EXPECT_TRUE(AwaitPass(3000)) << "the car back on the spot: " << JaoA01State() << "; it stopped at "
                                 << Where(rival->GetPosition());
}

// --- BIK_B01 -------------------------------------------------------------------

std::string_view BikB01State() { return StateOf(gBIK_B01.Process()); }

int32_t StashedGoods(int32_t goods) {
    int32_t amount = 0;
    int32_t value = 0;
    GetStashedGoods(goods, amount, value);
    return amount;
}

// BIK_B01 costs the goods that an earlier pass gives (the twelve of JAO_B01
// a player has passed before it is offered): walked into, it takes ten of
// them from his stash and starts, not its refusal; he gets on the mission's
// bike, rides to the bikers' hangout and, after its scene, does the burnout
// asked for with gas and brake held together, and rides off on the first
// leg of the route. The ride stands in for itself.
TEST_F(PlayThroughMissionScreensTest, BikB01TakesItsGoodsFromTheStashAPassFilledAndItsBurnoutIsDoneByGasAndBrake) {
    using namespace bikb01;
    constexpr uint32_t kBikB01 = 996;
    ASSERT_TRUE(StartMission(kBikB01));
    ASSERT_TRUE(mPlay.Until(kIntroFrames, [] { return BikB01State() == "cBIK_B01::State_GetMissionBike"; }))
        << "paid, the opening played: " << BikB01State() << "; mission ends " << ScriptProbe().MissionEnds().size();
    EXPECT_TRUE(ScriptProbe().MissionEnds().empty()) << "not the refusal";
    EXPECT_EQ(StashedGoods(kBuyInGoods), 2) << "ten of the twelve taken";
    ASSERT_TRUE(mPlay.Until(300, [this] { return mPlay.HasControl(); })) << "his controls after the opening";

    cBIK_B01* mission = gBIK_B01.Process();
    ASSERT_NE(mission, nullptr);
    auto* bike = dynamic_cast<cVehicle*>(mission->bike.GetEntity());
    ASSERT_NE(bike, nullptr) << "the mission's bike";
    ASSERT_TRUE(mPlay.WalkTo(bike->GetPosition(), 3 * kUnit, 1500))
        << "walked to the bike from " << Where(mPlay.PlayerPosition()) << " to " << Where(bike->GetPosition());
    ASSERT_TRUE(mPlay.GetIn(600)) << "got on the bike";
    ASSERT_EQ(mPlay.Player().GetVehicle(), bike);
    ASSERT_TRUE(mPlay.Until(120, [] { return BikB01State() == "cBIK_B01::State_MeetBikers"; })) << BikB01State();
    EXPECT_TRUE(cPlayThrough::WasObjectiveShown(kTextMeetBikers) || cPlayThrough::IsObjectiveUp(kTextMeetBikers));

    // The ride ends up the road short of the hangout; he rides on into its
    // marker.
    constexpr int32_t kShortOfIt = 30 * kUnit;
    mPlay.PutVehicleAt(*bike, {kHangoutPoint.x - kShortOfIt, kHangoutPoint.y, 0}, 90);
    mPlay.DriveTo(kHangoutPoint, 2 * kUnit, 900);
    ASSERT_TRUE(mPlay.Until(kIntroFrames, [] { return BikB01State() == "cBIK_B01::State_Burnout"; }))
        << "the hangout's scene played: " << BikB01State() << "; the bike at " << Where(bike->GetPosition());
    mPlay.Frames(30);

    // The burnout as the help tells it: gas and brake held together, then
    // let go, and the gas again rides off on the first leg.
    constexpr int32_t kBurnFrames = 45;
    mPlay.Hold(cPlayThrough::kKeyDrive, true);
    mPlay.Hold(cPlayThrough::kKeyBrake, true);
    mPlay.Frames(kBurnFrames);
    mPlay.LetGo();
    mPlay.Frames(5);
    mPlay.Hold(cPlayThrough::kKeyDrive, true);
    EXPECT_TRUE(mPlay.Until(30, [] { return BikB01State() == "cBIK_B01::State_FollowRoute"; })) << BikB01State();
    mPlay.LetGo();
    EXPECT_EQ(mission->stage, 3) << "the first leg";
}

// --- JAO_B04 -------------------------------------------------------------------

jaob04::cJAO_B04* JaoB04() { return SlotMissionMain<jaob04::cJAO_B04>(jaob04::kDescriptor); }

std::string_view JaoB04State() { return StateOf(JaoB04()); }

// JAO_B04's intro sends him out of Vuze's door for the sword in the
// dumpster by it: he walks up to the dumpster, facing it, until its prompt
// shows, opens it with the action button, digs the sword out on the stash
// screen with his fingers, and is sent after the two leaders with it.
TEST_F(PlayThroughMissionScreensTest, JaoB04sSwordIsDugOutOfTheDumpsterOpenedAtItsPrompt) {
    using namespace jaob04;
    ASSERT_TRUE(StartMission(kMissionId));
    ASSERT_TRUE(mPlay.Until(kIntroFrames, [] { return JaoB04State() == "cJAO_B04::State_FindSword"; }))
        << JaoB04State();
    ASSERT_TRUE(mPlay.Until(600, [this] { return mPlay.HasControl(); })) << "his controls after the intro";
    EXPECT_FALSE(PlayerHasSword());

    // The dumpster's lid opens to the west: he comes to it from the east.
    const sFixedVector east{kSwordSpot.x + 6 * kUnit, kSwordSpot.y, 0};
    ASSERT_TRUE(mPlay.WalkTo(east, kUnit, 900)) << "walked round to the dumpster: " << Where(mPlay.PlayerPosition());
    ASSERT_TRUE(mPlay.WalkUntil(kSwordSpot, 300, [] { return IsHelpPromptUp(); }))
        << "facing the dumpster, its prompt shows: " << Where(mPlay.PlayerPosition());
    ASSERT_TRUE(mPlay.TapActionButton(60));
    ASSERT_TRUE(mPlay.Until(120, [] { return IsScreenUp(Gui::cDumpsterWeaponStashApp::kAppId); }))
        << "the action button opens the stash screen: " << JaoB04State();
    ASSERT_TRUE(mPlay.DigOutStash()) << "the sword dug out by his fingers";
    EXPECT_TRUE(mPlay.Until(120, [] { return JaoB04State() == "cJAO_B04::State_FindTarget"; })) << JaoB04State();
    EXPECT_TRUE(PlayerHasSword());
    EXPECT_TRUE(cPlayThrough::WasObjectiveShown(kLeadersObjective) || cPlayThrough::IsObjectiveUp(kLeadersObjective));
}

// --- KOR_B02 -------------------------------------------------------------------

// KOR_B02 sends him from the garage in the van with Vuze's two men: he
// walks up to it and gets in, drives to the crate of bombs, gets out by it
// and takes them, gets back in and drives to the warehouse, where everyone
// gets out; at the building's spot he is handed a bomb, throws it with a
// finger drawn from its control, arms it on the keypad's screen by tapping back the
// keys as they lit, and is sent clear of the blast. The drives stand in for
// themselves up to the last stretch of each.
TEST_F(PlayThroughMissionScreensTest, KorB02sBombIsTakenToTheBuildingThrownAndArmedOnItsKeypadByTouch) {
    using namespace korb02;
    constexpr uint32_t kKorB02 = 1001;
    ASSERT_TRUE(StartMission(kKorB02));
    ASSERT_TRUE(mPlay.Until(kIntroFrames, [this] { return KorB02State() == "cKOR_B02::GetInVan" && mPlay.HasControl(); }))
        << KorB02State();
    ASSERT_TRUE(PlayKorB02ToItsBomb(mPlay));
    EXPECT_TRUE(mPlay.Until(300, [] { return KorB02State() == "cKOR_B02::ClearTheArea"; })) << KorB02State();
}


// --- MOB_B03 -------------------------------------------------------------------

mobb03::cMOB_B03* MobB03() { return SlotMissionMain<mobb03::cMOB_B03>(mobb03::kDescriptor); }

std::string_view MobB03State() { return StateOf(MobB03()); }

// The gate the mission keeps shut until its lock is smashed.
const cGate* MobB03Gate() {
    if (!gScriptMain.HasGateManager()) return nullptr;
    const cGateManager& gates = gScriptMain.GateManager();
    return gates.Gate(gates.FindGate(mobb03::kGatePoint));
}
int32_t MobB03GateMode() { return MobB03Gate() != nullptr ? MobB03Gate()->mode : -1; }

// MOB_B03 has him drive Rocco to a meeting: out of Rocco's building he
// walks up the pavement to Rocco's car, parked by the kerb with its
// passenger's side to him and that seat kept for Rocco, and gets in there,
// pressed against the car short of the far door. At the car park the
// scene sends Rocco off and him to the gate's lock: he walks at it until
// the fence beside the shut gate stops him, and its screen opens as he
// stands there facing it; he smashes the lock with his fingers, the gate
// opens and he is sent up to the roof. The drive to the meeting stands in
// for itself up to its last stretch.
void PlayMobB03ThroughTheLock(cPlayThrough& play) {
    using namespace mobb03;
    ASSERT_TRUE(play.Until(kIntroFrames,
                           [&play] { return MobB03State() == "cMOB_B03::MissionStart" && play.HasControl(); }))
        << MobB03State();
    cMOB_B03* mission = MobB03();
    ASSERT_NE(mission, nullptr);
    auto* car = dynamic_cast<cVehicle*>(mission->rocco.car.GetEntity());
    ASSERT_NE(car, nullptr) << "Rocco's car by his building";
    ASSERT_NE(car->Seats().GetAssigned(1), nullptr) << "the passenger's seat is kept for Rocco";

    // Up the pavement to the car's passenger side, then at it.
    const sFixedVector at = car->GetPosition();
    constexpr int32_t kOnThePavement = 4;
    const sShortVector right = car->GetRight();
    ASSERT_GT(right.x, 0) << "the car's passenger side faces the pavement, east";
    ASSERT_TRUE(play.WalkTo({at.x + right.x * kOnThePavement, at.y + right.y * kOnThePavement, 0}, kUnit, 900))
        << "walked up to the car: " << Where(play.PlayerPosition());
    ASSERT_TRUE(play.GetIn(300)) << "got into Rocco's car from " << Where(play.PlayerPosition());
    ASSERT_EQ(play.Player().GetVehicle(), car);
    ASSERT_TRUE(play.Until(60, [] { return MobB03State() == "cMOB_B03::GoToMeet"; })) << MobB03State();

    // The drive there by the roads is a teleport (the pilot drives only
    // straight; the drive is tested elsewhere): it ends on the road north
    // of the meeting's marker, and he drives on into it.
    constexpr int32_t kShortOfIt = 25 * kUnit;
    play.PutVehicleAt(*car, {kMeetingPoint.x, kMeetingPoint.y + kShortOfIt, 0}, 180);
    play.DriveTo(kMeetingPoint, 2 * kUnit, 900);
    ASSERT_TRUE(play.Until(kIntroFrames,
                           [&play] { return MobB03State() == "cMOB_B03::MiniGameLocate" && play.HasControl(); }))
        << "the meeting's scene sends him to the lock: " << MobB03State() << " at " << Where(play.PlayerPosition());

    // North of the lock, then at it until the car park's fence beside the
    // gate stops him, the lock within his reach and facing it as he came;
    // standing there opens its screen. The gate stays shut until he has
    // smashed the lock, and the mission waits for him there.
    const sFixedVector north{kLockSpot.x, kLockSpot.y + 8 * kUnit, 0};
    ASSERT_TRUE(play.WalkTo(north, kUnit, 900)) << "walked to the gate: " << Where(play.PlayerPosition());
    EXPECT_EQ(MobB03GateMode(), cGate::kHeldClosed);
    constexpr int32_t kStoppedFrames = 3;
    int32_t lastY = play.PlayerPosition().y;
    int32_t still = 0;
    ASSERT_TRUE(play.WalkUntil(kLockSpot, 600, [&play, &lastY, &still] {
        const int32_t y = play.PlayerPosition().y;
        still = y < lastY || !play.IsNear(kLockSpot, kLockRadius) ? 0 : still + 1;
        lastY = y;
        return still >= kStoppedFrames;
    })) << "stopped at the fence: " << Where(play.PlayerPosition());
    EXPECT_GT(play.PlayerPosition().y, kGatePoint.y) << "he is still outside the car park, the fence before him: "
                                                     << Where(play.PlayerPosition());
    EXPECT_TRUE(play.IsNear(kLockSpot, 5 * kUnit / 2)) << "right up to the lock: " << Where(play.PlayerPosition());
    ASSERT_TRUE(play.Until(120, [] { return IsScreenUp(Gui::cSmashElectronicLockApp::kAppId); }))
        << "standing at the lock, facing it, opens its screen: " << MobB03State() << " at "
        << Where(play.PlayerPosition());
    EXPECT_EQ(MobB03State(), "cMOB_B03::MiniGame");
    EXPECT_EQ(MobB03GateMode(), cGate::kHeldClosed);
    ASSERT_TRUE(play.SmashLock()) << "the lock smashed by his fingers";
    ASSERT_TRUE(play.Until(300, [] { return MobB03State() == "cMOB_B03::LocateRoofAccess"; })) << MobB03State();
    EXPECT_EQ(MobB03GateMode(), cGate::kHeldOpen) << "the smashed lock lets the gate open";
    ASSERT_NE(MobB03Gate(), nullptr);
    EXPECT_NE(MobB03Gate()->openState, cGate::kClosed) << "and it slides open";
}

TEST_F(PlayThroughMissionScreensTest, MobB03sCarIsEnteredFromThePavementAndTheGatesLockSmashedByTouch) {
    ASSERT_TRUE(StartMission(mobb03::kMissionId));
    PlayMobB03ThroughTheLock(mPlay);
}

// Past the lock he walks to the roof's access, which puts the rifle's case
// up on the sniper's perch, walks on across the car park to the slipway
// up onto the perch and picks the case up; its screen opens, and he puts
// the rifle together with his fingers. The meeting below turns into an
// ambush, and from the perch he lays the scope on each goon in turn with
// the direction keys and shoots him with a finger on the view, wave after
// wave, until Rocco drives off and the mission passes. Every step past the
// lock is walked; only the drive to the meeting stands in for itself.
TEST_F(PlayThroughMissionScreensTest, MobB03sRifleIsAssembledOnTheRoofByTouchAndTheAmbushSnipedToThePass) {
    using namespace mobb03;
    ASSERT_TRUE(StartMission(kMissionId));
    ASSERT_NO_FATAL_FAILURE(PlayMobB03ThroughTheLock(mPlay));
    ASSERT_TRUE(mPlay.WalkUntil(kRoofAccess, 900, [] { return MobB03State() == "cMOB_B03::PickupSniperRifle"; }))
        << "into the roof access's marker: " << MobB03State() << " at " << Where(mPlay.PlayerPosition());
    cMOB_B03* mission = MobB03();
    ASSERT_NE(mission, nullptr);
    ASSERT_TRUE(mission->riflePickup.IsValid()) << "the rifle's case up on the perch";

    // Through the opened gate and down the car park's west side to the
    // slipway's foot, then up it at the case.
    constexpr sFixedVector kSlipwayFoot = At(-2184.00, 820.00);
    ASSERT_TRUE(mPlay.WalkTo(At(-2184.00, 935.00), 2 * kUnit, 900)) << Where(mPlay.PlayerPosition());
    ASSERT_TRUE(mPlay.WalkTo(kSlipwayFoot, kUnit, 900)) << Where(mPlay.PlayerPosition());
    ASSERT_TRUE(mPlay.WalkUntil(kRiflePoint, 900, [] { return IsScreenUp(Gui::cRifleConstructionApp::kAppId); }))
        << "the case picked up opens the rifle's screen: " << MobB03State() << " at " << Where(mPlay.PlayerPosition());
    EXPECT_GT(mPlay.PlayerPosition().z, 7 * kUnit) << "up on the perch: " << Where(mPlay.PlayerPosition());
    ASSERT_TRUE(mPlay.AssembleRifle()) << "the rifle put together by his fingers: " << MobB03State();
    ASSERT_TRUE(mPlay.Until(kIntroFrames, [] { return MobB03State() == "cMOB_B03::SniperGoons1"; }))
        << "the meeting turns into the ambush: " << MobB03State();

    ASSERT_EQ(mPlay.Player().GetWeaponInventory().GetCurrentWeaponType(), kWeaponTypeSniperRifle);
    ASSERT_EQ(mPlay.Player().CamManager().GetCamera()->GetType(), CAM_TYPE_SNIPER) << "he looks through the scope";

    // Wave 1's first goon, by the parked car at the car park's west side,
    // in the scope: laid on him and shot, he dies of it and the mission
    // counts him.
    const cPed* goon = dynamic_cast<const cPed*>(mission->Goon(0, 0).ped().GetEntity());
    ASSERT_NE(goon, nullptr) << "wave 1's first goon";
    ASSERT_TRUE(SnipeOnTheKeys(*goon)) << "the scope laid on him: aim at " << Where(AimPoint()) << ", he at "
                                      << Where(goon->GetPosition());
    constexpr int32_t kShotFrames = 10;
    EXPECT_TRUE(mPlay.Until(kShotFrames, [goon] { return !goon->IsAlive(); })) << "the shot killed him";
    EXPECT_TRUE(mPlay.Until(60, [mission] { return mission->waveDead[0] == 1; }))
        << "his death counted: " << mission->waveDead[0] << " " << MobB03State();

    // The rest of the ambush the same way, the goon nearest the scope first
    // (a man still in his car is no mark; those who drive in are shot once
    // out of it), a man who lives through a shot shot again, until the last
    // wave is dead: Rocco walks to his car and drives off, and the mission
    // passes.
    // Each turn is a frame's wait for a mark or one goon sniped.
    constexpr int32_t kAmbushTurns = 6000;
    const auto sniping = [] { return MobB03State().starts_with("cMOB_B03::SniperGoons"); };
    for (int32_t turn = 0; turn < kAmbushTurns && sniping(); ++turn) {
        const cPed* next = NearestMarkOfTheAmbush(*mission);
        if (next == nullptr) {
            mPlay.Frame();
            continue;
        }
        // Rocco shoots back from his cover: a goon may fall before the scope
        // is on him.
        if (!SnipeOnTheKeys(*next)) {
            ASSERT_FALSE(next->IsAlive()) << "the scope laid on a goon: aim at " << Where(AimPoint()) << ", he at "
                                          << Where(next->GetPosition()) << " in " << MobB03State();
        }
        mPlay.Until(kShotFrames, [next] { return !next->IsAlive(); });
    }
    for (int32_t wave = 0; wave < cMOB_B03::kWaves; ++wave) {
        EXPECT_EQ(mission->waveDead[static_cast<size_t>(wave)], cMOB_B03::kWaveSizes[static_cast<size_t>(wave)])
            << "wave " << wave + 1 << " dead";
    }
    EXPECT_TRUE(AwaitPass(3000)) << "Rocco drives off and the mission passes: " << MobB03State();
}

}  // namespace
