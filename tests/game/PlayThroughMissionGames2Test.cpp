// Mini-games reached as a player reaches them, through the story mission
// that opens each: from a game with the missions before it passed (a save
// of the game's own stands for them), he walks into the mission's marker,
// does what it asks until its screen opens, plays the screen with his
// fingers and the mission goes on past it. Drives stand in for themselves.
// Nothing here is made in the world: the cars and the locks are the
// missions' own.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string_view>

#include "engine/peds/Player.h"
#include "engine/vehicles/Vehicle.h"
#include "gui/minigames/BombDisposalApp.h"
#include "gui/minigames/ExplodingPoliceVansApp.h"
#include "gui/minigames/HotWiringApp.h"
#include "gui/minigames/LotechGateSmashApp.h"
#include "gui/minigames/RifleConstructionApp.h"
#include "gui/pda/Pda.h"
#include "missions/jao/JaoB02.h"
#include "missions/jao/JaoB05.h"
#include "missions/ken_a/kena12.h"
#include "missions/zho/ZhoA02.h"
#include "missions/zho/ZhoB04.h"
#include "missions/zho/ZhoC01.h"
#include "script/runtime/VehicleHandle.h"
#include "tests/game/PlayThrough.h"
#include "tests/game/PlayThroughMissions.h"

