// Story missions played to their pass as a player plays them: from a game
// with the missions before each passed (a save of the game's own stands for
// them), he walks into the mission's marker and does what it asks on his
// keys and fingers, his fights won on his own aim. Drives stand in for
// themselves. Nothing here is made in the world: the cars, the gun and the
// men are the missions' own.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/peds/Player.h"
#include "engine/peds/WeaponInventory.h"
#include "engine/vehicles/Vehicle.h"
#include "engine/world/CollisionPrimitives.h"
#include "engine/world/Pickups.h"
#include "missions/ken_a/kena08.h"
#include "missions/ken_a/kena09.h"
#include "script/runtime/HelpText.h"
#include "script/runtime/ScriptProbe.h"
#include "tests/game/PlayThrough.h"
#include "tests/game/PlayThroughMissions.h"
#include "tests/gui/minigames/MiniGameHands.h"

namespace {

constexpr int32_t kUnit = kFixedOne;
constexpr int32_t kIntroFrames = 3000;




bool IsUp(const Ped& ped) { return ped.IsValid() && ped.IsAlive(); }

// A pistol shot's reach that hits: he walks in until a man is this near.
constexpr double kShootingRange = 12.0;

// Whether one of the cars stands across his line of fire at the man, chest
// to chest: the shots would strike it.
bool CarInTheLine(const sFixedVector& shooter, const sFixedVector& man, std::span<const cEntity* const> cars) {
    constexpr int32_t kShotRadius = kFixedOne / 8;
    const sFixedVector from{shooter.x, shooter.y, shooter.z + cPed::kCollisionRadius};
    const sFixedVector to{man.x, man.y, man.z + cPed::kCollisionRadius};
    for (const cEntity* entity : cars) {
        const auto* car = dynamic_cast<const cVehicle*>(entity);
        if (car == nullptr || !car->IsCollidable()) continue;
        sSweepHit hit;
        if (SphereVsOrientedBoxSweep(from, to, kShotRadius, car->GetCentredMatrix(), car->GetHalfExtents(), hit)) {
            return true;
        }
    }
    return false;
}

class PlayThroughStoryTest : public PlayThroughMissionTest {
protected:
    // A fight on his aim and finger from his post until over() holds: the
    // man target() names (null for none to shoot now) shot, walked in on
    // beyond a pistol's reach and closed in on when his aim's lock stays
    // off him; while none is named, the guns the fallen dropped taken up
    // and back to the post to wait; hurt, he takes the health at health,
    // once. target() is asked only while over() does not hold. Whether
    // over() came. The cars spared() names (those he defends) his shots
    // must not strike: with one of them between him and the man, he steps
    // out from behind it before he fires.
    template <class tTarget, class tOver, class tSpared>
    bool FightOff(tTarget target, tOver over, const sFixedVector& post, const sFixedVector& health, tSpared spared) {
        float fingerX = 0.0f;
        float fingerY = 0.0f;
        LayoutPointOnScreen(700.0f, 300.0f, fingerX, fingerY);
        constexpr int32_t kFightFrames = 20000;
        constexpr int32_t kOffAimFrames = 10;
        constexpr double kCloseIn = 4.0;
        constexpr int32_t kHurt = 60;
        bool healed = false;
        mPlay.WalkUntil(post, 900, [&] { return over() || mPlay.IsNear(post, kUnit); });
        const cWeaponInventory& weapons = mPlay.Player().GetWeaponInventory();
        const int32_t gunSlot = weapons.CurrentMainSlot();
        std::vector<sFixedVector> falls;
        for (int32_t frame = 0; frame < kFightFrames && !over();) {
            if (!healed && mPlay.Player().GetHealth() < kHurt) {
                healed = true;
                mPlay.WalkUntil(health, 600, [&] { return over() || mPlay.IsNear(health, kUnit / 2); });
                frame += 300;
                continue;
            }
            const Ped* man = target();
            if (man == nullptr) {
                if (!falls.empty()) {
                    const sFixedVector fell = falls.back();
                    falls.pop_back();
                    mPlay.WalkUntil(fell, 300, [&] { return over() || mPlay.IsNear(fell, kUnit / 2); });
                    frame += 100;
                    if (weapons.CurrentMainSlot() != gunSlot && weapons.GetAmmoInSlot(gunSlot) > 0) {
                        mPlay.SelectWeapon(gunSlot);
                    }
                    continue;
                }
                if (!mPlay.IsNear(post, 2 * kUnit)) {
                    mPlay.WalkUntil(post, 30, [&] { return over() || mPlay.IsNear(post, kUnit); });
                    frame += 30;
                    continue;
                }
                mPlay.Frames(10);
                frame += 10;
                continue;
            }
            if (Apart(man->GetPosition(), mPlay.PlayerPosition()) > kShootingRange) {
                const sFixedVector at = man->GetPosition();
                mPlay.WalkUntil(at, 60, [&] { return over() || Apart(at, mPlay.PlayerPosition()) < kShootingRange - 1.0; });
                frame += 60;
                continue;
            }
            // A spared car between them: he walks in on the man until he
            // sees him past it.
            const auto lineBlocked = [&] { return CarInTheLine(mPlay.PlayerPosition(), man->GetPosition(), spared()); };
            if (lineBlocked()) {
                const sFixedVector at = man->GetPosition();
                mPlay.WalkUntil(at, 60, [&] {
                    return over() || !IsUp(*man) || !lineBlocked() || Apart(at, mPlay.PlayerPosition()) < kCloseIn;
                });
                frame += 60;
                if (over() || !IsUp(*man) || lineBlocked()) continue;
            }
            mPlay.TurnTowards(cPlayThrough::HeadingFrom(mPlay.PlayerPosition(), man->GetPosition()), 30);
            mPlay.TouchDown(fingerX, fingerY);
            int32_t offAim = 0;
            mPlay.Until(90, [&] {
                if (over() || !IsUp(*man) || lineBlocked()) return true;
                offAim = mPlay.Player().GetLockOnTarget() == man->GetEntity() ? 0 : offAim + 1;
                return offAim > kOffAimFrames;
            });
            if (!over() && man->IsValid() && !man->IsAlive()) falls.push_back(man->GetPosition());
            mPlay.TouchUp(fingerX, fingerY);
            mPlay.Frames(3);
            frame += 80;
            if (offAim > kOffAimFrames && !over() && IsUp(*man)) {
                const sFixedVector at = man->GetPosition();
                mPlay.WalkUntil(at, 30, [&] { return over() || Apart(at, mPlay.PlayerPosition()) < kCloseIn; });
                frame += 30;
            }
        }
        return over();
    }
};

// --- KEN_A08 ---------------------------------------------------------------------

std::string_view KenA08State() { return StateOf(KenA08Process()); }

// The man of the running wave to shoot first: the one on his way to the
// spot before the store with a molotov, else the one up and out of the car
// nearest him; null when none is out.
const Ped* WaveManToShoot(const kena08::cKEN_A08& mission, const sFixedVector& from) {
    if (mission.waveIndex < 0 || mission.waveIndex >= kena08::kWaves) return nullptr;
    const Ped* nearest = nullptr;
    double best = 0.0;
    for (const kena08::cMissionEnemy& man : mission.waveCars[static_cast<size_t>(mission.waveIndex)].men) {
        const Ped& ped = man.actor.actor.ped;
        // A man still in the car is left until he gets out: shots at him go
        // into the car.
        if (!IsUp(ped) || ped.GetVehicle().IsValid()) continue;
        if (StateOf(&man) == "cMissionEnemy::RunToPosition") return &ped;
        const double apart = Apart(ped.GetPosition(), from);
        if (nearest == nullptr || apart < best) {
            best = apart;
            nearest = &ped;
        }
    }
    return nearest;
}

class PlayThroughKenA08Test : public PlayThroughStoryTest {
protected:
    static std::string_view State() { return KenA08State(); }

