// Mini-games deep in the story missions that open them, played to as a
// player plays to them: from a game with the missions before each passed
// (a save of the game's own stands for them), he walks into the mission's
// marker and does what it asks, his fights fought by his own aim and
// finger, until its screen opens. Drives stand in for themselves. Nothing
// here is made in the world: the trucks, the guards, the lifts and the
// walkway are the missions' and the world's own.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "engine/peds/Player.h"
#include "engine/peds/WeaponInventory.h"
#include "engine/vehicles/Vehicle.h"
#include "gui/minigames/DrugVanSlashApp.h"
#include "gui/minigames/DumpsterWeaponStashApp.h"
#include "gui/minigames/HotWiringApp.h"
#include "gui/minigames/SearchingBodiesApp.h"
#include "gui/minigames/LiftGateSmashApp.h"
#include "gui/minigames/LotechGateSmashApp.h"
#include "gui/minigames/SmashElectronicLockApp.h"
#include "gui/pda/Pda.h"
#include "gui/worldapps/SafehouseApp.h"
#include "gui/worldapps/TradeApp.h"
#include "missions/jao/JaoB04.h"
#include "missions/ken_a/kena03.h"
#include "missions/ken_a/kena05.h"
#include "missions/ken_a/kena07.h"
#include "missions/zho/ZhoC01.h"
#include "script/runtime/HelpText.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/TradeCommands.h"
#include "tests/game/PlayThrough.h"
#include "tests/game/PlayThroughMissions.h"

namespace {

constexpr int32_t kUnit = kFixedOne;
constexpr int32_t kIntroFrames = 3000;



class PlayThroughMissionGames3Test : public PlayThroughMissionTest {};

// --- KEN_A03 ---------------------------------------------------------------------

class PlayThroughKenA03Test : public PlayThroughMissionGames3Test {
protected:
    static std::string_view State() { return StateOf(KenA03Process()); }
    bool AwaitKenA03(std::string_view state, int32_t frames) {
        return mPlay.Until(frames, [state] { return State() == state; });
    }

    // From the way there to the apartment's door, walked into until the
    // safehouse screen is up. The way starts where the safehouse already
    // watches its door but outside the mission's circle round it: the
    // mission hands the safehouse its exit only once it watches.
    bool IntoTheApartment() {
        constexpr sFixedVector kWayThere{305 * kUnit, 23 * kUnit, 0};
        constexpr sFixedVector kDoor{378 * kUnit, 23 * kUnit, 0};
        mPlay.Player().SetPosition(kWayThere);
        mPlay.Frames(30);
        return mPlay.WalkUntil(kDoor, 1500, [] { return IsScreenUp(Gui::cSafehouseApp::kAppId); }) &&
               mPlay.Until(120, [] { return Pda().GetCurrentApp() != nullptr && Pda().GetCurrentApp()->State() ==
                                                                                   Gui::cPdaApp::kRunning; });
    }

    // A deal's dealer walked up to from a little way off, and his offer's
    // help tapped, which opens the trade screen.
    bool UpToTheDealer(const sFixedVector& dealer) {
        const sFixedVector wayThere{dealer.x, dealer.y - 25 * kUnit, 0};
        mPlay.Player().SetPosition(wayThere);
        mPlay.Frames(30);
        if (!mPlay.WalkUntil(dealer, 900, [] { return State() == "cKEN_A03::ArrivedAtDeal"; })) return false;
        if (!mPlay.TapHelpBox(300)) {
            ADD_FAILURE() << "no help box by the dealer";
            return false;
        }
        return mPlay.Until(300, [] { return IsScreenUp(Gui::cTradeApp::kAppId); });
    }
};

// KEN_A03 played to its pass by keys and fingers: the five units out of
// the apartment's stash on its screen, sold to the first dealer a drop at a
// time, the mail read, five bought from the second, and, past the cops,
// stashed at the apartment again. The drives between are stood in for.
TEST_F(PlayThroughKenA03Test, TheGoodsAreTakenOutSoldBoughtAndStashedByHisFingers) {
    using namespace kena03;
    ASSERT_TRUE(StartMission(kMissionId));
    ASSERT_TRUE(AwaitKenA03("cKEN_A03::GoToApartment", kIntroFrames)) << State();
    ASSERT_TRUE(mPlay.Until(600, [this] { return mPlay.HasControl(); }));

    ASSERT_TRUE(IntoTheApartment()) << State() << " at " << Where(mPlay.PlayerPosition());
    const int32_t cash = GetScriptPlayer(0).GetMoney();
    ASSERT_TRUE(mPlay.TakeFromStash(kSoldGoods, cKEN_A03::kSoldUnits));
    ASSERT_TRUE(mPlay.LeaveSafehouse());
    ASSERT_TRUE(AwaitKenA03("cKEN_A03::GoToDeal", 900)) << State();
    ASSERT_TRUE(mPlay.Until(600, [this] { return mPlay.HasControl(); }));

    ASSERT_TRUE(UpToTheDealer(kDealPoints[0])) << State() << " at " << Where(mPlay.PlayerPosition());
    const int32_t salePrice = Gui::cTradeApp::PlayerPrice(kSoldGoods);
    ASSERT_TRUE(mPlay.TradeSell(kSoldGoods, cKEN_A03::kSoldUnits));
    EXPECT_EQ(GetScriptPlayer(0).GetMoney(), cash + cKEN_A03::kSoldUnits * salePrice) << "paid for what he sold";
    ASSERT_TRUE(mPlay.CloseTrade());
    ASSERT_TRUE(AwaitKenA03("cKEN_A03::WaitForEmailToBeRead", kIntroFrames)) << State();
    ASSERT_TRUE(mPlay.ReadMail(kTextEmailSubject, 600));
    ASSERT_TRUE(AwaitKenA03("cKEN_A03::GoToDeal", 300)) << State();

    ASSERT_TRUE(UpToTheDealer(kDealPoints[1])) << State() << " at " << Where(mPlay.PlayerPosition());
    ASSERT_TRUE(mPlay.TradeBuy(kBoughtGoods, cKEN_A03::kSoldUnits));
    ASSERT_TRUE(mPlay.CloseTrade());
    ASSERT_TRUE(AwaitKenA03("cKEN_A03::GotoSafehouse", kIntroFrames)) << State();
    ASSERT_TRUE(mPlay.Until(600, [this] { return mPlay.HasControl(); }));

    ASSERT_TRUE(IntoTheApartment()) << State() << " at " << Where(mPlay.PlayerPosition());
    ASSERT_TRUE(mPlay.PutInStash(kBoughtGoods, cKEN_A03::kSoldUnits));
    ASSERT_TRUE(mPlay.LeaveSafehouse());
    ASSERT_TRUE(mPlay.Until(900, [] { return !ScriptProbe().MissionEnds().empty(); })) << State();
    const sProbeMissionEnd& end = ScriptProbe().MissionEnds().front();
    EXPECT_TRUE(end.passed) << Ends();
    int32_t stashed = 0;
    int32_t price = 0;
    GetStashedGoods(kBoughtGoods, stashed, price);
    EXPECT_EQ(stashed, cKEN_A03::kSoldUnits) << "what he bought is in the stash";
    EXPECT_EQ(price, cKEN_A03::kOfferPrice);
}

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

