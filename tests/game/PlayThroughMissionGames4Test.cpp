// Mini-games reached as a player reaches them deep in the story missions
// that open them: from a game with the missions before it passed (a save of
// the game's own stands for them), he walks into the mission's marker, does
// what it asks until its screen opens, the fights on the way won on his aim
// and finger, and plays the screen with his fingers. Drives stand in for
// themselves. Nothing here is made in the world: the cars, the bikes, the
// bombs, the guards, the safe and the Koreans and their cars are the
// missions' own.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/peds/Player.h"
#include "engine/vehicles/Vehicle.h"
#include "gui/minigames/BombPlantingApp.h"
#include "gui/minigames/BugPlantingApp.h"
#include "gui/minigames/HotWiringApp.h"
#include "gui/minigames/SafeCrackingApp.h"
#include "gui/controls/TouchLayer.h"
#include "gui/frontend/Settings.h"
#include "gui/pda/Pda.h"
#include "missions/bik_b/bikb01.h"
#include "missions/kor_xin/KORB01.h"
#include "missions/kor_xin/KORB02.h"
#include "missions/kor_xin/KORB04.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptProbe.h"
#include "script/runtime/VehicleHandle.h"
#include "tests/game/KorB02PlayThrough.h"
#include "tests/game/PlayThrough.h"
#include "tests/game/PlayThroughMissions.h"

namespace {

constexpr int32_t kUnit = kFixedOne;
constexpr int32_t kIntroFrames = 3000;



// A pistol shot's reach that hits: he walks in until a man (a guard, a
// goon) is this near.
constexpr double kShootingRange = 12.0;

std::string_view BikB01State() { return StateOf(gBIK_B01.Process()); }

class PlayThroughMissionGames4Test : public PlayThroughMissionTest {
protected:
    // BIK_B01 walked into (armed as one who played that far, or not), its
    // bike walked up to and got on, up to the hangout's bikers; the mission
    // and its bike, or nulls after a failure.
    std::pair<bikb01::cBIK_B01*, cVehicle*> OnBikB01sBike(bool armed) {
        using namespace bikb01;
        constexpr uint32_t kBikB01 = 996;
        const std::pair<cBIK_B01*, cVehicle*> none{nullptr, nullptr};
        if (!StartMission(kBikB01, armed)) return none;
        if (!mPlay.Until(kIntroFrames, [this] {
                return BikB01State() == "cBIK_B01::State_GetMissionBike" && mPlay.HasControl();
            })) {
            ADD_FAILURE() << BikB01State();
            return none;
        }
        cBIK_B01* mission = gBIK_B01.Process();
        auto* bike = mission != nullptr ? dynamic_cast<cVehicle*>(mission->bike.GetEntity()) : nullptr;
        if (bike == nullptr) {
            ADD_FAILURE() << "the mission's bike";
            return none;
        }
        EXPECT_TRUE(mPlay.WalkTo(bike->GetPosition(), 3 * kUnit, 1500)) << "walked to the bike";
        EXPECT_TRUE(mPlay.GetIn(600)) << "got on the bike";
        if (!mPlay.Until(120, [] { return BikB01State() == "cBIK_B01::State_MeetBikers"; })) {
            ADD_FAILURE() << BikB01State();
            return none;
        }
        return {mission, bike};
    }
};

// --- BIK_B01 -------------------------------------------------------------------

// BIK_B01, once he is on its bike, parks the hangout's cars round its
// street, the last six of them locked. He rides up the street (the ride
// stands in for itself), gets off beside the first locked one, walks up to
// it and gets in: the hot-wiring screen opens at the easy level, he
// hot-wires it with his finger and the car no longer needs it; the mission
// sends him back to its bike.
TEST_F(PlayThroughMissionGames4Test, BikB01sLockedParkedCarAtTheHangoutIsHotWiredByTouch) {
    using namespace bikb01;
    const std::pair<cBIK_B01*, cVehicle*> onBike = OnBikB01sBike(false);
    cBIK_B01* const mission = onBike.first;
    cVehicle* const bike = onBike.second;
    ASSERT_NE(mission, nullptr);

    // The first of the hangout's parked cars a player finds locked.
    constexpr size_t kFirstLocked = 5;
    auto* car = dynamic_cast<cVehicle*>(mission->area1.parked[kFirstLocked].GetEntity());
    ASSERT_NE(car, nullptr) << "the hangout's parked car";
    ASSERT_TRUE(car->NeedsHotwire()) << "the mission locked it";
    const sFixedVector carAt = car->GetPosition();

    // The ride ends in the street a few steps off the car's side.
    constexpr int32_t kStepsOff = 15;
    mPlay.PutVehicleAt(*bike, {carAt.x + kStepsOff * kUnit, carAt.y, 0}, 0);
    mPlay.Frames(30);
    ASSERT_TRUE(mPlay.GetOut(300)) << "off the bike";
    ASSERT_TRUE(mPlay.Until(120, [] { return BikB01State() == "cBIK_B01::State_GetMissionBike"; }))
        << "off the bike, sent back to it: " << BikB01State();
    // Up to its door, on the side he comes from, a step out from its body
    // (the mission parks a car or a van there).
    const sShortVector right = car->GetRight();
    const int32_t side = (mPlay.PlayerPosition().x - carAt.x) * right.x + (mPlay.PlayerPosition().y - carAt.y) * right.y >= 0
                             ? 1
                             : -1;
    const int64_t beside = car->GetHalfExtents().x + 3 * kUnit / 2;
    const auto out = [side, beside](int16_t axis) { return static_cast<int32_t>(side * axis * beside / kUnit); };
    const sFixedVector door{carAt.x + out(right.x), carAt.y + out(right.y), 0};
    ASSERT_TRUE(mPlay.WalkTo(door, kUnit, 900))
        << "walked up to the car from " << Where(mPlay.PlayerPosition()) << " to " << Where(door);
    ASSERT_TRUE(mPlay.GetIn(600)) << "into the car from " << Where(mPlay.PlayerPosition());
    ASSERT_EQ(mPlay.Player().GetVehicle(), car);
    ASSERT_TRUE(mPlay.Until(120, [] { return IsScreenUp(Gui::cHotWiringApp::kAppId); })) << "the hot-wiring screen";
    const auto* screen = dynamic_cast<const Gui::cHotWiringApp*>(Pda().GetCurrentApp());
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->Level(), Gui::cHotWiringApp::kEasy) << "the mission's lock";
    EXPECT_TRUE(mPlay.HotWire()) << "hot-wired by his finger";
    EXPECT_FALSE(car->NeedsHotwire());
    EXPECT_EQ(BikB01State(), "cBIK_B01::State_GetMissionBike") << "still sent back to its bike";
    EXPECT_TRUE(ScriptProbe().MissionEnds().empty()) << "the mission goes on";
}