    // Up to the car's driver's door, on his side of it.
    bool WalkUpToDriversDoor(const cVehicle& car) {
        const sShortVector right = car.GetRight();
        const sFixedVector at = car.GetPosition();
        constexpr int32_t kBeside = 2;
        return mPlay.WalkTo({at.x - right.x * kBeside, at.y - right.y * kBeside, 0}, kUnit, 1200);
    }

    // The car he sits in parked on the barricade spot; whether the spot
    // counts it.
    ::testing::AssertionResult ParkInSpot(const kena08::cKEN_A08& mission, int32_t spot) {
        const sFixedVector& at = kena08::cMissionUpdateBarricades::kSpots[static_cast<size_t>(spot)];
        constexpr int32_t kParkFrames = 1500;
        const bool parked = mPlay.ParkOn(at, kParkFrames);
        const auto filled = [&] { return mission.barricades.filled[static_cast<size_t>(spot)] != 0; };
        if (mPlay.Until(10, filled)) return ::testing::AssertionSuccess();
        const auto* vehicle = dynamic_cast<const cVehicle*>(mPlay.Player().GetVehicle());
        return ::testing::AssertionFailure() << "spot " << spot << (parked ? " parked on" : " not parked on")
                                             << ", the car at "
                                             << (vehicle != nullptr ? Where(vehicle->GetPosition()) : "none");
    }

