// The ped's own state: what construction and Reset leave, health, damage
// scaling, and the body-set choice with its palettes.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/ai/AIDriveBy.h"
#include "engine/ai/AITaskPool.h"
#include "engine/ai/AmbientMonitor.h"
#include "engine/ai/Animation.h"
#include "engine/ai/DailyRoutine.h"
#include "engine/ai/Dazed.h"
#include "engine/ai/EnforcerWanderRoads.h"
#include "engine/ai/ExitCar.h"
#include "engine/ai/Follow.h"
#include "engine/ai/Idle.h"
#include "engine/ai/TaskManager.h"
#include "engine/ai/WanderPath.h"
#include "engine/ai/WanderRoads.h"
#include "engine/audio/SoundManager.h"
#include "engine/core/AreaPrimitive.h"
#include "engine/core/PosPrimitive.h"
#include "engine/core/PositionPrimitive.h"
#include "engine/foundation/RandomStreams.h"
#include "engine/peds/Collective.h"
#include "engine/peds/Ped.h"
#include "engine/peds/PedInfo.h"
#include "engine/peds/PedListener.h"
#include "engine/peds/Player.h"
#include "engine/peds/PopulationLists.h"
#include "engine/peds/WeaponInfo.h"
#include "engine/vehicles/Vehicle.h"
#include "engine/world/CollisionWorld.h"
#include "tests/engine/ai/BelowHolderWrappers.h"
#include "tests/engine/core/EntityTestSupport.h"
#include "tests/engine/foundation/RecordBytes.h"
#include "tests/engine/peds/PedInfoBytes.h"
#include "tests/engine/peds/PedWorldTestSupport.h"
#include "tests/engine/peds/PlayerTestSupport.h"

using namespace record_bytes;