    // The guards the fight asks for run down by the truck he sits in, the
    // nearest on the ground each time: he backs off one too close to run
    // at, and one he cannot reach for the roof's walls he drives round
    // them to the open yard for. Whether the fight was won.
    bool RunDownTheGuards(const kena07::cKEN_A07& mission) {
        using namespace kena07;
        constexpr int32_t kRounds = 80;
        constexpr double kTooClose = 12.0;
        constexpr double kNoWay = 3.0;
        constexpr sFixedVector kNorthOfTheRoof{-416 * kUnit, 1158 * kUnit, 0};
        constexpr sFixedVector kOpenYard{-430 * kUnit, 1127 * kUnit, 0};
        constexpr int32_t kNorthOfTheRoofY = 1145 * kUnit;
        for (int32_t round = 0; round < kRounds && KenA07Process() != nullptr && !FightWon(mission); ++round) {
            const Ped* target = NearestGuard(mission);
            if (target == nullptr) {
                mPlay.Frames(30);
                continue;
            }
            if (Apart(target->GetPosition()) < kTooClose) mPlay.BackOff(45);
            const sFixedVector from = mPlay.PlayerPosition();
            mPlay.DriveAt([target] { return target->GetPosition(); },
                          [target] { return KenA07Process() == nullptr || !target->IsValid() || !target->IsAlive(); },
                          150);
            if (KenA07Process() == nullptr) break;
            if (Apart(from) < kNoWay) {
                mPlay.BackOff(40);
                if (mPlay.PlayerPosition().y > kNorthOfTheRoofY) mPlay.DriveTo(kNorthOfTheRoof, 4 * kUnit, 300);
                mPlay.DriveTo(kOpenYard, 5 * kUnit, 300);
            }
        }
        mPlay.LetGo();
        return KenA07Process() != nullptr && FightWon(mission);
    }

    static int32_t CompoundGuardsGone(const kena07::cKEN_A07& mission) {
        int32_t gone = 0;
        for (const kena07::cGuardPed& guard : mission.guardManager.guards) gone += guard.ped.IsValid() ? 0 : 1;
        return gone;
    }
    static int32_t GateGuardsGone(const kena07::cKEN_A07& mission) {
        int32_t gone = 0;
        for (const kena07::cGateGuard& guard : mission.gateGuards) gone += guard.ped.IsValid() ? 0 : 1;
        return gone;
    }
    static bool FightWon(const kena07::cKEN_A07& mission) {
        return CompoundGuardsGone(mission) >= kena07::cKEN_A07::kCompoundGuardsToKill &&
               GateGuardsGone(mission) >= kena07::cKEN_A07::kGateGuardsToKill;
    }

    // The living guard nearest him on the ground; null for none.
    const Ped* NearestGuard(const kena07::cKEN_A07& mission) const {
        constexpr int32_t kOnTheGround = 2 * kUnit;
        const Ped* nearest = nullptr;
        const auto consider = [&](const Ped& ped) {
            if (!ped.IsValid() || !ped.IsAlive() || ped.GetPosition().z > kOnTheGround) return;
            if (nearest == nullptr || Apart(ped.GetPosition()) < Apart(nearest->GetPosition())) nearest = &ped;
        };
        for (const kena07::cGuardPed& guard : mission.guardManager.guards) consider(guard.ped);
        for (const kena07::cGateGuard& guard : mission.gateGuards) consider(guard.ped);
        return nearest;
    }

    double Apart(const sFixedVector& at) const {
        const sFixedVector me = mPlay.PlayerPosition();
        return std::hypot((at.x - me.x) / 4096.0, (at.y - me.y) / 4096.0);
    }

    static std::string BlockCar(const kena07::cKEN_A07& mission) {
        const kena07::cBlockCar& block = mission.blockCar;
        const auto man = [](const Ped& ped) {
            if (!ped.IsValid()) return std::string("gone");
            return Where(ped.GetPosition()) + (ped.GetVehicle().IsValid() ? " in the car" : " on foot") +
                   (ped.IsAlive() ? "" : ", dead");
        };
        return "the block car " + std::string(StateOf(&block)) + (block.car.IsValid() ? " at " + Where(block.car.GetPosition()) : "") +
               ", its driver " + man(block.driver) + ", its passenger " + man(block.passenger) + ", the gate opened " +
               std::to_string(block.gateOpened);
    }

    std::string Status(const kena07::cKEN_A07& mission) const {
        return "he is at " + Where(mPlay.PlayerPosition()) + ", health " + std::to_string(mPlay.Player().GetHealth()) +
               "; compound guards gone " + std::to_string(CompoundGuardsGone(mission)) + ", gate guards gone " +
               std::to_string(GateGuardsGone(mission)) + "; " + std::string(State()) + Ends();
    }
};