// --- KOR_B04 -------------------------------------------------------------------

std::string_view KorB04State() { return StateOf(korb04::RunningMission()); }

bool IsUp(const Ped& ped) { return ped.IsValid() && ped.IsAlive(); }

// The compound's guard, or set-piece man, still up that is nearest him;
// null when none is up within reach.
const Ped* NearestGuard(const korb04::cKoreanHQ& hq, const sFixedVector& from, double reach) {
    const Ped* nearest = nullptr;
    double best = reach;
    const auto consider = [&](const Ped& ped) {
        if (!IsUp(ped)) return;
        const double apart = Apart(ped.GetPosition(), from);
        if (apart <= best) {
            best = apart;
            nearest = &ped;
        }
    };
    for (const korb04::cEnemy_Guarding_Group& group : hq.groups) {
        for (int32_t i = 0; i < group.guardCount; ++i) consider(group.guards[static_cast<size_t>(i)].combat.ped);
    }
    for (const korb04::cSetPiece& piece : hq.setPieces) {
        for (int32_t i = 0; i < piece.pedCount; ++i) consider(piece.peds[static_cast<size_t>(i)].ped);
    }
    return nearest;
}

// The guards within reach of him shot one after the other, nearest first:
// he walks in on one until it is within a pistol's reach, turns to it and
// holds his finger on the game until it falls; whether none is left up
// there and the mission still runs.
bool ShootTheGuardsNear(cPlayThrough& play, const korb04::cKoreanHQ& hq, double reach) {
    float fingerX = 0.0f;
    float fingerY = 0.0f;
    LayoutPointOnScreen(700.0f, 300.0f, fingerX, fingerY);
    constexpr int32_t kRounds = 80;
    for (int32_t round = 0; round < kRounds && korb04::RunningMission() != nullptr; ++round) {
        const Ped* target = NearestGuard(hq, play.PlayerPosition(), reach);
        if (target == nullptr) return true;
        if (Apart(target->GetPosition(), play.PlayerPosition()) > kShootingRange) {
            const sFixedVector at = target->GetPosition();
            play.WalkUntil(at, 90, [&] {
                return korb04::RunningMission() == nullptr || Apart(at, play.PlayerPosition()) < kShootingRange - 1.0;
            });
            if (korb04::RunningMission() == nullptr) break;
        }
        play.TurnTowards(cPlayThrough::HeadingFrom(play.PlayerPosition(), target->GetPosition()), 30);
        play.TouchDown(fingerX, fingerY);
        play.Until(45, [target] { return korb04::RunningMission() == nullptr || !IsUp(*target); });
        play.TouchUp(fingerX, fingerY);
        play.Frames(3);
    }
    return false;
}

// The item he holds thrown by a finger drawn up from over him and let go,
// at the touch screen (the keys' stand-in pad off). The finger comes down
// on the right of the item's area: its left half, where he stands left of
// the screen's middle, lies in the stick's zone, whose thumb walks him.
bool ThrowFromOverHim(cPlayThrough& play) {
    constexpr int32_t kSettleFrames = 15;
    constexpr float kStickZoneRight = 512.0f;
    constexpr float kRightOfIt = 40.0f;
    constexpr float kThrowDraw = 120.0f;
    const bool keyboardPad = IsKeyboardPadSettingOn();
    SetKeyboardPadSetting(false);
    play.Frames(kSettleFrames);
    int32_t left = 0;
    int32_t top = 0;
    int32_t width = 0;
    int32_t height = 0;
    TouchControlLayer::Control(TouchControlLayer::kItemControl).HitArea(left, top, width, height);
    const bool shown = width > 0 && static_cast<float>(left + width) > kStickZoneRight + kRightOfIt;
    if (shown) {
        const float x = std::max(static_cast<float>(left + width / 2), kStickZoneRight + kRightOfIt);
        const float y = static_cast<float>(top + height / 2);
        float fromX = 0.0f;
        float fromY = 0.0f;
        float toX = 0.0f;
        float toY = 0.0f;
        LayoutPointOnScreen(x, y, fromX, fromY);
        LayoutPointOnScreen(x, y - kThrowDraw, toX, toY);
        play.Drag(fromX, fromY, toX, toY);
        play.Frames(2);
    }
    SetKeyboardPadSetting(keyboardPad);
    return shown;
}

