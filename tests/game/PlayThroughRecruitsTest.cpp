// KEN_A06 played as a player plays it, from a game with the missions
// before it passed (a save of the game's own stands for them) and armed as
// one who played that far is: he walks into its marker, takes the car the
// mission leaves him and drives to each street fight it opens; there he
// gets out, shoots the gunmen with his own aim and finger (taking up a
// fallen gunman's gun when his own runs dry), goes back for the men he
// left behind as he fought before they give him up, picks up what the
// gunmen dropped and the health the mission leaves there when he is hurt,
// walks up to the man they pinned down and walks back to the car with the
// men he has, waiting for them as they fall behind, and they get in with
// him. The mission's car seats two: for three men he takes the yard car of
// safehouse 0. With three he drives to the tattoo parlour as the fake
// police are sent after him, walks up to its door and inks the closing
// scene's tattoo with his fingers. The drives stand in for themselves.
// Nothing here is made in the world: the cars, the men, the gunmen and the
// police are the world's and the mission's own.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "engine/peds/Player.h"
#include "gui/minigames/TattooingApp.h"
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



bool IsUp(const Ped& ped) { return ped.IsValid() && ped.IsAlive(); }

// Where the drive to each encounter leaves the car: on open ground or a
// street 15 to 50 units from the man, with nothing between them that the
// men walking back to it would have to go round.
struct sApproach {
    sFixedVector at;
    int32_t heading;
};
constexpr std::array<sApproach, kEncounters> kApproaches{{
    {Units(-72.0, 122.0), 0},
    {Units(440.0, 50.0), 0},
    {Units(368.0, 528.5), 180},
    // Past the corner of the avenue, whose cover props would stand between
    // him and the man from the lane south of it.
    {Units(20.0, 405.0), 0},
    {Units(-110.0, -70.0), 0},
    {Units(160.0, -20.0), 0},
}};
// Safehouse 0's yard car (the plan's car generator parks it there for
// good): four seats, where the mission's car has two.
constexpr int32_t kYardCarModel = 16;
constexpr sFixedVector kYardCar{365 * kFixedOne, 3 * kFixedOne, 0};
constexpr sApproach kByTheYard{Units(372.0, 28.5), 270};
// The drive to the parlour: along the avenue east of it, where the fake
// police come after him, and on west to its marker. They come once he is
// 50 units from where the drive began, and the last fight may be the one
// by sixth-ave, 45 units from the avenue's stretch before the parlour: so
// he comes onto the avenue further east, past ferry-ave, and drives west
// along it.
constexpr sApproach kAvenueEast{Units(525.0, 28.5), 270};
constexpr sApproach kParlourStreet{Units(480.0, 28.5), 270};
// He walks up to the door from the east, facing it.
constexpr sFixedVector kDoorWalkFrom{kParlourChevron.x + 8 * kFixedOne, kParlourChevron.y, 0};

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
        const cWeaponInventory& weapons = mPlay.Player().GetWeaponInventory();
        const int32_t gunSlot = weapons.CurrentMainSlot();
        for (int32_t round = 0; round < kRounds && Mission() != nullptr && !won(); ++round) {
            // His gun run dry, he takes up the one a fallen gunman dropped.
            if (weapons.GetAmmoInSlot(gunSlot) <= 0 && TakeUpADroppedGun()) mPlay.SelectWeapon(gunSlot);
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
                const auto fall = static_cast<size_t>(mFallCount++ % cEncounter::kMaxGunmen);
                mFalls[fall] = target->GetPosition();
                mTaken[fall] = false;
            }
            mPlay.TouchUp(fingerX, fingerY);
            mPlay.Frames(3);
        }
        return Mission() != nullptr && won();
    }

    // What the fallen gunmen dropped and he has not taken up yet, walked
    // over where they fell.
    void PickUpDrops() {
        for (int32_t i = 0; i < std::min(mFallCount, cEncounter::kMaxGunmen); ++i) {
            if (!mTaken[static_cast<size_t>(i)]) mPlay.WalkTo(mFalls[static_cast<size_t>(i)], kUnit / 2, 300);
        }
    }

    // The nearest gun dropped and not yet taken up, walked over; whether
    // there was one.
    bool TakeUpADroppedGun() {
        const auto falls = static_cast<size_t>(std::min(mFallCount, cEncounter::kMaxGunmen));
        size_t nearest = falls;
        for (size_t i = 0; i < falls; ++i) {
            if (mTaken[i]) continue;
            if (nearest == falls ||
                Apart(mFalls[i], mPlay.PlayerPosition()) < Apart(mFalls[nearest], mPlay.PlayerPosition())) {
                nearest = i;
            }
        }
        if (nearest == falls) return false;
        mTaken[nearest] = true;
        mPlay.WalkTo(mFalls[nearest], kUnit / 2, 300);
        return true;
    }

    // The health or armour the mission leaves at the fight, walked over
    // with his men when it does him good: health heals only a man who is
    // hurt.
    void TakeTheFightsPickup(const cEncounter& encounter) {
        if (Mission() == nullptr || encounter.hasPickup == 0) return;
        if (encounter.pickupIsType1 != 0 && mPlay.Player().GetHealth() >= cPlayer::kMaxHealth) return;
        WalkWithRecruits(encounter.pickupPos, kUnit / 2, 1200);
    }

    std::array<sFixedVector, cEncounter::kMaxGunmen> mFalls{};
    std::array<bool, cEncounter::kMaxGunmen> mTaken{};
    int32_t mFallCount = 0;

    // The man furthest behind him, or one left behind; null when every man
    // is with him within reach.
    const Ped* Straggler() const {
        const Ped* straggler = nullptr;
        double furthest = kFallenBehind;
        const cKEN_A06* mission = Mission();
        if (mission == nullptr) return nullptr;
        for (const cEncounter& encounter : mission->encounters) {
            if (!IsMan(encounter)) continue;
            const Ped& guy = encounter.goodGuy.guy;
            const double apart = Apart(guy.GetPosition(), mPlay.PlayerPosition());
            if (apart > furthest || encounter.goodGuy.withPlayer == 0) {
                straggler = &guy;
                furthest = std::max(apart, furthest);
            }
        }
        return straggler;
    }

    // A man of his who falls behind is waited for as soon as he does, and
    // one who does not come (left too far behind, he stays where he is) is
    // walked back to until he comes; whether he walked back for one.
    bool FetchAStraggler() {
        constexpr int32_t kWaitFrames = 150;
        constexpr int32_t kFetchFrames = 600;
        if (Straggler() != nullptr) {
            mPlay.LetGo();
            mPlay.Until(kWaitFrames, [this] { return Straggler() == nullptr; });
        }
        const Ped* straggler = Straggler();
        if (straggler == nullptr) return false;
        const sFixedVector at = straggler->GetPosition();
        mPlay.WalkUntil(at, kFetchFrames, [this, at] {
            return Straggler() == nullptr || Apart(at, mPlay.PlayerPosition()) < kCaughtUp;
        });
        mPlay.Until(kWaitFrames, [this] { return Straggler() == nullptr; });
        return true;
    }

    // Walks at the point as the men he has won keep up, waiting for and
    // fetching those who fall behind; whether he and they came to the
    // point.
    bool WalkWithRecruits(const sFixedVector& point, int32_t reach, int32_t frameLimit) {
        constexpr int32_t kStretch = 60;
        for (int32_t frame = 0; frame < frameLimit; frame += kStretch) {
            if (Mission() == nullptr) return false;
            if (FetchAStraggler()) continue;
            if (mPlay.IsNear(point, reach)) return true;
            mPlay.WalkUntil(point, kStretch, [&] { return mPlay.IsNear(point, reach) || Straggler() != nullptr; });
        }
        return mPlay.IsNear(point, reach) && Straggler() == nullptr;
    }

    // The men he left behind as he fought (by the car, or where they
    // stopped) fetched before they give him up and run off. He stays where
    // they catch him up: walking back the way he came for them, with one
    // man at his side and one at his heels, can take him along a wall into
    // a gap the two then close behind him for good (a man who stands still
    // is as solid to him as a post).
    void GatherTheMen() {
        constexpr int32_t kMostFetches = 4;
        for (int32_t fetch = 0; fetch < kMostFetches && Mission() != nullptr && FetchAStraggler(); ++fetch) {
        }
    }
};

