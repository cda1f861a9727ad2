// KEN_A06 played as a player plays it, from a game with the missions
// before it passed (a save of the game's own stands for them) and armed as
// one who played that far is: he walks into its marker, takes the car the
// mission leaves him and drives to the street fight it opens; there he
// gets out, shoots the gunmen with his own aim and finger, picks up what
// they dropped, walks up to the man they pinned down and, the man's scene
// over, walks back to the car with him, waiting for him as he falls
// behind, and the man gets in with him. The drive stands in for itself.
// Nothing here is made in the world: the car, the man and the gunmen are
// the mission's own.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "engine/peds/Player.h"
#include "engine/vehicles/Vehicle.h"
#include "missions/ken_a/kena06.h"
#include "script/runtime/ScriptProbe.h"
#include "tests/game/PlayThrough.h"
#include "tests/game/PlayThroughMissions.h"
#include "tests/gui/minigames/MiniGameHands.h"

namespace {

using namespace kena06;

constexpr int32_t kUnit = kFixedOne;
constexpr int32_t kIntroFrames = 3000;
constexpr int32_t kSceneFrames = 3000;

constexpr sFixedVector Units(double x, double y) {
    return {static_cast<int32_t>(x * kFixedOne), static_cast<int32_t>(y * kFixedOne), 0};
}

std::string Where(const sFixedVector& at) {
    char text[64];
    std::snprintf(text, sizeof text, "(%.1f, %.1f, %.1f)", at.x / 4096.0, at.y / 4096.0, at.z / 4096.0);
    return text;
}

double Apart(const sFixedVector& a, const sFixedVector& b) {
    return std::hypot((a.x - b.x) / 4096.0, (a.y - b.y) / 4096.0);
}

bool IsUp(const Ped& ped) { return ped.IsValid() && ped.IsAlive(); }

// Where the drive to each of the encounters the mission may open first (A
// to D) leaves the car: on open ground or a street 15 to 50 units from the
// man, with nothing between them that the man walking back to it would
// have to go round.
struct sApproach {
    sFixedVector at;
    int32_t heading;
};
constexpr std::array<sApproach, 4> kApproaches{{
    {Units(-72.0, 122.0), 0},
    {Units(440.0, 50.0), 0},
    {Units(368.0, 528.5), 180},
    {Units(20.0, 380.8), 0},
}};

// A pistol shot's reach that hits: he walks in until a gunman is this near.
constexpr double kShootingRange = 12.0;
// A man who has fallen this far behind is waited for.
constexpr double kFallenBehind = 12.0;
constexpr double kCaughtUp = 5.0;

class PlayThroughRecruitsTest : public PlayThroughMissionTest {
protected:
    static cKEN_A06* Mission() { return RunningProcess(); }

    // The encounter that is open and whose man is neither won nor lost.
    static cEncounter* Open() {
        cKEN_A06* mission = Mission();
        if (mission == nullptr) return nullptr;
        for (cEncounter& encounter : mission->encounters) {
            if (encounter.active != 0 && encounter.recruited == 0 && encounter.lost == 0) return &encounter;
        }
        return nullptr;
    }

    // A man he has won and not lost, with him or left behind.
    static bool IsMan(const cEncounter& encounter) {
        return encounter.goodGuy.hasJoined != 0 && encounter.lost == 0 && IsUp(encounter.goodGuy.guy);
    }

    static int32_t Recruits() {
        const cKEN_A06* mission = Mission();
        int32_t count = 0;
        if (mission == nullptr) return 0;
        for (const cEncounter& encounter : mission->encounters) count += encounter.recruited != 0 ? 1 : 0;
        return count;
    }

    bool RecruitsAboard(const cVehicle& car) const {
        const cKEN_A06* mission = Mission();
        if (mission == nullptr) return false;
        for (const cEncounter& encounter : mission->encounters) {
            if (IsMan(encounter) && encounter.goodGuy.guy.GetVehicle().GetEntity() != &car) return false;
        }
        return true;
    }