namespace {

// Drives peds through construction, reset, damage, tasks, seating and removal, and checks what
// changes in the ped and in what it is linked to: vehicles, groups, locations, sounds and
// population lists. The tests own what they make with new and delete it themselves, unless a
// release or removal marks it as dying, when the deferred deletes do it. Two fixtures compare pool
// usage at teardown, so a leaked task or list node fails the test. Random choices are seeded,
// repeated, or checked only for their range.
class cTestPed : public cPed {
public:
    cTestPed() : cPed(0, 0) {}
    void Render(const cBaseCam&) override {}
};

using PedTest = cEntityWorldTest;

// The one is widened before the shift. A plain int shifted by 31 would be negative and, widened to
// 64 bits, would set bits 31 to 63.
constexpr uint64_t Bit(int32_t n) { return uint64_t{1} << n; }

TEST_F(PedTest, ConstructionStartsAFreshPedOfTypeOne) {
    // The constructor draws random values, among them the body set, so the streams are seeded to
    // make each run the same.
    SeedRandomStreams(0);
    auto* ped = new cTestPed;
    EXPECT_EQ(ped->GetPedType(), 1);
    EXPECT_EQ(ped->GetPedModel(), 0);
    const uint64_t flags = ped->PedFlags();
    for (const int32_t bit : {0, 7, 8, 9, 12, 17, 20, 29, 31}) EXPECT_TRUE(flags & Bit(bit)) << bit;
    for (const int32_t bit : {13, 14, 15, 16, 21, 22, 23, 28}) EXPECT_FALSE(flags & Bit(bit)) << bit;
    EXPECT_EQ(ped->PopulationSlot(), cPed::kNoPopulationSlot);
    EXPECT_EQ(ped->GetMaxSpeedIndex(), 3);
    EXPECT_TRUE(ped->ReactsToAttacks());
    EXPECT_EQ(ped->GetMoneyClass(), 0);
    EXPECT_LT(ped->GetTopFigureColour(), 10);
    // The sprites start the standing animations of the ped's body set.
    const int32_t base = ped->GetPedVariant() * 275;
    // Body set 1 starts 275 animations after body set 0, so the pair is 4 and 5 for set 0 and 279
    // and 280 for set 1.
    EXPECT_EQ(ped->UpperSprite().animation, base + 4);
    EXPECT_EQ(ped->LowerSprite().animation, base + 5);
    // Both body sets draw palettes of their own range, kept as the defaults.
    const int32_t paletteBase = ped->GetPedVariant() == 0 ? 30 : 0;
    // The palette is random, so only its range is checked: 30 to 34 for body set 0 and 0 to 4 for
    // body set 1.
    EXPECT_GE(ped->LowerSprite().palette2, paletteBase);
    EXPECT_LT(ped->LowerSprite().palette2, paletteBase + 5);
    delete ped;
}

TEST_F(PedTest, BothBodySetsAreChosenAcrossPeds) {
    SeedRandomStreams(0);
    bool seen[2] = {false, false};
    // One ped shows only one body set. Forty draws from a seeded stream give both a chance to
    // appear, and the variant indexes the two flags directly.
    for (int32_t i = 0; i < 40; ++i) {
        auto* ped = new cTestPed;
        seen[ped->GetPedVariant()] = true;
        delete ped;
    }
    EXPECT_TRUE(seen[0]);
    EXPECT_TRUE(seen[1]);
}

TEST_F(PedTest, ResetLeavesTheListedFlagsAndValues) {
    auto* ped = new cTestPed;
    // With every bit set beforehand, a zero afterwards proves that Reset cleared the bit, and a
    // one outside its list proves that it did not overwrite the whole word.
    ped->SetPedFlags(~uint64_t{0});
    // Two true arguments store zeros in bits 0 and 1 of the second flag word, so finding them set
    // below shows that Reset put them back.
    ped->SetFightBackFlags(true, true);
    // These setters move each value away from its reset value, so the checks below cannot pass on
    // values left by the constructor.
    ped->SetHealth(3);
    ped->SetDamageMultiplier(10);
    ped->SetHitChance(7);
    ped->SetFireDelay(9);
    ped->SetStatusPercent(40);
    ped->Reset();

    const uint64_t flags = ped->PedFlags();
    for (const int32_t bit : {7, 8, 9, 12, 31}) EXPECT_TRUE(flags & Bit(bit)) << bit;
    for (const int32_t bit : {2, 3, 4, 5, 10, 11, 13, 14, 15, 16, 18, 19, 21, 24, 25, 26, 28, 30}) {
        EXPECT_FALSE(flags & Bit(bit)) << bit;
    }
    // Bits Reset does not name are kept.
    for (const int32_t bit : {0, 6, 17, 20, 22, 23, 27, 29}) EXPECT_TRUE(flags & Bit(bit)) << bit;
    EXPECT_EQ(ped->PopulationSlot(), cPed::kNoPopulationSlot);

    const uint16_t flags2 = ped->PedFlags2();
    for (const int32_t bit : {0, 1, 3, 5}) EXPECT_TRUE(flags2 & (1u << bit)) << bit;
    for (const int32_t bit : {2, 4, 6, 8}) EXPECT_FALSE(flags2 & (1u << bit)) << bit;

    EXPECT_EQ(ped->GetHealth(), 127);
    EXPECT_EQ(ped->GetArmour(), 0);
    EXPECT_EQ(ped->GetDamageMultiplier(), 100);
    EXPECT_EQ(ped->GetHitChance(), 100);
    EXPECT_EQ(ped->GetFireDelay(), 1);
    EXPECT_EQ(ped->GetStatusPercent(), 100);
    EXPECT_EQ(ped->GetViewScore(), 192);
    EXPECT_EQ(ped->GetDeadTimer(), 600);
    EXPECT_EQ(ped->GetSpeedIndex(), 0);
    EXPECT_EQ(ped->GetAimDirection().x, 0);
    // 4096 is one whole unit, so the reset ped aims a unit length along negative y.
    EXPECT_EQ(ped->GetAimDirection().y, -4096);
    EXPECT_EQ(ped->GetAimDirection().z, 0);
    // Masking and comparing with the full mask demands every bit of it, where a plain truth test
    // would pass on one.
    EXPECT_EQ(ped->CollisionFlags() & cPed::kCollisionFlags, cPed::kCollisionFlags);
    delete ped;
}

TEST_F(PedTest, SetHealthHoldsTheRangeAndZeroKillsOnlyTheLiving) {
    auto* ped = new cTestPed;
    // A new ped is not yet alive. Without this call there would be no living ped for health 0 to
    // kill.
    ped->SetAlive();
    const struct {
        int32_t value;
        uint8_t stored;
    } cases[] = {{200, 127}, {127, 127}, {50, 50}, {1, 1}};
    // 200 would fit in the stored byte, so reading 127 shows a real upper limit and not a wrap. A
    // health of 1 still leaves the ped alive.
    for (const auto& c : cases) {
        ped->SetHealth(c.value);
        EXPECT_EQ(ped->GetHealth(), c.stored) << c.value;
        EXPECT_TRUE(ped->IsAlive()) << c.value;
    }
    ped->SetHealth(0);
    EXPECT_EQ(ped->GetHealth(), 0);
    EXPECT_FALSE(ped->IsAlive());

    // On a dead ped 0 runs no second death.
    const uint64_t flags = ped->PedFlags();
    // Flags and presence are copied after the first death. A second run of the death code would
    // show as a difference from these copies.
    const uint16_t flags2 = ped->PedFlags2();
    const uint8_t presence = ped->PresenceFlags();
    ped->SetHealth(0);
    EXPECT_EQ(ped->GetHealth(), 0);
    EXPECT_EQ(ped->PedFlags(), flags);
    EXPECT_EQ(ped->PedFlags2(), flags2);
    EXPECT_EQ(ped->PresenceFlags(), presence);
    delete ped;
}

TEST_F(PedTest, ScaleDamageRaisesWhatWouldRoundToNothing) {
    auto* ped = new cTestPed;
    const struct {
        uint8_t multiplier;
        int32_t amount;
        int32_t scaled;
    } cases[] = {
        {10, 3, 1}, {10, 0, 0}, {100, 0, 0}, {100, 50, 50}, {50, 3, 1}, {50, 7, 3}, {200, 7, 14}, {10, 10, 1},
    };
    // The product is divided by 100 and cut off, so 7 at 50 per cent is 3. If that gives 0 for a
    // non-zero amount it becomes 1, as with 3 at 10 per cent, while an amount of 0 stays 0.
    for (const auto& c : cases) {
        ped->SetDamageMultiplier(c.multiplier);
        EXPECT_EQ(ped->ScaleDamage(c.amount), c.scaled) << int{c.multiplier} << " x " << c.amount;
    }
    delete ped;
}

TEST_F(PedTest, SmallSettersKeepTheirWords) {
    auto* ped = new cTestPed;
    // Status: whole steps of 20 per cent.
    const struct {
        int32_t value;
        int32_t read;
    } statuses[] = {{0, 0}, {19, 0}, {20, 20}, {59, 40}, {100, 100}, {140, 140}};
    // A value is cut down to a multiple of 20: 59 holds two whole steps and reads 40. 140 reads
    // back as 140, so there is no limit at 100.
    for (const auto& c : statuses) {
        ped->SetStatusPercent(c.value);
        EXPECT_EQ(ped->GetStatusPercent(), c.read) << c.value;
    }
    // Fight-back flags are stored inverted.
    ped->SetFightBackFlags(true, false);
    // The first argument drives bit 0 and the second bit 1. True and false therefore store 0 and
    // 1, which reads as 2.
    EXPECT_EQ(ped->PedFlags2() & 3u, 2u);
    ped->SetFightBackFlags(false, true);
    EXPECT_EQ(ped->PedFlags2() & 3u, 1u);
    // A new fire delay lowers the running period's counter, never raises it.
    ped->SetFireDelay(1);
    EXPECT_EQ(ped->GetFireDelayCounter(), 0);
    // The longer delay is stored at once, but the counter stays at the 0 that the delay of 1
    // brought it to.
    ped->SetFireDelay(8);
    EXPECT_EQ(ped->GetFireDelay(), 8);
    EXPECT_EQ(ped->GetFireDelayCounter(), 0);
    // The top figure follows bit 6; mode 11 draws its colour, others name it.
    ped->SetTopFigureAllowed(true, 7);
    EXPECT_TRUE(ped->IsTopFigureShown());
    EXPECT_TRUE(ped->PedFlags() & cPed::kFlagDaytimeExtras);
    EXPECT_EQ(ped->GetTopFigureColour(), 7);
    // The colour from mode 11 is random and only known to be below 10, while 7 above is taken as
    // it stands. The colour is set even though the figure is not allowed.
    ped->SetTopFigureAllowed(false, 11);
    EXPECT_FALSE(ped->IsTopFigureShown());
    EXPECT_FALSE(ped->PedFlags() & cPed::kFlagDaytimeExtras);
    EXPECT_LT(ped->GetTopFigureColour(), 10);
    delete ped;
}

TEST_F(PedTest, SelectIdleAnimPicksOneOfTwoIdlesOfTheBodySet) {
    auto* ped = new cTestPed;
    // Idles are numbered from the start of the body set, so body set 1 gives 508 or 518 where body
    // set 0 gives 233 or 243.
    const int32_t base = ped->GetPedVariant() * 275;
    uint16_t animation = 0;
    // After Reset the choice is 2: neither idle's choice, so the first idle.
    ped->SelectIdleAnim(animation, false, false);
    EXPECT_EQ(animation, base + 233);
    bool seen[2] = {false, false};
    // The choice is rolled again in each round. 32 rounds make it very unlikely that only one of
    // the two idles comes up.
    for (int32_t i = 0; i < 32; ++i) {
        animation = 0;
        ped->SelectIdleAnim(animation, true, false);
        // A fatal check, because the choice indexes an array of two on the next line.
        ASSERT_LE(ped->GetAnimationChoice(), 1);
        seen[ped->GetAnimationChoice()] = true;
        EXPECT_EQ(animation, base + (ped->GetAnimationChoice() == 1 ? 243 : 233));
    }
    EXPECT_TRUE(seen[0] && seen[1]);
    // keep rerolls the choice but leaves the animation alone.
    animation = 5;
    ped->SelectIdleAnim(animation, true, true);
    EXPECT_EQ(animation, 5);
    delete ped;
}

// --- update rate ---

std::vector<int32_t> PhaseLoads() {
    // A ped updated every frame counts in all four slots, one updated every second frame in two,
    // and one updated every fourth frame in one.
    std::vector<int32_t> loads;
    for (int32_t slot = 0; slot < cPed::kPhaseSlots; ++slot) loads.push_back(cPed::PhaseLoad(slot));
    return loads;
}

TEST_F(PedTest, PedsPickTheLeastLoadedPhase) {
    // The counters are shared by all peds, so they are cleared before the first ped is made and
    // the absolute loads below hold.
    cPed::ResetPhaseCounters();
    cTestPed* peds[3] = {new cTestPed, new cTestPed, new cTestPed};
    EXPECT_EQ(PhaseLoads(), (std::vector<int32_t>{3, 3, 3, 3})) << "a new ped counts in every phase";
    for (int32_t i = 0; i < 3; ++i) {
        peds[i]->SetMode(2);
        // The refresh takes the ped out of its old slots before it picks a new one. Ped 0 turns
        // 3,3,3,3 into 2,2,2,2 and, all being equal, takes slot 0; peds 1 and 2 then find slots 1
        // and 2 among the least loaded.
        peds[i]->RefreshUpdateRate();
        EXPECT_EQ(peds[i]->UpdateShift(), 2);
        EXPECT_EQ(peds[i]->UpdatePhase(), i) << i;
    }
    EXPECT_EQ(PhaseLoads(), (std::vector<int32_t>{1, 1, 1, 0}));
    // A rate that does not change moves nothing.
    peds[0]->RefreshUpdateRate();
    EXPECT_EQ(PhaseLoads(), (std::vector<int32_t>{1, 1, 1, 0}));
    // Every second frame: two slots, the emptier pair.
    peds[1]->SetMode(1);
    // Without ped 1 the loads are 1,0,1,0. Slots 0 and 2 together hold two and slots 1 and 3 none,
    // so it takes phase 1 and counts in slots 1 and 3.
    peds[1]->RefreshUpdateRate();
    EXPECT_EQ(peds[1]->UpdatePhase(), 1);
    EXPECT_EQ(PhaseLoads(), (std::vector<int32_t>{1, 1, 1, 1}));
    // The destructor takes a ped out of the slots it counted in, which for ped 0 is only slot 0.
    delete peds[0];
    EXPECT_EQ(PhaseLoads(), (std::vector<int32_t>{0, 1, 1, 1}));
    delete peds[1];
    delete peds[2];
    EXPECT_EQ(PhaseLoads(), (std::vector<int32_t>{0, 0, 0, 0}));
    // Peds that outlive a clearing of the counters leave them at 0.
    auto* old = new cTestPed;
    // Clearing the counters forgets a ped that is still there. Its destructor must then stop at 0,
    // or the loads would go wrong for peds made later.
    cPed::ResetPhaseCounters();
    delete old;
    EXPECT_EQ(PhaseLoads(), (std::vector<int32_t>{0, 0, 0, 0}));
}

class cDrivenVehicle : public cTestEntity {
public:
    cDrivenVehicle() : cTestEntity(41, 0, 3) {}
    // The driver is a plain pointer set by the test, so a ped can be made the driver without
    // filling a seat. The vehicle does not own it.
    cEntity* GetDriver() const override { return driver; }
    cEntity* driver = nullptr;
};

TEST_F(PedTest, ADriverTakesItsVehiclesRateAndGetsItsOwnBackOnLeaving) {
    cPed::ResetPhaseCounters();
    auto* vehicle = new cDrivenVehicle;
    vehicle->SetMode(2);
    // The vehicle must have its rate and phase before the driver is refreshed, because the driver
    // copies both.
    vehicle->RefreshUpdateRate();
    auto* ped = new cTestPed;
    auto* passenger = new cTestPed;
    vehicle->driver = ped;
    ped->SetVehicle(vehicle, true);
    passenger->SetVehicle(vehicle, true);
    ped->RefreshUpdateRate();
    passenger->RefreshUpdateRate();
    EXPECT_EQ(ped->UpdateShift(), vehicle->UpdateShift());
    EXPECT_EQ(ped->UpdatePhase(), vehicle->UpdatePhase());
    EXPECT_EQ(passenger->UpdateShift(), 0) << "a passenger keeps its own rate";
    // The passenger adds one to every slot and the driver one to the vehicle's slot only; the
    // vehicle itself is not counted. With the vehicle in phase 0 the loads are 2,1,1,1.
    std::vector<int32_t> loads(cPed::kPhaseSlots, 1);
    ++loads[vehicle->UpdatePhase()];
    EXPECT_EQ(PhaseLoads(), loads);

    // Leaving alone is not checked for a new rate; the refresh after it puts the ped back into all
    // four slots, next to the passenger.
    ped->SetVehicle(nullptr, true);
    ped->RefreshUpdateRate();
    EXPECT_EQ(ped->UpdateShift(), 0);
    EXPECT_EQ(PhaseLoads(), (std::vector<int32_t>{2, 2, 2, 2}));
    delete ped;
    delete passenger;
    delete vehicle;
}

TEST_F(PedTest, AsPedGoesByTheTypeIdAndVehicleOrSelfBySeat) {
    auto* ped = new cTestPed;
    auto* vehicle = new cDrivenVehicle;
    // Both the pointer and the reference form answer with a pointer, which is null for anything
    // that is not a ped. A null pointer may be passed and gives null.
    EXPECT_EQ(AsPed(static_cast<cEntity*>(ped)), ped);
    EXPECT_EQ(AsPed(static_cast<const cEntity&>(*ped)), ped);
    EXPECT_EQ(AsPed(static_cast<cEntity*>(vehicle)), nullptr);
    EXPECT_EQ(AsPed(static_cast<const cEntity&>(*vehicle)), nullptr);
    EXPECT_EQ(AsPed(static_cast<cEntity*>(nullptr)), nullptr);

    EXPECT_EQ(&VehicleOrSelf(*ped), ped);
    ped->SetVehicle(vehicle, true);
    // The seated ped's vehicle is returned even though this ped was never made its driver, so the
    // link from ped to vehicle is enough.
    EXPECT_EQ(&VehicleOrSelf(*ped), vehicle);
    ped->SetVehicle(nullptr, true);
    EXPECT_EQ(&VehicleOrSelf(*ped), ped);
    delete ped;
    delete vehicle;
}

// --- vehicles, script holds and default tasks ---

// A ped of any type id, its task holder at hand.
class cTaskedPed : public cTestPed {
public:
    explicit cTaskedPed(int32_t typeId = cPed::kTypeId) : mTypeId(typeId) {}
    // While the base constructor runs, this override is not yet in place, so construction goes by
    // the ordinary ped type and only later calls see the chosen id.
    int32_t GetTypeId() const override { return mTypeId; }

