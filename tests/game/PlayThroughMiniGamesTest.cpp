// Mini-games reached as a player reaches them, through the story missions
// that open them: from a game with the missions before each passed (a save
// of the game's own stands for them), he walks into the mission's marker,
// does what it asks on the keys until its screen opens, plays the screen by
// touch, and the mission goes on past it; the dojo's training, fought on
// the keys, the dumpster after it opened at its prompt, and on to the
// restaurant's fight, won on the ground and on its roof; the molotovs
// made at a station's bench by touch and thrown at the training ground's
// cars and at the shop until it burns down; and the
// ammunition truck the world sends after a mission, taken and cut open;
// and the gang's drug van, taken at the wheel and slashed open. Drives
// stand in for themselves. Nothing here is made in the world: the
// trucks, the cars, the bench, the dummy and the people are the world's
// and the missions' own.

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
#include "engine/core/ProcessLists.h"
#include "engine/core/SectorGrid.h"
#include "engine/peds/Player.h"
#include "engine/vehicles/Vehicle.h"
#include "engine/world/Fire.h"
#include "engine/world/Pickups.h"
#include "gui/minigames/DrugVanSlashApp.h"
#include "gui/minigames/HotWiringApp.h"
#include "gui/minigames/MiniGameApp.h"
#include "gui/minigames/MolotovApp.h"
#include "gui/minigames/MolotovManager.h"
#include "gui/minigames/WinchingApp.h"
#include "missions/ambient/AmbientTruckHandler.h"
#include "missions/hes/hesa01.h"
#include "missions/ken_a/kena02.h"
#include "missions/ken_a/kena02people.h"
#include "missions/ken_a/kena04.h"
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
    // A man shot down as a player shoots: walked in on until he is within
    // a pistol's reach, turned to, and the finger held on the game until
    // he falls; whether he fell.
    bool ShootDown(const Ped& man) {
        constexpr double kReach = 10.0;
        constexpr int32_t kBursts = 20;
        float fingerX = 0.0f;
        float fingerY = 0.0f;
        LayoutPointOnScreen(700.0f, 300.0f, fingerX, fingerY);
        const auto down = [&man] { return !man.IsValid() || !man.IsAlive(); };
        const auto apart = [&] {
            const sFixedVector at = man.GetPosition();
            const sFixedVector me = mPlay.PlayerPosition();
            return std::hypot(double(at.x) - me.x, double(at.y) - me.y) / kFixedOne;
        };
        for (int32_t burst = 0; burst < kBursts && !down(); ++burst) {
            if (apart() > kReach) {
                mPlay.WalkUntil(man.GetPosition(), 90, [&] { return down() || apart() < kReach - 1.0; });
            }
            if (down()) break;
            mPlay.TurnTowards(cPlayThrough::HeadingFrom(mPlay.PlayerPosition(), man.GetPosition()), 30);
            mPlay.TouchDown(fingerX, fingerY);
            mPlay.Until(45, down);
            mPlay.TouchUp(fingerX, fingerY);
            mPlay.Frames(3);
        }
        return down();
    }

    // The molotovs he carries.
    int32_t Molotovs() const {
        return mPlay.Player().GetWeaponInventory().GetAmmoInSlot(kena04::cKEN_A04::kMolotovSlot);
    }
    // Walked to a throw's reach of the point, on the side he comes from.
    void StandAtThrowingReach(const sFixedVector& point) {
        constexpr double kThrowReach = 10.0;
        const sFixedVector me = mPlay.PlayerPosition();
        const double dx = double(me.x) - point.x;
        const double dy = double(me.y) - point.y;
        const double apart = std::max(std::hypot(dx, dy), 1.0);
        const sFixedVector spot{point.x + static_cast<int32_t>(dx / apart * kThrowReach * kFixedOne),
                                point.y + static_cast<int32_t>(dy / apart * kThrowReach * kFixedOne), 0};
        mPlay.WalkTo(spot, kUnit / 2, 300);
    }
    // Whether flames burn within reach of the point (his own, should he
    // burn, go with him and are not counted): what a player sees before he
    // walks somewhere.
    bool FlamesNear(const sFixedVector& point, double reach) const {
        const cEntity* own = mPlay.Player().GetAttachedFire();
        const auto range = static_cast<int32_t>(reach * kFixedOne);
        cSectorEntityIterator around;
        for (cEntity* entity = around.Begin(point, range, kAllEntityLists); entity != nullptr;
             entity = around.Next()) {
            if (entity->GetTypeId() != cFire::kTypeId || entity == own) continue;
            const auto* fire = static_cast<const cFire*>(entity);
            if (fire->GetLifetime() == 0) continue;
            const sFixedVector& at = fire->GetPosition();
            if (std::hypot(double(at.x) - point.x, double(at.y) - point.y) / kFixedOne < reach) return true;
        }
        return false;
    }
    // Turned to the point and the item he holds thrown at it.
    void ThrowAt(const sFixedVector& point) {
        mPlay.TurnTowards(cPlayThrough::HeadingFrom(mPlay.PlayerPosition(), point), 30);
        mPlay.Frames(10);
        mPlay.ThrowItemTowards(point);
    }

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