// KOR_B04 has him pick up the briefcase left by the intro's car, then sends
// him to the Koreans' compound. Come to its gate (the drive stands in for
// itself), he walks in through the gate's marker, which arms the bomb
// sites; he walks across the compound to the nearest site past its guards,
// the bomb comes to his hand in its spot, a finger throws it and the
// bomb-planting screen opens; he arms it on its keypad and the site counts
// it planted.
TEST_F(PlayThroughMissionGames4Test, KorB04sFirstSiteIsReachedPastTheGuardsAndItsBombThrownAndArmedByTouch) {
    using namespace korb04;
    ASSERT_TRUE(StartMission(kMissionId, true));
    ASSERT_TRUE(mPlay.Until(kIntroFrames, [this] { return KorB04State() == "cKOR_B04::GetBriefcase" && mPlay.HasControl(); }))
        << KorB04State();
    cKOR_B04* mission = RunningMission();
    ASSERT_NE(mission, nullptr);
    ASSERT_TRUE(mPlay.WalkUntil(kBriefcasePoint, 1800, [] { return KorB04State() != "cKOR_B04::GetBriefcase"; }))
        << "walked to the briefcase: " << Where(mPlay.PlayerPosition());
    ASSERT_TRUE(mPlay.Until(300, [mission] { return StateOf(&mission->hq) == "cKoreanHQ::ReadyToGo"; }))
        << "sent to the compound: " << StateOf(&mission->hq);

    // The drive ends on the street outside the gate; he walks in through
    // its marker.
    constexpr int32_t kOutside = 12;
    mPlay.Player().SetPosition({kAtGateCentre.x, kAtGateCentre.y + kOutside * kUnit, 0});
    mPlay.Frames(30);
    ASSERT_TRUE(mPlay.WalkUntil(kAtGateCentre, 900, [mission] { return StateOf(&mission->hq) == "cKoreanHQ::AtTheGate"; }))
        << "in at the gate: " << Where(mPlay.PlayerPosition()) << " " << StateOf(&mission->hq);

    // The site nearest the gate.
    constexpr size_t kSite = 1;
    cBombSite& site = mission->hq.sites[kSite];
    // Across the compound a stretch at a time, the guards that come near
    // shot on the way, and the site's own before he goes into its spot
    // (a hit on him at the keypad ends its game).
    constexpr double kGuardsNear = 20.0;
    constexpr int32_t kStretches = 40;
    const auto status = [this] {
        const cKOR_B04* running = RunningMission();
        return Where(mPlay.PlayerPosition()) + ", health " + std::to_string(mPlay.Player().GetHealth()) + ", " +
               std::string(KorB04State()) + " / " +
               std::string(running != nullptr ? StateOf(&running->hq.sites[kSite]) : std::string_view("ended"));
    };
    for (int32_t stretch = 0; stretch < kStretches && site.armed == 0 && RunningMission() != nullptr; ++stretch) {
        ASSERT_TRUE(ShootTheGuardsNear(mPlay, mission->hq, kGuardsNear)) << "the guards near him shot: " << status();
        if (Apart(mPlay.PlayerPosition(), site.bombPoint) < 6.0 &&
            !ShootTheGuardsNear(mPlay, mission->hq, 2 * kGuardsNear)) {
            break;
        }
        mPlay.WalkUntil(site.bombPoint, 60, [&] {
            return site.armed != 0 || NearestGuard(mission->hq, mPlay.PlayerPosition(), kGuardsNear) != nullptr;
        });
    }
    ASSERT_NE(site.armed, 0) << "walked into the site's spot: " << status();
    mPlay.Frames(10);
    ASSERT_TRUE(ThrowFromOverHim(mPlay)) << "the bomb's control";
    const auto planted = [] {
        const cKOR_B04* running = RunningMission();
        return running != nullptr && running->hq.sites[kSite].planted != 0;
    };
    ASSERT_TRUE(mPlay.Until(120, [] { return IsScreenUp(Gui::cBombPlantingApp::kAppId); }))
        << "the throw opens the keypad: " << status();
    ASSERT_TRUE(mPlay.PlantBomb()) << "the bomb armed by his fingers";
    EXPECT_TRUE(mPlay.Until(300, planted)) << KorB04State();
    EXPECT_TRUE(ScriptProbe().MissionEnds().empty()) << "the mission goes on";
}

// --- KOR_B02 -------------------------------------------------------------------

// The wave's men up that is nearest him; null when none is up within reach.
const Ped* NearestAttacker(const korb02::cFootManager& attackers, const sFixedVector& from, double reach) {
    const Ped* nearest = nullptr;
    double best = reach;
    for (const korb02::cMyFootPed& man : attackers.men) {
        // A man still in his car is left until he gets out: shots at him
        // go into the car.
        if (!man.IsUp() || man.combat.ped.GetVehicle().IsValid()) continue;
        const double apart = Apart(man.combat.ped.GetPosition(), from);
        if (apart <= best) {
            best = apart;
            nearest = &man.combat.ped;
        }
    }
    return nearest;
}