    // Bound to the holder that the base ped has already made by the time members are set up. It is
    // valid only as long as the ped.
    cTaskManager& tasks{*cPed::GetTaskList()};

private:
    int32_t mTypeId;
};

class cTestCar : public cWheeledVehicle {
public:
    // The type id can be chosen because the water test needs vehicles that count as boats. The
    // other tests use the default of 45.
    explicit cTestCar(int32_t typeId = 45) : cWheeledVehicle(4, 0, typeId) {}
    void Render(const cBaseCam&) override {}
};

class PedVehicleTest : public cEntityWorldTest {
protected:
    void SetUp() override {
        cEntityWorldTest::SetUp();
        AITaskPool().Init();
        // Taken after the pool is set up, so that teardown can compare against the same starting
        // point.
        mTaskBytesAtStart = AITaskPool().UsedBytes();
    }
    void TearDown() override {
        // Players hold tasks of their own, so they must go before the pool is compared. Any task
        // still held after that is a leak and fails the test here.
        DestroyPlayers();
        EXPECT_EQ(AITaskPool().UsedBytes(), mTaskBytesAtStart);
        cEntityWorldTest::TearDown();
    }

    uint32_t mTaskBytesAtStart = 0;
};

TEST_F(PedVehicleTest, HoldingAPedInAVehicleHoldsTheVehicleAndReleasingItLetsGo) {
    auto* car = new cTestCar;
    auto* ped = new cTaskedPed;
    // Both go back to the population when their holds end, not away.
    car->SetWorldOwned(true);
    ped->SetWorldOwned(true);
    ped->SetVehicle(car, true);
    EXPECT_EQ(car->ScriptRefs(), 0) << "a free ped holds nothing";

    // The ped already sits in the car, so its first hold is passed on and the car's count goes
    // from 0 to 1.
    ped->AddScriptRef();
    EXPECT_EQ(car->ScriptRefs(), 1);
    EXPECT_TRUE(car->IsScriptOwned());
    EXPECT_FALSE(ped->ReactsToAttacks());
    EXPECT_FALSE(ped->MayUseAttractors());
    // A script hold also lowers the speed limit from 3 to 2 and changes the movement style. Both
    // return with the last release below.
    EXPECT_EQ(ped->GetMaxSpeedIndex(), 2);
    EXPECT_EQ(ped->GetMovementStyle(), 1);
    // A second hold of the ped is no second hold of the vehicle.
    ped->AddScriptRef();
    EXPECT_EQ(car->ScriptRefs(), 1);
    // One of two holds ends. The ped is still held, so the car must stay held as well.
    ped->ReleaseScriptRef();
    EXPECT_EQ(car->ScriptRefs(), 1);

    ped->ReleaseScriptRef();
    EXPECT_EQ(car->ScriptRefs(), 0);
    EXPECT_FALSE(car->IsScriptOwned());
    EXPECT_TRUE(car->IsWorldOwned());
    EXPECT_FALSE(car->IsDying());
    EXPECT_TRUE(ped->ReactsToAttacks());
    EXPECT_TRUE(ped->MayUseAttractors()) << "a civilian";
    EXPECT_EQ(ped->GetMaxSpeedIndex(), 3);
    EXPECT_EQ(ped->GetMovementStyle(), 0);
    // The link is cut before the deletes, so that neither object is destroyed while the other
    // still refers to it.
    ped->SetVehicle(nullptr, true);
    delete ped;
    delete car;
}

TEST_F(PedVehicleTest, AHeldPedHoldsTheVehicleItEntersUntilItLeaves) {
    // Leaving: a ped counted in the population (or a player) hands the
    // vehicle back to the population; any other lets it go away.
    const struct {
        bool pedCounted;
        int32_t pedTypeId;
        bool vehicleStays;
    } cases[] = {{true, cPed::kTypeId, true}, {false, 54, true}, {false, cPed::kTypeId, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pedCounted << " " << c.pedTypeId);
        auto* car = new cTestCar;
        auto* ped = new cTaskedPed(c.pedTypeId);
        ped->SetWorldOwned(c.pedCounted);
        // Here the hold comes before the vehicle, the reverse of the test above, so entering is
        // what has to take the hold.
        ped->AddScriptRef();
        ped->SetVehicle(car, true);
        EXPECT_EQ(car->ScriptRefs(), 1);
        EXPECT_TRUE(ped->IsVehicleChangeInProgress());
        // Entering the same vehicle again takes no second hold.
        ped->SetVehicle(car, true);
        EXPECT_EQ(car->ScriptRefs(), 1);

        // The car's only hold ends here. Without a stay in the population it is marked as dying
        // but not yet freed, so the checks below may still read it.
        ped->SetVehicle(nullptr, true);
        EXPECT_EQ(ped->GetVehicle(), nullptr);
        EXPECT_FALSE(ped->IsVehicleChangeInProgress());
        EXPECT_EQ(car->ScriptRefs(), 0);
        EXPECT_EQ(car->IsWorldOwned(), c.vehicleStays);
        EXPECT_EQ(car->IsDying(), !c.vehicleStays);
        // The ped is counted in the population before its last release. Otherwise the release
        // would remove it, and the delete below would free it a second time.
        ped->SetWorldOwned(true);
        ped->ReleaseScriptRef();
        delete ped;
        // A dying car belongs to the deferred deletes and must not be deleted by hand; one that
        // stays is still the test's own.
        if (c.vehicleStays) {
            delete car;
        } else {
            ProcessLists().RunDeferredDeletes();
        }
    }
}

TEST_F(PedVehicleTest, APlayersVehicleRecordFollowsItsVehicle) {
    auto* car = new cTestCar;
    car->SetModel(12);
    cPlayer* player = &PlacePlayer(0, {});
    // A reference into the player, so it follows later changes and must not be used after
    // DestroyPlayers.
    const sPlayerVehicleControl& record = player->GetVehicleControlState();
    auto* ped = new cTaskedPed;
    ped->SetVehicle(car, true);
    EXPECT_EQ(record.handling, sPlayerVehicleControl::kNoHandling) << "not a player";
    player->SetVehicle(car, true);
    EXPECT_EQ(record.handling, 12);
    // The handling is changed while the player sits in the car. The test then leaves, sees the
    // record cleared, and finds 13 after entering again.
    car->SetHandling(13);
    player->SetVehicle(nullptr, true);
    EXPECT_EQ(record.handling, sPlayerVehicleControl::kNoHandling);
    player->SetVehicle(car, true);
    EXPECT_EQ(record.handling, 13);
    player->SetVehicle(nullptr, true);
    ped->SetVehicle(nullptr, true);
    delete ped;
    DestroyPlayers();
    delete car;
}

TEST_F(PedVehicleTest, AVehicleMayUseAttractorsWithACivilianAtTheWheel) {
    auto* car = new cTestCar;
    car->SetMayUseAttractors(true);
    auto* ped = new cTaskedPed;
    ASSERT_TRUE(ped->SetPedType(10, 0));
    // Taking the seat and being seated are two steps, and both are done for seat 0, the driver's.
    // They are not repeated when the ped changes type below.
    car->Seats().Occupy(ped, 0);
    car->Seats().SetSeated(0, true);
    ped->SetVehicle(car, true);
    EXPECT_FALSE(car->MayUseAttractors());
    // The ped lets go of the vehicle, changes from type 10 to type 1 and enters again, so the
    // second answer comes from a civilian who has just entered.
    ped->SetVehicle(nullptr, true);
    ASSERT_TRUE(ped->SetPedType(1, 0));
    ped->SetVehicle(car, true);
    EXPECT_TRUE(car->MayUseAttractors());
    ped->SetVehicle(nullptr, true);
    delete ped;
    delete car;
}

TEST_F(PedVehicleTest, MoneyClassByWealthAndRoll) {
    const struct {
        uint8_t wealth;
        uint32_t roll;
        uint8_t moneyClass;
    } cases[] = {
        {0, 0, 0},  {0, 69, 0}, {0, 70, 1},  {0, 99, 1},  {1, 0, 0},  {1, 59, 0},  {1, 60, 1},
        {1, 79, 1}, {1, 80, 2}, {1, 99, 2},  {2, 49, 0},  {2, 50, 2},  {2, 84, 2},  {2, 85, 3},
        {3, 49, 0}, {3, 50, 2}, {3, 64, 2},  {3, 65, 3},  {3, 99, 3},  {4, 0, 2},   {9, 99, 2},
    };
    // The roll is compared with limits for each wealth level. At level 1, rolls below 60 give
    // class 0, below 80 class 1 and the rest class 2. Levels 4 and 9 have no limits, so the last
    // argument, 2, comes back unchanged.
    for (const auto& c : cases) {
        EXPECT_EQ(cPed::MoneyClassFor(c.wealth, c.roll, 2), c.moneyClass) << int{c.wealth} << " " << c.roll;
    }
}

TEST_F(PedVehicleTest, SetPlayerIndexRollsTheMoneyClassOnlyForAPlayerThatExists) {
    auto* ped = new cTaskedPed;
    // No player 0 exists yet. The index is stored all the same, but the money class stays at 0.
    ped->SetPlayerIndex(0);
    EXPECT_EQ(ped->GetMoneyClass(), 0);
    EXPECT_EQ(ped->GetPlayerIndex(), 0);
    // Outside every zone the wealth level is 1.
    PlacePlayer(0, {});
    for (uint32_t seed = 0; seed < 12; ++seed) {
        SeedRandomStreams(seed);
        // Draws the number that SetPlayerIndex will draw. Seeding again with the same value
        // rewinds the stream, so this works only while that method's roll is its first draw from
        // it.
        const uint32_t roll = Random16A(100);
        SeedRandomStreams(seed);
        ped->SetPlayerIndex(0);
        EXPECT_EQ(ped->GetMoneyClass(), cPed::MoneyClassFor(1, roll, 0)) << seed;
    }
    DestroyPlayers();
    delete ped;
}

// The task slot 0 took, below the ambient monitor and the idle routine
// that the holder may have put round it.
const iAITask* PrimaryTask(const cTaskedPed& ped) {
    // Looks at the pending root because these tests give a task and check it before the holder is
    // run.
    return BelowHolderWrappers(ped.tasks.PendingRoot(cTaskManager::kPrimarySlot));
}

// Tags are compared by address, so a match means the same task class. With no task the result is
// null, which matches no expected tag.
const sTaskTypeTag* PrimaryTag(const cTaskedPed& ped) {
    const iAITask* task = PrimaryTask(ped);
    return task != nullptr ? task->GetTypeTag() : nullptr;
}

TEST_F(PedVehicleTest, DefaultTasksOnFoot) {
    // The last two kinds both add a script hold. They differ only in the second argument of
    // GiveDefaultTask, which is true for the ignored hold.
    enum eHold { kFree, kScripted, kHeldIgnored };
    const struct {
        const char* name;
        bool alive;
        int32_t pedType;
        eHold hold;
        bool leavingVehicle;
        const sTaskTypeTag* tag;
    } cases[] = {
        {"dead", false, 1, kFree, false, &cAnimation::kTypeTag},
        {"free civilian", true, 1, kFree, false, &cWanderPath::kTypeTag},
        {"free police", true, 10, kFree, false, &cEnforcerWanderRoads::kTypeTag},
        {"scripted", true, 1, kScripted, false, &cIdle::kTypeTag},
        {"held, script ignored", true, 1, kHeldIgnored, false, &cIdle::kTypeTag},
        {"held, leaving a vehicle", true, 10, kHeldIgnored, true, &cEnforcerWanderRoads::kTypeTag},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto* ped = new cTaskedPed;
        // Being counted in the population keeps the ped in existence when its script hold is
        // released at the end of the round.
        ped->SetWorldOwned(true);
        ASSERT_TRUE(ped->SetPedType(c.pedType, 0));
        if (c.alive) ped->SetAlive();
        if (c.hold != kFree) ped->AddScriptRef();
        if (c.leavingVehicle) {
            // The pending exit is what separates the last case from the one before: a held ped
            // that is leaving a vehicle gets the task of a free ped. The ped takes over the exit
            // task.
            ASSERT_TRUE(ped->GiveTask(new cExitCar(nullptr, ped, false, kTaskOptionsCommon, true), 0, false));
        }
        ped->GiveDefaultTask(true, c.hold == kHeldIgnored);
        EXPECT_EQ(PrimaryTag(*ped), c.tag);
        if (c.tag == &cIdle::kTypeTag) {
            // The cast is meant for the cases that expect an idle, where the tag compared above
            // stands for the class.
            EXPECT_EQ(static_cast<const cIdle*>(PrimaryTask(*ped))->Kind(), 4);
        }
        if (c.hold != kFree) ped->ReleaseScriptRef();
        delete ped;
    }
}

TEST_F(PedVehicleTest, DefaultTasksInAVehicle) {
    const struct {
        const char* name;
        bool scripted;
        bool driver;
        bool driveBy;
        const sTaskTypeTag* tag;
    } cases[] = {
        {"driver", false, true, false, &cWanderRoads::kTypeTag},
        {"passenger", false, false, false, &cIdle::kTypeTag},
        {"armed passenger", false, false, true, &cAIDriveBy::kTypeTag},
        {"scripted driver", true, true, true, &cWanderRoads::kTypeTag},
        {"scripted armed passenger", true, false, true, &cAIDriveBy::kTypeTag},
        {"scripted passenger", true, false, false, &cWanderRoads::kTypeTag},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto* car = new cTestCar;
        car->SetWorldOwned(true);
        // Set to a value that tells the class speed apart from the default cruise speed, so the
        // check below can see who set it.
        car->SetClassSpeed(20);
        auto* ped = new cTaskedPed;
        ped->SetWorldOwned(true);
        ped->SetAlive();
        ped->SetDriveByAllowed(c.driveBy);
        // Seat 0 makes the ped the driver and seat 1 a passenger. The seat is filled before
        // SetVehicle, so the vehicle already knows its driver when the link is made.
        car->Seats().Occupy(ped, c.driver ? 0 : 1);
        car->Seats().SetSeated(c.driver ? 0 : 1, true);
        ped->SetVehicle(car, true);
        // The ped is seated by now, so this also puts a hold on the car. The car is counted in the
        // population and therefore stays when the hold ends.
        if (c.scripted) ped->AddScriptRef();
        ped->GiveDefaultTask(true, false);
        EXPECT_EQ(PrimaryTag(*ped), c.tag);
        // Only a default driver sets the cruise speed: the class speed.
        EXPECT_EQ(car->GetCruiseSpeed(), c.driver && !c.scripted ? 20 : cVehicle::kDefaultCruiseSpeed);
        // The hold ends while the ped still sits in the car, which takes the car's hold away too,
        // and only then is the link cut.
        if (c.scripted) ped->ReleaseScriptRef();
        ped->SetVehicle(nullptr, true);
        delete ped;
        delete car;
    }
}

// A seated member of a group with no leader to follow keeps the seated
// choices: an idle there is wrapped in the idle routine, which gets a
// seated idler out of a stopped vehicle at once. With a leader he follows.
TEST_F(PedVehicleTest, ASeatedGroupMemberWithoutALeaderKeepsItsSeatedTask) {
    // A ped that leads the group itself has nobody to follow, so that case must give the same task
    // as having no leader.
    enum eLeader { kNone, kItself, kOther };
    const struct {
        const char* name;
        eLeader leader;
        bool driveBy;
        const sTaskTypeTag* tag;
    } cases[] = {
        {"armed, no leader", kNone, true, &cAIDriveBy::kTypeTag},
        {"unarmed, no leader", kNone, false, &cWanderRoads::kTypeTag},
        {"armed, its own leader", kItself, true, &cAIDriveBy::kTypeTag},
        {"armed, led", kOther, true, &cFollow::kTypeTag},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Declared in the loop, so the group outlives the peds deleted at the end of the round.
        // They are released from it before that all the same.
        cCollective group;
        auto* car = new cTestCar;
        car->SetWorldOwned(true);
        auto* ped = new cTaskedPed;
        ped->SetWorldOwned(true);
        ped->SetAlive();
        auto* leader = new cTaskedPed;
        leader->SetWorldOwned(true);
        leader->SetAlive();
        ped->SetDriveByAllowed(c.driveBy);
        car->Seats().Occupy(ped, 1);
        car->Seats().SetSeated(1, true);
        ped->SetVehicle(car, true);
        ped->AddScriptRef();
        ASSERT_TRUE(group.AddMember(*ped));
        if (c.leader == kItself) {
            ASSERT_TRUE(group.SetLeader(ped));
        }
        if (c.leader == kOther) {
            ASSERT_TRUE(group.AddMember(*leader));
            ASSERT_TRUE(group.SetLeader(leader));
        }
        // Guards the cases: if the group issued no tasks, the choices below would say nothing
        // about group members.
        ASSERT_TRUE(group.IssuesTasks());
        ped->GiveDefaultTask(true, false);
        EXPECT_EQ(PrimaryTag(*ped), c.tag);
        // Members are let go while they still exist, so the group holds no ped that is deleted a
        // few lines later.
        group.ReleaseAll();
        ped->ReleaseScriptRef();
        ped->SetVehicle(nullptr, true);
        delete leader;
        delete ped;
        delete car;
    }
}

TEST_F(PedVehicleTest, ARandomCruiseDriverDrivesAtNinetyPerCentUnlessOnAMission) {
    for (const bool mission : {false, true}) {
        auto* car = new cTestCar;
        car->SetClassSpeed(20);
        car->SetRandomCruise(true);
        // The random cruise is asked for in both rounds and only the mission mark differs. 20 at
        // 90 per cent is 1800, and any addition up to 19 still gives 18 after the division; the
        // mission car keeps 20.
        car->SetMissionVehicle(mission);
        auto* ped = new cTaskedPed;
        ped->SetAlive();
        car->Seats().Occupy(ped, 0);
        car->Seats().SetSeated(0, true);
        ped->SetVehicle(car, true);
        ped->GiveDefaultTask(true, false);
        // (20 x 90 + 0..19) / 100
        EXPECT_EQ(car->GetCruiseSpeed(), mission ? 20 : 18) << mission;
        ped->SetVehicle(nullptr, true);
        delete ped;
        delete car;
    }
}

TEST_F(PedVehicleTest, ARefusedDefaultTaskIsDeletedAndTheOldOneKept) {
    auto* ped = new cTaskedPed;
    ped->SetAlive();
    auto* waiting = new cIdle(9);
    ASSERT_TRUE(ped->GiveTask(waiting, 0, false));
    // Taken with the idle waiting in the holder. If the refused default task were not freed, the
    // count after the next call would be higher.
    const uint32_t used = AITaskPool().UsedBytes();
    // Without force the waiting idle wins. The same pointer must still be there, not merely a task
    // of the same kind.
    ped->GiveDefaultTask(false, false);
    EXPECT_EQ(PrimaryTask(*ped), waiting);
    EXPECT_EQ(AITaskPool().UsedBytes(), used);
    // Forced, it takes the place.
    ped->GiveDefaultTask(true, false);
    EXPECT_EQ(PrimaryTag(*ped), &cWanderPath::kTypeTag);
    // The ped's destructor frees the task it holds now. The idle must have been freed when it was
    // replaced, which the teardown compares.
    delete ped;
}

TEST_F(PedVehicleTest, RespawnBringsADeadPedBackWithItsDefaultTask) {
    auto* ped = new cTaskedPed;
    ped->SetPalettes(7, 8, true);
    // The first pair was stored as the defaults and this one is only worn, so finding 7 and 8
    // after the respawn shows that the defaults came back.
    ped->SetPalettes(20, 21, false);
    ped->SetPedFlags(ped->PedFlags() & ~cPed::kFlagGravity);
    // Gives health without life: the ped stays dead, so the respawn has something to do.
    ped->SetHealth(5);
    ASSERT_FALSE(ped->IsAlive());
    // The place is given in whole units and ends up in the matrix. Health, gravity and palettes,
    // all changed above, are put back in the same call.
    ped->Respawn({Units(3.0), Units(4.0), 0}, true);
    EXPECT_TRUE(ped->IsAlive());
    EXPECT_EQ(ped->GetHealth(), 127);
    EXPECT_EQ(ped->GetMatrix().t.x, Units(3.0));
    EXPECT_EQ(ped->GetMatrix().t.y, Units(4.0));
    EXPECT_TRUE(ped->PedFlags() & cPed::kFlagGravity);
    EXPECT_EQ(ped->UpperSprite().palette, 7);
    EXPECT_EQ(ped->LowerSprite().palette2, 8);
    EXPECT_EQ(PrimaryTag(*ped), &cWanderPath::kTypeTag);
    // An entry 0 that holds a task keeps it.
    const iAITask* kept = ped->tasks.PendingRoot(0);
    // The same pointer must remain, so a second respawn neither replaces the task nor adds
    // another.
    ped->Respawn({0, 0, 0}, false);
    EXPECT_EQ(ped->tasks.PendingRoot(0), kept);
    delete ped;
}

TEST_F(PedVehicleTest, CanFightBackAgainstNonPedsAndPedsThatAllowIt) {
    auto* other = new cTestEntity(45);
    const struct {
        int32_t victimType;
        bool mayFightBack;  // the attacker's bit 0
        bool policeMay;  // the attacker's bit 1
        bool fightsBack;
    } cases[] = {
        {1, true, false, true},  {1, false, true, false}, {10, true, false, false},
        {10, true, true, true},  {10, false, true, false},
    };
    for (const auto& c : cases) {
        auto* victim = new cTaskedPed;
        auto* attacker = new cTaskedPed;
        ASSERT_TRUE(victim->SetPedType(c.victimType, 0));
        // The setter stores its arguments inverted, so they are negated here to make the stored
        // bits equal to the columns of the table.
        attacker->SetFightBackFlags(!c.mayFightBack, !c.policeMay);
        // Type 1 needs only the attacker's bit 0, whatever bit 1 holds. Type 10 needs both bits,
        // so it refuses when either one is missing.
        EXPECT_EQ(victim->CanFightBack(attacker), c.fightsBack)
            << c.victimType << " " << c.mayFightBack << " " << c.policeMay;
        // An attacker that is no ped, or no attacker at all, is allowed for every victim in the
        // table, whatever the flags of the attacking ped.
        EXPECT_TRUE(victim->CanFightBack(other));
        EXPECT_TRUE(victim->CanFightBack(nullptr));
        delete attacker;
        delete victim;
    }
    delete other;
}

TEST_F(PedVehicleTest, InWaterWithoutABoat) {
    const struct {
        bool pedInWater;
        int32_t vehicleType;  // 0: on foot
        bool vehicleInWater;
        bool expected;
    } cases[] = {
        {false, 0, false, false}, {true, 0, false, true},   {true, 41, false, false}, {false, 42, true, false},
        {true, 45, false, true},  {false, 45, true, true},  {false, 45, false, false},
    };
    for (const auto& c : cases) {
        auto* ped = new cTaskedPed;
        // Type 0 in the table means no car. The pointer then stays null, and deleting it at the
        // end of the round does nothing.
        cTestCar* car = c.vehicleType != 0 ? new cTestCar(c.vehicleType) : nullptr;
        ped->SetInWater(c.pedInWater);
        if (car != nullptr) {
            car->SetInWater(c.vehicleInWater);
            ped->SetVehicle(car, true);
        }
        // With type 45 it is enough that either the ped or the vehicle is in the water. Types 41
        // and 42 count as boats and answer false even when one of them is.
        EXPECT_EQ(ped->IsInWaterWithoutBoat(), c.expected)
            << c.pedInWater << " " << c.vehicleType << " " << c.vehicleInWater;
        ped->SetVehicle(nullptr, true);
        delete ped;
        delete car;
    }
}

TEST_F(PedVehicleTest, MissedTargetIsKeptUntilItsTimeIsUp) {
    auto* ped = new cTaskedPed;
    auto* first = new cTaskedPed;
    auto* second = new cTaskedPed;
    ped->SetMissedTarget(first);
    EXPECT_EQ(ped->GetMissedTarget(), first);
    EXPECT_EQ(ped->GetMissedTargetTimer(), cPed::kMissedTargetFrames);
    ped->SetMissedTarget(second);
    EXPECT_EQ(ped->GetMissedTarget(), first) << "a running timer keeps the first";
    // Reset ends the running timer, so the next target is accepted at once instead of after the
    // full number of frames.
    ped->Reset();
    ped->SetMissedTarget(second);
    EXPECT_EQ(ped->GetMissedTarget(), second);
    // The ped must not keep a pointer to a deleted target, so the reference reads as null
    // afterwards.
    delete second;
    EXPECT_EQ(ped->GetMissedTarget(), nullptr);
    delete first;
    delete ped;
}

TEST_F(PedVehicleTest, TheTaskLocationIsACountedReference) {
    CreatePositionPool();
    auto* location = new sAreaPrimitive({0, 0, 0}, Units(2.0), Units(2.0), 0, sAreaPrimitive::kShapeBox);
    ASSERT_NE(location, nullptr);
    location->SetRefCount(1);  // the creator's
    // Counted while the location takes its place in the pool. Freeing it must raise the number by
    // exactly one.
    const uint16_t freeWithLocation = PositionPool().FreeCount();
    auto* ped = new cTaskedPed;
    ped->SetTaskLocation(location);
    EXPECT_EQ(location->RefCount(), 2);
    // If the same location were counted again, one later release would not be enough to free it.
    ped->SetTaskLocation(location);
    EXPECT_EQ(location->RefCount(), 2) << "setting it again holds it once";
    location->SetRefCount(1);  // the creator lets go: the ped's is the last
    // The count goes from 1 to 0 here, which gives the location back to the pool. The pointer must
    // not be used after this line.
    ped->SetTaskLocation(nullptr);
    EXPECT_EQ(PositionPool().FreeCount(), freeWithLocation + 1);
    delete ped;
}

// --- body sets on the ped-info fixture ---

using ped_info_bytes::EntryAt;

// Type 1 with five models, model 0 with both look flags; type 10 with four;
// type 20 fills the other kinds.
std::vector<uint8_t> LookFixture() {
    // Entries follow one another by type: type 1 takes entries 0 to 4, type 10 entries 5 to 8, and
    // type 20 the 44 after them.
    std::vector<uint8_t> bytes = ped_info_bytes::PedInfoFile({{1, 5}, {10, 4}, {20, 44}}, 6);
    Put8(bytes, EntryAt(0) + 25, 1);  // type 1 model 0: look 1
    Put8(bytes, EntryAt(0) + 26, 1);  // and look 0
    // Type 1 model 1: look 0, palettes 8 and 9, drops weapons, firing bytes.
    const size_t model1 = EntryAt(1);
    Put8(bytes, model1 + 24, 6);  // fire delay
    Put8(bytes, model1 + 26, 1);
    Put8(bytes, model1 + 27, 10);  // second palette byte
    // Palette bytes are stored one higher than the palette they name: 9 names palette 8 and the 10
    // before it palette 9.
    Put8(bytes, model1 + 28, 9);  // first palette byte
    Put8(bytes, model1 + 29, 1);
    Put8(bytes, model1 + 30, 40);  // hit chance
    return bytes;
}

class PedVariantTest : public cEntityWorldTest {
protected:
    void SetUp() override {
        cEntityWorldTest::SetUp();
        std::string reason;
        // The table has to be in place before the ped is made, since the type changes in these
        // tests read their looks and weapons from it.
        ASSERT_TRUE(PedInfo().Build(LookFixture(), &reason)) << reason;
        SeedRandomStreams(0);
        mPed = new cTestPed;
    }
    void TearDown() override {
        // The ped goes before the table it was dressed from. If SetUp stopped early the pointer is
        // still null and the delete does nothing.
        delete mPed;
        PedInfo().Drop();
        cEntityWorldTest::TearDown();
    }

