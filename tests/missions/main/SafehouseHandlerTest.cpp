// The safehouse handler through the world's frames: the door that opens only
// to a player facing it, the buy point refused to a wanted player and the
// purchase chain that starts the sale module, the scene that cannot end
// while the sale runs, the walk-out after a load with the kept car moved
// out of the doorway, safehouse 8's walk-on, and the exit handle as the
// probe sees it.
#include "missions/main/SafehouseHandler.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>

#include "engine/core/ProgressRecord.h"
#include "engine/core/SaveGame.h"
#include "engine/core/SectorGrid.h"
#include "engine/core/TradeMgr.h"
#include "missions/main/ContextHelp.h"
#include "missions/main/GarageManager.h"
#include "missions/main/MissionDirector.h"
#include "missions/main/SafehouseManager.h"
#include "script/runtime/CameraCommands.h"
#include "script/runtime/MissionControlCommands.h"
#include "script/runtime/MissionControlState.h"
#include "script/runtime/PdaScreenCommands.h"
#include "script/runtime/PropCreation.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptProbe.h"
#include "script/runtime/VehicleHandle.h"
#include "tests/engine/world/PropTestSupport.h"
#include "tests/gui/pda/PdaWiring.h"
#include "tests/missions/main/SafehouseTestWorld.h"

namespace {

constexpr int32_t kUnit = 4096;
constexpr uint32_t kLastUsed = 1953;

// Counts the calls of its one callback.
class cExitWatcher final : public cScriptProcess<cExitWatcher, 10> {
public:
    void OnExit() { ++calls; }
    sCallbackHandle Handle() { return MakeCallback(MVK_SCRIPT_FN(cExitWatcher::OnExit)); }
    int32_t calls = 0;
};

int64_t PlanDistance2(const sFixedVector& a, const sFixedVector& b) {
    const int64_t dx = int64_t{a.x} - b.x;
    const int64_t dy = int64_t{a.y} - b.y;
    return dx * dx + dy * dy;
}

sFixedVector Along(const sFixedVector& from, int32_t heading, int32_t distance) {
    sFixedVector turned{0, 0, 0};
    RotatePointAroundZ({0, distance, 0}, heading * kUnit, turned);
    return {from.x + turned.x, from.y + turned.y, from.z};
}

class SafehouseHandlerTest : public cSafehouseWorldTest {
protected:
    // The PDA these tests look into, put in place as the shell wires it.
    cPdaWiring mPdaWiring;

    void TearDown() override {
        mWatcher.reset();
        cSafehouseWorldTest::TearDown();
    }

    static uint32_t Visits(const cScriptProcessBase& process, const std::string& state) {
        const sScriptProcessRecord* record = ScriptProbe().Record(process);
        if (record == nullptr) return 0;
        for (const sScriptStateVisit& visit : record->visits) {
            if (state == visit.state) return visit.count;
        }
        return 0;
    }

    // The world started with the owned ones given, the player 10 units out
    // from the door of the safehouse, and the handler serving it.
    void ServeSafehouse(int32_t index, std::initializer_list<int32_t> owned) {
        PlacePlayer({0, 0, 0});
        Manager().Begin();
        for (const int32_t i : owned) Manager().Buy(i, true);
        const sSafehouse& record = Record(index);
        PlacePlayer(Along(record.doorPoint, record.doorHeading - 180, 10 * kUnit));
        Step(40);
        ASSERT_TRUE(Handler().IsActive());
        ASSERT_EQ(Handler().Index(), index);
    }

    // A game loaded with only the safehouse owned and last used, the player
    // 40 units out from its door, and the kept car the given distance out
    // from the door; then the manager's restore.
    cLibraryCar* LoadAtWithKeptCar(int32_t index, int32_t carOut) {
        PlacePlayer({0, 0, 0});
        uint8_t* script = SaveGameRecord().Script();
        script[52] = 1u << index;
        script[kLastUsed] = static_cast<uint8_t>(index);
        Manager().Begin();
        const sSafehouse& record = Record(index);
        PlacePlayer(Along(record.doorPoint, record.doorHeading - 180, 40 * kUnit));
        auto* car = new cLibraryCar(4);
        car->SetPosition(Along(record.doorPoint, record.doorHeading - 180, carOut));
        GetGarageManager().KeepCar(Vehicle(car));
        Manager().Restore();
        return car;
    }