// KEN_A06 from its marker to its pass. The first encounter it opens is
// fought on foot by the player's aim and finger; the man he saves joins
// him after his scene and walks back with him to the mission's car, which
// is still there, and gets in, in the seat across from him. The men won
// at the later fights ride in the yard car, and with three the drive to
// the parlour, the door and the tattoo end the mission as passed.
TEST_F(PlayThroughRecruitsTest, KenA06sMenAreWonInTheirFightsDrivenToTheParlourAndTheTattooInkedByTouch) {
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
    ASSERT_LT(index, size_t{4}) << "the first encounter is one of A to D";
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
    ASSERT_NE(Mission(), nullptr) << Status();
    // The first man won has his scene; he joins as the player comes up.
    ASSERT_TRUE(mPlay.Until(kSceneFrames, [this, encounter] {
        return StateOf(&encounter->midtro) == "cMidtro::MidtroOutEnd" && mPlay.HasControl();
    })) << "the scene of the first man won: " << StateOf(&encounter->midtro);
    TakeTheFightsPickup(*encounter);
    ASSERT_NE(Mission(), nullptr) << Status();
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

    // Too few seats for three: to the yard car, the man with him.
    mPlay.PutVehicleAt(*car, kByTheYard.at, kByTheYard.heading);
    mPlay.Frames(15);
    cVehicle* yard = mPlay.AwaitVehicle(kYardCarModel, kYardCar, 3 * kUnit, 300);
    ASSERT_NE(yard, nullptr) << "the yard car";
    ASSERT_TRUE(mPlay.GetOut(300)) << Status();
    ASSERT_TRUE(WalkWithRecruits(yard->GetPosition(), 4 * kUnit, 1800)) << "at the yard car: " << Status();
    ASSERT_TRUE(mPlay.GetIn(600)) << Status();
    ASSERT_EQ(mPlay.Player().GetVehicle(), yard) << Status();
    ASSERT_TRUE(mPlay.Until(900, [this, yard] { return RecruitsAboard(*yard); }))
        << "the man in the yard car: " << Status();

    // The later fights, until three men are his (a man of his may fall in
    // one).
    constexpr int32_t kMostFights = 4;
    for (int32_t fight = 0; fight < kMostFights && Recruits() < cKEN_A06::kRecruitsNeeded; ++fight) {
        cEncounter* next = nullptr;
        ASSERT_TRUE(mPlay.Until(600, [&next] { return (next = Open()) != nullptr; })) << Status();
        const auto at = static_cast<size_t>(next - Mission()->encounters.data());
        SCOPED_TRACE("encounter " + std::to_string(at));
        mPlay.PutVehicleAt(*yard, kApproaches[at].at, kApproaches[at].heading);
        mPlay.Frames(15);
        ASSERT_TRUE(mPlay.GetOut(300)) << Status();
        const sFixedVector him = next->goodGuy.guy.GetPosition();
        ASSERT_TRUE(mPlay.WalkUntil(him, 900, [next] { return next->fightStarted != 0; })) << Status();
        ASSERT_TRUE(ShootTheGunmen(*next)) << "the gunmen shot: " << Status();
        ASSERT_TRUE(mPlay.Until(120, [next] { return StateOf(next) == "cEncounter::GuyCanBeRecruited"; }));
        GatherTheMen();
        PickUpDrops();
        TakeTheFightsPickup(*next);
        ASSERT_NE(Mission(), nullptr) << Status();
        ASSERT_TRUE(mPlay.WalkUntil(next->goodGuy.guy.GetPosition(), 900, [next] { return next->recruited != 0; }))
            << Status();
        ASSERT_TRUE(WalkWithRecruits(yard->GetPosition(), 4 * kUnit, 2400)) << "back at the car: " << Status();
        ASSERT_TRUE(mPlay.GetIn(600)) << Status();
        ASSERT_TRUE(mPlay.Until(900, [this, yard] { return RecruitsAboard(*yard); })) << "aboard: " << Status();
    }
    ASSERT_EQ(Recruits(), cKEN_A06::kRecruitsNeeded) << Status();
    ASSERT_TRUE(mPlay.Until(60, [] { return StateOf(Mission()) == "cKEN_A06::DriveToTattoo"; })) << Status();
    EXPECT_TRUE(cPlayThrough::IsObjectiveUp(kTextToParlour) || cPlayThrough::WasObjectiveShown(kTextToParlour));

    // Away from the last fight the fake police come after him.
    mPlay.PutVehicleAt(*yard, kAvenueEast.at, kAvenueEast.heading);
    cKEN_A06* mission = Mission();
    ASSERT_NE(mission, nullptr);
    EXPECT_TRUE(mPlay.Until(120, [mission] { return mission->attackingCars.created != 0; }))
        << "the fake police after him: " << Status();
    ASSERT_TRUE(mPlay.DriveAt([] { return kParlourStreet.at; },
                              [this] {
                                  return Mission() == nullptr ||
                                         Apart(kParlourStreet.at, mPlay.PlayerPosition()) < 5.0;
                              },
                              600))
        << "driven west along the avenue: " << Status();
    // Into the marker, where the car is stopped for him and the men go in.
    const auto arrived = [] {
        const std::string_view state = StateOf(Mission());
        return state == "cKEN_A06::OutroArrived" || state == "cKEN_A06::WaitForRecruitsToGoIntoParlour" ||
               state == "cKEN_A06::CheckPlayerInsideChevron";
    };
    ASSERT_TRUE(mPlay.DriveAt([] { return kParlourMarker; }, arrived, 900))
        << "driven into the parlour's marker: " << Status();
    ASSERT_TRUE(mPlay.Until(300, [] { return StateOf(Mission()) == "cKEN_A06::CheckPlayerInsideChevron"; }))
        << "the men go in, the door is his: " << Status();

    // Out of the car and up to the door, facing it.
    ASSERT_TRUE(mPlay.GetOut(300)) << Status();
    ASSERT_TRUE(mPlay.WalkTo(kDoorWalkFrom, kUnit, 600)) << Status();
    ASSERT_TRUE(mPlay.WalkUntil(kParlourChevron, 300, [mission] { return !StateOf(&mission->outro).empty(); }))
        << "walked into the chevron facing the door: " << Status();
    ASSERT_TRUE(mPlay.Until(kSceneFrames, [] { return IsScreenUp(Gui::cTattooingApp::kAppId); }))
        << "the closing scene opens the tattooing screen: " << StateOf(&mission->outro);
    EXPECT_TRUE(mPlay.InkTattoo()) << "the tattoo inked by his fingers";
    ASSERT_TRUE(mPlay.Until(kSceneFrames, [] { return !ScriptProbe().MissionEnds().empty(); })) << Status();
    EXPECT_TRUE(ScriptProbe().MissionEnds().front().passed);
}

}  // namespace