// KOR_B02, past its bomb (the way there as in the mission screens'
// play-through), sends him back to the van to park it inside the yard's
// gate and hold the gate against Vuze's men while the safe is loaded. He
// parks, gets out, walks to the gate, shoots the waves' men on his aim and
// finger until the safe is in the van, drives it back to the garage (the
// drive, and the chase on it, stand in for themselves), rolls into the
// garage and the safe-cracking screen opens; he cracks the safe with his
// finger by the dial's gauge, and the outro plays to the mission's pass.
TEST_F(PlayThroughMissionGames4Test, KorB02sSafeIsDrivenToTheGarageAfterTheWavesAndCrackedByTouch) {
    using namespace korb02;
    constexpr uint32_t kKorB02 = 1001;
    ASSERT_TRUE(StartMission(kKorB02, true));
    ASSERT_TRUE(mPlay.Until(kIntroFrames, [this] { return KorB02State() == "cKOR_B02::GetInVan" && mPlay.HasControl(); }))
        << KorB02State();
    cKOR_B02* mission = RunningMission();
    ASSERT_NE(mission, nullptr);
    auto* van = dynamic_cast<cVehicle*>(mission->van.GetEntity());
    ASSERT_NE(van, nullptr) << "the van at the garage";
    ASSERT_TRUE(PlayKorB02ToItsBomb(mPlay));

    // After the blast's scene, back to the van and into the yard.
    ASSERT_TRUE(mPlay.Until(kIntroFrames, [this] { return KorB02State() == "cKOR_B02::GetInVan" && mPlay.HasControl(); }))
        << "after the blast: " << KorB02State();
    ASSERT_TRUE(WalkUpToKorB02Van(mPlay, *van)) << Where(mPlay.PlayerPosition());
    ASSERT_TRUE(mPlay.GetIn(600));
    ASSERT_TRUE(mPlay.Until(60, [] { return KorB02State() == "cKOR_B02::ParkVan"; })) << KorB02State();
    // The drive ends outside the yard, short of the parking marker; he
    // drives on into it, facing the way it wants.
    constexpr int32_t kShortOfTheMarker = 8 * kUnit;
    mPlay.PutVehicleAt(*van, {kParkingMarker.x + kShortOfTheMarker, kParkingMarker.y, 0}, kVanHeading);
    mPlay.DriveTo(kParkingMarker, kUnit, 900);
    ASSERT_TRUE(mPlay.Until(120, [] { return KorB02State() == "cKOR_B02::GuardGate"; }))
        << "parked: " << KorB02State() << " at " << Where(van->GetPosition()) << " heading " << van->GetHeading();
    // Out, to the gate's marker, and the gate held: the men of each wave
    // shot as they come out of their cars, nearest first, until the safe is
    // in the van.
    ASSERT_TRUE(mPlay.GetOut(300));
    ASSERT_TRUE(mPlay.Until(60, [] { return KorB02State() == "cKOR_B02::LockedVan"; })) << KorB02State();
    // The yard's armour first, which the mission left there for the fight.
    mPlay.WalkTo(kWarehousePickup2, kUnit / 2, 900);
    ASSERT_TRUE(mPlay.WalkUntil(kGateMarker, 900, [] { return KorB02State() == "cKOR_B02::WaveA"; }))
        << "walked to the gate: " << Where(mPlay.PlayerPosition()) << " " << KorB02State();
    float fingerX = 0.0f;
    float fingerY = 0.0f;
    LayoutPointOnScreen(700.0f, 300.0f, fingerX, fingerY);
    constexpr double kWaveReach = 90.0;
    constexpr int32_t kFightFrames = 9000;
    const auto held = [] {
        const cKOR_B02* running = RunningMission();
        return running == nullptr || running->safeLoaded != 0;
    };
    const auto fightStatus = [this] {
        const cKOR_B02* running = RunningMission();
        return Where(mPlay.PlayerPosition()) + ", health " + std::to_string(mPlay.Player().GetHealth()) + ", " +
               std::string(KorB02State()) + ", deaths " +
               std::to_string(running != nullptr ? running->attackers.deathCount : -1);
    };
    // Hurt, he runs back for the yard's health, once.
    constexpr int32_t kHurt = 60;
    bool healed = false;
    // He holds his finger while his aim's lock rests on the man, and lets go
    // when it stays off him (on the car he hides behind, on nothing): shots
    // there are wasted, and a car shot through burns. He closes in on the
    // man before he tries again.
    constexpr int32_t kOffAimFrames = 10;
    constexpr double kCloseIn = 4.0;
    for (int32_t frame = 0; frame < kFightFrames && !held();) {
        if (!healed && mPlay.Player().GetHealth() < kHurt) {
            healed = true;
            mPlay.WalkTo(kWarehousePickup1, kUnit / 2, 600);
            frame += 300;
            continue;
        }
        const Ped* target = NearestAttacker(mission->attackers, mPlay.PlayerPosition(), kWaveReach);
        if (target == nullptr) {
            mPlay.Frames(10);
            frame += 10;
            continue;
        }
        // Shots from beyond a pistol's reach miss: he walks in first, and
        // looks again for the nearest once he is there.
        if (Apart(target->GetPosition(), mPlay.PlayerPosition()) > kShootingRange) {
            const sFixedVector at = target->GetPosition();
            mPlay.WalkUntil(at, 60, [&] { return held() || Apart(at, mPlay.PlayerPosition()) < kShootingRange - 1.0; });
            frame += 60;
            continue;
        }
        mPlay.TurnTowards(cPlayThrough::HeadingFrom(mPlay.PlayerPosition(), target->GetPosition()), 30);
        mPlay.TouchDown(fingerX, fingerY);
        int32_t offAim = 0;
        mPlay.Until(90, [&] {
            if (held() || !target->IsValid() || !target->IsAlive()) return true;
            offAim = mPlay.Player().GetLockOnTarget() == target->GetEntity() ? 0 : offAim + 1;
            return offAim > kOffAimFrames;
        });
        mPlay.TouchUp(fingerX, fingerY);
        mPlay.Frames(3);
        frame += 80;
        if (offAim > kOffAimFrames && !held()) {
            const sFixedVector at = target->GetPosition();
            mPlay.WalkUntil(at, 30, [&] { return held() || Apart(at, mPlay.PlayerPosition()) < kCloseIn; });
            frame += 30;
        }
    }
    ASSERT_NE(RunningMission(), nullptr) << fightStatus();
    ASSERT_NE(mission->safeLoaded, 0) << "the gate held: " << fightStatus();
    // Back into the van with the safe, and the drive to the garage, which
    // starts the chase and ends at the garage's door; he drives in.
    ASSERT_TRUE(mPlay.Until(120, [] { return KorB02State() == "cKOR_B02::GetInVan"; })) << KorB02State();
    ASSERT_TRUE(WalkUpToKorB02Van(mPlay, *van)) << "back to the van: " << Where(mPlay.PlayerPosition());
    ASSERT_TRUE(mPlay.GetIn(600));
    ASSERT_TRUE(mPlay.Until(120, [] { return KorB02State() == "cKOR_B02::StartCarChase"; })) << KorB02State();
    constexpr int32_t kOutsideTheDoor = 40 * kUnit;
    mPlay.PutVehicleAt(*van, {kGaragePoint.x - kOutsideTheDoor, kGaragePoint.y, 0}, 90);
    ASSERT_TRUE(mPlay.Until(300, [] { return KorB02State() == "cKOR_B02::FarFromGarage"; }))
        << "the chase given up near the garage: " << KorB02State();
    mPlay.DriveTo(kGaragePoint, 2 * kUnit, 900);
    ASSERT_TRUE(mPlay.Until(kIntroFrames, [] { return IsScreenUp(Gui::cSafeCrackingApp::kAppId); }))
        << "in the garage, the safe's screen: " << KorB02State() << " at " << Where(van->GetPosition());
    EXPECT_TRUE(mPlay.CrackSafe()) << "the safe cracked by his finger: " << KorB02State();
    EXPECT_TRUE(mPlay.Until(kIntroFrames, [] {
        return !ScriptProbe().MissionEnds().empty() && ScriptProbe().MissionEnds().front().passed;
    })) << "the outro played and the mission passed: " << KorB02State();
}

// --- BIK_B01 on to the rivals ------------------------------------------------

// The man of the men that is up nearest him; null when none is up within
// reach.
const Ped* NearestOf(std::span<const Ped* const> men, const sFixedVector& from, double reach) {
    const Ped* nearest = nullptr;
    double best = reach;
    for (const Ped* man : men) {
        if (!man->IsValid() || !man->IsAlive()) continue;
        const double apart = Apart(man->GetPosition(), from);
        if (apart <= best) {
            best = apart;
            nearest = man;
        }
    }
    return nearest;
}

// The men within reach of him shot one after the other, nearest first, as
// KOR_B04's guards are, until none is up within reach or over() holds;
// whether it came to that.
template <class tOver>
bool ShootTheMenNear(cPlayThrough& play, std::span<const Ped* const> men, double reach, tOver over) {
    float fingerX = 0.0f;
    float fingerY = 0.0f;
    LayoutPointOnScreen(700.0f, 300.0f, fingerX, fingerY);
    constexpr int32_t kRounds = 80;
    for (int32_t round = 0; round < kRounds && !over(); ++round) {
        const Ped* target = NearestOf(men, play.PlayerPosition(), reach);
        if (target == nullptr) return true;
        if (Apart(target->GetPosition(), play.PlayerPosition()) > kShootingRange) {
            const sFixedVector at = target->GetPosition();
            play.WalkUntil(at, 90, [&] { return over() || Apart(at, play.PlayerPosition()) < kShootingRange - 1.0; });
            if (over()) break;
        }
        play.TurnTowards(cPlayThrough::HeadingFrom(play.PlayerPosition(), target->GetPosition()), 30);
        play.TouchDown(fingerX, fingerY);
        play.Until(45, [&] { return over() || !target->IsValid() || !target->IsAlive(); });
        play.TouchUp(fingerX, fingerY);
        play.Frames(3);
    }
    return over();
}