// KEN_A07 from its marker to its pass. Come to the compound, he smashes
// the gate's lock (the roof's three guards walk their round up on its
// walkway all the while), walks to the truck, gets in and hot-wires it
// with his finger and is locked in; he runs the guards down in the truck,
// as many as the fight asks, the block car's man walks to the lock and
// opens the gate, and he takes the truck to the contact's garage (the
// drive stands in for itself, ending on the street south of its door),
// drives in, cuts into its side with his finger and walks out.
TEST_F(PlayThroughKenA07Test, TheTruckIsHotWiredTheGuardsRunDownAndItsSideCutOpenInTheGarage) {
    using namespace kena07;
    EXPECT_TRUE(ToTheTruck()) << "a roof guard left the walkway";
    cKEN_A07* mission = KenA07Process();
    ASSERT_NE(mission, nullptr) << Ends();
    auto* truck = dynamic_cast<cVehicle*>(mission->truck.GetEntity());
    ASSERT_NE(truck, nullptr);
    ASSERT_TRUE(mPlay.WalkTo(truck->GetPosition(), 4 * kUnit, 1800)) << Where(mPlay.PlayerPosition());
    ASSERT_TRUE(mPlay.GetIn(600));
    ASSERT_TRUE(mPlay.Until(120, [] { return IsScreenUp(Gui::cHotWiringApp::kAppId); })) << State();
    ASSERT_TRUE(mPlay.HotWire()) << "the truck hot-wired by his finger";
    ASSERT_TRUE(mPlay.Until(kIntroFrames, [] { return State() == "cKEN_A07::KillAllGuards"; })) << State() << Ends();
    ASSERT_TRUE(mPlay.Until(300, [this] { return mPlay.HasControl(); })) << "his controls after the lock-in";
    ASSERT_EQ(mPlay.Player().GetVehicle(), truck) << "back in the truck after the lock-in";

    EXPECT_TRUE(RunDownTheGuards(*mission)) << Status(*mission);
    ASSERT_TRUE(mPlay.Until(1800, [] { return State() == "cKEN_A07::PlayerFarFromGarage"; }))
        << "the gate opened by the block car's man: " << State() << Ends() << "; " << BlockCar(*mission);
    ASSERT_EQ(mPlay.Player().GetVehicle(), truck);

    // The garage faces south: the drive ends on the street before its door.
    constexpr int32_t kBeforeTheDoor = 30 * kUnit;
    mPlay.PutVehicleAt(*truck, {kGaragePoint.x, kGaragePoint.y - kBeforeTheDoor, 0}, 0);
    mPlay.Frames(30);
    mPlay.DriveTo(kGaragePoint, 2 * kUnit, 600);
    ASSERT_TRUE(mPlay.Until(900, [] { return IsScreenUp(Gui::cDrugVanSlashApp::kAppId); }))
        << "the garage takes the truck in and its slashing opens: " << State() << Ends();
    EXPECT_TRUE(mPlay.SlashVan()) << "the truck's side cut open by his finger";
    ASSERT_TRUE(mPlay.Until(900, [this] { return mPlay.HasControl(); })) << "his controls after the outro: " << State();
    EXPECT_TRUE(mPlay.WalkUntil(kGarageWalkOut, 900, [] { return KenA07Process() == nullptr; }))
        << "walked out of the garage: " << State() << "; he stopped at " << Where(mPlay.PlayerPosition());
    ASSERT_FALSE(ScriptProbe().MissionEnds().empty());
    EXPECT_TRUE(ScriptProbe().MissionEnds().back().passed) << Ends();
}

// --- ZHO_C01 ---------------------------------------------------------------------

class PlayThroughZhoC01Test : public PlayThroughMissionGames3Test {
protected:
    static zhoc01::cZHO_C01* Mission() { return SlotMissionMain<zhoc01::cZHO_C01>(zhoc01::kDescriptor); }
    static std::string_view State() { return StateOf(Mission()); }

    // The living gunman of the fight nearest him; null for none.
    const Ped* NearestGunman(const zhoc01::cZHO_C01& mission) const {
        const Ped* nearest = nullptr;
        for (const cCombatPedManager* squad : {&mission.fights.squad1, &mission.fights.squad2}) {
            for (int32_t i = 0; i < squad->createdCount; ++i) {
                const Ped& ped = squad->peds[static_cast<size_t>(i)].ped;
                if (!ped.IsValid() || !ped.IsAlive()) continue;
                if (nearest == nullptr || Apart(ped.GetPosition()) < Apart(nearest->GetPosition())) nearest = &ped;
            }
        }
        return nearest;
    }

    // The gunmen shot one after the other while the fight's state holds,
    // nearest first: he walks in on one until it is within his rifle's
    // reach, turns to it and holds his finger on the game until it falls.
    // Whether the fight ended with him alive.
    bool ShootTheGunmen(const zhoc01::cZHO_C01& mission, std::string_view fight) {
        constexpr int32_t kRounds = 80;
        constexpr double kReach = 20.0;
        constexpr double kWalkedIn = 18.0;
        float fingerX = 0.0f;
        float fingerY = 0.0f;
        LayoutPointOnScreen(700.0f, 300.0f, fingerX, fingerY);
        const auto fighting = [fight] { return State() == fight; };
        for (int32_t round = 0; round < kRounds && fighting(); ++round) {
            const Ped* target = NearestGunman(mission);
            if (target == nullptr) {
                mPlay.Frames(30);
                continue;
            }
            if (Apart(target->GetPosition()) > kReach) {
                const sFixedVector at = target->GetPosition();
                mPlay.WalkUntil(at, 90, [&] { return !fighting() || Apart(target->GetPosition()) < kWalkedIn; });
            }
            mPlay.TurnTowards(cPlayThrough::HeadingFrom(mPlay.PlayerPosition(), target->GetPosition()), 30);
            mPlay.TouchDown(fingerX, fingerY);
            mPlay.Until(45, [&] { return !fighting() || !target->IsValid() || !target->IsAlive(); });
            mPlay.TouchUp(fingerX, fingerY);
            mPlay.Frames(3);
        }
        return !fighting() && Mission() != nullptr && mPlay.Player().GetHealth() > 0;
    }

    double Apart(const sFixedVector& at) const {
        const sFixedVector me = mPlay.PlayerPosition();
        return std::hypot((at.x - me.x) / 4096.0, (at.y - me.y) / 4096.0);
    }
};