// How far ahead of the truck's driver on foot he keeps, backing off.
constexpr int32_t kDriverLead = 30 * kUnit;
// The saloon parked on the lot beside the car transporter's yard.
constexpr int32_t kYardLotCarModel = 16;
constexpr sFixedVector kYardLotCar{-490 * kUnit, 1565 * kUnit, 0};

// HES_A01 sends him to the car transporter in its yard; the midtro sends
// it off on its loop faster than he runs, so he takes the saloon parked
// beside the yard, follows the truck along its road and nudges it, hit
// after hit, until its driver stops, gets out and comes at him; he backs
// away until the driver gives up, gets out, walks up to the chevron and,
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
    // keeps ahead of the driver while he comes after him on foot (a man who
    // catches him up pulls him out of the car), waiting where he has a lead
    // rather than backing out of the truck's sight, until the driver gives
    // up, runs, and the mission sends him to the truck's side.
    const Ped& driver = mission->truck.driver;
    const bool gaveUp = mPlay.Until(900, [&] {
        mPlay.Hold(cPlayThrough::kKeyBrake, driver.IsValid() && mPlay.IsNear(driver.GetPosition(), kDriverLead));
        return !running() || HesA01State() == "cHES_A01::ApproachTruck";
    });
    mPlay.LetGo();
    ASSERT_TRUE(gaveUp) << "the driver gave up: " << HesA01State() << " / " << StateOf(&mission->truck) << " at "
                        << Where();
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

// The restaurant's block: the kerb of ferry avenue east of it, north and
// south of the slipway up to its roof; the ground its thugs hold across
// copper row; the way onto the slipway from the south, clear of the lamp
// post by its foot, and its top at the roof's edge; and the roof between
// the owner and the edge.
constexpr sFixedVector kFerryKerbNorth{499 * kUnit, -72 * kUnit, 0};
constexpr sFixedVector kFerryKerbSouth{499 * kUnit, -92 * kUnit, 0};
constexpr sFixedVector kGroundTrigger{451 * kUnit, -104 * kUnit, 0};
constexpr sFixedVector kSlipwayApproach{497 * kUnit + kUnit / 2, -80 * kUnit, 0};
constexpr sFixedVector kSlipwayFoot{493 * kUnit, -78 * kUnit - kUnit / 2, 0};
constexpr sFixedVector kRoofEdge{466 * kUnit, -78 * kUnit - kUnit / 2, 0};
constexpr sFixedVector kOnTheRoof{465 * kUnit, -75 * kUnit, 0};