// A rider's hands on the bike he sits on: steered at the point where()
// gives, the throttle held up to the speed (units a second) and let go
// above it, until done() holds, at most frameLimit frames; whether it came.
template <class tWhere, class tDone>
bool RideAt(cPlayThrough& play, tWhere where, double topSpeed, tDone done, int32_t frameLimit) {
    constexpr int32_t kDeadBand = 1500;
    const double top = topSpeed * kUnit;
    for (int32_t i = 0; i < frameLimit && !done(); ++i) {
        const auto* vehicle = dynamic_cast<const cVehicle*>(play.Player().GetVehicle());
        if (vehicle == nullptr) break;
        const auto error = static_cast<int16_t>(
            static_cast<uint16_t>(cPlayThrough::HeadingFrom(vehicle->GetPosition(), where()) - vehicle->GetHeading()));
        play.Hold(cPlayThrough::kKeySteerLeft, error < -kDeadBand);
        play.Hold(cPlayThrough::kKeySteerRight, error > kDeadBand);
        play.Hold(cPlayThrough::kKeyDrive, static_cast<double>(vehicle->GetSpeedSquared()) < top * top);
        play.Frame();
    }
    play.LetGo();
    return done();
}

// BIK_B01 from its bike to its pass as a rider plays it. On the bike he
// rides into the hangout's marker (the ride across town stands in for
// itself: the mission waits for nothing on the way), and after the scene
// does the burnout it asks for on his keys: throttle and brake held
// together, the throttle let go and pressed again. He rides route A round
// the hangout, then the first jump: back down the road for a run-up, round,
// and full on north up its ramp, over the old line of the road and down in
// the landing zone. Route B takes him to the compound, whose goons he
// shoots on foot; back on the bike, route C brings out the rivals, who ride
// their loop marked for the takedown. He takes them down from the bike: he
// rides at the nearest with his finger on the game, which fires his gun
// from the seat at what lies ahead, and runs into them, until two are
// dead. He rides into Lebrun's marker, the scene hands him the bomb on the
// ground, he walks over it, gets back on, and makes the second jump: its
// landing zone begins 13 units past the ramp's top, further than the
// first's, which the bike clears only from a standing launch (throttle
// and brake held, the brake let go) at the far end of the open ground east
// of the ramp, full on west over it. He rides up to the monument, walks into the
// bomb's spot, throws the bomb with his finger, arms it on the bomb screen,
// and the globe's scene and the outro play to the pass.
TEST_F(PlayThroughMissionGames4Test, BikB01sRivalsAreTakenDownFromTheBikeAndTheBombPlantedAtTheMonumentToThePass) {
    using namespace bikb01;
    const std::pair<cBIK_B01*, cVehicle*> onBike = OnBikB01sBike(true);
    cBIK_B01* const mission = onBike.first;
    cVehicle* const bike = onBike.second;
    ASSERT_NE(mission, nullptr);
    const auto status = [&] {
        return Where(bike->GetPosition()) + ", stage " + std::to_string(mission->stage) + ", waypoint " +
               std::to_string(mission->waypointIndex) + ", " + std::string(BikB01State()) + ", bike health " +
               std::to_string(mission->bike.IsValid() ? mission->bike.GetHealth() : -1);
    };

    // The ride across town ends west of the hangout; he rides into its
    // marker.
    constexpr int32_t kShortOfTheHangout = 30 * kUnit;
    mPlay.PutVehicleAt(*bike, {kHangoutPoint.x - kShortOfTheHangout, kHangoutPoint.y, 0}, 90);
    mPlay.Frames(10);
    ASSERT_TRUE(mPlay.DriveTo(kHangoutPoint, 2 * kUnit, 600) || mission->stage >= 2) << status();
    ASSERT_TRUE(mPlay.Until(kIntroFrames, [mission] { return mission->stage == 2; }))
        << "the hangout's scene: " << status();
    mPlay.Frames(30);

    // The burnout: throttle and brake together, the throttle let go and
    // pressed again.
    constexpr int32_t kTries = 3;
    for (int32_t attempt = 0; attempt < kTries && mission->stage == 2; ++attempt) {
        mPlay.Hold(cPlayThrough::kKeyBrake, true);
        mPlay.Hold(cPlayThrough::kKeyDrive, true);
        mPlay.Frames(45);
        mPlay.Hold(cPlayThrough::kKeyDrive, false);
        mPlay.Frames(10);
        mPlay.Hold(cPlayThrough::kKeyDrive, true);
        mPlay.Frames(5);
        mPlay.LetGo();
        mPlay.Frames(10);
    }
    ASSERT_EQ(mission->stage, 3) << "the burnout done: " << status();

    // Route A, marker by marker at a rider's pace.
    constexpr double kRoutePace = 12.0;
    ASSERT_TRUE(RideAt(mPlay, [mission] { return mission->waypoint; }, kRoutePace,
                       [mission] { return mission->stage != 3; }, 3000))
        << "route A: " << status();
    ASSERT_EQ(mission->stage, 4) << status();
    ASSERT_EQ(BikB01State(), "cBIK_B01::State_PerformStunt");

    // The first jump: down the road south of the ramp for a run-up, round,
    // and full on north up the ramp's middle and off its top.
    const sFixedVector runUp{kJumpOne.takeOff.x, Units(300.0), 0};
    const sFixedVector rampFoot{kJumpOne.takeOff.x, Units(440.0), 0};
    const sFixedVector beyond{kJumpOne.takeOff.x, Units(600.0), 0};
    constexpr double kRunUpPace = 15.0;
    ASSERT_TRUE(RideAt(mPlay, [&] { return runUp; }, kRunUpPace,
                       [&] { return mPlay.IsNear(runUp, 10 * kUnit); }, 1500))
        << "down the road for the run-up: " << status();
    constexpr double kFullOn = 100.0;
    ASSERT_TRUE(RideAt(mPlay, [&] { return rampFoot; }, kFullOn,
                       [&] { return bike->GetPosition().y >= rampFoot.y - 5 * kUnit; }, 1500))
        << "round and up the road at the ramp: " << status();
    int32_t highest = bike->GetPosition().z;
    ASSERT_TRUE(RideAt(mPlay, [&] { return beyond; }, kFullOn, [&] {
        highest = std::max(highest, bike->GetPosition().z);
        return mission->stage != 4;
    }, 300)) << "the jump: " << status();
    ASSERT_EQ(mission->stage, 5) << "down in the landing zone, on to route B: " << status();
    // Off the ramp's top (7.5 up) he flew higher still.
    constexpr int32_t kOverTheRamp = 15 * kUnit / 2;
    EXPECT_GT(highest, kOverTheRamp) << "the bike's highest: " << highest / 4096.0;
    EXPECT_GE(bike->GetPosition().y, kJumpOne.corner1.y - kUnit) << "came down in the zone: " << status();
    ASSERT_EQ(BikB01State(), "cBIK_B01::State_FollowRoute");

    // Route B on to the compound, whose goons come out as he passes its
    // third marker.
    ASSERT_TRUE(RideAt(mPlay, [mission] { return mission->waypoint; }, kRoutePace,
                       [mission] { return mission->stage != 5; }, 3000))
        << "route B: " << status();
    ASSERT_EQ(mission->stage, 6) << "at the compound: " << status();

    // Off the bike, and the goons shot on his aim and finger, nearest
    // first.
    ASSERT_TRUE(mPlay.GetOut(300)) << "off the bike";
    std::vector<const Ped*> goons;
    for (const cAIGoon& goon : mission->area2.goons) goons.push_back(&goon.goon);
    constexpr double kCompoundReach = 80.0;
    ASSERT_TRUE(ShootTheMenNear(mPlay, goons, kCompoundReach, [mission] { return mission->stage != 6; }))
        << "the compound's goons: " << status() << ", health " << mPlay.Player().GetHealth();
    ASSERT_EQ(mission->stage, 7) << "the compound cleared: " << status();

    // Back on the bike and route C, past the rivals' start, where their
    // gang rides off on its loop.
    ASSERT_TRUE(mPlay.Until(120, [] { return BikB01State() == "cBIK_B01::State_GetMissionBike"; })) << status();
    ASSERT_TRUE(mPlay.WalkTo(bike->GetPosition(), 3 * kUnit, 1500)) << "walked back to the bike: " << status();
    ASSERT_TRUE(mPlay.GetIn(600)) << "on the bike again";
    ASSERT_TRUE(RideAt(mPlay, [mission] { return mission->waypoint; }, kRoutePace,
                       [mission] { return mission->stage != 7; }, 3000))
        << "route C: " << status();
    ASSERT_EQ(mission->stage, 8) << "the rivals: " << status();
    ASSERT_EQ(BikB01State(), "cBIK_B01::State_RivalTakedown");
    for (const cAIBiker& biker : mission->gang.bikers) {
        EXPECT_TRUE(biker.rider.IsValid() && biker.rider.IsAlive()) << "a rival rides his loop";
        EXPECT_TRUE(biker.blip.IsValid()) << "marked for the takedown";
    }
    EXPECT_TRUE(ScriptProbe().MissionEnds().empty()) << "the mission goes on";

    // The takedown from the bike: at the nearest rival still up, his finger
    // on the game (the gun fires from the seat at what lies ahead of him),
    // until the mission counts two of them dead.
    constexpr double kAnywhere = 1000.0;
    constexpr int32_t kSeatWeaponSlot = 4;
    const auto nearestRival = [&]() -> const Ped* {
        std::vector<const Ped*> riders;
        for (const cAIBiker& biker : mission->gang.bikers) riders.push_back(&biker.rider);
        return NearestOf(riders, bike->GetPosition(), kAnywhere);
    };
    float fingerX = 0.0f;
    float fingerY = 0.0f;
    LayoutPointOnScreen(700.0f, 300.0f, fingerX, fingerY);
    const int32_t roundsBefore = mPlay.Player().GetWeaponInventory().GetAmmoInSlot(kSeatWeaponSlot);
    constexpr int32_t kRethink = 30;
    constexpr int32_t kTakedownFrames = 3000;
    mPlay.TouchDown(fingerX, fingerY);
    for (int32_t frame = 0; frame < kTakedownFrames && mission->stage == 8 && mPlay.Player().GetVehicle() == bike;
         frame += kRethink) {
        const Ped* rival = nearestRival();
        if (rival == nullptr) break;
        RideAt(mPlay, [rival] { return rival->GetPosition(); }, kFullOn, [mission] { return mission->stage != 8; },
               kRethink);
    }
    mPlay.TouchUp(fingerX, fingerY);
    ASSERT_EQ(mission->stage, 9) << "two rivals down: " << status();
    EXPECT_LT(mPlay.Player().GetWeaponInventory().GetAmmoInSlot(kSeatWeaponSlot), roundsBefore)
        << "he fired from the seat";
    ASSERT_EQ(BikB01State(), "cBIK_B01::State_MeetLebrun") << "still on the bike: " << status();

    // Into Lebrun's marker, where the mission takes him off the bike for
    // the scene, which leaves the bomb on the ground.
    ASSERT_TRUE(RideAt(mPlay, [] { return kLebrunPoint; }, kRoutePace,
                       [this, mission] { return mission->stage != 9 || !mPlay.HasControl(); }, 1500))
        << "to Lebrun: " << status();
    ASSERT_TRUE(mPlay.Until(kIntroFrames, [this, mission] {
        return mission->stage == 10 && BikB01State() == "cBIK_B01::State_CollectBomb" && mPlay.HasControl();
    })) << "Lebrun's scene: " << status();
    ASSERT_TRUE(mPlay.WalkUntil(kBombDrop, 900, [mission] { return mission->stage != 10; }))
        << "over the bomb: " << Where(mPlay.PlayerPosition()) << ", " << status();
    ASSERT_EQ(mission->stage, 11) << status();
    ASSERT_TRUE(mPlay.Until(120, [] { return BikB01State() == "cBIK_B01::State_GetMissionBike"; })) << status();
    ASSERT_TRUE(mPlay.WalkTo(bike->GetPosition(), 3 * kUnit, 1500)) << "back to the bike: " << status();
    ASSERT_TRUE(mPlay.GetIn(600)) << "on the bike for the second jump";
    ASSERT_TRUE(mPlay.Until(120, [] { return BikB01State() == "cBIK_B01::State_PerformStunt"; })) << status();

    // The second jump: out east of the ramp to hill way, down it and off
    // it west onto the ramp's line, where he pulls up facing the ramp; a
    // standing launch (throttle and brake held, the brake let go), full on
    // west up the ramp and off its top, down in the zone short of the
    // monument. A rolling start from the ride out comes down a few units
    // short of the zone.
    const sFixedVector westBeyond{Units(600.0), kJumpTwo.takeOff.y, 0};
    const std::array<sFixedVector, 3> toTheLine{{{Units(1000.0), kJumpTwo.takeOff.y + Units(25.0), 0},
                                                  {Units(995.0), kJumpTwo.takeOff.y, 0},
                                                  {Units(985.0), kJumpTwo.takeOff.y, 0}}};
    constexpr std::array<double, 3> kPaces{kRoutePace, 6.0, 6.0};
    for (size_t leg = 0; leg < toTheLine.size(); ++leg) {
        const sFixedVector at = toTheLine[leg];
        ASSERT_TRUE(RideAt(mPlay, [at] { return at; }, kPaces[leg], [&] { return mPlay.IsNear(at, 3 * kUnit); }, 1500))
            << "out east for the run-up, leg " << leg << ": " << status();
    }
    mPlay.BackOff(20);
    mPlay.Hold(cPlayThrough::kKeyBrake, true);
    mPlay.Hold(cPlayThrough::kKeyDrive, true);
    mPlay.Frames(45);
    mPlay.Hold(cPlayThrough::kKeyBrake, false);
    highest = bike->GetPosition().z;
    ASSERT_TRUE(RideAt(mPlay, [&] { return westBeyond; }, kFullOn, [&] {
        highest = std::max(highest, bike->GetPosition().z);
        return mission->stage != 11;
    }, 900)) << "the second jump: " << status();
    ASSERT_EQ(mission->stage, 12) << "down in the zone, on to the monument: " << status();
    EXPECT_GT(highest, kOverTheRamp) << "the bike's highest: " << highest / 4096.0;
    EXPECT_LE(bike->GetPosition().x, kJumpTwo.corner1.x + kUnit) << "came down in the zone: " << status();

    // Up to the monument, off the bike, into the bomb's spot; the bomb
    // thrown by his finger opens the bomb screen, where he arms it.
    ASSERT_TRUE(RideAt(mPlay, [] { return kMonumentPoint; }, kRoutePace, [mission] { return mission->stage != 12; }, 1500))
        << "to the monument: " << status();
    ASSERT_EQ(mission->stage, 13) << status();
    mPlay.Frames(30);
    ASSERT_TRUE(mPlay.GetOut(300)) << "off the bike at the monument";
    ASSERT_TRUE(mPlay.WalkUntil(kPlantPoint, 900, [mission] { return mission->bomb.mayPlant != 0; }))
        << "into the bomb's spot: " << Where(mPlay.PlayerPosition()) << ", " << status();
    mPlay.Frames(10);
    ASSERT_TRUE(ThrowFromOverHim(mPlay)) << "the bomb's control";
    ASSERT_TRUE(mPlay.Until(120, [] { return IsScreenUp(Gui::cBombPlantingApp::kAppId); }))
        << "the throw opens the bomb screen: " << status();
    ASSERT_TRUE(mPlay.PlantBomb()) << "the bomb armed by his fingers";
    EXPECT_TRUE(mPlay.Until(4 * kIntroFrames, [] {
        return !ScriptProbe().MissionEnds().empty() && ScriptProbe().MissionEnds().front().passed;
    })) << "the globe's scene and the outro played and the mission passed: " << BikB01State();
}