// ZHO_C01 on to its first lift: the gate's padlock swiped off as it starts,
// he walks onto the site, and after the midtro shoots the first fight's
// gunmen with his own aim and finger; sent up building A, he walks into
// its lift from the east, facing it, and the lift's gate screen opens: he
// swipes its padlock off, presses the button behind it with his finger,
// and rides up to the roof.
TEST_F(PlayThroughZhoC01Test, TheFirstFightIsWonByHisAimAndTheLiftsGateOpenedByTouch) {
    using namespace zhoc01;
    ASSERT_TRUE(StartMission(kMissionId, true));
    ASSERT_TRUE(mPlay.Until(kIntroFrames, [] { return IsScreenUp(Gui::cLotechGateSmashApp::kAppId); })) << State();
    ASSERT_TRUE(mPlay.SwipeOffGateLock()) << "the gate's padlock swiped off";
    ASSERT_TRUE(mPlay.Until(900, [] { return State() == "cZHO_C01::GoToConstructionSite"; })) << State();
    ASSERT_TRUE(mPlay.Until(300, [this] { return mPlay.HasControl(); }));
    ASSERT_TRUE(mPlay.WalkUntil(kSiteCentre, 1800, [] { return State() != "cZHO_C01::GoToConstructionSite"; }))
        << "onto the site: " << Where(mPlay.PlayerPosition());
    ASSERT_TRUE(mPlay.Until(kIntroFrames, [] { return State() == "cZHO_C01::DelayForBadGuysA"; }))
        << "the midtro, then the fight: " << State();
    const cZHO_C01* mission = Mission();
    ASSERT_NE(mission, nullptr);
    ASSERT_TRUE(ShootTheGunmen(*mission, "cZHO_C01::DelayForBadGuysA")) << State() << Ends();
    ASSERT_EQ(State(), "cZHO_C01::Go_Up_BuildingA");

    // Lift A is entered facing west: he comes to it from the east.
    const sFixedVector halo = kLifts[kBuildingA].points[cLift::kBottomHalo];
    constexpr int32_t kStepsEast = 12;
    ASSERT_TRUE(mPlay.WalkTo({halo.x + kStepsEast * kUnit, halo.y, 0}, kUnit, 900)) << Where(mPlay.PlayerPosition());
    ASSERT_TRUE(mPlay.WalkUntil(halo, 600, [] { return IsScreenUp(Gui::cLiftGateSmashApp::kAppId); }))
        << "into the lift, facing it, opens its gate's screen: " << Where(mPlay.PlayerPosition()) << "; " << State();
    EXPECT_TRUE(mPlay.OpenLiftGate()) << "the padlock swiped off and the button pressed";
    EXPECT_TRUE(mPlay.Until(900, [] { return State() == "cZHO_C01::On_Top_Of_BuildingA"; }))
        << "up on the roof: " << State() << Ends();
    EXPECT_FALSE(IsScreenUp(Gui::cLiftGateSmashApp::kAppId));
}

// --- JAO_B04 ---------------------------------------------------------------------

class PlayThroughJaoB04Test : public PlayThroughMissionGames3Test {
protected:
    static jaob04::cJAO_B04* Mission() { return SlotMissionMain<jaob04::cJAO_B04>(jaob04::kDescriptor); }
    static std::string_view State() { return StateOf(Mission()); }

    double Apart(const sFixedVector& at) const {
        const sFixedVector me = mPlay.PlayerPosition();
        return std::hypot((at.x - me.x) / 4096.0, (at.y - me.y) / 4096.0);
    }

    // The first slot past the sword's holding a gun with rounds; -1 for
    // none.
    int32_t GunSlot() const {
        const cWeaponInventory& weapons = mPlay.Player().GetWeaponInventory();
        constexpr int32_t kFirstGunSlot = 2;
        constexpr int32_t kLastSlot = 6;
        for (int32_t slot = kFirstGunSlot; slot <= kLastSlot; ++slot) {
            if (weapons.GetWeaponInSlot(slot) != nullptr && weapons.GetAmmoInSlot(slot) > 0) return slot;
        }
        return -1;
    }

    // The leader's man nearest him of those within the search's range;
    // null for none.
    const Ped* NearestMan(const jaob04::cFairBoss& boss) const {
        constexpr double kSearchRange = 50.0;
        const Ped* nearest = nullptr;
        const auto consider = [&](const Ped& ped) {
            if (!ped.IsValid() || !ped.IsAlive() || Apart(ped.GetPosition()) >= kSearchRange) return;
            if (nearest == nullptr || Apart(ped.GetPosition()) < Apart(nearest->GetPosition())) nearest = &ped;
        };
        for (const jaob04::cFairGoon& member : boss.gang.members) consider(member.ped);
        for (const Ped& guard : boss.bodyguards.guards) consider(guard);
        for (const Ped& goon : boss.spawner.goons) consider(goon);
        return nearest;
    }

    // The fairground's leader cut down with the sword: he walks up to him
    // bare-handed (his watchers take no notice of an unarmed man), draws
    // the sword on the weapon wheel and goes after him as he runs,
    // striking whenever he is within a sword's reach. Whether he died by
    // it.
    bool CutDownTheLeader(const jaob04::cSiteLeader& boss) {
        constexpr double kSwordReach = 1.5;
        constexpr int32_t kApproaches = 30;
        constexpr int32_t kStrikes = 60;
        const Ped& leader = boss.leader;
        for (int32_t i = 0; i < kApproaches && leader.IsValid() && Apart(leader.GetPosition()) > 2.0; ++i) {
            mPlay.WalkUntil(leader.GetPosition(), 60, [&] { return !leader.IsValid() || Apart(leader.GetPosition()) < 2.0; });
        }
        if (!mPlay.SelectWeapon(jaob04::kSwordSlot)) return false;
        const float fingerX = mFingerX;
        const float fingerY = mFingerY;
        for (int32_t strike = 0; strike < kStrikes && leader.IsValid() && leader.IsAlive(); ++strike) {
            for (int32_t step = 0; step < 10 && leader.IsValid() && Apart(leader.GetPosition()) > kSwordReach; ++step) {
                mPlay.WalkUntil(leader.GetPosition(), 20,
                                [&] { return !leader.IsValid() || Apart(leader.GetPosition()) < kSwordReach; });
            }
            mPlay.TurnTowards(cPlayThrough::HeadingFrom(mPlay.PlayerPosition(), leader.GetPosition()), 15);
            mPlay.TouchDown(fingerX, fingerY);
            mPlay.Frames(15);
            mPlay.TouchUp(fingerX, fingerY);
            mPlay.Frames(3);
        }
        return boss.killedBySword != 0;
    }

    // The yard leader's man nearest him of those within the search's
    // range: the yard's gang, the getaway car's driver and the backup
    // team; null for none.
    const Ped* NearestYardMan(const jaob04::cTrainBoss& boss) const {
        constexpr double kSearchRange = 50.0;
        const Ped* nearest = nullptr;
        const auto consider = [&](const Ped& ped) {
            if (!ped.IsValid() || !ped.IsAlive() || Apart(ped.GetPosition()) >= kSearchRange) return;
            if (nearest == nullptr || Apart(ped.GetPosition()) < Apart(nearest->GetPosition())) nearest = &ped;
        };
        for (const jaob04::cTrainGoon& member : boss.gang.members) consider(member.ped);
        consider(boss.guard.driver);
        for (const jaob04::cTrainGoon& member : boss.backup.members) consider(member.ped);
        return nearest;
    }

