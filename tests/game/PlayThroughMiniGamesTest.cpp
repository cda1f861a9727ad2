// Mini-games reached as a player reaches them, through the story missions
// that open them: from a game with the missions before each passed (a save
// of the game's own stands for them), he walks into the mission's marker,
// does what it asks on the keys until its screen opens, plays the screen by
// touch, and the mission goes on past it; the dojo's training, fought on
// the keys, and the dumpster after it opened at its prompt; and the
// ammunition truck the world sends after a mission, taken and cut open;
// and the gang's drug van, taken at the wheel and slashed open. Drives
// stand in for themselves. Nothing here is made in the world: the
// trucks, the cars, the dummy and the people are the world's and the
// missions' own.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/CurrentScreen.h"
#include "engine/core/GameStats.h"
#include "engine/peds/Player.h"
#include "engine/vehicles/Vehicle.h"
#include "engine/world/Pickups.h"
#include "gui/minigames/DrugVanSlashApp.h"
#include "gui/minigames/HotWiringApp.h"
#include "gui/minigames/MiniGameApp.h"
#include "gui/minigames/WinchingApp.h"
#include "missions/ambient/AmbientTruckHandler.h"
#include "missions/hes/hesa01.h"
#include "missions/ken_a/kena02.h"
#include "missions/main/MainScript.h"
#include "missions/main/MissionDirector.h"
#include "missions/main/MissionLauncher.h"
#include "missions/main/MissionRecords.h"
#include "script/runtime/Overlay.h"
#include "script/runtime/OverlayManager.h"
#include "script/runtime/HelpText.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptProbe.h"
#include "tests/game/PlayThrough.h"
#include "tests/game/PlayThroughMissions.h"
#include "tests/gui/minigames/MiniGameHands.h"

namespace {

constexpr int32_t kUnit = kFixedOne;
constexpr int32_t kIntroFrames = 3000;
// The help a crate or a dumpster puts up while the player stands facing it.
constexpr int32_t kContainerPrompt = cBasePickup::kContainerPromptText;

class PlayThroughMiniGamesTest : public PlayThroughMissionTest {
protected:
    // Where the player stands, in units, for a failure's message.
    std::string Where() const {
        const sFixedVector at = mPlay.PlayerPosition();
        char text[64];
        std::snprintf(text, sizeof(text), "(%.1f, %.1f, %.1f)", at.x / 4096.0, at.y / 4096.0, at.z / 4096.0);
        return text;
    }
};

hesa01::cHES_A01* HesA01() { return SlotMissionMain<hesa01::cHES_A01>(hesa01::kDescriptor); }
std::string_view HesA01State() { return StateOf(HesA01()); }

// A player in a car after a vehicle on the road. He follows the road it
// took, on to where it was a little way ahead of him at a time, so that he
// keeps to its road and off the kerbs, and steers at it once he is up with
// it. There he keeps a few lengths behind and, lined up with it, closes on
// its tail at a walk: a nudge, not a ram, for a vehicle that comes apart
// under a hard hit. After each nudge he drops back before the next.
class cTailNudger {
public:
    cTailNudger(cPlayThrough& play, const cVehicle& car, const cVehicle& quarry)
        : mPlay(play), mCar(car), mQuarry(quarry), mLastHealth(quarry.GetHealth()) {
        mTrail.reserve(kTrailPoints);
        mTrail.push_back(quarry.GetPosition());
    }