// KEN_A02's dojo trained as a player trains: into the dojo on foot (the
// drive there stands in for itself), then at the dummy the punches with a
// finger held on the game (the keys' pad takes it as the attack button),
// the roundhouse kicks with the finger put down as he runs at the dummy,
// the flying kicks with the special move (the shoulder key and Space) and
// the finger held through each kick, then the pistol, until the dummy
// breaks and Ling leads him out of the dojo; out after her to the
// dumpster, opened by the action button at its prompt, and its gun taken;
// after her to the restaurant, where, once she is shot, the look-out and
// the two thugs outside are shot down by his aim and finger, and he walks
// up the slipway onto the roof, shoots the thug beating the owner there
// and goes to the owner, and the mission passes.
TEST_F(PlayThroughMiniGamesTest, KenA02sDojoTrainingAndItsDumpsterAreDoneOnTheKeysAndItsRestaurantRoofWonToItsPass) {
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

    // After her to the restaurant on foot, up to its door: the scene of her
    // shooting plays, and the look-out runs.
    ASSERT_TRUE(mPlay.WalkUntil(kRestaurantDoor, 2400, [] { return KenA02State() != "cKEN_A02::GetToRestaurant"; }))
        << "walked to the restaurant: " << Where();
    ASSERT_TRUE(mPlay.Until(kIntroFrames, [this] {
        return KenA02State() == "cKEN_A02::SpotLookout" && mPlay.HasControl();
    })) << KenA02State();
    cKEN_A02* mission = KenA02();
    ASSERT_NE(mission, nullptr);
    const auto running = [mission] { return KenA02() == mission; };

    // The dumpster's pistol taken up on the weapon wheel; round the
    // restaurant's slipway by ferry avenue's kerb and south, where the
    // look-out is shot down as he comes at it; across copper row into the
    // ground the thugs hold, and they are shot down as they come on.
    ASSERT_TRUE(mPlay.SelectWeapon(kPistolSlot));
    ASSERT_TRUE(mPlay.WalkTo(kFerryKerbNorth, kUnit, 600)) << Where();
    ASSERT_TRUE(mPlay.WalkTo(kFerryKerbSouth, kUnit, 600)) << Where();
    EXPECT_TRUE(ShootDown(mission->lookOut.lookOut)) << "the look-out: " << KenA02State() << " at " << Where();
    ASSERT_TRUE(
        mPlay.WalkUntil(kGroundTrigger, 600, [] { return KenA02State() != "cKEN_A02::GetToGroundTriggerArea"; }))
        << Where();
    EXPECT_TRUE(ShootDown(mission->groundThug1.thug)) << "the armed thug: " << Where();
    EXPECT_TRUE(ShootDown(mission->groundThug2.thug)) << "the unarmed thug: " << Where();
    ASSERT_TRUE(mPlay.Until(30, [] { return KenA02State() == "cKEN_A02::GetToRoofTriggerArea"; }))
        << "the ground won, the owner's beating starts: " << KenA02State();

    // Back round to the avenue and up the slipway onto the roof, where the
    // owner's thug stands over him: shot down there.
    ASSERT_TRUE(mPlay.WalkTo(kFerryKerbSouth, kUnit, 600)) << Where();
    ASSERT_TRUE(mPlay.WalkTo(kSlipwayApproach, kUnit / 2, 600)) << Where();
    ASSERT_TRUE(mPlay.WalkTo(kSlipwayFoot, kUnit, 600)) << Where();
    ASSERT_TRUE(mPlay.WalkUntil(kRoofEdge, 600, [this] { return mPlay.PlayerPosition().z > kRoofAbove + 2 * kUnit; }))
        << "walked up the slipway: " << Where();
    ASSERT_TRUE(mPlay.WalkTo(kOnTheRoof, kUnit, 300)) << Where();
    const Ped& roofThug = mission->roofThug.thug;
    ASSERT_TRUE(roofThug.IsValid() && roofThug.IsAlive());
    EXPECT_GT(roofThug.GetPosition().z, kRoofAbove) << "the roof thug stands on the roof";
    EXPECT_TRUE(ShootDown(roofThug)) << "the roof thug: " << KenA02State() << " at " << Where();
    EXPECT_GT(mPlay.PlayerPosition().z, kRoofAbove) << "fought on the roof";
    ASSERT_TRUE(mPlay.Until(60, [] { return KenA02State() != "cKEN_A02::KillRoofThugs"; })) << KenA02State();

    // Over to the owner (when the fight has not left him by him already):
    // the closing scene plays and the mission passes.
    EXPECT_TRUE(mPlay.WalkUntil(kOwnerSpot, 600, [&] { return !running() || KenA02State() != "cKEN_A02::GetToOwner"; }))
        << Where();
    ASSERT_TRUE(mPlay.Until(kIntroFrames, [&] { return !running(); })) << KenA02State();
    const auto ends = ScriptProbe().MissionEnds();
    ASSERT_FALSE(ends.empty());
    EXPECT_TRUE(ends.front().passed) << "kind " << ends.front().kind << ", text " << ends.front().textId;
}