    std::optional<cExitWatcher> mWatcher;
};

TEST_F(SafehouseHandlerTest, TheDoorFacesAPlayerWithinSixtyDegreesOfItsReversedHeading) {
    const struct {
        int32_t heading;
        int32_t door;
        bool faces;
    } cases[] = {
        {180, 0, true}, {240, 0, true}, {120, 0, true}, {241, 0, false}, {0, 0, false},
        {-90, 90, true}, {270, 90, true}, {90, 90, false}, {0, 270, false}, {90, 270, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(cSafehouseHandler::FacesDoor(c.heading, c.door), c.faces) << c.heading << " at door " << c.door;
    }
}

TEST_F(SafehouseHandlerTest, FacingAwayDoesNotOpenTheDoorAndTurningToItDoes) {
    ServeSafehouse(5, {5});
    const sSafehouse& record = Record(5);
    ASSERT_TRUE(Handler().DoorMarker().IsValid());
    EXPECT_FALSE(GetGarageManager().IsLockupDisabled(record.lockupPoint)) << "the owned lock-up opens";

    GetScriptPlayer(0).SetHeading(record.doorHeading);
    PlacePlayer(record.doorPoint);
    Step(30);
    EXPECT_GT(Visits(Handler(), "cSafehouseHandler::TryEnter"), 1u) << "tried again every 5 frames";
    EXPECT_EQ(Visits(Handler(), "cSafehouseHandler::Inside"), 0u);
    EXPECT_FALSE(IsFading(GetPlayer(0), true, false));

    GetScriptPlayer(0).SetHeading(record.doorHeading + 180);
    Step(6);
    EXPECT_TRUE(IsFading(GetPlayer(0), true, false) || IsFadedOut(GetPlayer(0), true, false))
        << "the walk-in fades the screen out";
    EXPECT_TRUE(Handler().Door().ped.IsValid()) << "the door walk has the player";
    Step(95);
    EXPECT_GE(Visits(Handler(), "cSafehouseHandler::Inside"), 1u);
    EXPECT_EQ(SaveGameRecord().Script()[kLastUsed], 5);
    EXPECT_TRUE(TradeMgr().IsStorageOpen()) << "the safehouse screen";
    EXPECT_EQ(TradeMgr().SafehouseValue(), 0) << "style 1 only once mission 947 is reached";
}

TEST_F(SafehouseHandlerTest, AWantedPlayerOnTheBuyPointSeesHelp248AndCannotBuy) {
    ServeSafehouse(2, {});
    ASSERT_TRUE(Handler().Sign().IsValid());
    ASSERT_TRUE(Handler().BuyMarker().IsValid());
    ASSERT_TRUE(Handler().BuyPickup().IsValid());
    GetScriptPlayer(0).SetWantedLevel(2, false, false, false);
    PlacePlayer(cSafehouseHandler::BuyPoint(Record(2)));
    Step(3);
    const uint32_t first = Visits(Handler(), "cSafehouseHandler::CheckBuy");
    ASSERT_GE(first, 1u);
    EXPECT_EQ(ContextHelp().LastShownText(), 248);
    Step(60);
    EXPECT_EQ(Visits(Handler(), "cSafehouseHandler::CheckBuy"), first + 3) << "every 20 frames";
    EXPECT_EQ(Visits(Handler(), "cSafehouseHandler::BeginPurchase"), 0u);
    EXPECT_EQ(MissionWorldCalls().safehouseSaleToggles, 0u);
    EXPECT_EQ(Record(2).state, sSafehouse::kForSale);

    // Cleared, the next check begins the purchase and starts the sale.
    GetScriptPlayer(0).SetWantedLevel(0, false, false, true);
    Step(21);
    EXPECT_EQ(Visits(Handler(), "cSafehouseHandler::BeginPurchase"), 1u);
    EXPECT_TRUE(Handler().IsBusy());
    EXPECT_FALSE(Handler().BuyMarker().IsValid());
    Step(6);
    EXPECT_EQ(MissionWorldCalls().safehouseSaleToggles, 1u);
    EXPECT_TRUE(MissionWorldCalls().safehouseSaleOverlay);
}

TEST_F(SafehouseHandlerTest, APlayerNotReadyOnTheBuyPointIsCheckedAgainInLaterFrames) {
    ServeSafehouse(2, {});
    SetWasted(true);
    PlacePlayer(cSafehouseHandler::BuyPoint(Record(2)));
    // Straight back into the check would come straight back to the
    // purchase within the frame, for ever.
    Step(25);
    EXPECT_GE(Visits(Handler(), "cSafehouseHandler::BeginPurchase"), 2u);
    EXPECT_FALSE(Handler().IsBusy());
    EXPECT_EQ(MissionWorldCalls().safehouseSaleToggles, 0u);
    SetWasted(false);
    Step(30);
    EXPECT_TRUE(GetScriptPlayer(0).IsFreeOnFoot());
    EXPECT_FALSE(GetScriptPlayer(0).IsWastedOrBusted());
    EXPECT_TRUE(Handler().IsBusy()) << "ready again, the purchase begins";
}

TEST_F(SafehouseHandlerTest, LeavingDuringTheSaleIsIgnoredUntilItHasFinished) {
    ServeSafehouse(2, {});
    PlacePlayer(cSafehouseHandler::BuyPoint(Record(2)));
    Step(10);
    ASSERT_TRUE(Handler().IsBusy());
    // The sale module runs in the mission slot and counts as a mission.
    MissionDirector().SetMissionActive(true);
    Step(40);
    // The sale's own run is the sale module's test; here it ends as the
    // handler is told below.
    StopSaleModule();
    Manager().EndScene(true);
    Manager().SetSuspended(true);
    EXPECT_TRUE(Handler().IsActive()) << "the sale holds the scene";
    Manager().SetSuspended(false);

    // The sale buys the safehouse and ends; the sign goes.
    Manager().Buy(2, true);
    MissionDirector().SetMissionActive(false);
    Step(31);
    EXPECT_FALSE(Handler().IsBusy());
    EXPECT_FALSE(Handler().Sign().IsValid());
    Manager().EndScene(true);
    EXPECT_FALSE(Handler().IsActive());
}

TEST_F(SafehouseHandlerTest, AfterALoadThePlayerStandsSevenUnitsOutWithTheKeptCarMoved) {
    const int32_t index = 5;
    // The kept car stands 3.5 units out from the door: near it, out of the
    // doorway's box.
    cLibraryCar* car = LoadAtWithKeptCar(index, 14336);
    const sSafehouse& record = Record(index);
    EXPECT_EQ(Handler().Index(), index);
    const sFixedVector at = GetScriptPlayer(0).GetPosition();
    EXPECT_NEAR(static_cast<double>(PlanDistance2(at, record.doorPoint)), 49.0 * kUnit * kUnit, 2.0 * kUnit * kUnit)
        << "7 units before the door";
    const sFixedVector expectedAt = Along(record.doorPoint, record.doorHeading - 180, 7 * kUnit);
    EXPECT_LT(PlanDistance2(at, expectedAt), int64_t{kUnit} * kUnit / 4) << "against the door heading";
    const sFixedVector carAt = car->GetPosition();
    EXPECT_GT(PlanDistance2(carAt, record.doorPoint), 25ll * kUnit * kUnit) << "out of the doorway";
    EXPECT_NEAR(static_cast<double>(PlanDistance2(carAt, at)), 81.0 * kUnit * kUnit, 2.0 * kUnit * kUnit);
    EXPECT_FALSE(IsFading(GetPlayer(0), true, false)) << "no walk-in";
    EXPECT_EQ(Visits(Handler(), "cSafehouseHandler::Inside"), 1u);
    EXPECT_TRUE(TradeMgr().IsStorageOpen());
    EXPECT_EQ(PdaStayByte(), 1) << "the screen is told of the load";
    SetPdaStayByte(0);
}

TEST_F(SafehouseHandlerTest, AfterALoadAKeptCarInTheDoorwayIsMovedAndThePlayerStillWalksOut) {
    const int32_t index = 5;
    // Parked right at the door, inside the 1.7-unit doorway box.
    cLibraryCar* car = LoadAtWithKeptCar(index, kUnit);
    const sSafehouse& record = Record(index);
    Step(12);
    EXPECT_EQ(Visits(Handler(), "cSafehouseHandler::Inside"), 1u) << "the walk-out is not held up by the kept car";
    const sFixedVector at = GetScriptPlayer(0).GetPosition();
    const sFixedVector expectedAt = Along(record.doorPoint, record.doorHeading - 180, 7 * kUnit);
    EXPECT_LT(PlanDistance2(at, expectedAt), int64_t{kUnit} * kUnit / 4) << "7 units before the door";
    EXPECT_LT(PlanDistance2(GetScriptPlayer(0).GetOffsetPosition({0, 7 * kUnit, 0}), record.doorPoint),
              int64_t{kUnit} * kUnit / 4)
        << "the door point ahead of him in his own axes";
    const sFixedVector carAt = car->GetPosition();
    EXPECT_NEAR(static_cast<double>(PlanDistance2(carAt, at)), 81.0 * kUnit * kUnit, 2.0 * kUnit * kUnit)
        << "9 units behind the player";
}

TEST_F(SafehouseHandlerTest, DuringAMissionAForSaleSafehouseShowsNoBuyPointAndIsWatchedAgainEvery60Frames) {
    PlacePlayer({0, 0, 0});
    Manager().Begin();
    MissionDirector().SetMissionActive(true);
    const sSafehouse& record = Record(2);
    PlacePlayer(Along(record.doorPoint, record.doorHeading - 180, 10 * kUnit));
    Step(40);
    ASSERT_TRUE(Handler().IsActive());
    ASSERT_EQ(Handler().Index(), 2);
    EXPECT_TRUE(Handler().Sign().IsValid()) << "the sign stands in missions too";
    EXPECT_FALSE(Handler().BuyMarker().IsValid());
    const uint32_t watched = Visits(Handler(), "cSafehouseHandler::Watch");
    Step(121);
    EXPECT_EQ(Visits(Handler(), "cSafehouseHandler::Watch"), watched + 2);
    EXPECT_FALSE(Handler().BuyMarker().IsValid());

    // Once the mission is over the next watch puts the buy point up.
    MissionDirector().SetMissionActive(false);
    Step(61);
    EXPECT_TRUE(Handler().BuyMarker().IsValid());
    EXPECT_TRUE(Handler().BuyPickup().IsValid());
}

TEST_F(SafehouseHandlerTest, SafehouseEightsPlayerWalksOnAtWalkingPaceUntilTheLastFade) {
    const int32_t index = 8;
    MissionControl().safehouseMenu = 0;
    PlacePlayer({0, 0, 0});
    uint8_t* script = SaveGameRecord().Script();
    script[53] = 1u << (index - 8);
    script[kLastUsed] = index;
    Manager().Begin();
    PlacePlayer(Record(index).doorPoint);
    mWatcher.emplace();
    Manager().Restore();
    EXPECT_EQ(MissionControl().safehouseMenu, 1) << "the first visit goes on without the screen";
    EXPECT_EQ(Visits(Handler(), "cSafehouseHandler::WalkOut"), 1u);

    // The exit handle, set while the scene runs, waits as a held handle of
    // the handler.
    SetSafehouseExitHandle(mWatcher->Handle());
    bool listed = false;
    for (const sScriptWait& wait : ScriptProbe().ListWaits()) {
        if (wait.holder == &Handler() && wait.receiver == &*mWatcher) listed = true;
    }
    EXPECT_TRUE(listed);

    Step(6);
    EXPECT_GE(Visits(Handler(), "cSafehouseHandler::ShowArrival"), 1u);
    EXPECT_EQ(mWatcher->calls, 1);
    EXPECT_EQ(mPlayer->GetGaitOverride(), cPed::kGaitOverrideWalk);
    EXPECT_TRUE(GetScriptPlayer(0).HasAnyTask()) << "walking on";
    Step(61);
    EXPECT_GE(Visits(Handler(), "cSafehouseHandler::FinishFade"), 1u);
    EXPECT_EQ(mPlayer->GetGaitOverride(), cPed::kGaitOverrideWalk) << "until the fade is over";
    Step(35);
    EXPECT_GE(Visits(Handler(), "cSafehouseHandler::GiveBackControl"), 1u);
    EXPECT_NE(mPlayer->GetGaitOverride(), cPed::kGaitOverrideWalk);
}

}  // namespace