    std::string Status() const {
        if (Mission() == nullptr) {
            const auto ends = ScriptProbe().MissionEnds();
            if (ends.empty()) return "the mission is gone";
            return "the mission ended, " + std::string(ends.front().passed ? "passed" : "failed") + " (kind " +
                   std::to_string(ends.front().kind) + ", text " + std::to_string(ends.front().textId) +
                   "); the player's health " + std::to_string(mPlay.Player().GetHealth());
        }
        cPlayer& player = mPlay.Player();
        const cWeaponInventory& weapons = player.GetWeaponInventory();
        std::string men;
        for (const cEncounter& encounter : Mission()->encounters) {
            if (!IsMan(encounter)) continue;
            const Ped& guy = encounter.goodGuy.guy;
            men += "; a man of his at " + Where(guy.GetPosition()) + (guy.GetVehicle().IsValid() ? " in a car" : "") +
                   (encounter.goodGuy.withPlayer == 0 ? ", left behind" : "");
        }
        return "he stands at " + Where(player.GetPosition()) + ", health " + std::to_string(player.GetHealth()) +
               ", rounds " + std::to_string(weapons.GetAmmoInSlot(weapons.CurrentMainSlot())) + ", recruits " +
               std::to_string(Recruits()) + ", the mission at " + std::string(StateOf(Mission())) + men;
    }

    // The gunmen shot one after the other, nearest first: he walks in on
    // one until it is within a pistol's reach, turns to it and holds his
    // finger on the game until it falls.
    bool ShootTheGunmen(cEncounter& encounter) {
        mFallCount = 0;
        float fingerX = 0.0f;
        float fingerY = 0.0f;
        LayoutPointOnScreen(700.0f, 300.0f, fingerX, fingerY);
        constexpr int32_t kRounds = 80;
        const auto won = [&encounter] { return encounter.deadBadGuys >= encounter.badGuyCount; };
        for (int32_t round = 0; round < kRounds && Mission() != nullptr && !won(); ++round) {
            const Ped* target = nullptr;
            double nearest = 0.0;
            for (int32_t i = 0; i < encounter.badGuyCount; ++i) {
                const Ped& gunman = encounter.badGuys[static_cast<size_t>(i)].combatPed.ped;
                if (!IsUp(gunman)) continue;
                const double apart = Apart(gunman.GetPosition(), mPlay.PlayerPosition());
                if (target == nullptr || apart < nearest) {
                    target = &gunman;
                    nearest = apart;
                }
            }
            if (target == nullptr) break;
            if (nearest > kShootingRange) {
                const sFixedVector at = target->GetPosition();
                mPlay.WalkUntil(at, 90, [&] {
                    return Mission() == nullptr || Apart(at, mPlay.PlayerPosition()) < kShootingRange - 1.0;
                });
                if (Mission() == nullptr) break;
            }
            mPlay.TurnTowards(cPlayThrough::HeadingFrom(mPlay.PlayerPosition(), target->GetPosition()), 30);
            mPlay.TouchDown(fingerX, fingerY);
            mPlay.Until(45, [target] { return Mission() == nullptr || !IsUp(*target); });
            if (Mission() != nullptr && !IsUp(*target) && target->IsValid()) {
                mFalls[static_cast<size_t>(mFallCount++ % cEncounter::kMaxGunmen)] = target->GetPosition();
            }
            mPlay.TouchUp(fingerX, fingerY);
            mPlay.Frames(3);
        }
        return Mission() != nullptr && won();
    }

    // What the fallen gunmen dropped, walked over where they fell.
    void PickUpDrops() {
        for (int32_t i = 0; i < std::min(mFallCount, cEncounter::kMaxGunmen); ++i) {
            mPlay.WalkTo(mFalls[static_cast<size_t>(i)], kUnit / 2, 300);
        }
    }

    std::array<sFixedVector, cEncounter::kMaxGunmen> mFalls{};
    int32_t mFallCount = 0;

    // The man furthest behind him on foot; null when every man is with
    // him within reach or in a car.
    const Ped* Straggler() const {
        const Ped* straggler = nullptr;
        double furthest = kFallenBehind;
        const cKEN_A06* mission = Mission();
        if (mission == nullptr) return nullptr;
        for (const cEncounter& encounter : mission->encounters) {
            const Ped& guy = encounter.goodGuy.guy;
            if (!IsMan(encounter) || guy.GetVehicle().IsValid()) continue;
            const double apart = Apart(guy.GetPosition(), mPlay.PlayerPosition());
            if (apart > furthest || encounter.goodGuy.withPlayer == 0) {
                straggler = &guy;
                furthest = std::max(apart, furthest);
            }
        }
        return straggler;
    }