    // His men still within the search's range shot with his gun, nearest
    // first; whether none is left there.
    bool ShootHisMen(const jaob04::cFairBoss& boss) {
        return ShootMen([this, &boss] { return NearestMan(boss); });
    }

    // The men nearest() gives shot with his gun one after the other, each
    // walked in on until within reach; whether none is left.
    template <class tNearest>
    bool ShootMen(tNearest nearest) {
        constexpr int32_t kRounds = 60;
        constexpr double kReach = 15.0;
        constexpr double kWalkedIn = 12.0;
        const int32_t gun = GunSlot();
        if (gun < 0 || !mPlay.SelectWeapon(gun)) return nearest() == nullptr;
        for (int32_t round = 0; round < kRounds && mPlay.Player().GetHealth() > 0; ++round) {
            const Ped* man = nearest();
            if (man == nullptr) return true;
            // He is done with a man once nearest() no longer gives him (down,
            // or the mission over and its men gone with it).
            const auto done = [&] { return nearest() != man; };
            if (Apart(man->GetPosition()) > kReach) {
                mPlay.WalkUntil(man->GetPosition(), 60, [&] { return done() || Apart(man->GetPosition()) < kWalkedIn; });
                if (done()) continue;
            }
            mPlay.TurnTowards(cPlayThrough::HeadingFrom(mPlay.PlayerPosition(), man->GetPosition()), 30);
            if (done()) continue;
            mPlay.TouchDown(mFingerX, mFingerY);
            mPlay.Until(45, done);
            mPlay.TouchUp(mFingerX, mFingerY);
            mPlay.Frames(3);
        }
        return nearest() == nullptr;
    }

    // JAO_B04 from its marker to its first leader's body searched: the
    // sword dug out of the dumpster by the door, he goes to the fairground
    // (the drive stands in for itself) bare-handed, walks up to its
    // strolling leader, draws the sword on the weapon wheel, runs him down
    // and cuts him down with it; he shoots the men of his still near with
    // his gun, and walks up to the body: the body search's screen opens,
    // he searches it with his fingers, and the first leader is done.
    void FirstLeaderDone() {
        using namespace jaob04;
        ASSERT_TRUE(StartMission(kMissionId, true));
        ASSERT_TRUE(mPlay.Until(kIntroFrames, [] { return State() == "cJAO_B04::State_FindSword"; })) << State();
        ASSERT_TRUE(mPlay.Until(600, [this] { return mPlay.HasControl(); })) << "his controls after the intro";
        const sFixedVector east{kSwordSpot.x + 6 * kUnit, kSwordSpot.y, 0};
        ASSERT_TRUE(mPlay.WalkTo(east, kUnit, 900)) << Where(mPlay.PlayerPosition());
        ASSERT_TRUE(mPlay.WalkUntil(kSwordSpot, 300, [] { return IsHelpPromptUp(); })) << Where(mPlay.PlayerPosition());
        ASSERT_TRUE(mPlay.TapActionButton(60));
        ASSERT_TRUE(mPlay.Until(120, [] { return IsScreenUp(Gui::cDumpsterWeaponStashApp::kAppId); })) << State();
        ASSERT_TRUE(mPlay.DigOutStash()) << "the sword dug out by his fingers";
        ASSERT_TRUE(mPlay.Until(120, [] { return State() == "cJAO_B04::State_FindTarget"; })) << State();
        ASSERT_TRUE(PlayerHasSword());

        ASSERT_TRUE(mPlay.SelectWeapon(0)) << "bare-handed on the weapon wheel";
        mPlay.Player().SetPosition(kFairgroundGps);
        ASSERT_TRUE(mPlay.Until(300, [] { return State() == "cJAO_B04::State_Fairground"; })) << State();
        const cJAO_B04* mission = Mission();
        ASSERT_NE(mission, nullptr);
        const cFairBoss& boss = mission->fairground.leader;
        ASSERT_TRUE(mPlay.Until(60, [&boss] { return boss.leader.IsValid(); })) << "the leader strolls the fairground";
        ASSERT_TRUE(CutDownTheLeader(boss)) << "he stands at " << Where(mPlay.PlayerPosition()) << ", health "
                                            << +mPlay.Player().GetHealth() << "; " << State() << Ends();
        EXPECT_TRUE(ShootHisMen(boss)) << "his men near shot; health " << +mPlay.Player().GetHealth();
        SearchTheBody(mission->fairground.bodySearch);
        EXPECT_EQ(mission->targetsDone, 1) << "the first leader done: " << State() << Ends();
    }

    // Once the search's state holds, he walks up to the body until its
    // screen opens and searches it with his fingers.
    void SearchTheBody(const jaob04::cBodySearch& search) {
        using namespace jaob04;
        ASSERT_TRUE(mPlay.Until(1800, [&search] { return StateOf(&search) == "cBodySearch::State_FindBody"; }))
            << "the body to search once his men are gone: " << State() << Ends();
        EXPECT_TRUE(cPlayThrough::WasObjectiveShown(cBodySearch::kObjective) ||
                    cPlayThrough::IsObjectiveUp(cBodySearch::kObjective));
        const sFixedVector body = search.body.GetPosition();
        ASSERT_TRUE(mPlay.WalkUntil(body, 900, [] { return IsScreenUp(Gui::cSearchingBodiesApp::kAppId); }))
            << "up to the body opens its search: " << State() << "; he stopped at " << Where(mPlay.PlayerPosition());
        EXPECT_TRUE(mPlay.SearchBody()) << "the body searched by his fingers";
        EXPECT_TRUE(mPlay.Until(300, [] { return !IsScreenUp(Gui::cSearchingBodiesApp::kAppId); })) << State();
    }