    cTestPed* mPed = nullptr;
};

TEST_F(PedVariantTest, PoliceAndModelsThreeAndFourAndFixedLooksNeverChange) {
    const struct {
        int32_t type;
        int32_t model;
    } kinds[] = {{10, 0}, {10, 1}, {10, 2}, {10, 3}, {1, 3}, {1, 4}, {1, 0}};
    for (const auto& k : kinds) {
        ASSERT_TRUE(mPed->SetPedType(k.type, k.model));
        // Both wishes are tried, so one of them asks for the body set the ped already has. Even
        // that is answered with false and draws no new palettes.
        for (const bool want1 : {false, true}) {
            const int32_t variant = mPed->GetPedVariant();
            // Copies, not references, so that a change made by ChooseVariant would show in the
            // comparison.
            const sPedSpritePart upper = mPed->UpperSprite();
            const sPedSpritePart lower = mPed->LowerSprite();
            EXPECT_FALSE(mPed->ChooseVariant(want1)) << k.type << "/" << k.model << " " << want1;
            EXPECT_EQ(mPed->GetPedVariant(), variant);
            EXPECT_EQ(mPed->UpperSprite().palette, upper.palette);
            EXPECT_EQ(mPed->LowerSprite().palette2, lower.palette2);
        }
    }
}

TEST_F(PedVariantTest, SetPedTypeDressesByTypeThenByRecord) {
    const struct {
        int32_t type;
        int32_t model;
        int32_t variant;
        uint8_t upper;
        uint8_t lower2;
    } cases[] = {
        // The record's palette bytes, less one, over the look-0 palettes.
        {1, 1, 0, 8, 9},
        {1, 3, 1, 13, 13},
        {1, 4, 1, 14, 14},
        {10, 0, 1, 16, 16},
        {10, 1, 1, 18, 18},
        {10, 2, 1, 12, 12},
        {10, 3, 1, 17, 17},
        {20, 0, 1, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + "/" + std::to_string(c.model));
        // Each row starts from palettes 0 and 0 with the extras flag on, so nothing is carried
        // over from the row before. Type 20 expects 0 and 0, which means that it keeps what it
        // wore.
        mPed->SetPalettes(0, 0, true);
        mPed->SetPedFlags(mPed->PedFlags() | cPed::kFlagDaytimeExtras);
        ASSERT_TRUE(mPed->SetPedType(c.type, c.model));
        EXPECT_EQ(mPed->GetPedVariant(), c.variant);
        EXPECT_EQ(mPed->UpperSprite().palette, c.upper);
        EXPECT_EQ(mPed->LowerSprite().palette2, c.lower2);
        // Both sides are truth values: the flag must be gone for type 10 and still be set for the
        // other types in the table.
        EXPECT_EQ((mPed->PedFlags() & cPed::kFlagDaytimeExtras) == 0, c.type == 10);
        EXPECT_EQ(mPed->MayUseAttractors(), c.type == 1) << "civilians may use attractors";
    }
    ASSERT_TRUE(mPed->SetPedType(1, 1));
    // 40 and 6 are the hit chance and fire delay written into the record of type 1 model 1.
    EXPECT_EQ(mPed->GetHitChance(), 40);
    EXPECT_EQ(mPed->GetFireDelay(), 6);
    EXPECT_TRUE(mPed->PedFlags() & cPed::kFlagDropsWeapons);
    ASSERT_TRUE(mPed->SetPedType(1, 2));
    // Model 2 has no such byte in its record. The flag left by model 1 must therefore be cleared,
    // not just never set.
    EXPECT_FALSE(mPed->PedFlags() & cPed::kFlagDropsWeapons);
    // Look 1 takes body set 1 and no daytime extras.
    ASSERT_TRUE(mPed->SetPedType(1, 0));
    // Model 0 has both look flags in its record, and look 1 wins over look 0.
    EXPECT_EQ(mPed->GetPedVariant(), 1);
    EXPECT_FALSE(mPed->PedFlags() & cPed::kFlagDaytimeExtras);
}

TEST_F(PedVariantTest, EachBodySetDrawsItsOwnPalettes) {
    // Model 2 has no look flag and is neither model 3 nor 4, so its body set may change freely.
    ASSERT_TRUE(mPed->SetPedType(1, 2));
    // Palettes are drawn at random in each round, so ten rounds test the limits of both ranges
    // more than once.
    for (int32_t round = 0; round < 10; ++round) {
        ASSERT_TRUE(mPed->ChooseVariant(false));
        EXPECT_EQ(mPed->GetPedVariant(), 0);
        for (const uint8_t p : {mPed->UpperSprite().palette, mPed->LowerSprite().palette2}) {
            EXPECT_GE(p, 30);
            EXPECT_LE(p, 34);
        }
        // Leaving the variant-0 palettes for body set 1 draws from 0..4.
        ASSERT_TRUE(mPed->ChooseVariant(true));
        EXPECT_EQ(mPed->GetPedVariant(), 1);
        for (const uint8_t p : {mPed->UpperSprite().palette, mPed->LowerSprite().palette2}) EXPECT_LE(p, 4);
    }
    // Body set 1 keeps palettes outside 30..34.
    mPed->SetPalettes(12, 13, true);
    ASSERT_TRUE(mPed->ChooseVariant(true));
    // 12 and 13 are neither in 30 to 34 nor in 0 to 4, so finding them here shows that nothing was
    // drawn.
    EXPECT_EQ(mPed->LowerSprite().palette, 12);
    EXPECT_EQ(mPed->LowerSprite().palette2, 13);
}

TEST_F(PedVariantTest, SetPalettesAndRestorePalettes) {
    mPed->SetPalettes(7, 9, true);
    // The last argument decides whether the pair becomes the default. These two are only worn, so
    // RestorePalettes goes back to 7 and 9.
    mPed->SetPalettes(20, 21, false);
    EXPECT_EQ(mPed->UpperSprite().palette, 20);
    // The first number fills three places, both palettes of the upper part and the first of the
    // lower part. The second number goes only to the lower part's second palette.
    EXPECT_EQ(mPed->UpperSprite().palette2, 20);
    EXPECT_EQ(mPed->LowerSprite().palette, 20);
    EXPECT_EQ(mPed->LowerSprite().palette2, 21);
    mPed->RestorePalettes();
    EXPECT_EQ(mPed->UpperSprite().palette, 7);
    EXPECT_EQ(mPed->UpperSprite().palette2, 7);
    EXPECT_EQ(mPed->LowerSprite().palette, 7);
    EXPECT_EQ(mPed->LowerSprite().palette2, 9);
}

// --- weapons by type and record ---

// The police models' weapons and the one in hand, before any kind weapon.
TEST_F(PedVariantTest, PoliceModelsCarryTheirOwnWeapons) {
    const struct {
        int32_t model;
        std::vector<int32_t> weapons;
        int32_t current;
    } cases[] = {{0, {5, 1}, 1}, {1, {13}, 13}, {2, {8}, 8}, {3, {8}, 8}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.model);
        // A new ped for each model, so no weapon given to the model before can make a check pass.
        auto* ped = new cTestPed;
        ASSERT_TRUE(ped->SetPedType(10, c.model));
        const cWeaponInventory& weapons = ped->GetWeaponInventory();
        for (const int32_t weapon : c.weapons) {
            EXPECT_TRUE(weapons.HasWeapon(weapon)) << weapon;
            // Ammunition is kept by slot and not by weapon, so the weapon's record is asked for
            // its slot first.
            EXPECT_EQ(weapons.GetAmmoInSlot(GetWeaponInfo(weapon).inventorySlot), cWeaponInventory::kUnlimitedAmmo);
        }
        EXPECT_EQ(weapons.GetCurrentWeaponType(), c.current);
        // The range follows the weapon in hand. Model 0 carries weapons 5 and 1 and must report
        // the range of 1.
        EXPECT_EQ(ped->GetWeaponRange(), GetWeaponInfo(c.current).range);
        delete ped;
    }
    // Other kinds carry only the fist.
    auto* ped = new cTestPed;
    ASSERT_TRUE(ped->SetPedType(1, 2));
    // Weapon 0 is the fist, so a ped of an unarmed kind still has a current weapon.
    EXPECT_EQ(ped->GetWeaponInventory().GetCurrentWeaponType(), 0);
    EXPECT_FALSE(ped->GetWeaponInventory().HasWeapon(5));
    delete ped;
}