// --- KOR_B01 -------------------------------------------------------------------

std::string_view KorB01State() { return StateOf(korb01::RunningMission()); }

// How far apart two headings lie, in 16-bit turns either way.
int32_t Turned(int32_t from, int32_t to) { return std::abs(static_cast<int16_t>(static_cast<uint16_t>(to - from))); }

// Where he waits out the Korean's stops, by the waypoint the Korean makes
// for: beside the first parked car, where the mission's blip shows him to
// hide, east of that car, south of the second parked car, off the south side of
// the walk east and south of the last corner. Each lies in ground its stops
// count as hidden and some 20 units or more off the Korean's way past it.
sFixedVector KorB01HidingPlace(int32_t waypoint) {
    if (waypoint <= 7) return korb01::At(-666.0, 1370.5);
    if (waypoint == 8) return korb01::At(-646.0, 1368.0);
    if (waypoint <= 10) return korb01::At(-620.0, 1400.5);
    if (waypoint <= 12) return korb01::At(-583.0, 1397.0);
    return korb01::At(-512.0, 1404.0);
}

// KOR_B01's walk behind the Korean, as a player shadows him on the keys: up
// to his first stop, and on from it, he trails him at a run and stands
// whenever he is within 28 units (nearer, the Korean's suspicion grows);
// from the first stop on, at each stop and on the way to the next, he runs
// to the next hiding place, standing while the Korean is within 16 units.
// Standing he turns to face him: a stop counts him hidden only with the
// Korean in view. Whether the walk came to its end (the first mid scene)
// without the Korean seeing or losing him.
::testing::AssertionResult ShadowKorB01sKorean(cPlayThrough& play, korb01::cKOR_B01& mission) {
    constexpr double kTrail = 28.0;
    constexpr double kKeepOff = 16.0;
    constexpr double kAtThePlace = 1.5;
    constexpr int32_t kStep = 5;
    constexpr int32_t kWalkFrames = 9000;
    constexpr int32_t kFacing = 65536 / 16;
    const korb01::cMissionOnFootKorean& walker = mission.onFootKorean;
    for (int32_t frame = 0; frame < kWalkFrames && KorB01State() == "cKOR_B01::FollowOnFootKorean"; frame += kStep) {
        if (!walker.korean.IsValid()) break;
        const sFixedVector korean = walker.korean.GetPosition();
        const sFixedVector me = play.PlayerPosition();
        const int32_t toHim = cPlayThrough::HeadingFrom(me, korean);
        const bool trailing = walker.waypointIndex < 7 || (walker.waypointIndex == 7 && walker.waitingFlag == 0);
        // On the move the Korean is making for his next stop: so is he.
        const int32_t stop = walker.waypointIndex + (walker.waitingFlag != 0 ? 0 : 1);
        const sFixedVector place = trailing ? korean : KorB01HidingPlace(stop);
        const double off = Apart(korean, me);
        const bool there = trailing ? off <= kTrail : Apart(place, me) < kAtThePlace;
        if (there || off < kKeepOff) {
            play.LetGo();
            if (Turned(play.Player().GetHeading(), toHim) > kFacing) play.TurnTowards(toHim, kStep);
            play.Frames(kStep);
            continue;
        }
        play.Hold(cPlayThrough::kKeySprint, true);
        play.WalkUntil(place, kStep, [] { return false; });
    }
    play.LetGo();
    if (KorB01State() != "cKOR_B01::StartMidtro1Cutscene") {
        return ::testing::AssertionFailure() << "the walk ended in " << KorB01State() << " at waypoint "
                                             << walker.waypointIndex << ", meter " << walker.meter << ", off screen "
                                             << walker.offScreenCount << ", he at " << Where(play.PlayerPosition());
    }
    return ::testing::AssertionSuccess();
}