    // The keys of one frame, and the frame.
    void Drive() {
        const sFixedVector at = mCar.GetPosition();
        const sFixedVector aim = Aim(at);
        const auto error = static_cast<int16_t>(cPlayThrough::HeadingFrom(at, aim) - mCar.GetHeading());
        mPlay.Hold(cPlayThrough::kKeySteerLeft, error < -kSteerDeadBand);
        mPlay.Hold(cPlayThrough::kKeySteerRight, error > kSteerDeadBand);
        const double gap = Apart(at, mQuarry.GetPosition());
        const auto across = static_cast<int16_t>(mQuarry.GetHeading() - mCar.GetHeading());
        const bool nudging = mSinceHit >= kDropBackFrames && std::abs(across) < kLinedUp;
        const double wanted = nudging ? kNudgeSpeed + kEaseOff * std::max(0.0, gap - kCloseIn)
                                      : kEaseOff * (gap - kFollowGap);
        const double closing = ClosingSpeed();
        mPlay.Hold(cPlayThrough::kKeyDrive, closing < wanted);
        mPlay.Hold(cPlayThrough::kKeyBrake, closing > wanted + kBrakeMargin);
        mPlay.Frame();
        ++mSinceHit;
        if (mQuarry.GetHealth() != mLastHealth) mSinceHit = 0;
        mLastHealth = mQuarry.GetHealth();
    }

private:
    static constexpr size_t kTrailPoints = 8192;
    static constexpr double kLookAhead = 10.0;
    static constexpr double kUpWithIt = 15.0;
    static constexpr int32_t kSteerDeadBand = 1500;
    // Within this of its heading he counts as lined up behind it.
    static constexpr int32_t kLinedUp = 1500;
    static constexpr double kNudgeSpeed = 5.5;
    static constexpr double kCloseIn = 8.0;
    static constexpr double kFollowGap = 10.0;
    static constexpr double kEaseOff = 0.4;
    static constexpr double kBrakeMargin = 1.0;
    static constexpr int32_t kDropBackFrames = 60;

    static double Apart(const sFixedVector& a, const sFixedVector& b) {
        return std::hypot(double(a.x) - b.x, double(a.y) - b.y) / kFixedOne;
    }
    // Where he steers: the quarry once he is up with it, else the point of
    // its trail a little way ahead of him.
    sFixedVector Aim(const sFixedVector& at) {
        const sFixedVector now = mQuarry.GetPosition();
        if (Apart(mTrail.back(), now) > 1.0 && mTrail.size() < kTrailPoints) mTrail.push_back(now);
        while (mNext + 1 < mTrail.size() && Apart(at, mTrail[mNext]) < kLookAhead) ++mNext;
        return Apart(at, now) < kUpWithIt ? now : mTrail[mNext];
    }
    // How fast he comes up on it, units a second.
    double ClosingSpeed() const {
        const sFixedVector& mine = mCar.GetVelocity();
        const sFixedVector& its = mQuarry.GetVelocity();
        const sFixedVector at = mCar.GetPosition();
        const sFixedVector there = mQuarry.GetPosition();
        const double dx = double(there.x) - at.x;
        const double dy = double(there.y) - at.y;
        const double length = std::max(std::hypot(dx, dy), 1.0);
        return ((double(mine.x) - its.x) * dx + (double(mine.y) - its.y) * dy) / length / kFixedOne;
    }