// The first police model's record picks the submachine gun (chance 100) and
// spreads its aim by 5 degrees.
std::vector<uint8_t> ArmedPoliceFixture() {
    std::vector<uint8_t> bytes = LookFixture();
    // The five models of type 1 fill entries 0 to 4, which makes entry 5 the first police model.
    constexpr size_t kPoliceModel0 = EntryAt(5);
    // Angles divide a full turn into 65536 parts, so 5 degrees are 65536 x 5 / 360, or 910 when
    // cut off.
    Put16(bytes, kPoliceModel0 + 18, 910);
    Put8(bytes, kPoliceModel0 + 20, 8);
    // At a chance of 100 the weapon does not depend on the random stream, so the test needs no
    // seed.
    Put8(bytes, kPoliceModel0 + 22, 100);
    return bytes;
}

TEST_F(PedTest, TheKindsWeaponComesOnTopOfThePoliceWeaponsWithItsAimSpread) {
    std::string reason;
    // This fixture sets up no ped table, so the test builds its own before making the ped and
    // drops it once the ped is gone.
    ASSERT_TRUE(PedInfo().Build(ArmedPoliceFixture(), &reason)) << reason;
    auto* ped = new cTestPed;
    ASSERT_TRUE(ped->SetPedType(10, 0));
    const cWeaponInventory& weapons = ped->GetWeaponInventory();
    for (const int32_t weapon : {5, 1, 8}) EXPECT_TRUE(weapons.HasWeapon(weapon)) << weapon;
    EXPECT_EQ(weapons.GetCurrentWeaponType(), 8) << "its slot lies above the night stick's";
    // The weapon from the record comes with a counted 999 rounds, unlike the unlimited supply of
    // the police weapons.
    EXPECT_EQ(weapons.GetAmmoInSlot(4), 999);
    EXPECT_EQ(weapons.GetAccuracyModifier(), 910);
    delete ped;
    PedInfo().Drop();
}