    // Both leaders done: the mail that comes he reads on the PDA's mail
    // screen; he goes back to Vuze (the drive stands in for itself, ending
    // a short walk east of his door) and walks into his marker, and the
    // outro ends the mission passed.
    void BackToVuzeForThePass() {
        using namespace jaob04;
        const cJAO_B04* mission = Mission();
        ASSERT_NE(mission, nullptr) << Ends();
        ASSERT_TRUE(mPlay.ReadMail(kMailSubject, 900)) << "the mail read on the PDA" << Ends();
        EXPECT_TRUE(cPlayThrough::WasObjectiveShown(kReadMailObjective));
        ASSERT_TRUE(mPlay.Until(300, [mission] { return mission->vuzeMarker.IsValid(); }))
            << "sent back to Vuze" << Ends();
        constexpr int32_t kEastOfTheDoor = 20 * kUnit;
        mPlay.Player().SetPosition({kVuzeMarker.x + kEastOfTheDoor, kVuzeMarker.y, 0});
        mPlay.Frames(30);
        ASSERT_TRUE(mPlay.WalkUntil(kVuzeMarker, 900, [mission] { return !mission->vuzeMarker.IsValid(); }))
            << "into Vuze's marker: he stopped at " << Where(mPlay.PlayerPosition()) << Ends();
        ASSERT_TRUE(mPlay.Until(6000, [] { return !ScriptProbe().MissionEnds().empty(); })) << "the outro ends it";
        EXPECT_TRUE(ScriptProbe().MissionEnds().back().passed) << Ends();
    }

    // A point the distance short of at, on the line from him.
    sFixedVector ShortOf(const sFixedVector& at, double distance) const {
        const sFixedVector me = mPlay.PlayerPosition();
        const double scale = distance / std::max(Apart(at), distance);
        return {at.x + static_cast<int32_t>((me.x - at.x) * scale), at.y + static_cast<int32_t>((me.y - at.y) * scale),
                0};
    }

    // The getaway car followed in the car he sits in: he drives up short
    // of the leader waiting by it (the leader boards once he comes near),
    // stops there until he has boarded, and follows the car out of the
    // yard the way he saw it go, keeping his distance, until it gives the
    // leader up at the road's end; whether it did before the mission
    // ended.
    bool FollowTheGetawayCar(const jaob04::cTrainBoss& boss) {
        constexpr double kHoldBack = 25.0;
        if (Mission() == nullptr) return false;
        const Ped& leader = boss.leader;
        mPlay.DriveTo(ShortOf(leader.GetPosition(), kHoldBack), 3 * kUnit, 300);
        mPlay.BackOff(10);
        if (!FollowTheTrack(boss)) return false;
        mPlay.LetGo();
        return Mission() != nullptr && boss.guard.bailing != 0;
    }

    // Behind the getaway car along the track he saw it take from where it
    // waited: he stands by while the leader boards, then drives full on to
    // each point it passed in turn (its road cuts across open ground, and
    // straight at the car he would hit what it went round). Within his
    // distance of it he eases off rather than ram it; held up (no nearer
    // the point for a while), he backs off and makes for the next point.
    // Once the car gives the leader up he comes on along its track until
    // the leader is in sight again. Whether the leader boarded.
    bool FollowTheTrack(const jaob04::cTrainBoss& boss) {
        constexpr int32_t kBoardingFrames = 300;
        constexpr int32_t kFrames = 5400;
        constexpr double kCrumbEvery = 6.0;
        constexpr double kCrumbReach = 8.0;
        constexpr double kHoldBack = 25.0;
        constexpr int32_t kHeldFrames = 60;
        constexpr int32_t kSteerDeadBand = 1500;
        constexpr double kInSight = 60.0;
        constexpr double kHeldMove = 2.0;
        constexpr int64_t kCoasting = int64_t{kUnit / 2} * (kUnit / 2);
        const Ped& leader = boss.leader;
        const Vehicle& car = boss.guard.car;
        std::array<sFixedVector, 256> track{};
        size_t head = 0;
        size_t tail = 0;
        const auto between = [](const sFixedVector& a, const sFixedVector& b) {
            return std::hypot((a.x - b.x) / 4096.0, (a.y - b.y) / 4096.0);
        };
        const auto see = [&] {
            const sFixedVector seen = car.GetPosition();
            if (head != tail && between(seen, track[(head + track.size() - 1) % track.size()]) < kCrumbEvery) return;
            if ((head + 1) % track.size() == tail) return;
            track[head] = seen;
            head = (head + 1) % track.size();
        };
        const bool boarded = mPlay.Until(kBoardingFrames, [&] {
            if (car.IsValid()) see();
            return Mission() == nullptr || leader.GetVehicle().IsValid();
        });
        if (!boarded) return false;
        double heldAt = 1e9;
        int32_t heldFor = 0;
        for (int32_t frame = 0; frame < kFrames; ++frame) {
            if (Mission() == nullptr || !car.IsValid() || !leader.IsValid()) return true;
            // Given up at the road's end, the leader goes on foot from
            // there: he comes on along the track until the leader is in
            // sight again.
            const bool givenUp = boss.guard.bailing != 0 || !leader.GetVehicle().IsValid();
            if (givenUp && (head == tail || Apart(leader.GetPosition()) < kInSight)) return true;
            const auto* mine = dynamic_cast<const cVehicle*>(mPlay.Player().GetVehicle());
            if (mine == nullptr) return true;
            const sFixedVector seen = car.GetPosition();
            see();
            while (head != tail && Apart(track[tail]) < kCrumbReach) {
                tail = (tail + 1) % track.size();
                heldAt = 1e9;
                heldFor = 0;
            }
            if ((!givenUp && Apart(seen) < kHoldBack) || head == tail) {
                // Near enough: off the pedal, the brake while still rolling.
                mPlay.LetGo();
                mPlay.Hold(cPlayThrough::kKeyBrake, mine->GetSpeedSquared() > kCoasting);
                mPlay.Frame();
                heldAt = 1e9;
                heldFor = 0;
                continue;
            }
            const sFixedVector next = track[tail];
            const int32_t error = static_cast<int16_t>(static_cast<uint16_t>(
                cPlayThrough::HeadingFrom(mine->GetPosition(), next) - mine->GetHeading()));
            mPlay.Hold(cPlayThrough::kKeyBrake, false);
            mPlay.Hold(cPlayThrough::kKeySteerLeft, error < -kSteerDeadBand);
            mPlay.Hold(cPlayThrough::kKeySteerRight, error > kSteerDeadBand);
            mPlay.Hold(cPlayThrough::kKeyDrive, true);
            mPlay.Frame();
            if (Apart(next) < heldAt - kHeldMove) {
                heldAt = Apart(next);
                heldFor = 0;
            } else if (++heldFor >= kHeldFrames) {
                // Whatever holds him stands between him and the point: he
                // backs off it and makes for the next one instead.
                mPlay.BackOff(40);
                if ((tail + 1) % track.size() != head) tail = (tail + 1) % track.size();
                heldAt = 1e9;
                heldFor = 0;
            }
        }
        return true;
    }