namespace {

constexpr int32_t kUnit = kFixedOne;
constexpr int32_t kIntroFrames = 3000;

class PlayThroughMissionGames2Test : public PlayThroughMissionTest {};

// ZHO_B04 hands him a car for the construction site: he gets in, drives
// to the site's marker by its gate (the drive stands in for itself), gets
// out as he is told, walks to the gate's lock and turns to it; the lock's
// screen opens, he swipes its padlock off with his finger, and the midtro
// follows.
TEST_F(PlayThroughMissionGames2Test, ZhoB04sGateLockIsSwipedOffOnItsScreenAndTheMidtroFollows) {
    using namespace zhob04;
    ASSERT_TRUE(StartMission(kMissionId));
    ASSERT_TRUE(AwaitState<cZHO_B04>(kDescriptor, "cZHO_B04::GetInCar", kIntroFrames))
        << StateOf(SlotMissionMain<cZHO_B04>(kDescriptor));
    cZHO_B04* mission = SlotMissionMain<cZHO_B04>(kDescriptor);
    ASSERT_NE(mission, nullptr);
    auto* car = dynamic_cast<cVehicle*>(mission->car.GetEntity());
    ASSERT_NE(car, nullptr) << "the mission's car";
    ASSERT_TRUE(mPlay.WalkTo(car->GetPosition(), 5 * kUnit, 900));
    ASSERT_TRUE(mPlay.GetIn(600));
    ASSERT_TRUE(AwaitState<cZHO_B04>(kDescriptor, "cZHO_B04::GoToConstructionSite", 120));

    mPlay.PutVehicleAt(*car, kSiteMarkerPoint, 0);
    ASSERT_TRUE(AwaitState<cZHO_B04>(kDescriptor, "cZHO_B04::CheckPlayerNotInVehicle", 300)) << "at the site's marker";
    ASSERT_TRUE(mPlay.GetOut(300));
    ASSERT_TRUE(AwaitState<cZHO_B04>(kDescriptor, "cZHO_B04::GoToGateLock", 120));
    ASSERT_TRUE(mPlay.WalkTo(kLockAreaCentre, kUnit / 2, 900)) << "at the lock";
    mPlay.TurnTowards(cPlayThrough::HeadingFrom(mPlay.PlayerPosition(), kLockFacingPoint), 60);
    ASSERT_TRUE(mPlay.Until(120, [] { return IsScreenUp(Gui::cLotechGateSmashApp::kAppId); }))
        << "the lock's screen: " << StateOf(SlotMissionMain<cZHO_B04>(kDescriptor));
    EXPECT_TRUE(mPlay.SwipeOffGateLock()) << "the padlock broke and the screen went";
    EXPECT_TRUE(AwaitState<cZHO_B04>(kDescriptor, "cZHO_B04::StartMidtro", 600))
        << StateOf(SlotMissionMain<cZHO_B04>(kDescriptor));
}

// --- the police van's screen ------------------------------------------------------

using Gui::sPointF;
using Vans = Gui::cExplodingPoliceVansApp;

sPointF Along(sPointF from, sPointF to, float distance) {
    const float length = std::hypot(to.x - from.x, to.y - from.y);
    return {from.x + (to.x - from.x) * distance / length, from.y + (to.y - from.y) * distance / length};
}

// A finger on the van's screen: put down once, moved in steps of at most
// eight points a frame, lifted when asked.
class cVanFinger {
public:
    explicit cVanFinger(cPlayThrough& play) : mPlay(play) {}
    void MoveTo(sPointF to) {
        if (!mDown) {
            mAt = to;
            mPlay.LayoutTouchDown(mAt.x, mAt.y);
            mPlay.Frame();
            mDown = true;
            return;
        }
        const sPointF from = mAt;
        const int32_t steps = std::max(1, static_cast<int32_t>(std::ceil(std::hypot(to.x - from.x, to.y - from.y) / 8.0f)));
        for (int32_t i = 1; i <= steps; ++i) {
            const float f = static_cast<float>(i) / static_cast<float>(steps);
            mAt = {from.x + f * (to.x - from.x), from.y + f * (to.y - from.y)};
            mPlay.LayoutTouchMove(mAt.x, mAt.y);
            mPlay.Frame();
        }
        mPlay.Frames(2);
    }
    void Lift() {
        if (!mDown) return;
        mPlay.LayoutTouchUp(mAt.x, mAt.y);
        mPlay.Frames(2);
        mDown = false;
    }

private:
    cPlayThrough& mPlay;
    sPointF mAt{};
    bool mDown = false;
};

// The van's screen played as it asks: the can taken where it stands and
// drawn round the outline side by side in one stroke (a little past each
// corner, the bottom stopped short of its end), then each detonator, once
// it has slid in, pushed from its rest past the end of its line. Whether
// the screen came to its win.
bool BlowTheVan(cPlayThrough& play, const Vans& van) {
    cVanFinger finger(play);
    const auto can = [&van] {
        const Vans::sSideRow& row = Vans::kSides[static_cast<size_t>(van.CurrentSide())];
        return Along(row.from, row.to, van.Foam(van.CurrentSide()).Highest());
    };
    finger.MoveTo(can());
    for (int32_t side = van.CurrentSide(); side < Vans::kSideCount && van.Phase() == Vans::kFoam; ++side) {
        const Vans::sSideRow& row = Vans::kSides[static_cast<size_t>(side)];
        const float length = std::hypot(row.to.x - row.from.x, row.to.y - row.from.y);
        finger.MoveTo(Along(row.from, row.to, side == Vans::kSideCount - 1 ? length - 5.0f : length + 3.0f));
    }
    finger.Lift();
    for (int32_t i = 0; i < Vans::kDetonatorCount; ++i) {
        if (!play.Until(90, [&van, i] { return van.Detonator(i).DetonatorState() == Vans::cDetonator::kReady; })) {
            return false;
        }
        const Vans::sDetonatorRow& row = Vans::kDetonators[static_cast<size_t>(i)];
        const float length = std::hypot(row.end.x - row.rest.x, row.end.y - row.rest.y);
        const sPointF grab{row.rest.x + 20.0f, row.rest.y + 20.0f};
        const sPointF home = Along(row.rest, row.end, length + 3.0f);
        finger.MoveTo(grab);
        finger.MoveTo({grab.x + home.x - row.rest.x, grab.y + home.y - row.rest.y});
        finger.Lift();
    }
    return van.Phase() == Vans::kWon;
}

// Where the drive to JAO_B02's alley leaves him: in the alley, south of
// the police van, which faces north up it.
constexpr sFixedVector kInTheAlley{-4436337, -4225000, 0};

// JAO_B02 sends him against the clock to the alley where the police van
// stands under guard (the drive stands in for itself); the alley's scene
// plays, and he walks up behind the van, facing its way, and stops at its
// marker: the van's screen opens. He sprays the foam round its doors and
// pushes the two detonators home with his finger, and is sent clear of the
// blast.
TEST_F(PlayThroughMissionGames2Test, JaoB02sPoliceVanWalkedUpToFromBehindIsRiggedToBlowByTouch) {
    using namespace jaob02;
    ASSERT_TRUE(StartMission(kMissionId));
    ASSERT_TRUE(AwaitState<cJAO_B02>(kDescriptor, "cJAO_B02::GOTOALLEY", kIntroFrames))
        << StateOf(SlotMissionMain<cJAO_B02>(kDescriptor));
    mPlay.Player().SetPosition(kInTheAlley);
    ASSERT_TRUE(AwaitState<cJAO_B02>(kDescriptor, "cJAO_B02::BUSTOUT", kIntroFrames))
        << "after the alley's scene: " << StateOf(SlotMissionMain<cJAO_B02>(kDescriptor));
    const cJAO_B02* mission = SlotMissionMain<cJAO_B02>(kDescriptor);
    ASSERT_NE(mission, nullptr);
    ASSERT_TRUE(mission->van.IsValid());
    // The marker, six steps behind the van.
    const sFixedVector marker = mission->van.GetOffsetPosition({0, -6 * kUnit, 0});
    ASSERT_TRUE(mPlay.Until(600, [this] { return mPlay.HasControl(); })) << "his controls after the scene";
    ASSERT_TRUE(mPlay.WalkTo(marker, kUnit, 900)) << "at the van's marker";
    mPlay.TurnTowards(cPlayThrough::HeadingFrom(mPlay.PlayerPosition(), mission->van.GetPosition()), 60);
    ASSERT_TRUE(mPlay.Until(300, [] { return IsScreenUp(Vans::kAppId); }))
        << "the van's screen: " << StateOf(SlotMissionMain<cJAO_B02>(kDescriptor));
    const auto* screen = dynamic_cast<const Vans*>(Pda().GetCurrentApp());
    ASSERT_NE(screen, nullptr);
    mPlay.Frames(20);
    EXPECT_TRUE(BlowTheVan(mPlay, *screen)) << "the foam round the doors and the detonators home: phase "
                                            << screen->Phase();
    EXPECT_TRUE(AwaitState<cJAO_B02>(kDescriptor, "cJAO_B02::GETCLEAR", 300))
        << "sent clear of the blast: " << StateOf(SlotMissionMain<cJAO_B02>(kDescriptor));
}

// --- the bomb's screen ------------------------------------------------------------

using Gui::cBombDisposalApp;

// The bomb's screen played as it asks: each screw turned out by a finger
// circling it (anticlockwise on the screen, two turns and a little), the
// view's pan to the next waited out; then each wire held in turn while
// the meter's needle settles, and the one that swings it furthest (the
// live one, as the meter shows) cut by a stroke across it. Whether the
// bomb was defused.
bool DefuseTheBomb(cPlayThrough& play, const cBombDisposalApp& bomb) {
    constexpr double kPi = 3.14159265358979323846;
    constexpr float kRadius = 60.0f;
    constexpr int32_t kDegreesPerFrame = 23;
    constexpr int32_t kTurnDegrees = 720 + 2 * kDegreesPerFrame;
    constexpr int32_t kPanFrames = 70;
    for (int32_t screw = 0; screw < cBombDisposalApp::kScrewCount; ++screw) {
        if (bomb.CurrentScrew() != screw) return false;
        // The point the screw turns round: right of and below its centre,
        // where the view has moved it.
        const auto& centre = cBombDisposalApp::kScrewCentres[static_cast<size_t>(screw)];
        const float cx = static_cast<float>(bomb.X() + centre[0] + 25);
        const float cy = static_cast<float>(bomb.Y() + centre[1] + 5);
        const auto at = [&](int32_t degrees, float& x, float& y) {
            const double a = degrees * kPi / 180.0;
            x = cx + kRadius * static_cast<float>(std::sin(a));
            y = cy + kRadius * static_cast<float>(std::cos(a));
        };
        float x = 0.0f;
        float y = 0.0f;
        at(0, x, y);
        play.LayoutTouchDown(x, y);
        play.Frames(2);
        for (int32_t degrees = kDegreesPerFrame; degrees <= kTurnDegrees; degrees += kDegreesPerFrame) {
            at(degrees, x, y);
            play.LayoutTouchMove(x, y);
            play.Frame();
        }
        play.LayoutTouchUp(x, y);
        play.Frames(12);
        if (!bomb.IsReleased(screw)) return false;
        play.Frames(kPanFrames);
    }
    if (!play.Until(300, [&bomb] { return bomb.Stage() == cBombDisposalApp::kWires; })) return false;

    // The meter read on each wire held.
    constexpr int32_t kSettleFrames = 150;
    int32_t live = 0;
    int32_t furthest = -1;
    for (int32_t wire = 0; wire < cBombDisposalApp::kWireCount; ++wire) {
        const Gui::sWndRect r = bomb.WireRect(wire);
        const float wx = static_cast<float>(r.x + r.w / 2);
        const float wy = static_cast<float>(r.y + r.h / 2);
        play.LayoutTap(wx, wy);
        play.Frames(60);
        play.LayoutTouchDown(wx, wy);
        play.Frames(kSettleFrames);
        if (bomb.NeedleX() > furthest) {
            furthest = bomb.NeedleX();
            live = wire;
        }
        play.LayoutTouchUp(wx, wy);
        play.Frames(60);
    }
    const Gui::sWndRect r = bomb.WireRect(live);
    const float y = static_cast<float>(r.y + r.h / 2);
    const float from = static_cast<float>(r.x + r.w + 30);
    const float to = static_cast<float>(r.x - 30);
    play.LayoutTouchDown(from, y);
    play.Frames(2);
    for (float x = from - 10.0f; x >= to; x -= 10.0f) {
        play.LayoutTouchMove(x, y);
        play.Frame();
    }
    play.LayoutTouchUp(to, y);
    play.Frames(12);
    return bomb.IsWireCut(live) && live == bomb.LiveWire();
}

// --- ZHO_A02 ---------------------------------------------------------------------

// Where the drive to ZHO_A02's stash cars leaves him: among them.
constexpr sFixedVector kByTheStashCars{2276679, -2143068, 0};

// The first live truck of ZHO_A02 standing at its stash car with its bomb
// still to be defused; null for none.
zhoa02::cBombTruck* WaitingBombTruck(zhoa02::cZHO_A02& mission) {
    for (zhoa02::cBombTruck& truck : mission.handler.trucks) {
        if (truck.truck.IsValid() && truck.truck.IsAlive() && truck.atTarget != 0 && truck.defused == 0 &&
            truck.free == 0) {
            return &truck;
        }
    }
    return nullptr;
}

// ZHO_A02 sends him to the three stash cars (the drive stands in for
// itself), where bomb trucks stand; he walks up to the first, waits while
// its crew get out, and gets in: the bomb's screen opens. He turns its
// screws out with his finger, finds the live wire on the meter and cuts
// it, and the truck's bomb is defused.
TEST_F(PlayThroughMissionGames2Test, ZhoA02sBombTruckIsBoardedAndItsBombDefusedByTouch) {
    using namespace zhoa02;
    ASSERT_TRUE(StartMission(kMissionId));
    ASSERT_TRUE(AwaitState<cZHO_A02>(kDescriptor, "cZHO_A02::State_GetCloseToCars", kIntroFrames))
        << StateOf(SlotMissionMain<cZHO_A02>(kDescriptor));
    mPlay.Player().SetPosition(kByTheStashCars);
    ASSERT_TRUE(AwaitState<cZHO_A02>(kDescriptor, "cZHO_A02::State_1stBombDisposal", 120))
        << StateOf(SlotMissionMain<cZHO_A02>(kDescriptor));
    cZHO_A02* mission = SlotMissionMain<cZHO_A02>(kDescriptor);
    ASSERT_NE(mission, nullptr);
    cBombTruck* truck = nullptr;
    ASSERT_TRUE(mPlay.Until(300, [&] { return (truck = WaitingBombTruck(*mission)) != nullptr; })) << "a truck at a car";
    ASSERT_TRUE(mPlay.WalkTo(truck->truck.GetPosition(), 3 * kUnit, 1200)) << "up to the truck";
    ASSERT_TRUE(mPlay.Until(300, [truck] { return truck->bombMarker.IsValid() && !truck->truck.GetDriver(false).IsValid(); }))
        << "its crew out";
    ASSERT_TRUE(mPlay.GetIn(600));
    EXPECT_EQ(mPlay.Player().GetVehicle(), truck->truck.GetEntity()) << "in the bomb truck";
    ASSERT_TRUE(mPlay.Until(120, [] { return IsScreenUp(cBombDisposalApp::kAppId); }))
        << "the bomb's screen: " << StateOf(truck);
    const auto* bomb = dynamic_cast<const cBombDisposalApp*>(Pda().GetCurrentApp());
    ASSERT_NE(bomb, nullptr);
    mPlay.Frames(30);
    EXPECT_TRUE(DefuseTheBomb(mPlay, *bomb)) << "the live wire cut";
    EXPECT_TRUE(mPlay.Until(300, [truck] { return truck->defused != 0; })) << "the truck's bomb defused: " << StateOf(truck);
    EXPECT_TRUE(mPlay.Until(300, [] { return !IsScreenUp(cBombDisposalApp::kAppId); })) << "the screen went";
}

// --- JAO_B05 ---------------------------------------------------------------------

// JAO_B05 sends him to the hotel over the fountain square; come to its
// street (the drive stands in for itself), he walks up to its entrance's
// chevron facing in, is taken up to the balcony, walks to the rifle's case
// and picks it up: the rifle-assembly screen opens.
TEST_F(PlayThroughMissionGames2Test, JaoB05sRifleCaseOnTheHotelBalconyOpensTheRifleScreen) {
    using namespace jaob05;
    ASSERT_TRUE(StartMission(kMissionId));
    ASSERT_TRUE(AwaitState<cJAO_B05>(kDescriptor, "cJAO_B05::State_GotoHotel", kIntroFrames))
        << StateOf(SlotMissionMain<cJAO_B05>(kDescriptor));
    // East of the entrance, whose chevron faces west into the hotel.
    constexpr int32_t kStepsEast = 12;
    mPlay.Player().SetPosition({kHotelEntrance.x + kStepsEast * kUnit, kHotelEntrance.y, kHotelEntrance.z});
    ASSERT_TRUE(AwaitState<cJAO_B05>(kDescriptor, "cJAO_B05::State_EnterHotel", 300))
        << StateOf(SlotMissionMain<cJAO_B05>(kDescriptor));
    EXPECT_TRUE(mPlay.WalkUntil(kHotelEntrance, 900, [] {
        return StateOf(SlotMissionMain<cJAO_B05>(kDescriptor)) != "cJAO_B05::State_EnterHotel";
    })) << "into the entrance's chevron";
    ASSERT_TRUE(AwaitState<cJAO_B05>(kDescriptor, "cJAO_B05::State_GetSniperRifle", kIntroFrames))
        << "up on the balcony: " << StateOf(SlotMissionMain<cJAO_B05>(kDescriptor));
    ASSERT_TRUE(mPlay.Until(600, [this] { return mPlay.HasControl(); })) << "his controls on the balcony";
    EXPECT_TRUE(mPlay.WalkUntil(kSnipingSpot, 900, [] { return IsScreenUp(Gui::cRifleConstructionApp::kAppId); }))
        << "the case picked up opens the rifle's screen: " << StateOf(SlotMissionMain<cJAO_B05>(kDescriptor));
}

// --- ZHO_C01 ---------------------------------------------------------------------

// ZHO_C01 starts at the construction site's gate: walked in, the player is
// walked up to the gate and its lock's screen opens; he swipes the padlock
// off with his finger and is sent on onto the site.
TEST_F(PlayThroughMissionGames2Test, ZhoC01sGatePadlockIsSwipedOffAsItStarts) {
    using namespace zhoc01;
    ASSERT_TRUE(StartMission(kMissionId));
    ASSERT_TRUE(mPlay.Until(kIntroFrames, [] { return IsScreenUp(Gui::cLotechGateSmashApp::kAppId); }))
        << "the lock's screen: " << StateOf(SlotMissionMain<cZHO_C01>(kDescriptor));
    EXPECT_TRUE(mPlay.SwipeOffGateLock()) << "the padlock broke and the screen went";
    EXPECT_TRUE(AwaitState<cZHO_C01>(kDescriptor, "cZHO_C01::GoToConstructionSite", 900))
        << "sent on onto the site: " << StateOf(SlotMissionMain<cZHO_C01>(kDescriptor));
}

// --- KEN_A12 ---------------------------------------------------------------------

// KEN_A12 sends him for three cars against the clock; come to the first
// (the drive stands in for itself, ending a few steps off its side), he
// walks up to it and gets in: it is locked, the hot-wiring screen opens at
// the medium level, he hot-wires it with his finger and is sent on to the
// garage with it.
TEST_F(PlayThroughMissionGames2Test, KenA12sFirstCarIsHotWiredByTouchAsHeGetsIn) {
    using namespace kena12;
    ASSERT_TRUE(StartMission(956));
    const auto state = [] { return StateOf(gKEN_A12.Process()); };
    ASSERT_TRUE(mPlay.Until(kIntroFrames, [&state] { return state() == "cKEN_A12::StealCar"; })) << state();
    const cKEN_A12* mission = gKEN_A12.Process();
    ASSERT_NE(mission, nullptr);
    auto* car = dynamic_cast<cVehicle*>(mission->cars[0].GetEntity());
    ASSERT_NE(car, nullptr) << "the first car";
    EXPECT_TRUE(car->NeedsHotwire());
    constexpr int32_t kStepsOff = 8;
    mPlay.Player().SetPosition({kCarPoints[0].x + kStepsOff * kUnit, kCarPoints[0].y, kCarPoints[0].z});
    mPlay.Frames(30);
    ASSERT_TRUE(mPlay.WalkTo(car->GetPosition(), 3 * kUnit, 600));
    ASSERT_TRUE(mPlay.GetIn(600));
    ASSERT_EQ(mPlay.Player().GetVehicle(), car);
    ASSERT_TRUE(mPlay.Until(120, [] { return IsScreenUp(Gui::cHotWiringApp::kAppId); })) << "the hot-wiring screen";
    const auto* screen = dynamic_cast<const Gui::cHotWiringApp*>(Pda().GetCurrentApp());
    ASSERT_NE(screen, nullptr);
    ASSERT_EQ(screen->Level(), Gui::cHotWiringApp::kMedium) << "the first car's lock";
    EXPECT_TRUE(mPlay.HotWire()) << "hot-wired by his finger";
    EXPECT_FALSE(car->NeedsHotwire());
    EXPECT_TRUE(mPlay.Until(120, [&state] { return state() == "cKEN_A12::GetCloseToGarage"; })) << state();
    EXPECT_TRUE(mission->hotwired[0]);
}

}  // namespace