// --- lifecycle ---

// Fresh task memory, "Areas" and random ped pools on top of the world.
class PedLifecycleTest : public cPedWorldTest {
protected:
    void TearDown() override {
        // Every node taken from the random ped list must be back by now, so a ped that was
        // destroyed without giving up its node fails here.
        EXPECT_EQ(RandomPedList().Pool().FreeCount(), kRandomPedPointers);
        // A test may have registered a world that lived on its own stack. Clearing the pointer
        // keeps the next test from calling into it.
        SetCollisionWorld(nullptr);
        cPedWorldTest::TearDown();
    }

    // Held by the collective it is given to.
    static sPosPrimitive* MakeLocation() { return new sPosPrimitive; }

};

TEST_F(PedLifecycleTest, DestructionGivesBackTheCountersTasksLocationAndSoundEntity) {
    auto* location = new sPosPrimitive;
    {
        // The collective holds the location once. The inner block ends its life before the last
        // check, so that this final count is given up as well.
        cCollective collective(location);
        auto* ped = new cTestPed;
        const uint16_t sound = ped->SoundSlot();
        EXPECT_EQ(SoundManager().Record(sound)->owner, ped);
        EXPECT_EQ(SoundManager().Record(sound)->type, 2);
        // Gives the ped a task, so that its destruction has task memory to give back.
        ped->FlashScreen(30, nullptr, false);
        EXPECT_GT(AITaskPool().UsedBytes(), mTaskBytesAtStart);
        ped->JoinCollective(&collective);
        EXPECT_EQ(location->RefCount(), 2);
        // A new ped is updated every frame and so counts in every phase, slot 0 included.
        EXPECT_NE(cPed::PhaseLoad(0), 0);

        // Tasks, location, sound entity and phase counts are all given back by the destructor
        // alone; nothing is called to prepare for it.
        delete ped;
        EXPECT_EQ(AITaskPool().UsedBytes(), mTaskBytesAtStart);
        EXPECT_EQ(location->RefCount(), 1);
        EXPECT_EQ(SoundManager().Record(sound), nullptr);
        for (int32_t slot = 0; slot < cPed::kPhaseSlots; ++slot) EXPECT_EQ(cPed::PhaseLoad(slot), 0) << slot;
    }
    // The collective's count was the last one.
    EXPECT_EQ(PositionList().head, nullptr);
}

class cSeatVehicle : public cVehicle {
public:
    // Derived from the real vehicle class and not from the simple test entity, because the test
    // needs working seats.
    cSeatVehicle() : cVehicle(4, 0, 45) {}
    void Render(const cBaseCam&) override {}
};

TEST_F(PedLifecycleTest, DestroyAbortsTheTasksAndRemovalDestroysTheCompanionAndLeavesTheSeat) {
    auto* ped = new cTestPed;
    auto* companion = new cTestPed;
    ped->SetCompanionEntity(companion);
    auto* vehicle = new cSeatVehicle;
    vehicle->Seats().Occupy(ped, 1);
    vehicle->Seats().SetSeated(1, true);
    ped->SetVehicle(vehicle, true);
    cCollective collective(MakeLocation());
    ped->JoinCollective(&collective);

    // Remove unlinks the ped from its seat, its collective and its companion but leaves the ped
    // itself alive, so it can be used further below.
    ped->Remove();
    EXPECT_EQ(ped->GetVehicle(), nullptr);
    EXPECT_FALSE(vehicle->Seats().IsSeatTaken(1));
    EXPECT_EQ(ped->GetTaskLocation(), nullptr);
    // The ped's count is gone and only the collective's own is left.
    EXPECT_EQ(collective.GetHandleObject()->RefCount(), 1);
    EXPECT_TRUE(companion->IsDying()) << "destroyed deferred";
    // The companion is only marked until this call frees it. The ped's link to it must then read
    // as null.
    ProcessLists().RunDeferredDeletes();
    EXPECT_EQ(ped->GetCompanionEntity(), nullptr);

    ped->FlashScreen(20, nullptr, false);
    ASSERT_TRUE(ped->IsDazed());
    // The ped is marked here and freed later, so its state may still be read until the deferred
    // deletes run.
    ped->Delete(false);
    EXPECT_FALSE(ped->IsDazed()) << "the tasks go before the ped";
    EXPECT_TRUE(ped->IsDying());
    ProcessLists().RunDeferredDeletes();
    delete vehicle;
}