    static int32_t BackupLeft(const jaob04::cTrainBoss& boss) {
        int32_t left = 0;
        for (const jaob04::cTrainGoon& member : boss.backup.members) {
            left += member.ped.IsValid() && member.ped.IsAlive() ? 1 : 0;
        }
        return left;
    }

    // The backup team's men and the getaway car's driver run down by the
    // car he sits in, the nearest each time, while the leader falls back
    // to his stand: he keeps within sight of the leader (who slips away
    // from a player left far behind), driving up short of him whenever he
    // has drawn off, and backs off a man too close to run at or one he
    // could not reach. Held up on his way at a man (one may stand behind a
    // lamp post by the stand, which stops a car dead), he gives him up
    // within a second rather than keep his foot down into it, backs off
    // and goes for the nearest of the others, coming back to that man
    // only once none else is left. He stops once none is left or the car
    // is near wrecked; whether the mission still runs.
    bool RunDownTheBackup(const jaob04::cTrainBoss& boss) {
        constexpr int32_t kRounds = 40;
        constexpr int32_t kNearWrecked = 60;
        constexpr double kTooClose = 8.0;
        constexpr double kNoWay = 3.0;
        constexpr double kDrawnOff = 45.0;
        constexpr double kShortOf = 15.0;
        constexpr double kOutOfSight = 60.0;
        constexpr double kHeldMove = 2.0;
        constexpr int32_t kHeldFrames = 45;
        const Ped& leader = boss.leader;
        const Ped* unreached = nullptr;
        for (int32_t round = 0; round < kRounds && Mission() != nullptr; ++round) {
            const auto* car = dynamic_cast<const cVehicle*>(mPlay.Player().GetVehicle());
            if (car == nullptr || car->GetHealth() < kNearWrecked) break;
            if (Apart(leader.GetPosition()) > kDrawnOff) {
                mPlay.DriveTo(ShortOf(leader.GetPosition(), kShortOf), 5 * kUnit, 150);
                continue;
            }
            // The nearest man, and the nearest but the one he last could
            // not reach.
            const Ped* nearest = nullptr;
            const Ped* other = nullptr;
            const auto consider = [&](const Ped& ped) {
                if (!ped.IsValid() || !ped.IsAlive()) return;
                if (nearest == nullptr || Apart(ped.GetPosition()) < Apart(nearest->GetPosition())) nearest = &ped;
                if (&ped == unreached) return;
                if (other == nullptr || Apart(ped.GetPosition()) < Apart(other->GetPosition())) other = &ped;
            };
            for (const jaob04::cTrainGoon& member : boss.backup.members) consider(member.ped);
            consider(boss.guard.driver);
            if (nearest == nullptr) break;
            const Ped* man = other != nullptr ? other : nearest;
            if (Apart(man->GetPosition()) < kTooClose) mPlay.BackOff(40);
            const sFixedVector from = mPlay.PlayerPosition();
            sFixedVector heldAt = from;
            int32_t heldFor = 0;
            const auto held = [&] {
                const sFixedVector at = mPlay.PlayerPosition();
                if (std::hypot((at.x - heldAt.x) / 4096.0, (at.y - heldAt.y) / 4096.0) > kHeldMove) {
                    heldAt = at;
                    heldFor = 0;
                    return false;
                }
                return ++heldFor >= kHeldFrames;
            };
            mPlay.DriveAt([man] { return man->GetPosition(); },
                          [&] {
                              return Mission() == nullptr || !man->IsValid() || !man->IsAlive() ||
                                     Apart(leader.GetPosition()) > kOutOfSight || held();
                          },
                          150);
            if (Mission() != nullptr && (heldFor >= kHeldFrames || Apart(from) < kNoWay)) {
                unreached = man;
                mPlay.BackOff(40);
            }
        }
        mPlay.LetGo();
        return Mission() != nullptr;
    }

    // The leader at his stand cut down on foot: he sprints up to him,
    // turns to him and strikes with the sword whenever he is within its
    // reach (the two stand no closer than their bodies let them). Whether
    // he died by it.
    bool CutDownAtHisStand(const jaob04::cTrainBoss& boss) {
        constexpr int32_t kRounds = 80;
        constexpr double kSwordReach = 2.5;
        if (Mission() == nullptr) return false;
        const Ped& leader = boss.leader;
        const auto over = [&leader] { return Mission() == nullptr || !leader.IsValid() || !leader.IsAlive(); };
        if (!mPlay.SelectWeapon(jaob04::kSwordSlot)) return false;
        for (int32_t round = 0; round < kRounds && !over(); ++round) {
            mPlay.Hold(cPlayThrough::kKeySprint, true);
            mPlay.WalkUntil(leader.GetPosition(), 20,
                            [&] { return over() || Apart(leader.GetPosition()) < kSwordReach; });
            if (over() || Apart(leader.GetPosition()) >= kSwordReach) continue;
            mPlay.TurnTowards(cPlayThrough::HeadingFrom(mPlay.PlayerPosition(), leader.GetPosition()), 15);
            mPlay.TouchDown(mFingerX, mFingerY);
            mPlay.Frames(15);
            mPlay.TouchUp(mFingerX, mFingerY);
            mPlay.Frames(3);
        }
        return Mission() != nullptr && boss.killedBySword != 0;
    }

    void SetUp() override { LayoutPointOnScreen(700.0f, 300.0f, mFingerX, mFingerY); }

    // A finger on the game: the attack.
    float mFingerX = 0.0f;
    float mFingerY = 0.0f;
};

// JAO_B04 to its first body search, the fairground's leader cut down with
// the sword and searched by touch (FirstLeaderDone).
TEST_F(PlayThroughJaoB04Test, TheFairgroundsLeaderIsCutDownWithTheSwordAndHisBodySearched) {
    FirstLeaderDone();
}