// KOR_B01 from its marker to its pass. The intro over, he shadows the
// Korean on foot through his walk and its six stops, hidden at each, until
// the Korean reaches the Koreans' car and the first mid scene plays. He
// runs round to the south of the car, walks up behind it facing it onto the
// bug's point, and the bug-planting screen opens; he plants the bug by
// touch and the second mid scene sends the Koreans off. He gets into the
// parked car the mission leaves by the road and follows the sixteen blips
// to the Koreans' destination: each drive between blips, past the set
// pieces by the road, stands in for itself up to the blip's round, which he
// drives into. The outro plays and the mission passes.
TEST_F(PlayThroughMissionGames4Test, KorB01sBugIsPlantedByTouchBehindTheCarAfterTheKoreanIsShadowedUnseen) {
    using namespace korb01;
    ASSERT_TRUE(StartMission(kMissionId));
    ASSERT_TRUE(mPlay.Until(kIntroFrames, [this] {
        return KorB01State() == "cKOR_B01::FollowOnFootKorean" && mPlay.HasControl();
    })) << KorB01State();
    cKOR_B01* mission = RunningMission();
    ASSERT_NE(mission, nullptr);
    ASSERT_TRUE(ShadowKorB01sKorean(mPlay, *mission));

    // Round to the south of the Koreans' car, then up behind it at a walk,
    // facing it, onto the point: short of the ground beside and in front of
    // it that the Koreans watch.
    ASSERT_TRUE(mPlay.Until(kIntroFrames,
                            [this] { return KorB01State() == "cKOR_B01::PlantBug" && mPlay.HasControl(); }))
        << KorB01State();
    constexpr int32_t kBehind = 10 * kUnit;
    mPlay.Hold(cPlayThrough::kKeySprint, true);
    ASSERT_TRUE(mPlay.WalkTo({kBugPoint.x, kBugPoint.y - kBehind, 0}, kUnit, 600)) << Where(mPlay.PlayerPosition());
    ASSERT_TRUE(mPlay.WalkUntil(kBugPoint, 300, [] { return IsScreenUp(Gui::cBugPlantingApp::kAppId); }))
        << "onto the bug's point: " << KorB01State() << " at " << Where(mPlay.PlayerPosition()) << " heading "
        << mPlay.Player().GetHeading();
    ASSERT_TRUE(mPlay.PlantBug()) << "the bug planted by his fingers";

    // Into the parked car by the road, on its driver's side.
    ASSERT_TRUE(mPlay.Until(kIntroFrames,
                            [this] { return KorB01State() == "cKOR_B01::FollowBlips" && mPlay.HasControl(); }))
        << "after the bug: " << KorB01State();
    auto* car = dynamic_cast<cVehicle*>(mission->parkedCar.GetEntity());
    ASSERT_NE(car, nullptr) << "the parked car by the road";
    const sShortVector right = car->GetRight();
    const sFixedVector carAt = car->GetPosition();
    const int64_t beside = car->GetHalfExtents().x + 3 * kUnit / 2;
    const sFixedVector door{carAt.x - static_cast<int32_t>(right.x * beside / kUnit),
                            carAt.y - static_cast<int32_t>(right.y * beside / kUnit), 0};
    ASSERT_TRUE(mPlay.WalkTo(door, kUnit, 900)) << Where(mPlay.PlayerPosition());
    ASSERT_TRUE(mPlay.GetIn(600));
    ASSERT_EQ(mPlay.Player().GetVehicle(), car);

    // Each drive ends a little outside the next blip's round of 60 units,
    // on the line from the last, facing it; he drives on into it.
    constexpr double kOutsideTheRound = 66.0;
    constexpr int32_t kIntoTheRound = 600;
    sFixedVector from = car->GetPosition();
    for (int32_t i = 0; i < kBlipCount; ++i) {
        const sFixedVector blip = kBlips[static_cast<size_t>(i)];
        const double apart = Apart(from, blip);
        if (apart > kOutsideTheRound) {
            const double along = (apart - kOutsideTheRound) / apart;
            const sFixedVector start{from.x + static_cast<int32_t>((blip.x - from.x) * along),
                                     from.y + static_cast<int32_t>((blip.y - from.y) * along), 0};
            mPlay.PutVehicleAt(*car, start, cPlayThrough::HeadingFrom(start, blip) * 360 / 65536);
        }
        const int32_t reached = i + 1;
        ASSERT_TRUE(mPlay.DriveAt([blip] { return blip; },
                                  [mission, reached] {
                                      return RunningMission() == nullptr || mission->followBlips.blipCount >= reached;
                                  },
                                  kIntoTheRound));
        ASSERT_NE(RunningMission(), nullptr) << "blip " << i << ": " << KorB01State();
        EXPECT_EQ(mission->followBlips.lateFlag, 0) << "blip " << i << " reached in its time";
        from = car->GetPosition();
    }
    for (const cMissionIncidentalEvent& piece : mission->events) {
        EXPECT_EQ(piece.builtCount, 1) << "each set piece by the road put up once as he came by";
    }
    EXPECT_TRUE(mPlay.Until(kIntroFrames, [] {
        return !ScriptProbe().MissionEnds().empty() && ScriptProbe().MissionEnds().front().passed;
    })) << "the outro played and the mission passed: " << KorB01State();
}

}  // namespace