    // The four waves held off from before the store, the throwers first,
    // each man within reach of the store shot once he is out of the car;
    // whether the last wave ended.
    bool HoldTheStore() {
        using namespace kena08;
        // He stays by the store: a man farther off comes to him or to the
        // spot before it.
        constexpr double kStoreReach = 30.0;
        const sFixedVector post{cMissionEnemy::kThrowPoint.x + 4 * kUnit, cMissionEnemy::kThrowPoint.y, 0};
        const auto over = [] { return KenA08Process() == nullptr || KenA08Process()->waveIndex >= kWaves; };
        const auto target = [this]() -> const Ped* {
            const Ped* man = WaveManToShoot(*KenA08Process(), mPlay.PlayerPosition());
            return man != nullptr && Apart(man->GetPosition(), kStorePoint) <= kStoreReach ? man : nullptr;
        };
        return FightOff(target, over, post, kPickups[2].point, [] { return std::span<const cEntity* const>(); });
    }

    std::string Status() {
        const kena08::cKEN_A08* mission = KenA08Process();
        return std::string(State()) + " at " + Where(mPlay.PlayerPosition()) + ", health " +
               std::to_string(mPlay.Player().GetHealth()) +
               (mission != nullptr ? ", wave " + std::to_string(mission->waveIndex) + ", hits " +
                                         std::to_string(mission->storeMeter.hitCount) + ", spots " +
                                         std::to_string(mission->barricades.formedCount)
                                   : std::string(", ended:") + Ends());
    }
};

// KEN_A08 from its marker to its pass. After the opening he has no gun: he
// walks up to the dumpster behind the contact's place and opens it at its
// prompt for the gun, walks to the car parked up the street and drives to
// the store (the drive stands in for itself up to its last stretch, from
// the south). After the scene there he parks his car on the barricade spot
// north of the store, and each of the three cars parked round it on a spot
// of its own: the one north of the store on the spot beside his, the one
// by the store's south side and the wide one west of the south spots on
// the two there. Out of the last, he holds the four waves off on his aim
// and finger, by the spot before the store where they come to throw, until
// the last man falls and the mission passes.
TEST_F(PlayThroughKenA08Test, TheStoreIsReachedBarricadedAndHeldAgainstTheFourWaves) {
    using namespace kena08;
    ASSERT_TRUE(StartMission(kMissionId));
    ASSERT_TRUE(mPlay.Until(kIntroFrames, [this] {
        return State() == "cKEN_A08::CollectGunFromDumpster" && mPlay.HasControl();
    })) << Status();

    // The dumpster: walked up to until its prompt shows, opened by the
    // action button, the gun taken.
    const sFixedVector front{kDumpsterPoint.x, kDumpsterPoint.y - 3 * kUnit, 0};
    EXPECT_TRUE(mPlay.WalkTo(front, kUnit, 900)) << Status();
    ASSERT_TRUE(mPlay.WalkUntil(kDumpsterPoint, 300, [] {
        return GetCurrentHelpText() == cBasePickup::kContainerPromptText;
    })) << "facing the dumpster, its prompt shows: " << Status();
    ASSERT_TRUE(mPlay.TapActionButton(60));
    ASSERT_TRUE(mPlay.Until(600, [] { return State() == "cKEN_A08::ReachStore"; })) << "the gun taken: " << Status();

    // The car parked up the street for him.
    const cMissionCarMonitor::sParkedCar& startCar = cMissionCarMonitor::kParked[4];
    cVehicle* car = mPlay.AwaitVehicle(startCar.model, startCar.position, 3 * kUnit, 60);
    ASSERT_NE(car, nullptr) << "the car up the street";
    ASSERT_TRUE(WalkUpToDriversDoor(*car)) << Status();
    ASSERT_TRUE(mPlay.GetIn(600)) << Status();
    ASSERT_EQ(mPlay.Player().GetVehicle(), car);

    // The drive ends south of the store; he drives on north into its
    // circle, and the scene there plays.
    constexpr int32_t kShortOfTheStore = 28 * kUnit;
    mPlay.PutVehicleAt(*car, {kStorePoint.x, kStorePoint.y - kShortOfTheStore, 0}, 0);
    mPlay.DriveTo(kStorePoint, 2 * kUnit, 900);
    ASSERT_TRUE(mPlay.Until(60, [] { return State() != "cKEN_A08::ReachStore"; })) << "into the store's circle: " << Status();
    ASSERT_TRUE(mPlay.Until(kIntroFrames, [this] {
        return State() == "cKEN_A08::CreateBarricades" && mPlay.HasControl();
    })) << Status();
    cKEN_A08* mission = KenA08Process();
    ASSERT_NE(mission, nullptr);

    // His car on spot 2; then each parked car (by its index) on its spot,
    // the armour the mission left by the store taken on the way to the
    // third.
    ASSERT_TRUE(ParkInSpot(*mission, 2)) << Status();
    struct sBarricade {
        size_t parkedCar;
        int32_t spot;
    };
    constexpr std::array<sBarricade, 3> kBarricades{{{2, 3}, {0, 1}, {1, 0}}};
    for (const sBarricade& barricade : kBarricades) {
        SCOPED_TRACE(barricade.parkedCar);
        ASSERT_TRUE(mPlay.GetOut(300)) << Status();
        if (barricade.parkedCar == 0) {
            const sFixedVector armour = kPickups[1].point;
            const int32_t before = mPlay.Player().GetArmour();
            EXPECT_TRUE(mPlay.WalkUntil(armour, 600, [&] { return mPlay.Player().GetArmour() > before; }))
                << "the armour taken: " << Status();
        }
        const cMissionCarMonitor::sParkedCar& parked = cMissionCarMonitor::kParked[barricade.parkedCar];
        cVehicle* next = mPlay.AwaitVehicle(parked.model, parked.position, 3 * kUnit, 30);
        ASSERT_NE(next, nullptr) << "the parked car where it was parked";
        ASSERT_TRUE(WalkUpToDriversDoor(*next)) << Status();
        ASSERT_TRUE(mPlay.GetIn(600)) << Status();
        ASSERT_TRUE(ParkInSpot(*mission, barricade.spot)) << Status();
    }
    EXPECT_EQ(mission->barricades.formedCount, 4);
    EXPECT_EQ(State(), "cKEN_A08::CreateBarricades") << "the barricade time still running";
    ASSERT_TRUE(mPlay.Until(30, [] { return cPlayThrough::IsObjectiveUp(cMissionUpdateBarricades::kTextGetOut); }))
        << "told to get out: " << Status();
    ASSERT_TRUE(mPlay.GetOut(300)) << Status();
    ASSERT_TRUE(mPlay.Until(60, [] { return State() == "cKEN_A08::SetupAttackWaves"; })) << Status();

    EXPECT_TRUE(HoldTheStore()) << Status();
    EXPECT_TRUE(mPlay.Until(300, [] { return !ScriptProbe().MissionEnds().empty(); })) << Status();
    ASSERT_EQ(ScriptProbe().MissionEnds().size(), 1u) << Ends();
    EXPECT_TRUE(ScriptProbe().MissionEnds().front().passed) << Ends();
}

// --- KEN_A09 ---------------------------------------------------------------------

std::string_view KenA09State() { return StateOf(KenA09Process()); }

class PlayThroughKenA09Test : public PlayThroughStoryTest {
protected:
    static std::string_view State() { return KenA09State(); }