// JAO_B04 from its first leader done to its pass. Sent on to the train
// yard, he drives to the open ground south of it (the drive stands in for
// itself) and walks in from the south bare-handed, past the yard's gang
// and clear of its two gates, up to its leader; he draws the sword on
// the weapon wheel and cuts him down with it. The men of his still near
// are the mission's to deal with first: he shoots them with his gun,
// walks up to the body and searches it with his fingers. The mail that
// comes then he reads on the PDA's mail screen; he goes back to Vuze
// (the drive stands in for itself, ending a short walk east of his door)
// and walks into his marker, and the outro ends the mission passed.
TEST_F(PlayThroughJaoB04Test, TheYardsLeaderIsCutDownHisBodySearchedAndVuzeMetForThePass) {
    using namespace jaob04;
    FirstLeaderDone();
    if (HasFatalFailure()) return;
    const cJAO_B04* mission = Mission();
    ASSERT_NE(mission, nullptr);
    ASSERT_TRUE(mPlay.Until(300, [] { return State() == "cJAO_B04::State_FindTarget"; })) << State();
    EXPECT_TRUE(cPlayThrough::WasObjectiveShown(kOneDownObjective) || cPlayThrough::IsObjectiveUp(kOneDownObjective));

    // The yard's two gates are on its west and east sides: he comes in
    // from the south, starting out of the yard's reach.
    constexpr sFixedVector kSouthOfTheYard = At(600.0, -1270.0);
    ASSERT_TRUE(mPlay.SelectWeapon(0)) << "bare-handed on the weapon wheel";
    mPlay.Player().SetPosition(kSouthOfTheYard);
    mPlay.Frames(30);
    ASSERT_TRUE(mPlay.WalkUntil(kTrainLeaderStart, 900, [] { return State() == "cJAO_B04::State_Trainyard"; }))
        << "the yard comes within reach: " << Where(mPlay.PlayerPosition());
    const cTrainBoss& boss = mission->trainyard.leader;
    ASSERT_TRUE(mPlay.Until(60, [&boss] { return boss.leader.IsValid(); })) << "the yard's leader";
    ASSERT_TRUE(CutDownTheLeader(boss)) << "he stands at " << Where(mPlay.PlayerPosition()) << ", health "
                                        << +mPlay.Player().GetHealth() << "; " << StateOf(&boss) << Ends();
    EXPECT_TRUE(ShootMen([this, &boss] { return NearestYardMan(boss); }))
        << "his men near shot; health " << +mPlay.Player().GetHealth();
    EXPECT_TRUE(cPlayThrough::WasObjectiveShown(cTrainyard::kGangNear)) << "his men near to deal with first";
    SearchTheBody(mission->trainyard.bodySearch);
    if (HasFatalFailure()) return;
    EXPECT_EQ(mission->targetsDone, 2) << "both leaders done" << Ends();

    BackToVuzeForThePass();
}

// JAO_B04's train yard as its GPS route leads him in: from the first
// leader done he drives to the ground west of the yard (the drive stands
// in for itself) and walks in at its west gate; the leader takes flight,
// his gang turns on him and the getaway car comes for the leader. He
// walks to the gang's car parked by the gate, gets in and follows the
// getaway car at a distance along its roads out of the yard to the
// road's end, where it gives the leader up to his last stand. There he
// runs down the backup team's men and the getaway car's driver from the
// car, keeping near the leader as he falls back; he gets out, sprints up
// to the leader at his stand and cuts him down with the sword, shoots
// any man of his still near, searches the body by touch, and goes back
// to Vuze for the pass.
TEST_F(PlayThroughJaoB04Test, TheYardsLeaderFleesByCarIsChasedToHisLastStandAndCutDownThere) {
    using namespace jaob04;
    FirstLeaderDone();
    if (HasFatalFailure()) return;
    const cJAO_B04* mission = Mission();
    ASSERT_NE(mission, nullptr);
    ASSERT_TRUE(mPlay.Until(300, [] { return State() == "cJAO_B04::State_FindTarget"; })) << State();

    constexpr sFixedVector kWestOfTheYard = At(480.0, -1141.0);
    constexpr sFixedVector kThroughTheGate = At(560.0, -1141.0);
    mPlay.Player().SetPosition(kWestOfTheYard);
    mPlay.Frames(30);
    const cTrainBoss& boss = mission->trainyard.leader;
    ASSERT_TRUE(mPlay.WalkUntil(kThroughTheGate, 900, [&boss] { return Mission() == nullptr || boss.alerted != 0; }))
        << "the west gate alerts the yard: " << Where(mPlay.PlayerPosition()) << Ends();
    ASSERT_NE(Mission(), nullptr) << Ends();
    EXPECT_TRUE(cPlayThrough::WasObjectiveShown(cSiteLeader::kFleeing) ||
                cPlayThrough::IsObjectiveUp(cSiteLeader::kFleeing));

    auto* gangCar = dynamic_cast<cVehicle*>(boss.gang.cars[0].GetEntity());
    ASSERT_NE(gangCar, nullptr) << "the gang's car parked by the gate";
    ASSERT_TRUE(mPlay.WalkTo(gangCar->GetPosition(), 3 * kUnit, 600)) << Where(mPlay.PlayerPosition());
    ASSERT_TRUE(mPlay.GetIn(300)) << "into the gang's car; health " << +mPlay.Player().GetHealth();
    ASSERT_TRUE(FollowTheGetawayCar(boss)) << "he stopped at " << Where(mPlay.PlayerPosition()) << ", health "
                                           << +mPlay.Player().GetHealth() << Ends();
    ASSERT_TRUE(RunDownTheBackup(boss)) << Ends();
    const int32_t backupLeft = BackupLeft(boss);
    EXPECT_LT(backupLeft, cTrainBackup::kMembers) << "some of the backup team run down";

    mPlay.BackOff(20);
    ASSERT_TRUE(mPlay.GetOut(300)) << "out of the car at " << Where(mPlay.PlayerPosition());
    ASSERT_NE(Mission(), nullptr) << "health " << +mPlay.Player().GetHealth() << "; the backup team left "
                                  << backupLeft << Ends();
    // The gunmen the car left standing are shot on foot before he goes up
    // to the leader.
    ShootMen([this, &boss] { return Mission() == nullptr ? nullptr : NearestYardMan(boss); });
    ASSERT_NE(Mission(), nullptr) << "health " << +mPlay.Player().GetHealth() << Ends();
    ASSERT_TRUE(CutDownAtHisStand(boss)) << "he stands at " << Where(mPlay.PlayerPosition()) << ", health "
                                         << +mPlay.Player().GetHealth() << "; the backup team left " << backupLeft
                                         << Ends();
    EXPECT_TRUE(ShootMen([this, &boss] { return Mission() == nullptr ? nullptr : NearestYardMan(boss); }))
        << "his men near shot; health " << +mPlay.Player().GetHealth();
    ASSERT_NE(Mission(), nullptr) << Ends();
    SearchTheBody(mission->trainyard.bodySearch);
    if (HasFatalFailure()) return;
    EXPECT_EQ(mission->targetsDone, 2) << "both leaders done" << Ends();
    BackToVuzeForThePass();
}

}  // namespace