    cPlayThrough& mPlay;
    const cVehicle& mCar;
    const cVehicle& mQuarry;
    std::vector<sFixedVector> mTrail;
    size_t mNext = 0;
    int32_t mLastHealth;
    int32_t mSinceHit = kDropBackFrames;
};

// The saloon parked on the lot beside the car transporter's yard.
constexpr int32_t kYardLotCarModel = 16;
constexpr sFixedVector kYardLotCar{-490 * kUnit, 1565 * kUnit, 0};

// HES_A01 sends him to the car transporter in its yard; the midtro sends
// it off on its loop faster than he runs, so he takes the saloon parked
// beside the yard, follows the truck along its road and nudges it, hit
// after hit, until its driver stops, gets out and comes at him; he keeps
// off until the driver gives up, gets out, walks up to the chevron and,
// standing in its spot turned its way, winches the car off the deck by
// touch. Sent into the car, he hot-wires it and is asked for a wanted
// star. The drive to the yard stands in for itself.
TEST_F(PlayThroughMiniGamesTest, HesA01sTruckIsNudgedToAStopAndItsCarWinchedOffByTouch) {
    using namespace hesa01;
    ASSERT_TRUE(StartMission(kMissionId));
    ASSERT_TRUE(mPlay.Until(kIntroFrames, [] { return HesA01State() == "cHES_A01::GetToTruck"; })) << HesA01State();
    ASSERT_TRUE(mPlay.Until(300, [this] { return mPlay.HasControl(); }));
    // The drive to the yard leaves him up the road from it; he walks on
    // until the midtro sends the truck off.
    mPlay.Player().SetPosition({kTruckStart.x + 45 * kUnit, kTruckStart.y, 0});
    mPlay.Frames(40);
    ASSERT_TRUE(mPlay.WalkUntil(kTruckStart, 900, [] { return HesA01State() != "cHES_A01::GetToTruck"; }))
        << Where();
    ASSERT_TRUE(mPlay.Until(kIntroFrames, [] { return HesA01State() == "cHES_A01::StopTruck"; })) << HesA01State();
    ASSERT_TRUE(mPlay.Until(300, [this] { return mPlay.HasControl(); }));
    cHES_A01* mission = HesA01();
    ASSERT_NE(mission, nullptr);
    const Vehicle& truck = mission->truck.vehicle;
    const auto* truckBody = dynamic_cast<const cVehicle*>(truck.GetEntity());
    ASSERT_NE(truckBody, nullptr);
    const auto running = [mission] { return HesA01() == mission; };

    // Into the saloon on the lot, and after the truck until its driver
    // stops.
    cVehicle* saloon = mPlay.AwaitVehicle(kYardLotCarModel, kYardLotCar, 3 * kUnit, 60);
    ASSERT_NE(saloon, nullptr) << "the saloon parked by the yard";
    ASSERT_TRUE(mPlay.WalkTo(saloon->GetPosition(), 3 * kUnit, 600)) << Where();
    ASSERT_TRUE(mPlay.GetIn(600)) << Where();
    ASSERT_EQ(mPlay.Player().GetVehicle(), saloon);
    constexpr int32_t kChaseFrames = 3600;
    cTailNudger tail(mPlay, *saloon, *truckBody);
    for (int32_t frame = 0; frame < kChaseFrames && running() && mission->truck.disturbed == 0; ++frame) {
        tail.Drive();
    }
    mPlay.LetGo();
    ASSERT_TRUE(running()) << "the mission runs on: the truck came through the nudges";
    ASSERT_NE(mission->truck.disturbed, 0) << "the driver stops: " << StateOf(&mission->truck) << " at " << Where();

    // It backs up at him as its driver gets out: he backs off too, and
    // keeps off while the driver comes after him on foot, until the driver
    // gives up, runs, and the mission sends him to the truck's side.
    constexpr int32_t kReverseFrames = 100;
    mPlay.BackOff(kReverseFrames);
    ASSERT_TRUE(mPlay.Until(900, [&] { return !running() || HesA01State() == "cHES_A01::ApproachTruck"; }))
        << "the driver gave up: " << HesA01State() << " / " << StateOf(&mission->truck) << " at " << Where();
    ASSERT_TRUE(running());
    ASSERT_TRUE(mPlay.GetOut(300));
    // The chevron shows once the truck stands still.
    ASSERT_TRUE(mPlay.Until(120, [mission] {
        const std::string_view state = StateOf(&mission->chevron);
        return state == "cTruckChevron::STATE_StartCheck" || state == "cTruckChevron::MonitorPlayerPos";
    })) << StateOf(&mission->chevron);
    // He walks up beside the truck to the chevron and on into the spot it
    // marks, where, turned its way, he is ready.
    ASSERT_TRUE(mPlay.WalkTo(truck.GetOffsetPosition(cTruckChevron::kChevronOffset), kUnit, 600)) << Where();
    const sFixedVector spot = mission->chevron.Spot();
    mPlay.WalkUntil(spot, 300, [this, &spot] { return IsScreenUp(kWinchApp) || mPlay.IsNear(spot, kUnit / 2); });
    if (!IsScreenUp(kWinchApp)) mPlay.TurnTowards(mission->chevron.chevronHeading * 65536 / 360, 120);
    ASSERT_TRUE(mPlay.Until(120, [] { return IsScreenUp(kWinchApp); }))
        << "standing at the chevron opens the winch: " << HesA01State() << " at " << Where();

    // The winch wound by his finger until the car comes off the deck.
    constexpr int32_t kSpareTurns = 40;
    EXPECT_TRUE(mPlay.WindWinch(kSpareTurns)) << "the car wound off: " << HesA01State();
    EXPECT_LE(mission->winchOffsetY, kWinchOff);
    ASSERT_TRUE(mPlay.Until(120, [] { return HesA01State() == "cHES_A01::EnterTargetCar"; })) << HesA01State();

    // On past it: into the car, hot-wired, and sent for the police.
    auto* car = dynamic_cast<cVehicle*>(mission->targetCar.GetEntity());
    ASSERT_NE(car, nullptr);
    ASSERT_TRUE(mPlay.WalkTo(car->GetPosition(), 3 * kUnit, 600)) << Where();
    ASSERT_TRUE(mPlay.GetIn(600)) << Where();
    EXPECT_EQ(mPlay.Player().GetVehicle(), car);
    ASSERT_TRUE(mPlay.Until(120, [] { return IsScreenUp(Gui::cHotWiringApp::kAppId); })) << HesA01State();
    EXPECT_TRUE(mPlay.HotWire());
    EXPECT_TRUE(mPlay.Until(60, [] { return HesA01State() == "cHES_A01::GetOneStar"; })) << HesA01State();
}

kena02::cKEN_A02* KenA02() { return KenA02Process(); }
std::string_view KenA02State() { return StateOf(KenA02()); }

// The dummy of the dojo's training, where it stands.
sFixedVector DummyAt() {
    const kena02::cKEN_A02* mission = KenA02();
    return mission != nullptr && mission->dummy.prop.IsValid() ? mission->dummy.prop.GetPosition() : sFixedVector{};
}

// KEN_A02's dojo trained as a player trains: into the dojo on foot (the
// drive there stands in for itself), then at the dummy the punches with a
// finger held on the game (the keys' pad takes it as the attack button),
// the roundhouse kicks with the finger put down as he runs at the dummy,
// the flying kicks with the special move (the shoulder key and Space) and
// the finger held through each kick, then the pistol, until the dummy
// breaks and Ling leads him out of the dojo; and out after her to the
// dumpster, opened by the action button at its prompt, and its gun taken.
TEST_F(PlayThroughMiniGamesTest, KenA02sDojoTrainingIsPassedOnTheKeysAndItsDumpsterOpenedAtItsPrompt) {
    using namespace kena02;
    ASSERT_TRUE(StartMission(kMissionId));
    ASSERT_TRUE(mPlay.Until(kIntroFrames, [] { return KenA02State() == "cKEN_A02::GetToDojo"; })) << KenA02State();
    ASSERT_TRUE(mPlay.Until(300, [this] { return mPlay.HasControl(); }));
    mPlay.Player().SetPosition({kDojoPoint.x, kDojoPoint.y + 10 * kUnit, 0});
    mPlay.Frames(40);
    ASSERT_TRUE(mPlay.WalkUntil(kDojoPoint, 900, [] { return KenA02State() != "cKEN_A02::GetToDojo"; })) << Where();
    ASSERT_TRUE(mPlay.Until(kIntroFrames, [] { return KenA02State() == "cKEN_A02::CountPunches"; })) << KenA02State();
    ASSERT_TRUE(mPlay.Until(300, [this] { return mPlay.HasControl(); }));
    const sFixedVector dummy = DummyAt();
    float fingerX = 0.0f;
    float fingerY = 0.0f;
    LayoutPointOnScreen(700.0f, 300.0f, fingerX, fingerY);
    // Up to the dummy and turned to it, standing.
    const auto standAtDummy = [&] {
        EXPECT_TRUE(mPlay.WalkTo(dummy, 5 * kUnit / 2, 600)) << Where();
        mPlay.TurnTowards(cPlayThrough::HeadingFrom(mPlay.PlayerPosition(), dummy), 60);
        mPlay.Frames(15);
    };

    // Punches: the finger held until Ling has seen enough.
    standAtDummy();
    mPlay.TouchDown(fingerX, fingerY);
    EXPECT_TRUE(mPlay.Until(600, [] { return KenA02State() != "cKEN_A02::CountPunches"; })) << Where();
    mPlay.TouchUp(fingerX, fingerY);
    ASSERT_TRUE(mPlay.Until(120, [] { return KenA02State() == "cKEN_A02::CountRoundhouse"; })) << KenA02State();

    // Roundhouse kicks: back across the floor and along the line he runs on
    // (so that he comes to it running straight at the dummy), the finger
    // put down as he comes up to it.
    const sFixedVector runUp{dummy.x + 14 * kUnit, dummy.y, 0};
    const sFixedVector runFrom{dummy.x + 10 * kUnit, dummy.y, 0};
    constexpr int32_t kTries = 10;
    for (int32_t run = 0; run < kTries && KenA02State() == "cKEN_A02::CountRoundhouse"; ++run) {
        mPlay.WalkTo(runUp, kUnit, 300);
        mPlay.WalkTo(runFrom, kUnit / 4, 300);
        mPlay.WalkUntil(dummy, 200, [&] { return mPlay.IsNear(dummy, 7 * kUnit / 2); });
        mPlay.TouchDown(fingerX, fingerY);
        mPlay.Frames(30);
        mPlay.TouchUp(fingerX, fingerY);
        mPlay.Frames(5);
    }
    ASSERT_TRUE(mPlay.Until(120, [] { return KenA02State() == "cKEN_A02::CountFlyKicks"; })) << KenA02State();

    // Flying kicks: standing at the dummy, the finger down, then the
    // shoulder key held and Space pressed.
    standAtDummy();
    for (int32_t kick = 0; kick < kTries && KenA02State() == "cKEN_A02::CountFlyKicks"; ++kick) {
        mPlay.TouchDown(fingerX, fingerY);
        mPlay.Frames(3);
        mPlay.Hold(cPlayThrough::kKeyShoulder, true);
        mPlay.Press(cPlayThrough::kKeySprint);
        mPlay.Hold(cPlayThrough::kKeyShoulder, false);
        mPlay.Frames(30);
        mPlay.TouchUp(fingerX, fingerY);
        mPlay.Frames(5);
    }
    ASSERT_TRUE(mPlay.Until(120, [] { return KenA02State() == "cKEN_A02::WaitStartPistolCutscene"; }))
        << KenA02State();

    // The pistol: picked up where Ling's scene leaves it (it comes to his
    // hand), then fired at the dummy from across the floor, the finger
    // held, until it breaks and Ling leads him out to the dumpster.
    ASSERT_TRUE(mPlay.Until(kIntroFrames, [this] {
        return KenA02State() == "cKEN_A02::CollectPistol" && mPlay.HasControl();
    })) << KenA02State();
    ASSERT_TRUE(mPlay.WalkTo(kPistolSpot, kUnit / 2, 600)) << Where();
    ASSERT_TRUE(mPlay.Until(600, [] { return KenA02State() == "cKEN_A02::CountShots"; })) << KenA02State();
    mPlay.WalkTo(runUp, kUnit, 300);
    mPlay.WalkTo(runFrom, kUnit / 4, 300);
    mPlay.WalkUntil(dummy, 200, [&] { return mPlay.IsNear(dummy, 8 * kUnit); });
    mPlay.Frames(15);
    mPlay.TouchDown(fingerX, fingerY);
    EXPECT_TRUE(mPlay.Until(400, [] { return KenA02State() != "cKEN_A02::CountShots"; })) << Where();
    mPlay.TouchUp(fingerX, fingerY);
    ASSERT_TRUE(mPlay.Until(kIntroFrames, [] { return KenA02State() == "cKEN_A02::GetToDumpster"; }))
        << KenA02State();

    // Out after her to the dumpster, whose scene plays as he comes up to
    // it; then round to its front, and walked up to it facing it until its
    // prompt shows: the action button flashing by it opens it, and he takes
    // the gun.
    ASSERT_TRUE(mPlay.Until(300, [this] { return mPlay.HasControl(); }));
    ASSERT_TRUE(mPlay.WalkUntil(kDumpster, 1500, [] { return KenA02State() != "cKEN_A02::GetToDumpster"; }))
        << "walked out to the dumpster: " << Where();
    ASSERT_TRUE(mPlay.Until(kIntroFrames, [this] {
        return KenA02State() == "cKEN_A02::CollectDumpsterGun" && mPlay.HasControl();
    })) << KenA02State();
    EXPECT_TRUE(cPlayThrough::IsObjectiveUp(kTextOpenDumpster));
    const sFixedVector front{kDumpster.x, kDumpster.y - 5 * kUnit, 0};
    ASSERT_TRUE(mPlay.WalkTo(front, kUnit, 600)) << Where();
    ASSERT_TRUE(mPlay.WalkUntil(kDumpster, 300, [] { return GetCurrentHelpText() == kContainerPrompt; }))
        << "facing the dumpster, its prompt shows: " << Where();
    ASSERT_TRUE(mPlay.TapActionButton(60));
    EXPECT_TRUE(mPlay.Until(600, [] { return KenA02State() == "cKEN_A02::GetToRestaurant"; }))
        << "the dumpster opened and its gun taken: " << KenA02State() << " at " << Where();
}

// Safehouse 0's yard car (the plan's car generator parks it there for
// good), and the kerb of the avenue in front of the safehouse.
constexpr int32_t kYardCarModel = 16;
constexpr sFixedVector kYardCar{365 * kUnit, 3 * kUnit, 0};
constexpr sFixedVector kAvenueKerb{366 * kUnit, 24 * kUnit, 0};

// The ammunition truck the world sends once mission 959 is done, met as a
// player meets it, from a save after that mission (which leaves him the
// pistol its start hands him): on the kerb of the avenue, facing the road,
// he waits until one turns up; in the yard's car he rams it until its
// driver gets out, runs the driver down as he comes on, takes the truck and
// drives it into the marker at the safehouse; walked behind it, he cuts its
// rear door open by touch, and the crate falls out.
TEST_F(PlayThroughMiniGamesTest, TheWorldsAmmunitionTruckIsRammedTakenToASafehouseAndItsDoorCutOpenByTouch) {
    std::vector<uint32_t> missions = cPlayThrough::MissionsBefore(cAmbientTruckHandler::kAmmoMission);
    missions.push_back(cAmbientTruckHandler::kAmmoMission);
    std::string error;
    ASSERT_TRUE(mPlay.StartAfterMissions(missions, error, cAmbientTruckHandler::kAmmoMission)) << error;
    cAmmoZoneTruck& ammo = gScriptMain.AmbientTrucks().AmmoTruck();
    cVehicle* car = mPlay.AwaitVehicle(kYardCarModel, kYardCar, 3 * kUnit, 300);
    ASSERT_NE(car, nullptr);
    // The truck is sent onto the road a few steps ahead of him.
    ASSERT_TRUE(mPlay.WalkTo(kAvenueKerb, kUnit, 600)) << Where();
    mPlay.TurnTowards(0, 60);
    ASSERT_TRUE(mPlay.Until(6000, [&ammo] { return ammo.Truck().IsValid(); })) << "no truck came";
    ASSERT_TRUE(mPlay.WalkTo(car->GetPosition(), 3 * kUnit, 600)) << Where();
    ASSERT_TRUE(mPlay.GetIn(600)) << Where();
    mPlay.Frames(60);
    auto* truck = dynamic_cast<cVehicle*>(ammo.Truck().GetEntity());
    ASSERT_NE(truck, nullptr);
    EXPECT_EQ(truck->GetModelIndex(false), cAmmoZoneTruck::kTruckModel);

    // Rammed, hit after hit, until the driver gets out.
    constexpr int32_t kBackOffFrames = 40;
    constexpr int32_t kRams = 20;
    for (int32_t ram = 0; ram < kRams && !ammo.HasBailed() && ammo.IsActive(); ++ram) {
        const int32_t health = ammo.Truck().GetHealth();
        mPlay.DriveAt([truck] { return truck->GetPosition(); },
                      [&ammo, health] { return ammo.Truck().GetHealth() != health; }, 300);
        mPlay.BackOff(kBackOffFrames);
    }
    ASSERT_TRUE(ammo.HasBailed()) << "the driver forced out";

    // The driver comes at him with his gun: run down.
    const Ped& driver = ammo.Driver().GetPed();
    const auto down = [&driver] { return !driver.IsValid() || !driver.IsAlive(); };
    const auto gap = [this, &driver] {
        const sFixedVector at = mPlay.PlayerPosition();
        const sFixedVector him = driver.GetPosition();
        return std::hypot((at.x - him.x) / 4096.0, (at.y - him.y) / 4096.0);
    };
    constexpr double kAtHim = 2.5;
    constexpr int32_t kRuns = 40;
    for (int32_t run = 0; run < kRuns && !down(); ++run) {
        mPlay.DriveAt([&driver] { return driver.GetPosition(); }, [&] { return down() || gap() < kAtHim; }, 90);
        const double after = gap();
        mPlay.Frames(5);
        if (after > kAtHim) mPlay.BackOff(kBackOffFrames);
    }
    ASSERT_TRUE(down()) << "the driver run down";

    // Into the truck, and on to the safehouse's marker.
    ASSERT_TRUE(mPlay.GetOut(300));
    mPlay.WalkUntil(truck->GetPosition(), 300, [&] { return mPlay.IsNear(truck->GetPosition(), 4 * kUnit); });
    ASSERT_TRUE(mPlay.GetIn(600)) << Where();
    ASSERT_EQ(mPlay.Player().GetVehicle(), truck);
    ASSERT_TRUE(mPlay.Until(60, [&ammo] { return ammo.IsPlayerInTruck(); }));
    ASSERT_TRUE(mPlay.Until(60, [&ammo] { return ammo.DeliveryMarker().IsValid(); }));
    mPlay.DriveTo(ammo.DeliveryMarker().GetCentre(), 2 * kUnit, 900);
    ASSERT_TRUE(mPlay.Until(300, [] { return IsScreenUp(cAmmoZoneTruck::kCutApp); }))
        << "walked behind the truck, the cut opens: " << Where();
    EXPECT_EQ(mPlay.Player().GetVehicle(), nullptr);

    // The door cut by his finger: the crate is thrown out and he has his
    // controls again.
    const uint32_t robbed = GameStats().TrucksRobbed();
    EXPECT_TRUE(mPlay.CutVanDoor());
    EXPECT_TRUE(mPlay.Until(120, [robbed] { return GameStats().TrucksRobbed() != robbed; })) << "the crate";
    EXPECT_TRUE(mPlay.Until(300, [this] { return mPlay.HasControl(); }));
}

// South way through Northfield, whose streets are the gang's that sends
// the drug vans: the kerb on its north side, and the spot in the road a
// little west of it where the drive there leaves the yard's car.
constexpr sFixedVector kGangKerb{-2000 * kUnit, -1494 * kUnit, 0};
constexpr sFixedVector kGangStreetStop{-2030 * kUnit, -1498 * kUnit, 0};
constexpr int32_t kVanGang = 8;
constexpr int32_t kVanModel = 79;

// The gang van the world sends once KEN_A05 is done, met as a player meets
// it, from a save after that mission: he drives the yard's car to the
// gang's streets (the drive stands in for itself) and waits on the kerb of
// south way, facing the road, until a van of the gang comes by; he goes
// round his car and runs after the van, and at its door takes it at the
// wheel, the driver pulled out; its crew gets out to fight, he drives off
// to the safehouse the marker shows (the drive, with nothing on the way,
// stands in for itself, ending down the street from it) and into its
// marker, and the van's side is slashed open by his finger to its haul.
TEST_F(PlayThroughMiniGamesTest, TheWorldsGangVanIsTakenAtTheWheelDrivenToASafehouseAndSlashedOpenByTouch) {
    std::vector<uint32_t> missions = cPlayThrough::MissionsBefore(cAmbientTruckHandler::kVanMission);
    missions.push_back(cAmbientTruckHandler::kVanMission);
    std::string error;
    ASSERT_TRUE(mPlay.StartAfterMissions(missions, error, cAmbientTruckHandler::kVanMission)) << error;
    cGangTruck& gang = gScriptMain.AmbientTrucks().GangTruck();
    cVehicle* car = mPlay.AwaitVehicle(kYardCarModel, kYardCar, 3 * kUnit, 300);
    ASSERT_NE(car, nullptr);
    ASSERT_TRUE(mPlay.WalkTo(car->GetPosition(), 3 * kUnit, 600)) << Where();
    ASSERT_TRUE(mPlay.GetIn(600)) << Where();
    EXPECT_FALSE(gang.IsActive()) << "the business district sends no van";

    // To the gang's streets, out onto the kerb, and turned to the road.
    constexpr int32_t kEastDegrees = 270;
    mPlay.PutVehicleAt(*car, kGangStreetStop, kEastDegrees);
    mPlay.Frames(30);
    ASSERT_TRUE(mPlay.GetOut(300));
    ASSERT_TRUE(mPlay.WalkTo(kGangKerb, kUnit, 600)) << Where();
    mPlay.TurnTowards(cPlayThrough::HeadingFrom(kGangKerb, {kGangKerb.x, kGangKerb.y - 10 * kUnit, 0}), 60);
    ASSERT_TRUE(mPlay.Until(6000, [&gang] { return gang.Truck().IsValid(); })) << "no van came";
    auto* van = dynamic_cast<cVehicle*>(gang.Truck().GetEntity());
    ASSERT_NE(van, nullptr);
    EXPECT_EQ(gang.Gang(), static_cast<uint32_t>(kVanGang));
    EXPECT_EQ(van->GetModelIndex(false), kVanModel) << "the gang's van";
    mPlay.Frames(30);
    for (int32_t i = 0; i < 2; ++i) {
        EXPECT_TRUE(gang.Crew(i).GetPed().GetVehicle().Equals(gang.Truck())) << "crewman " << i << " rides in it";
    }

    // Round the far side of his own car, parked in the van's lane, then
    // after the van as it goes, and in at the wheel as he comes up to it.
    ASSERT_TRUE(mPlay.WalkTo({kGangStreetStop.x + 2 * kUnit, kGangStreetStop.y - 5 * kUnit, 0}, kUnit, 300))
        << Where();
    ASSERT_TRUE(mPlay.WalkTo({kGangStreetStop.x - 6 * kUnit, kGangStreetStop.y - 5 * kUnit, 0}, kUnit, 300))
        << Where();
    sFixedVector chase = van->GetPosition();
    mPlay.Hold(cPlayThrough::kKeySprint, true);
    mPlay.WalkUntil(chase, 1200, [&] {
        chase = van->GetPosition();
        return mPlay.IsNear(chase, 6 * kUnit);
    });
    ASSERT_TRUE(mPlay.GetIn(900)) << "he caught the van up: " << Where();
    ASSERT_EQ(mPlay.Player().GetVehicle(), van) << "at the van's wheel";
    ASSERT_TRUE(mPlay.Until(60, [&gang] { return gang.IsPlayerInVan(); }));
    EXPECT_TRUE(gang.IsAbandoned()) << "taken, the van's crew gets out to fight";
    EXPECT_TRUE(MissionDirector().IsBusy()) << "the van he drives is the side activity under way";
    const auto aboard = [&gang](int32_t i) {
        const Ped& man = gang.Crew(i).GetPed();
        return man.IsValid() && man.GetVehicle().Equals(gang.Truck());
    };
    EXPECT_TRUE(mPlay.Until(120, [&aboard] { return !aboard(0) && !aboard(1); })) << "the crew out of the van";

    // On to the safehouse the marker shows, and into its marker.
    ASSERT_TRUE(mPlay.Until(60, [&gang] { return gang.DeliveryMarker().IsValid(); }));
    const sFixedVector safehouse = gang.DeliveryMarker().GetCentre();
    constexpr int32_t kDownTheStreet = 30 * kUnit;
    mPlay.PutVehicleAt(*van, {safehouse.x, safehouse.y - kDownTheStreet, 0}, 0);
    mPlay.Frames(30);
    mPlay.DriveTo(gang.DeliveryMarker().GetCentre(), 2 * kUnit, 900);
    ASSERT_TRUE(mPlay.Until(300, [] { return IsScreenUp(Gui::cDrugVanSlashApp::kAppId); }))
        << "in the safehouse's marker the van's slashing opens: " << Where();
    const auto* app = dynamic_cast<const Gui::cMiniGameApp*>(CurrentScreen().GetCurrentApp());
    ASSERT_NE(app, nullptr);
    EXPECT_EQ(app->Param(0), gang.GoodsId()) << "the van's haul";
    EXPECT_EQ(app->Param(1), gang.GoodsQuantity());
    EXPECT_EQ(app->Param(2), gang.IsBigHaul() ? 1 : 0);

    // Its side slashed by his finger and the haul taken: the van counts as
    // robbed, he has his controls again and the van is let go.
    const uint32_t robbed = GameStats().TrucksRobbed();
    EXPECT_TRUE(mPlay.SlashVan()) << "the van's side cut open by his finger";
    EXPECT_TRUE(mPlay.Until(120, [robbed] { return GameStats().TrucksRobbed() != robbed; })) << "the van robbed";
    EXPECT_TRUE(mPlay.Until(300, [this] { return mPlay.HasControl(); }));
    EXPECT_FALSE(gang.IsActive());
    EXPECT_FALSE(MissionDirector().IsBusy());
}

}  // namespace