TEST_F(PedLifecycleTest, FlashScreenDazesThePedInTheOverrideEntry) {
    auto* ped = new cTestPed;
    auto* attacker = new cTestPed;
    EXPECT_FALSE(ped->IsDazed());
    ped->FlashScreen(45, attacker, true);
    EXPECT_TRUE(ped->IsDazed());
    const cTaskManager& tasks = *ped->GetActiveTaskList();
    // The cast gives null for any other task class, so the check after it covers both the slot and
    // the kind of task.
    auto* dazed = dynamic_cast<cDazed*>(tasks.PendingRoot(cTaskManager::kOverrideSlot));
    ASSERT_NE(dazed, nullptr);
    EXPECT_EQ(dazed->Duration(), 45);
    EXPECT_EQ(dazed->Attacker(), attacker);
    EXPECT_EQ(dazed->Ped(), ped);
    EXPECT_EQ(dazed->Options(), kTaskOptionsCommon);
    // The daze sits in the override entry, so the primary one, where an ordinary task would go,
    // stays untouched.
    EXPECT_EQ(tasks.PendingRoot(cTaskManager::kPrimarySlot), nullptr);
    // A second flash replaces the waiting daze.
    ped->FlashScreen(60, nullptr, false);
    // The task is fetched again because the second flash replaced the first one, and the old
    // pointer must no longer be used.
    dazed = dynamic_cast<cDazed*>(tasks.PendingRoot(cTaskManager::kOverrideSlot));
    ASSERT_NE(dazed, nullptr);
    EXPECT_EQ(dazed->Duration(), 60);
    ped->AbortTasks();
    EXPECT_FALSE(ped->IsDazed());
    delete attacker;
    delete ped;
}

TEST_F(PedLifecycleTest, JoiningACollectiveHoldsItsLocationAsTheTaskLocation) {
    cCollective first(MakeLocation());
    cCollective second(MakeLocation());
    cCollective withoutLocation;
    auto* ped = new cTestPed;
    auto* mate = new cTestPed;
    auto* stranger = new cTestPed;
    iPosition* a = first.GetHandleObject();
    iPosition* b = second.GetHandleObject();

    // Two peds without a collective both have null there. Comparing the pointers alone would call
    // them associated.
    EXPECT_FALSE(ped->IsAttachedTo(*stranger)) << "peds in no collective are not associated";
    ped->JoinCollective(&first);
    mate->JoinCollective(&first);
    EXPECT_EQ(ped->GetTaskLocation(), a);
    // One count belongs to the collective and one to each of the two members.
    EXPECT_EQ(a->RefCount(), 3);
    EXPECT_TRUE(ped->IsAttachedTo(*mate));
    EXPECT_FALSE(ped->IsAttachedTo(*stranger));

    // Changing collectives lets go of the first location.
    ped->JoinCollective(&second);
    // The ped's count moves with it: the first location drops from 3 to 2 and the second rises
    // from 1 to 2.
    EXPECT_EQ(ped->GetTaskLocation(), b);
    EXPECT_EQ(a->RefCount(), 2);
    EXPECT_EQ(b->RefCount(), 2);
    EXPECT_FALSE(ped->IsAttachedTo(*mate));

    ped->LeaveCollective();
    EXPECT_EQ(ped->GetTaskLocation(), nullptr);
    EXPECT_EQ(b->RefCount(), 1);
    EXPECT_EQ(ped->GetCollective(), nullptr);

    // A collective without a location leaves the task location alone.
    ped->JoinCollective(&first);
    // The ped moves on without calling LeaveCollective. Joining has to leave the first collective
    // itself, or the ped would keep that location and its count.
    ped->JoinCollective(&withoutLocation);
    EXPECT_EQ(ped->GetTaskLocation(), nullptr) << "leaving the first let go of its location";
    EXPECT_EQ(ped->GetCollective(), &withoutLocation);
    ped->LeaveCollective();
    // The collective and the mate still hold the first location, so the ped's visit left no count
    // behind.
    EXPECT_EQ(a->RefCount(), 2);
    delete stranger;
    delete mate;
    delete ped;
}

TEST_F(PedLifecycleTest, SetVisibleIsOnlyKeptWhileTheTaskContextHoldsTheVisibility) {
    auto* ped = new cTestPed;
    ASSERT_TRUE(ped->IsCollidable());
    ped->SetCollidable(false);
    EXPECT_FALSE(ped->IsCollidable());
    ped->SetCollidable(true);
    EXPECT_TRUE(ped->IsCollidable());

    ped->SetPedFlags(ped->PedFlags() | cPed::kFlagVisibilityHeld);
    // While the hold flag is set a request changes only the wanted flag. Asking for false clears
    // it and asking for true sets it, and IsCollidable stays true.
    ped->SetCollidable(false);
    EXPECT_TRUE(ped->IsCollidable()) << "held: only the request is kept";
    EXPECT_FALSE(ped->PedFlags() & cPed::kFlagVisibilityWanted);
    ped->SetCollidable(true);
    EXPECT_TRUE(ped->PedFlags() & cPed::kFlagVisibilityWanted);

    // Reset lets go of the hold and shows the ped.
    ped->SetPedFlags(ped->PedFlags() & ~cPed::kFlagVisibilityHeld);
    ped->SetCollidable(false);
    // The ped was hidden by an ordinary request just before, so being shown again is the work of
    // Reset.
    ped->Reset();
    EXPECT_TRUE(ped->IsCollidable());
    EXPECT_FALSE(ped->PedFlags() & (cPed::kFlagVisibilityHeld | cPed::kFlagVisibilityWanted));

    // Revival shows the ped and lets the task holder take any task again.
    ped->SetCollidable(false);
    ped->GetTaskList()->SetAcceptsAnyTask(false);
    // Revival has two things to undo here, the hidden ped and the holder that was told to refuse
    // tasks.
    ped->SetAlive();
    EXPECT_TRUE(ped->IsCollidable());
    EXPECT_TRUE(ped->GetTaskList()->AcceptsAnyTask());
    delete ped;
}

TEST_F(PedLifecycleTest, ASeatedPedIsNeitherVisibleNorInViewByItself) {
    auto* ped = new cTestPed;
    auto* vehicle = new cTestEntity(45, 4);
    ped->SetVehicle(vehicle, true);
    EXPECT_FALSE(ped->IsCollidable()) << "a vehicle change is in progress";
    EXPECT_EQ(ped->GetControllingEntity(), vehicle);
    // Marking the ped as seen is not enough while it sits in a vehicle, so the update still finds
    // it off screen.
    ped->MarkSeen();
    ped->UpdateOnScreen();
    EXPECT_FALSE(ped->IsOnScreen());

    // The game's shutdown releases the vehicle link.
    ped->OnShutdown();
    EXPECT_EQ(ped->GetVehicle(), nullptr);
    EXPECT_TRUE(ped->IsCollidable());
    EXPECT_EQ(ped->GetControllingEntity(), ped);
    EXPECT_EQ(ped->GetDriver(), ped);
    // The same two calls now put the ped on screen, so the earlier answer came from the vehicle
    // and not from a missing step.
    ped->MarkSeen();
    ped->UpdateOnScreen();
    EXPECT_TRUE(ped->IsOnScreen());
    delete vehicle;
    delete ped;
}

TEST_F(PedLifecycleTest, TheListenersTriggersFollowTheVehicleThePedSitsIn) {
    auto* ped = new cTestPed;
    auto* vehicle = new cTestEntity(45, 4);
    ped->SetPosition({0, 0, 0});
    vehicle->SetPosition({Units(10.0), 0, 0});
    cRecordingHandler handler;
    // The trigger lies 10 units along x and reaches 3 units. The ped at the origin is too far
    // away, while the vehicle stands exactly on it.
    ASSERT_TRUE(ped->AddDistanceTrigger(Units(10.0), 0, Units(3.0), handler.Handle(7), sDistanceTrigger::kNear));
    ped->UpdateTriggers();
    DispatchEvents();
    EXPECT_TRUE(handler.calls.empty()) << "on foot the ped itself is far";
    ped->SetVehicle(vehicle, true);
    // The ped has not been moved. Only its vehicle link changed, and the trigger is now measured
    // from the vehicle.
    ped->UpdateTriggers();
    // Events wait until they are dispatched, so the handler's list is looked at only after this
    // call.
    DispatchEvents();
    EXPECT_EQ(handler.calls, (std::vector<uint32_t>{7}));
    ped->SetVehicle(nullptr, true);
    delete vehicle;
    delete ped;
}

TEST_F(PedLifecycleTest, TheViewScoreIsFullInViewAndRunsDownOutOfIt) {
    auto* ped = new cTestPed;
    EXPECT_EQ(ped->GetViewScore(), 192);
    ped->ProcessEveryFrame();
    // Out of view the score falls by one each frame, from 192 to 191. One frame in view lifts it
    // straight to 255.
    EXPECT_EQ(ped->GetViewScore(), 191);
    EXPECT_FALSE(ped->PedFlags2() & cPed::kFlag2Seen);
    ped->MarkSeen();
    ped->ProcessEveryFrame();
    EXPECT_EQ(ped->GetViewScore(), 255);
    EXPECT_TRUE(ped->PedFlags2() & cPed::kFlag2Seen);
    EXPECT_EQ(ped->GetRemovalRank({}), 255u);
    // 300 frames are more than the 255 the score can lose, so a missing lower limit would wrap the
    // value or make it negative.
    for (int32_t frame = 0; frame < 300; ++frame) ped->ProcessEveryFrame();
    EXPECT_EQ(ped->GetViewScore(), 0) << "never below 0";

    EXPECT_TRUE(ped->IsRemovable());
    ped->AddScriptRef();
    EXPECT_FALSE(ped->IsRemovable()) << "pinned by a script";
    ped->ReleaseScriptRef();  // deletes the released ped
    ProcessLists().RunDeferredDeletes();
}

TEST_F(PedLifecycleTest, CountingInThePopulationTakesANodeOfTheRandomPedList) {
    auto* ped = new cTestPed;
    ped->SetWorldOwned(true);
    const uint8_t slot = ped->PopulationSlot();
    ASSERT_LT(slot, kRandomPedPointers);
    EXPECT_TRUE(IsPedRegistered(RandomPedList(), *ped, slot));
    // One node fewer is free while the ped is counted, and it comes back when the ped stops being
    // counted.
    EXPECT_EQ(RandomPedList().Pool().FreeCount(), kRandomPedPointers - 1);
    ped->SetWorldOwned(false);
    EXPECT_EQ(ped->PopulationSlot(), cPed::kNoPopulationSlot);
    EXPECT_EQ(RandomPedList().Pool().FreeCount(), kRandomPedPointers);

    // A full list gives no node.
    ResetPopulationPointers();
    // The nodes are taken straight from the pool with no ped behind them, which fills the list
    // without making that many peds.
    for (int32_t i = 0; i < kRandomPedPointers; ++i) ASSERT_NE(RandomPedList().Pool().Alloc(), nullptr);
    ped->SetWorldOwned(true);
    EXPECT_EQ(ped->PopulationSlot(), cPed::kNoPopulationSlot);
    ped->SetWorldOwned(false);
    // Nothing else gives back the nodes taken by hand. Without this reset the count at teardown
    // would fail.
    ResetPopulationPointers();
    delete ped;
}