kena04::cKEN_A04* KenA04() { return KenA04Process(); }
std::string_view KenA04State() { return StateOf(KenA04()); }

// Where the drive from the station leaves the car: on fifth avenue beside
// the training ground, facing north. The spot before the shop he throws
// from, and the shop's front across the pavement his throws fall on.
constexpr sFixedVector kByTheTrainingGround{172 * kUnit, 300 * kUnit, 0};
constexpr sFixedVector kBeforeTheShop{152 * kUnit, 353 * kUnit + kUnit / 2, 0};
constexpr sFixedVector kShopFront{163 * kUnit, 353 * kUnit + kUnit / 2, 0};
// A burst molotov's flames run on across the ground: he waits for those
// that come his way to burn out a few steps back, out of their way, before
// he walks up to throw again. Within this reach of his spot they would
// catch him (his stop after the walk slides him on a step or two).
constexpr sFixedVector kStandBack{144 * kUnit, 353 * kUnit + kUnit / 2, 0};
constexpr double kFlameClearance = 5.0;
constexpr int32_t kFlameWaitFrames = 300;

// KEN_A04 from its marker to its pass. Sent for molotovs, he walks up to
// the station's bench, whose screen opens, and makes five there by touch;
// he takes the car the mission leaves by the station to the training
// ground (the drive stands in for itself), walks in at its gate and burns
// out both target cars with molotovs thrown by touch; then on foot to the
// shop, where each molotov thrown onto its front lights a fire. Out of
// them, he picks up the ones the mission leaves up the street and throws
// on until the shop burns down and the mission passes.
TEST_F(PlayThroughMiniGamesTest, KenA04sMolotovsAreMadeAtTheStationByTouchAndThrownAtItsCarsAndItsShopToItsPass) {
    using namespace kena04;
    ASSERT_TRUE(StartMission(kMissionId));
    ASSERT_TRUE(mPlay.Until(kIntroFrames, [] { return KenA04State() == "cKEN_A04::MakeFirstMolotovs"; }))
        << KenA04State();
    EXPECT_TRUE(cPlayThrough::WasObjectiveShown(kTextGetMolotovs) || cPlayThrough::IsObjectiveUp(kTextGetMolotovs));
    cKEN_A04* mission = KenA04();
    ASSERT_NE(mission, nullptr);
    const auto running = [mission] { return KenA04() == mission; };

    // The drive to the station leaves him up the street north of it, out
    // of the reach that arms its buy marker.
    constexpr int32_t kArrivalNorth = 20 * kUnit;
    mPlay.Player().SetPosition({kStationPoint.x, kStationPoint.y + kArrivalNorth, kStationPoint.z});
    mPlay.Frames(40);
    ASSERT_TRUE(mPlay.WalkUntil(kStationPoint, 900, [] { return IsScreenUp(Gui::cMolotovApp::kAppId); }))
        << "walking up to the station's bench opens the molotov screen: " << KenA04State();
    const cMolotovManager* stations = cMolotovManager::Current();
    ASSERT_NE(stations, nullptr);
    EXPECT_TRUE(stations->IsMiniGameRunning());

    // Five made by his fingers: the mission sends him to the training
    // ground.
    ASSERT_TRUE(mPlay.MakeMolotovs(cKEN_A04::kFullLoad)) << KenA04State();
    EXPECT_GE(Molotovs(), cKEN_A04::kFullLoad);
    ASSERT_TRUE(mPlay.Until(120, [] { return KenA04State() == "cKEN_A04::GetCloseToTrainingArea"; }))
        << KenA04State();
    EXPECT_TRUE(cPlayThrough::WasObjectiveShown(kTextToTraining) || cPlayThrough::IsObjectiveUp(kTextToTraining));

    // Into the car left by the station and off to the training ground; out
    // on the avenue beside it, and in on foot at its gate.
    cVehicle* car = mPlay.AwaitVehicle(cKEN_A04::kParkedCarModel, kParkedCarPoint, 3 * kUnit, 30);
    ASSERT_NE(car, nullptr) << "the car parked by the station";
    ASSERT_TRUE(mPlay.WalkTo(car->GetPosition(), 3 * kUnit, 600)) << Where();
    ASSERT_TRUE(mPlay.GetIn(600)) << Where();
    ASSERT_EQ(mPlay.Player().GetVehicle(), car);
    mPlay.PutVehicleAt(*car, kByTheTrainingGround, 0);
    ASSERT_TRUE(mPlay.Until(60, [] { return KenA04State() == "cKEN_A04::GetToTrainingArea"; })) << KenA04State();
    ASSERT_TRUE(mPlay.GetOut(300));
    ASSERT_TRUE(
        mPlay.WalkUntil(kTrainingGate, 900, [] { return KenA04State() == "cKEN_A04::GetInsideTrainingArea"; }))
        << "walked up to the gate: " << KenA04State() << " at " << Where();
    EXPECT_TRUE(cPlayThrough::IsObjectiveUp(kTextGoInside));
    ASSERT_TRUE(
        mPlay.WalkUntil(kGateMarkerPoint, 900, [] { return KenA04State() == "cKEN_A04::DestroyTrainingCars"; }))
        << "walked in: " << KenA04State() << " at " << Where();

    // Each target car burnt out by molotovs thrown at it.
    constexpr int32_t kThrows = 4;
    constexpr int32_t kBurnFrames = 90;
    for (cTargetCar& target : mission->targetCars) {
        const Vehicle& targetCar = target.car;
        const auto burnt = [&] { return !running() || !targetCar.IsValid() || !targetCar.IsAlive(); };
        for (int32_t thrown = 0; thrown < kThrows && !burnt(); ++thrown) {
            StandAtThrowingReach(targetCar.GetPosition());
            if (burnt()) break;
            ThrowAt(targetCar.GetPosition());
            mPlay.Until(kBurnFrames, burnt);
        }
        ASSERT_TRUE(running()) << "the mission ended at the training ground";
        EXPECT_TRUE(burnt()) << "a target car burnt out: " << Where() << ", " << Molotovs() << " molotovs left";
    }
    ASSERT_TRUE(mPlay.Until(60, [] { return KenA04State() == "cKEN_A04::GetToShop"; })) << KenA04State();
    // Out the way he came in, clear of the burning wrecks: a straight line
    // to the shop brushes the second one.
    ASSERT_TRUE(mPlay.WalkTo(kGateMarkerPoint, 2 * kUnit, 600)) << "back at the gate's marker: " << Where();
    ASSERT_TRUE(mPlay.WalkTo(kTrainingGate, 2 * kUnit, 600)) << "out at the gate: " << Where();

    // At the shop, molotovs thrown onto its front, each lighting a fire;
    // out of them, the ones the mission leaves up the street picked up,
    // and back to throw on until the shop burns down.
    constexpr int32_t kRounds = 40;
    int32_t fires = 0;
    for (int32_t round = 0; round < kRounds && running() && !mission->shopFire.destroyed; ++round) {
        if (Molotovs() > 0) {
            if (FlamesNear(kBeforeTheShop, kFlameClearance)) {
                mPlay.WalkTo(kStandBack, kUnit, 300);
                mPlay.Until(kFlameWaitFrames,
                            [&] { return !running() || !FlamesNear(kBeforeTheShop, kFlameClearance); });
            }
            if (mPlay.WalkTo(kBeforeTheShop, kUnit / 2, 600) && running()) ThrowAt(kShopFront);
            mPlay.Frames(15);
            mPlay.WalkTo(kStandBack, kUnit, 300);
            mPlay.Frames(45);
        } else {
            mPlay.Until(60, [&] { return !running() || mission->molotovPickup.IsValid(); });
            mPlay.WalkUntil(kPickupFar, 900, [&] { return !running() || Molotovs() > 0; });
        }
        if (running()) fires = std::max(fires, mission->shopFire.fireCount);
    }
    EXPECT_GT(fires, 0) << "the molotovs lit the shop's fires";
    ASSERT_TRUE(mPlay.Until(kIntroFrames, [&] { return !running(); })) << "the shop burnt down: " << KenA04State();
    const auto ends = ScriptProbe().MissionEnds();
    ASSERT_FALSE(ends.empty());
    EXPECT_TRUE(ends.front().passed) << "kind " << ends.front().kind << ", text " << ends.front().textId << ", at "
                                     << Where();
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

    const auto truckAt = [&ammo] { return ammo.Truck().IsValid() ? ammo.Truck().GetPosition() : sFixedVector{}; };

    // Rammed, hit after hit, until the driver gets out.
    constexpr int32_t kBackOffFrames = 40;
    constexpr int32_t kRams = 20;
    for (int32_t ram = 0; ram < kRams && !ammo.HasBailed() && ammo.IsActive(); ++ram) {
        const int32_t health = ammo.Truck().GetHealth();
        mPlay.DriveAt(truckAt,
                      [&ammo, health] { return ammo.Truck().GetHealth() != health; }, 300);
        mPlay.BackOff(kBackOffFrames);
    }
    ASSERT_TRUE(ammo.HasBailed()) << "the driver forced out";

    // The driver comes at him with his gun: run down. Only a car still
    // pushing him at speed brings him down, so one too close to come up to
    // speed on is backed off from first, and each run keeps the foot down
    // through him; a run that got nowhere (the car's nose against the
    // truck, the driver behind it) is backed out of.
    const Ped& driver = ammo.Driver().GetPed();
    const auto down = [&driver] { return !driver.IsValid() || !driver.IsAlive(); };
    const auto apart = [this](const sFixedVector& from) {
        const sFixedVector at = mPlay.PlayerPosition();
        return std::hypot((at.x - from.x) / 4096.0, (at.y - from.y) / 4096.0);
    };
    constexpr double kTooClose = 12.0;
    constexpr double kNoWay = 3.0;
    constexpr int32_t kRuns = 40;
    constexpr int32_t kRunFrames = 150;
    for (int32_t run = 0; run < kRuns && !down(); ++run) {
        if (apart(driver.GetPosition()) < kTooClose) mPlay.BackOff(kBackOffFrames);
        const sFixedVector from = mPlay.PlayerPosition();
        mPlay.DriveAt([&driver] { return driver.GetPosition(); }, down, kRunFrames);
        if (!down() && apart(from) < kNoWay) mPlay.BackOff(kBackOffFrames);
    }
    ASSERT_TRUE(down()) << "the driver run down";

    // Into the truck, and on to the safehouse's marker. He walks right up
    // to it: the enter control takes whatever stands nearest, and a car
    // stopped by the fight may stand as near as the truck a few steps off.
    // Left alone too long the truck is the script's to clean up, so it is
    // looked at through the script's handle, never the car it was.
    ASSERT_TRUE(mPlay.GetOut(300));
    ASSERT_TRUE(ammo.Truck().IsValid()) << "the truck waits for him";
    mPlay.WalkUntil(truckAt(), 600, [&] { return !ammo.Truck().IsValid() || mPlay.IsNear(truckAt(), 3 * kUnit); });
    ASSERT_TRUE(ammo.Truck().IsValid()) << "the truck waits for him";
    ASSERT_TRUE(mPlay.GetIn(600)) << Where();
    ASSERT_EQ(mPlay.Player().GetVehicle(), ammo.Truck().GetEntity());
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