    // The gunman up and on foot in the yard or near it nearest him; null
    // when none is.
    const Ped* GoonToShoot() const {
        using namespace kena09;
        constexpr double kYardReach = 90.0;
        cKEN_A09* mission = KenA09Process();
        const Ped* nearest = nullptr;
        double best = 0.0;
        for (int32_t i = 0; i < kGoonCount; ++i) {
            const cGoon& goon = mission->Goon(i);
            const Ped& ped = goon.fighter.actor.ped;
            if (goon.active == 0 || !IsUp(ped) || ped.GetVehicle().IsValid()) continue;
            if (Apart(ped.GetPosition(), kYardCentre) > kYardReach) continue;
            const double apart = Apart(ped.GetPosition(), mPlay.PlayerPosition());
            if (nearest == nullptr || apart < best) {
                best = apart;
                nearest = &ped;
            }
        }
        return nearest;
    }

    std::string Status() {
        const kena09::cKEN_A09* mission = KenA09Process();
        return std::string(State()) + " at " + Where(mPlay.PlayerPosition()) + ", health " +
               std::to_string(mPlay.Player().GetHealth()) +
               (mission != nullptr ? ", cars " + std::to_string(mission->healthTotal) + ", deaths " +
                                         std::to_string(mission->wave1Deaths) + " " +
                                         std::to_string(mission->wave2Deaths) + " " +
                                         std::to_string(mission->wave3Deaths) + " " +
                                         std::to_string(mission->wave4Deaths)
                                   : std::string(", ended:") + Ends());
    }
};

// KEN_A09 from its marker to the helicopter's retreat. After the opening he
// holds the yard on his aim and finger among the four cars he defends: each
// gunman of the four waves shot once he is on foot, nearest first, the guns
// they drop taken up, until the fourth wave breaks and the helicopter turns
// away.
TEST_F(PlayThroughKenA09Test, TheYardIsHeldAgainstTheFourWavesUntilTheHelicopterTurnsAway) {
    using namespace kena09;
    ASSERT_TRUE(StartMission(kMissionId, true));
    ASSERT_TRUE(mPlay.Until(kIntroFrames, [this] {
        const cKEN_A09* mission = KenA09Process();
        return mission != nullptr && mission->healthBar.IsValid() && mPlay.HasControl();
    })) << Status();
    std::printf("defence: %s\n", Status().c_str());
    const sFixedVector post{kYardCentre.x, kYardCentre.y + 5 * kUnit, 0};
    const sFixedVector health{-281600, 931840, 0};
    const auto over = [] { return KenA09Process() == nullptr || KenA09State() == "cKEN_A09::HeliRetreat"; };
    // The four cars he defends are spared his shots: the goons' fire takes
    // them down, and his own would too.
    std::array<const cEntity*, kDefendedCars> defended{};
    const auto spared = [&defended]() -> std::span<const cEntity* const> {
        const cKEN_A09* mission = KenA09Process();
        if (mission == nullptr) return {};
        for (size_t i = 0; i < defended.size(); ++i) defended[i] = mission->defendedCars[i].car.GetEntity();
        return defended;
    };
    EXPECT_TRUE(FightOff([this] { return GoonToShoot(); }, over, post, health, spared)) << Status();
    ASSERT_NE(KenA09Process(), nullptr) << Status();
}

}  // namespace