// A world whose ground lies at one height everywhere.
class cFlatGround : public cCollisionWorld {
public:
    sContact GetGroundAt(const sFixedVector& position, uint32_t) override {
        // Keeps where each query started, so a test can check the height the ped looks down from.
        probes.push_back(position);
        sContact contact;
        contact.point = {position.x, position.y, height};
        return contact;
    }
    int32_t height = 0;
    std::vector<sFixedVector> probes;
};

TEST_F(PedLifecycleTest, DetachingLiftsThePedOntoGroundAboveItsFeet) {
    cFlatGround ground;
    // The world is registered by pointer and stays in use until teardown clears it.
    SetCollisionWorld(&ground);
    auto* ped = new cTestPed;
    const sFixedVector at{Units(3.0), Units(4.0), Units(1.0)};
    const struct {
        int32_t ground;
        int32_t z;
    } cases[] = {{Units(2.5), Units(2.5)}, {Units(-1.0), Units(1.0)}, {Units(1.0), Units(1.0)}};
    // The feet are at 1 unit. Ground at 2.5 lifts the ped to 2.5, while ground at -1 or exactly at
    // 1 leaves it at 1, so detaching never lowers it in these cases.
    for (const auto& c : cases) {
        ped->SetPosition(at);
        ground.height = c.ground;
        ground.probes.clear();
        ped->Detach();
        ASSERT_EQ(ground.probes.size(), 1u);
        // The query starts at 1 + 3.75 = 4.75 units. Starting at the feet, it would begin below
        // the ground at 2.5 units that it has to find.
        EXPECT_EQ(ground.probes[0].z, at.z + 15360) << "3.75 units up";
        EXPECT_EQ(ped->GetPosition().z, c.z);
        EXPECT_EQ(ped->GetPosition().x, at.x);
    }
    delete ped;
}

// An array of three numbers can be compared as a whole and printed by the test macros when a check
// fails.
std::array<int32_t, 3> Xyz(const sFixedVector& v) { return {v.x, v.y, v.z}; }

TEST_F(PedLifecycleTest, PlacementHeadingAndCentre) {
    auto* ped = new cTestPed;
    const sFixedVector at{Units(5.0), Units(-2.0), Units(0.5)};
    ped->SetPosition(at);
    EXPECT_EQ(Xyz(ped->GetPosition()), Xyz(at)) << "a placed ped answers where it stands";
    EXPECT_EQ(Xyz(ped->GetCentre()), Xyz({at.x, at.y, at.z + cPed::kCollisionRadius}));
    // Reset clears the position taken at the start of the frame but not where the ped is placed,
    // which is why Process can bring the old place back.
    ped->Reset();
    EXPECT_EQ(Xyz(ped->GetPosition()), Xyz({0, 0, 0})) << "the frame start position is cleared";
    ped->Process();
    EXPECT_EQ(Xyz(ped->GetPosition()), Xyz(at)) << "the process takes it again";

    // 16384 is a quarter of a full turn of 65536. The aim has to follow the new heading, or it
    // would keep pointing the old way.
    ped->SetHeading(16384);
    const sShortVector forward = ped->GetForward();
    EXPECT_EQ(ped->GetAimDirection().x, forward.x);
    EXPECT_EQ(ped->GetAimDirection().y, forward.y);
    EXPECT_EQ(ped->GetAimDirection().z, forward.z);
    delete ped;
}

TEST_F(PedLifecycleTest, TheCameraRequestsPostTheListenersWordsElevenAndTwelve) {
    auto* ped = new cTestPed;
    ped->StartLookCamera({Units(1.0), 0, 0});
    ped->StartFollowCamera();
    EXPECT_EQ(ped->GetPedListener(), nullptr) << "nothing made without subscribers";
    cRecordingHandler handler;
    // Making the listener is left to whoever subscribes, so a ped that nobody watches does not
    // carry one.
    cPedListener& listener = ped->GetOrCreateListener();
    ASSERT_TRUE(SubscribeEvent(listener.PedEvent(kPedEventLookRequest), handler.Handle(11)));
    ASSERT_TRUE(SubscribeEvent(listener.PedEvent(kPedEventFollowRequest), handler.Handle(12)));
    // The same requests as before now reach the handler. Each is dispatched on its own, so the
    // order 11, 12 is the order of the calls.
    ped->StartLookCamera({Units(1.0), 0, 0});
    DispatchEvents();
    ped->StartFollowCamera();
    DispatchEvents();
    EXPECT_EQ(handler.calls, (std::vector<uint32_t>{11, 12}));
    delete ped;
}

TEST_F(PedLifecycleTest, SmallOperationsOfThePed) {
    auto* ped = new cTestPed;
    auto* other = new cTestPed;
    EXPECT_EQ(ped->GetWantedLevel(), 0);
    EXPECT_FALSE(ped->IsOnFire()) << "no fire burns on a new ped";
    uint16_t upper = 7;
    uint16_t lower = 8;
    EXPECT_EQ(ped->SelectActionAnim(upper, lower), 0);
    ped->SetAnimTimer();
    EXPECT_EQ(ped->GetAnimTimer(), 0);

    ped->SetCompanion(true, other);
    EXPECT_TRUE(ped->PedFlags() & cPed::kFlagHasCompanion);
    ped->SetCompanion(false, nullptr);
    EXPECT_FALSE(ped->PedFlags() & cPed::kFlagHasCompanion);

    // The fist's reach, then the sniper rifle's once it is in hand.
    EXPECT_EQ(ped->GetWeaponRange(), 18432);
    EXPECT_EQ(ped->GiveWeapon(18, 5, false), 1);
    // With 4096 to a unit the fist reaches 18432 / 4096 = 4.5 units and the rifle 50, so the range
    // is taken anew when a weapon comes into the hand.
    EXPECT_EQ(ped->GetWeaponRange(), 204800);

    // The sensor cone's target, locked until the cone is reset.
    ped->SetConeTarget(other);
    cSensorCone& cone = ped->GetSensorCone();
    EXPECT_EQ(cone.GetTarget(), other);
    // A target set through SetConeTarget is locked, so the ordinary clearing passes over it and
    // only ResetCone removes it.
    cone.ClearTargets();
    EXPECT_EQ(cone.GetTarget(), other) << "a locked target stays";
    ped->ResetCone();
    EXPECT_FALSE(cone.HasTarget());

    // The upper part's frame, or the lower part's when bit 22 is set.
    EXPECT_TRUE(ped->IsSpritePartEarlyFrame());
    delete other;
    delete ped;
}

TEST_F(PedVariantTest, IsHostileByThePedsKindOrTheDriversKind) {
    ASSERT_TRUE(mPed->SetPedType(1, 2));
    // A kind is a type together with a model. Type 10 has four models in this table, so model 0 is
    // accepted and model 7 refused below.
    ASSERT_TRUE(mPed->SetHostileKind(10, 0, true));
    EXPECT_FALSE(mPed->SetHostileKind(10, 7, true)) << "no such kind";
    EXPECT_FALSE(mPed->SetHostileKind(53, 0, true));

    auto* officer = new cTestPed;
    ASSERT_TRUE(officer->SetPedType(10, 0));
    auto* sergeant = new cTestPed;
    ASSERT_TRUE(sergeant->SetPedType(10, 1));
    EXPECT_TRUE(mPed->IsHostile(officer));
    // The second officer has the same type but another model, and only the exact pair was made
    // hostile.
    EXPECT_FALSE(mPed->IsHostile(sergeant));

    // A vehicle by its driver's kind, or the kind it stands for while
    // seat 0 is empty.
    auto* car = new cTestCar;
    car->SetDefaultPeds(10, 0);
    EXPECT_TRUE(mPed->IsHostile(car));
    car->SetDefaultPeds(10, 1);
    EXPECT_FALSE(mPed->IsHostile(car));
    // The car still stands for kind 10, 1, which is not hostile. The officer in seat 0 is of kind
    // 10, 0, so the true answer must come from the driver.
    car->Seats().Occupy(officer, 0);
    car->Seats().SetSeated(0, true);
    EXPECT_TRUE(mPed->IsHostile(car));

    // An entity that is neither a ped nor a vehicle has no kind, so it is never hostile here, and
    // null is answered the same way.
    auto* prop = new cTestEntity(35);
    EXPECT_FALSE(mPed->IsHostile(prop));
    EXPECT_FALSE(mPed->IsHostile(nullptr));

    ASSERT_TRUE(mPed->SetHostileKind(10, 0, false));
    EXPECT_FALSE(mPed->IsHostile(officer));
    // Taking out the only pair leaves the set empty, so the ped no longer counts as having hostile
    // kinds.
    EXPECT_FALSE(mPed->HasHostileKinds());
    delete prop;
    delete car;
    delete sergeant;
    delete officer;
}

TEST_F(PedVariantTest, KindSetEditsOfThePedsOwnSets) {
    ASSERT_TRUE(mPed->SetPedType(1, 2));
    ASSERT_TRUE(mPed->SetHostileKind(10, 3, true));
    ASSERT_TRUE(mPed->SetFriendlyKind(1, 4, true));
    // The two sets are separate: the pair given to each is looked up in that set alone, and each
    // is cleared by its own call.
    EXPECT_TRUE(TestKindBit(mPed->HostileKinds(), 10, 3));
    EXPECT_TRUE(TestKindBit(mPed->FriendlyKinds(), 1, 4));
    mPed->ClearHostileKinds();
    mPed->ClearFriendlyKinds();
    EXPECT_FALSE(HasAnyKind(mPed->HostileKinds()));
    EXPECT_FALSE(HasAnyKind(mPed->FriendlyKinds()));

    // The hostile set of another kind of the table, and a refused pair
    // changing nothing.
    tKindSet typeSet{};
    SetKindBit(typeSet, 20, 5);
    // Writes the set into the table as the hostile set of type 10 model 2, from where the ped can
    // copy it.
    ASSERT_TRUE(PedInfo().WriteKindSet(typeSet, 10, 2, true));
    ASSERT_TRUE(mPed->SetHostileKindsFromType(10, 2));
    // The whole set is compared, so the copy must bring in type 20 model 5 and nothing else.
    EXPECT_EQ(mPed->HostileKinds(), typeSet);
    EXPECT_FALSE(mPed->SetHostileKindsFromType(10, 9));
    // Model 9 does not exist for type 10. The refusal must come before anything is written, so the
    // set copied earlier is still complete.
    EXPECT_EQ(mPed->HostileKinds(), typeSet);
}

}  // namespace