    // Walks at the point as the men he has won keep up: one who falls
    // behind is waited for, and one who does not come (left too far
    // behind, he stays where he is) is walked back to until he comes.
    bool WalkWithRecruits(const sFixedVector& point, int32_t reach, int32_t frameLimit) {
        constexpr int32_t kStretch = 60;
        constexpr int32_t kWaitFrames = 150;
        constexpr int32_t kFetchFrames = 600;
        for (int32_t frame = 0; frame < frameLimit && !mPlay.IsNear(point, reach); frame += kStretch) {
            if (Mission() == nullptr) return false;
            if (Straggler() != nullptr) {
                mPlay.LetGo();
                mPlay.Until(kWaitFrames, [this] { return Straggler() == nullptr; });
            }
            if (const Ped* straggler = Straggler()) {
                const sFixedVector at = straggler->GetPosition();
                mPlay.WalkUntil(at, kFetchFrames, [this, at] {
                    return Straggler() == nullptr || Apart(at, mPlay.PlayerPosition()) < kCaughtUp;
                });
                mPlay.Until(kWaitFrames, [this] { return Straggler() == nullptr; });
            }
            mPlay.WalkUntil(point, kStretch, [&] { return mPlay.IsNear(point, reach); });
        }
        return mPlay.IsNear(point, reach);
    }
};

// KEN_A06's first fight won and its man carried: the encounter it opens
// is fought on foot by the player's aim and finger, the man he saves joins
// him after his scene and walks back with him to the mission's car, which
// is still there, and gets in, in the seat across from him; and the
// mission opens the next encounter.
TEST_F(PlayThroughRecruitsTest, KenA06sFirstManIsWonInHisFightAndRidesInTheMissionsCar) {
    ASSERT_TRUE(StartMission(kMissionId, true));
    ASSERT_TRUE(mPlay.Until(kIntroFrames, [this] { return Open() != nullptr && mPlay.HasControl(); }))
        << "the intro plays and opens the first encounter: " << Status();
    cVehicle* car = mPlay.AwaitVehicle(cKEN_A06::kIntroCarModel, kIntroCarPoint, 6 * kUnit, 60);
    ASSERT_NE(car, nullptr) << "the mission's car at its spot";
    cWeakRef kept;
    kept.Assign(car);
    ASSERT_TRUE(mPlay.WalkTo(car->GetPosition(), 3 * kUnit, 900)) << Status();
    ASSERT_TRUE(mPlay.GetIn(600)) << Status();
    ASSERT_TRUE(mPlay.Until(120, [this] { return mPlay.HasControl(); })) << Status();

    cEncounter* encounter = Open();
    ASSERT_NE(encounter, nullptr);
    const auto index = static_cast<size_t>(encounter - Mission()->encounters.data());
    ASSERT_LT(index, kApproaches.size()) << "the first encounter is one of A to D";
    ASSERT_TRUE(encounter->HasCutscene());
    mPlay.PutVehicleAt(*car, kApproaches[index].at, kApproaches[index].heading);
    mPlay.Frames(15);
    ASSERT_TRUE(mPlay.GetOut(300)) << Status();

    // Into the box, and the fight.
    const sFixedVector man = encounter->goodGuy.guy.GetPosition();
    ASSERT_TRUE(mPlay.WalkUntil(man, 900, [encounter] { return encounter->fightStarted != 0; }))
        << "walked into the fight: " << Status();
    ASSERT_TRUE(ShootTheGunmen(*encounter)) << "the gunmen shot: " << Status();
    ASSERT_TRUE(mPlay.Until(120, [encounter] { return StateOf(encounter) == "cEncounter::GuyCanBeRecruited"; }))
        << StateOf(encounter);
    PickUpDrops();
    // The first man won has his scene; he joins as the player comes up.
    ASSERT_TRUE(mPlay.Until(kSceneFrames, [this, encounter] {
        return StateOf(&encounter->midtro) == "cMidtro::MidtroOutEnd" && mPlay.HasControl();
    })) << "the scene of the first man won: " << StateOf(&encounter->midtro);
    ASSERT_TRUE(mPlay.WalkUntil(encounter->goodGuy.guy.GetPosition(), 900,
                                [encounter] { return encounter->recruited != 0; }))
        << "walked up to the man, he joins: " << Status();

    // The car he came in is there still, and the man goes back to it with
    // him and gets in.
    ASSERT_EQ(kept.Get<cVehicle>(), car) << "the mission's car kept through the scene";
    ASSERT_TRUE(WalkWithRecruits(car->GetPosition(), 5 * kUnit, 1800)) << "back at the car: " << Status();
    ASSERT_TRUE(mPlay.GetIn(600)) << Status();
    ASSERT_EQ(mPlay.Player().GetVehicle(), car);
    ASSERT_TRUE(mPlay.Until(900, [this, car] { return RecruitsAboard(*car); })) << "the man in the car: " << Status();
    EXPECT_EQ(Recruits(), 1);
    EXPECT_TRUE(mPlay.Until(120, [encounter] { return Open() != nullptr && Open() != encounter; }))
        << "the next encounter opens: " << Status();
}

}  // namespace
