// The sensor cones: the point-in-cone and target-in-cone tests, the view
// cone of a ped, a player and a vehicle, the ranking of candidates by class
// and distance band, and the AI cone's scan with its seen, preferred and
// locked targets.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "engine/core/EventDispatcher.h"
#include "engine/peds/PedListener.h"
#include "engine/peds/Player.h"
#include "engine/peds/PlayerSensorCone.h"
#include "engine/world/ProcessContext.h"
#include "tests/engine/peds/ConeTestSupport.h"
#include "tests/engine/vehicles/VehicleRecordBytes.h"

namespace {

// Record 0 of a closed vehicle, record 1 of an open one, for stand-ins that
// show either.
constexpr int32_t kClosedModel = 0;
// The model numbers index the records built below, so each value has to match the position of its
// flags in that list: 0 for the closed vehicle, 1 for the open one.
constexpr int32_t kOpenModel = 1;
std::vector<vehicle_record_bytes::sRecordFields> OpenAndClosedRecords() {
    return vehicle_record_bytes::cLoadedVehicleRecords::WithFlags({0, vehicle_record_bytes::kOpenVehicleFlag});
}

// This offset sets the apex behind the point the cone is built from. The distances used below put
// it at 2.5 units, and the reach grows by the same amount: a range of 20.0 reaches 22.5 units from
// the apex, so a target at 22.6 is out.
constexpr int32_t kNear = sConeQuery::kPedNearOffset;

// Shared base of both suites here. Tests either hand a NorthCone query to the free functions or
// let mCone look through one, and positions come from At, whose headings run clockwise in degrees
// from north.
class SensorConeTest : public cConeWorldTest {
protected:
    // A cone from origin looking north for range units.
    static sConeQuery NorthCone(cEntity* owner, const sFixedVector& origin, double range) {
        // The direction is a unit vector in fixed point along +y, which is north. The owner may be
        // null for tests of pure geometry; with a player as owner, how that player aims affects
        // the result.
        return BuildConeQuery(owner, nullptr, origin, {0, kFixedOne, 0}, Units(range), kNear);
    }
    void TearDown() override {
        // The cone lets go of what it holds before the pools are checked.
        mCone.Unlock();
        // This has to follow Unlock, because ClearTargets leaves a locked target in place. In the
        // other order a test that ends with a lock would still hold its entity here.
        mCone.ClearTargets();
        cConeWorldTest::TearDown();
    }
    cAISensorCone mCone;
};

// --- the cone tests ---

TEST_F(SensorConeTest, AnEntityIsInsideBetweenTheApexAndTheReachWithinTheThresholdAngle) {
    const sConeQuery query = NorthCone(nullptr, mCentre, 20.0);
    // The in-cone test takes the reach squared, so it has to come from the same query as the apex.
    const int64_t reach = query.LengthSquared();
    cConePed* ped = AddPed(mCentre);
    // Cases about an angle or the reach are placed from query.apex, not from mCentre, because the
    // two points see different angles. A ped 10 units due east of the centre is about 76 degrees
    // off the axis at the apex, as atan(10 / 2.5) shows. The cases behind are placed from the
    // centre: 4 units behind it is 1.5 behind the apex.
    const struct {
        const char* name;
        sFixedVector at;
        bool closedVehicle;
        bool onFoot;
        eConeHit hit;
    } cases[] = {
        {"at the apex", query.apex, false, true, kConeMiss},
        {"ahead", At(mCentre, 0.0, 10.0), false, false, kConeInside},
        {"55 degrees off the apex", At(query.apex, 55.0, 10.0), false, false, kConeInside},
        {"65 degrees off the apex", At(query.apex, 65.0, 10.0), false, true, kConeMiss},
        {"just past the reach", At(query.apex, 0.0, 22.6), false, false, kConeMiss},
        {"4 units behind, on foot", At(mCentre, 180.0, 4.0), false, true, kConeCloseOutside},
        {"4 units behind, not on foot", At(mCentre, 180.0, 4.0), false, false, kConeMiss},
        {"8 units behind, on foot", At(mCentre, 180.0, 8.0), false, true, kConeMiss},
        {"ahead from a closed vehicle", At(mCentre, 0.0, 10.0), true, false, kConeMiss},
        {"40 degrees off from a closed vehicle", At(query.apex, 40.0, 10.0), true, false, kConeInside},
    };
    // One ped is moved through the cases, so nothing but its position and the two flags differs
    // between them.
    for (const auto& c : cases) {
        ped->SetPosition(c.at);
        EXPECT_EQ(TestEntityInCone(mCone, query, *ped, nullptr, reach, c.closedVehicle, c.onFoot), c.hit) << c.name;
    }

    // Five units ahead is well inside the cone, so each miss below comes from one condition alone:
    // being the subject, being disabled, or being dead. The ped is enabled again before it is
    // killed, or the last check would pass for the wrong reason.
    ped->SetPosition(At(mCentre, 0.0, 5.0));
    EXPECT_EQ(TestEntityInCone(mCone, query, *ped, ped, reach, false, false), kConeMiss) << "the subject";
    ped->SetEnabled(false);
    EXPECT_EQ(TestEntityInCone(mCone, query, *ped, nullptr, reach, false, false), kConeMiss) << "not rendered";
    ped->SetEnabled(true);
    ped->Kill();
    EXPECT_EQ(TestEntityInCone(mCone, query, *ped, nullptr, reach, false, false), kConeMiss) << "dead";
}

// The target is set by hand, without a scan. Headings 90 to 270 lie outside the 60 degree
// threshold, so they pass through the closeness rule alone. The apex itself is excluded from that
// rule, and an empty cone never reports a hit.
TEST_F(SensorConeTest, AHeldTargetWithinThreeUnitsOfTheApexStaysWhateverTheAngle) {
    cConePed* target = AddPed(mCentre);
    cPlayerSensorCone cone;
    cone.SetTarget(target);
    const sConeQuery query = NorthCone(nullptr, mCentre, 20.0);
    for (const double heading : {0.0, 90.0, 135.0, 180.0, 270.0}) {
        target->SetPosition(At(query.apex, heading, 3.0));
        EXPECT_TRUE(IsTargetInCone(cone, 0, query)) << heading;
    }
    target->SetPosition(query.apex);
    EXPECT_FALSE(IsTargetInCone(cone, 0, query)) << "at the apex";
    target->SetPosition(At(query.apex, 0.0, 22.6));
    EXPECT_FALSE(IsTargetInCone(cone, 1, query)) << "beyond the reach";
    cone.SetTarget(nullptr);
    EXPECT_FALSE(IsTargetInCone(cone, 1, query)) << "no target";
}

TEST_F(SensorConeTest, ModeZeroHoldsATargetToTheNarrowerOfTheConesCosines) {
    cConePed* target = AddPed(mCentre);
    cPlayerSensorCone cone;
    cone.SetTarget(target);
    const sConeQuery query = NorthCone(nullptr, mCentre, 20.0);
    // Mode 0 applies the larger of two cosines, the cone's own and the threshold's, while mode 1
    // applies the threshold alone. At 50 degrees the cosine is 0.643: above the threshold's 0.5
    // but below the 0.707 of 45 degrees, so mode 1 holds the target and mode 0 drops it.
    const struct {
        double angle;
        bool narrow;
        bool mode0;
        bool mode1;
    } cases[] = {
        // cos 30 lies inside 45 degrees but outside the narrowed 22.5.
        {30.0, false, true, true},
        {30.0, true, false, true},
        // cos 50 lies between the cone's 45 and the threshold's 60 degrees.
        {50.0, false, false, true},
        {70.0, false, false, false},
    };
    for (const auto& c : cases) {
        cone.SetNarrow(c.narrow);
        // Ten units from the apex is beyond the three units within which a target is held at any
        // angle, so the angle decides here.
        target->SetPosition(At(query.apex, c.angle, 10.0));
        EXPECT_EQ(IsTargetInCone(cone, 0, query), c.mode0) << c.angle << " " << c.narrow;
        EXPECT_EQ(IsTargetInCone(cone, 1, query), c.mode1) << c.angle << " " << c.narrow;
    }
}

TEST_F(SensorConeTest, APlayerAimingFromAClosedVehicleDoesNotHoldATargetStraightAhead) {
    const vehicle_record_bytes::cLoadedVehicleRecords records(OpenAndClosedRecords());
    cPlayer* player = CreatePlayer(0);
    ASSERT_NE(player, nullptr);
    player->SetPosition(mCentre);
    cConeVehicle* car = AddVehicle(mCentre);
    Seat(*player, *car, 0);
    // Being seated is not enough to block the view ahead. The player must also be allowed to aim
    // and the vehicle must be closed; together these exclude targets near the axis.
    player->SetVehicleAimAllowed(true);
    cConePed* target = AddPed(At(mCentre, 0.0, 10.0));
    cPlayerSensorCone& cone = player->GetPlayerSensorCone();
    cone.SetTarget(target);
    const sConeQuery query = NorthCone(player, mCentre, 20.0);
    EXPECT_FALSE(IsTargetInCone(cone, 1, query)) << "closed";
    car->SetModel(true ? kOpenModel : kClosedModel);
    EXPECT_TRUE(IsTargetInCone(cone, 1, query)) << "open";
    car->SetModel(false ? kOpenModel : kClosedModel);
    // At 40 degrees the target is clear of the blocked middle yet still within the 60 degree
    // threshold, so a closed vehicle does not lose it.
    target->SetPosition(At(query.apex, 40.0, 10.0));
    EXPECT_TRUE(IsTargetInCone(cone, 1, query)) << "40 degrees off";
    Unseat(*player, *car, 0);
}

TEST_F(SensorConeTest, TheDirectionToTheTargetIsItsForwardVectorWhenTheyMeet) {
    cConePed* target = AddPed(At(mCentre, 90.0, 4.0));
    // Headings divide the full turn into 0x10000 steps clockwise from north, so 0x4000 is east and
    // 0x8000 is south.
    target->SetHeading(0x8000);
    cPlayerSensorCone cone;
    EXPECT_EQ(GetDirectionToTarget(cone, mCentre).x, 0) << "no target";
    cone.SetTarget(target);
    const sFixedVector east = GetDirectionToTarget(cone, mCentre);
    EXPECT_EQ(east.x, kFixedOne);
    EXPECT_EQ(east.y, 0);
    // A gap of 100 raw fixed-point steps counts as meeting. Plain normalising would give a vector
    // pointing west with y at 0, so the southward y shows that the target's forward vector was
    // used instead.
    const sFixedVector same = GetDirectionToTarget(cone, {target->GetPosition().x + 100, target->GetPosition().y, 0});
    EXPECT_EQ(same.y, -kFixedOne) << "the target's own forward (south)";
}

// --- views ---

TEST_F(SensorConeTest, APedSeesAsFarAsItsSightRangeWhateverItsWeaponReaches) {
    cConePed* viewer = AddPed(mCentre);
    EXPECT_EQ(GetSensorRange(*viewer), Units(40.0)) << "a new ped";
    // The pistol reaches less than the default sight of 40.0, so a range limited by the weapon
    // would show up in the first case.
    Arm(*viewer, kPistol);  // reaches 25.0 units
    // A sight of 0 does not mean blind: it selects the default of 40.0 units. Other values are
    // whole units, up to the 255 that a byte can hold.
    const struct {
        uint8_t sight;
        double range;
    } ranges[] = {{0, 40.0}, {10, 10.0}, {255, 255.0}};
    for (const auto& r : ranges) {
        viewer->SetSightRange(r.sight);
        // The cast to int makes the failure message print a number, since a uint8_t would be
        // streamed as a character.
        EXPECT_EQ(GetSensorRange(*viewer), Units(r.range)) << int{r.sight};
    }
    viewer->ResetSightRange();
    EXPECT_EQ(GetSensorRange(*viewer), Units(40.0)) << "reset";
}

TEST_F(SensorConeTest, APedSeesAlongItsForwardVectorWithinItsSightRange) {
    // Near the sector's south edge, so that the default reach stays in it.
    const sFixedVector from{Units(25.0), Units(5.0), 0};
    cConePed* viewer = AddPed(from);
    cConePed* other = AddPed(from);
    // Here the sight range is counted from the apex and is not lengthened by the offset, unlike
    // the reach of NorthCone. With a sight of 10, a ped 7 units ahead is 9.5 from the apex and
    // seen, while one 8 units ahead is 10.5 away and not seen.
    const struct {
        uint8_t sight;
        sFixedVector at;
        bool sees;
    } cases[] = {
        {0, At(from, 0.0, 37.0), true},  // 39.5 from the apex
        {0, At(from, 0.0, 38.0), false},
        {0, At(from, 30.0, 10.0), true},
        {0, At(from, 90.0, 10.0), false},
        {0, At(from, 180.0, 3.0), false},
        {10, At(from, 0.0, 7.0), true},
        {10, At(from, 0.0, 8.0), false},  // 10.5 from the apex
    };
    for (const auto& c : cases) {
        viewer->SetSightRange(c.sight);
        other->SetPosition(c.at);
        EXPECT_EQ(IsInSensorCone(mCone, *viewer, *other, nullptr), c.sees)
            << int{c.sight} << ": " << c.at.x << "," << c.at.y;
    }
    // The last case left a sight of 10, and this ped is 7.5 units from the apex, so it would be
    // seen if it were not passed as the subject.
    other->SetPosition(At(from, 0.0, 5.0));
    EXPECT_FALSE(IsInSensorCone(mCone, *viewer, *other, other)) << "the subject";
}

TEST_F(SensorConeTest, AVehicleSeesThirtyUnitsAheadAndASeatedPlayerAlongItsSeat) {
    const vehicle_record_bytes::cLoadedVehicleRecords records(OpenAndClosedRecords());
    cConeVehicle* car = AddVehicle(mCentre);
    car->SetHeading(0x4000);  // east
    // From the apex this ped is 27.5 units away, inside the vehicle's 30.
    cConePed* other = AddPed(At(mCentre, 90.0, 25.0));
    EXPECT_TRUE(IsInSensorCone(mCone, *car, *other, nullptr));
    other->SetPosition(At(mCentre, 90.0, 29.0));
    EXPECT_FALSE(IsInSensorCone(mCone, *car, *other, nullptr)) << "31.5 from the apex";

    // The player looks north; its seat looks along the car, east.
    cPlayer* player = CreatePlayer(0);
    ASSERT_NE(player, nullptr);
    player->SetPosition(mCentre);
    player->SetHeading(0);
    Seat(*player, *car, 0);
    other->SetPosition(At(mCentre, 90.0, 10.0));
    // With one ped to the east and one to the north, the pair of results tells which way the cone
    // looked. Each stands about 76 degrees off the other's axis, so a single cone cannot take in
    // both.
    cConePed* north = AddPed(At(mCentre, 0.0, 10.0));
    const struct {
        const char* name;
        bool aims;
        bool open;
        bool seesEast;
        bool seesNorth;
    } cases[] = {
        {"no vehicle aim: along the seat", false, false, true, false},
        {"aiming from a closed car: not straight along the seat", true, false, false, false},
        {"aiming from an open car: the player's own view", true, true, false, true},
    };
    for (const auto& c : cases) {
        player->SetVehicleAimAllowed(c.aims);
        car->SetModel(c.open ? kOpenModel : kClosedModel);
        EXPECT_EQ(IsInSensorCone(mCone, *player, *other, nullptr), c.seesEast) << c.name;
        EXPECT_EQ(IsInSensorCone(mCone, *player, *north, nullptr), c.seesNorth) << c.name;
    }
    Unseat(*player, *car, 0);
}

TEST_F(SensorConeTest, OnlyAPlayerHasAimFlags) {
    const vehicle_record_bytes::cLoadedVehicleRecords records(OpenAndClosedRecords());
    cConePed* ped = AddPed(mCentre);
    const sEntityAimFlags none = GetEntityAimFlags(*ped);
    EXPECT_FALSE(none.onFoot || none.aimsFromClosedVehicle || none.inVehicleNotAiming);

    cPlayer* player = CreatePlayer(0);
    ASSERT_NE(player, nullptr);
    cConeVehicle* car = AddVehicle(mCentre);
    // The flags in each case are listed as aimsFromClosedVehicle, onFoot, inVehicleNotAiming.
    // Aiming from an open car sets none of them, the same result as for a ped that is not a
    // player.
    const struct {
        const char* name;
        bool seated;
        bool aims;
        bool open;
        sEntityAimFlags flags;
    } cases[] = {
        {"on foot", false, false, false, {false, true, false}},
        {"seated", true, false, false, {false, false, true}},
        {"aiming from a closed car", true, true, false, {true, false, false}},
        {"aiming from an open car", true, true, true, {false, false, false}},
    };
    for (const auto& c : cases) {
        // The player is seated and unseated within the case, so every case starts on foot.
        if (c.seated) Seat(*player, *car, 0);
        player->SetVehicleAimAllowed(c.aims);
        car->SetModel(c.open ? kOpenModel : kClosedModel);
        const sEntityAimFlags flags = GetEntityAimFlags(*player);
        EXPECT_EQ(flags.aimsFromClosedVehicle, c.flags.aimsFromClosedVehicle) << c.name;
        EXPECT_EQ(flags.onFoot, c.flags.onFoot) << c.name;
        EXPECT_EQ(flags.inVehicleNotAiming, c.flags.inVehicleNotAiming) << c.name;
        if (c.seated) Unseat(*player, *car, 0);
    }
}

// --- ranking ---

TEST_F(SensorConeTest, DistanceBandsSplitTheConeInThirds) {
    // The thirds are of the squared length, not of the length. The near band therefore ends at
    // about 0.58 of the reach and the middle one at about 0.82. A value on a boundary belongs to
    // the nearer band (3 of 9 gives 0), and one past the reach stays in band 2.
    const struct {
        int64_t distSq;
        int64_t lengthSq;
        int32_t band;
    } cases[] = {{0, 9, 0}, {3, 9, 0}, {4, 9, 1}, {6, 9, 1}, {7, 9, 2}, {10, 9, 2}, {6, 10, 1}, {7, 10, 2}};
    for (const auto& c : cases) {
        EXPECT_EQ(GetDistanceBand(c.distSq, c.lengthSq), c.band) << c.distSq << "/" << c.lengthSq;
    }
}

// A lower number is a more urgent target, and no entity at all gives 100.
TEST_F(SensorConeTest, TargetClassesRankThreatsFirstAndThePoliceOfAnUnwantedPlayerLast) {
    cPlayer* owner = CreatePlayer(0);
    ASSERT_NE(owner, nullptr);
    owner->SetPosition(mCentre);
    cConePed* civilian = AddPed(mCentre);
    cConePed* officer = AddPed(mCentre, kPoliceType);
    cConePed* attacker = AddPed(mCentre);
    Attack(*attacker, *owner);
    cConePed* lastAttacker = AddPed(mCentre);
    Attack(*lastAttacker, *owner);
    sDamageInfo hit;
    hit.attacker = lastAttacker;
    // Both peds attack the owner, but this hit makes one of them the last attacker. The qualified
    // call runs the base class's handler and bypasses any override in the player's class.
    owner->cEntity::OnDamaged(hit);
    cConePed* scripted = AddPed(mCentre);
    // A script reference combined with a category sets the rank: category 0 gives class 0, while
    // category 1 gives 3 for a ped and 4 for a vehicle.
    scripted->AddScriptRef();
    scripted->SetCategory(1);
    cConePed* topPriority = AddPed(mCentre);
    topPriority->AddScriptRef();
    topPriority->SetCategory(0);
    cConeVehicle* car = AddVehicle(mCentre);
    cConeVehicle* policeCar = AddVehicle(mCentre);
    policeCar->SetDefaultPeds(kPoliceType, 0);
    cConeVehicle* openCar = AddVehicle(mCentre);
    // The mask has one bit per seat, so 0x2 exposes seat 1, the seat the civilian then takes. The
    // exposed rider moves the car from class 6 to 9, while the rider is still ranked as a
    // civilian.
    openCar->Seats().SetExposedSeats(0x2);
    openCar->Seats().Occupy(civilian, 1);
    openCar->Seats().SetSeated(1, true);
    cConeVehicle* scriptedCar = AddVehicle(mCentre);
    scriptedCar->AddScriptRef();
    scriptedCar->SetCategory(1);
    cTestEntity* prop = AddProp(mCentre);

    // The two columns differ for the police alone. Once the player is wanted, an officer falls
    // from 7 to 5 and a police car from 8 to 6, level with civilians and ordinary vehicles.
    const struct {
        const char* name;
        cEntity* entity;
        int32_t unwanted;
        int32_t wanted;
    } cases[] = {
        {"none", nullptr, 100, 100},
        {"a script's top priority", topPriority, 0, 0},
        {"the last attacker attacking", lastAttacker, 1, 1},
        {"an attacker", attacker, 2, 2},
        {"a script's ped", scripted, 3, 3},
        {"a script's vehicle", scriptedCar, 4, 4},
        {"a civilian", civilian, 5, 5},
        {"a vehicle", car, 6, 6},
        {"an officer", officer, 7, 5},
        {"a police car", policeCar, 8, 6},
        {"a car with a rider in the open", openCar, 9, 9},
        {"a prop", prop, 10, 10},
    };
    for (const bool wanted : {false, true}) {
        owner->Wanted().SetLevel(wanted ? 2 : 0, false, 0);
        for (const auto& c : cases) {
            EXPECT_EQ(GetTargetClass(*owner, c.entity), wanted ? c.wanted : c.unwanted) << c.name << " " << wanted;
        }
    }
    // Players rank first whatever holds them.
    EXPECT_EQ(GetTargetClass(*civilian, owner), 0);
    // The civilian was put in the seat directly, without Seat, so the seat is cleared directly
    // too.
    openCar->Seats().ClearSeat(1);
}

// --- the AI cone ---

class AIConeTest : public SensorConeTest {
protected:
    void SetUp() override {
        SensorConeTest::SetUp();
        mOwner = AddPed(mCentre);
        Arm(*mOwner, kPistol);
        // This makes peds of the police type hostile to the owner, so a scan can take them as
        // targets. Other peds can then still be seen without becoming the target.
        ASSERT_TRUE(mOwner->SetHostileKind(kPoliceType, 0, true));
    }
    // The owner's look north over its weapon's reach (25.0 units).
    void Look(bool allowReplace = true) {
        sConeQuery query = NorthCone(mOwner, mCentre, 25.0);
        // The second argument is the clearing flag: passing true empties the cone instead of
        // looking.
        mCone.Update(query, false, mOwner, 0, allowReplace);
    }
    // Passes one candidate straight to the cone without scanning the world, so other entities a
    // test has placed do not interfere. A non-hostile candidate competes to be the seen entity, a
    // hostile one to be the target.
    void Offer(cEntity& entity, bool nonHostile, bool allowReplace = true) {
        mCone.Consider(NorthCone(mOwner, mCentre, 25.0), entity, nonHostile, allowReplace);
    }
    cConePed* mOwner = nullptr;
};

TEST_F(AIConeTest, AScanTakesTheHostilePedAsTargetAndTheNearestOtherPedAsSeen) {
    cRecordingHandler handler;
    ASSERT_TRUE(mOwner->SubscribeSawTarget(handler.Handle(9)));
    // The target and the seen entity are chosen separately. The officer at 12 units becomes the
    // target by hostility though others are nearer, and the ped at 6 units beats the one at 9 to
    // be seen.
    cConePed* officer = AddPed(At(mCentre, 10.0, 12.0), kPoliceType);
    cConePed* near = AddPed(At(mCentre, -10.0, 6.0));
    AddPed(At(mCentre, 0.0, 9.0));
    AddPed(At(mCentre, 180.0, 6.0));  // behind
    cConeVehicle* car = AddVehicle(At(mCentre, 0.0, 4.0));
    cConePed* seated = AddPed(At(mCentre, 0.0, 4.0));
    Seat(*seated, *car, 0);
    AddProp(At(mCentre, 0.0, 15.0));

    Look();
    EXPECT_EQ(mCone.GetTarget(), officer);
    EXPECT_EQ(mCone.GetSeen(), near) << "the nearest ped; the car and the seated ped are not seen";
    // The handler's calls are read after the dispatch. A single 9, the handle subscribed above,
    // shows that the scan raised one event.
    DispatchEvents();
    EXPECT_EQ(handler.calls, (std::vector<uint32_t>{9}));

    // A dead seen ped, and a target that leaves the owner's view, go.
    near->Kill();
    // Seen from the apex, this spot is about 88 degrees off the axis, outside the threshold. The
    // ped 9 units ahead is still in view and can take the place of the dead one.
    officer->SetPosition(At(mCentre, 100.0, 12.0));
    Look();
    EXPECT_EQ(mCone.GetTarget(), nullptr);
    ASSERT_NE(mCone.GetSeen(), nullptr);
    EXPECT_NE(mCone.GetSeen(), near);
    Unseat(*seated, *car, 0);
}

TEST_F(AIConeTest, ThePedsAimFindsAHostilePedThroughItsCone) {
    cConePed* officer = AddPed(At(mCentre, 5.0, 12.0), kPoliceType);
    cEntity* target = nullptr;
    // The cone looks on the frames of the ped's phase.
    for (uint32_t frame = 0; frame < 16 && target == nullptr; ++frame) {
        SetFrameCounter(frame);
        sProcessContext context(3);
        mOwner->UpdateAim(context, target);
    }
    // The frame counter is shared state that the loop has moved, so it is put back to 0. The loop
    // itself ends at the first frame that yields a target.
    SetFrameCounter(0);
    EXPECT_EQ(target, officer);
    EXPECT_EQ(mOwner->GetSensorCone().GetTarget(), officer);
    // The officer stands 5 degrees east of north, about one unit to the side, so a positive x
    // shows that the aim turned towards it.
    EXPECT_GT(mOwner->GetAimDirection().x, 0) << "the ped aims at it";
}

TEST_F(AIConeTest, ALockedTargetStaysUntilItIsGoneAndThenTheLockDrops) {
    cConePed* locked = AddPed(At(mCentre, 0.0, 20.0), kPoliceType);
    mCone.LockTarget(locked);
    cConePed* attacker = AddPed(At(mCentre, 0.0, 5.0), kPoliceType);
    // The attacker is both nearer and of a more urgent class, so without the lock it would take
    // over the target.
    Attack(*attacker, *mOwner);
    Look();
    EXPECT_EQ(mCone.GetTarget(), locked) << "a more urgent candidate does not take a locked target";
    mCone.ClearTargets();
    EXPECT_EQ(mCone.GetTarget(), locked);

    // The entity leaves the fixture's list before it is deleted, so the list keeps no dangling
    // pointer. The next look then has to cope with a locked target that no longer exists.
    std::erase(mOwned, locked);
    delete locked;
    Look();
    EXPECT_EQ(mCone.GetTarget(), attacker);
    EXPECT_FALSE(mCone.IsLocked()) << "the new target is not locked";
    // The same call left the target alone while it was locked, so an empty cone here confirms that
    // the lock is gone.
    mCone.ClearTargets();
    EXPECT_EQ(mCone.GetTarget(), nullptr);
}

TEST_F(AIConeTest, ASeenPedGivesWayOnlyToANearerPed) {
    cConePed* seen = AddPed(At(mCentre, 0.0, 10.0));
    Offer(*seen, true);
    ASSERT_EQ(mCone.GetSeen(), seen);
    const struct {
        const char* name;
        cEntity* entity;
        bool replaces;
    } cases[] = {
        {"a nearer prop", AddProp(At(mCentre, 0.0, 3.0)), false},
        {"a nearer vehicle", AddVehicle(At(mCentre, 0.0, 3.0)), false},
        {"a farther ped", AddPed(At(mCentre, 0.0, 12.0)), false},
        {"a ped as far", AddPed(At(mCentre, 0.0, 10.0)), false},
        {"a nearer ped", AddPed(At(mCentre, 0.0, 5.0)), true},
    };
    for (const auto& c : cases) {
        // The current entity is read anew for each case. The case that replaces it comes last, so
        // the earlier ones all compete with the ped at 10 units.
        cEntity* before = mCone.GetSeen();
        Offer(*c.entity, true);
        EXPECT_EQ(mCone.GetSeen(), c.replaces ? c.entity : before) << c.name;
    }

    // A prop may be seen while nothing is; a farther ped does not take its
    // place.
    mCone.ClearTargets();
    cTestEntity* prop = AddProp(At(mCentre, 0.0, 3.0));
    Offer(*prop, true);
    EXPECT_EQ(mCone.GetSeen(), prop);
    // This ped is at 10 units and the prop at 3. Being a ped does not outweigh being farther away.
    Offer(*seen, true);
    EXPECT_EQ(mCone.GetSeen(), prop);
}

TEST_F(AIConeTest, AHostileCandidateReplacesTheTargetByClassThenBand) {
    // The target: a civilian in the far third of the cone (27.5 units).
    cConePed* far = AddPed(At(mCentre, 0.0, 24.0));
    cConePed* nearCivilian = AddPed(At(mCentre, 0.0, 5.0));
    cConePed* midCivilian = AddPed(At(mCentre, 0.0, 23.0));
    cConePed* nearOfficer = AddPed(At(mCentre, 0.0, 5.0), kPoliceType);
    cConePed* farAttacker = AddPed(At(mCentre, 0.0, 24.0));
    Attack(*farAttacker, *mOwner);
    // Class is compared first, and the band matters between equal classes. The officer loses
    // although it is nearer, and the attacker wins from the same band. The civilians at 24 and 23
    // units share the far band, so one unit less is not enough to replace.
    const struct {
        const char* name;
        cEntity* candidate;
        bool allowReplace;
        bool replaces;
    } cases[] = {
        {"a civilian in the near band", nearCivilian, true, true},
        {"a civilian in the same band", midCivilian, true, false},
        {"an officer of a higher class", nearOfficer, true, false},
        {"an attacker of a lower class", farAttacker, true, true},
        {"without replacement", farAttacker, false, false},
    };
    for (const auto& c : cases) {
        // Each case starts from an empty cone, where the first hostile candidate is taken, so the
        // far civilian is the target again.
        mCone.ClearTargets();
        Offer(*far, false);
        ASSERT_EQ(mCone.GetTarget(), far);
        Offer(*c.candidate, false, c.allowReplace);
        EXPECT_EQ(mCone.GetTarget(), c.replaces ? c.candidate : far) << c.name;
    }
}

TEST_F(AIConeTest, ThePreferredEntityWinsWhenNearerAndTheMissedTargetDecidesTheRest) {
    cConePed* target = AddPed(At(mCentre, 0.0, 15.0));
    cConePed* candidate = AddPed(At(mCentre, 0.0, 20.0));
    cConePed* preferred = AddPed(At(mCentre, 0.0, 8.0));
    // All three are civilians, so class does not separate them. The candidate is also a band
    // farther out than the target and would lose by the usual ranking; it wins when the target is
    // the one the owner has missed.
    const struct {
        const char* name;
        cEntity* preferred;
        cEntity* missed;
        cEntity* expected;
    } cases[] = {
        {"the preferred is nearer than both", preferred, nullptr, preferred},
        {"the preferred is farther than the target", candidate, nullptr, target},
        {"the missed target may be replaced", nullptr, target, candidate},
        {"the missed target is never taken here", nullptr, candidate, target},
        {"a preferred that is the missed target does not count", preferred, preferred, target},
    };
    for (const auto& c : cases) {
        mCone.ClearTargets();
        Offer(*target, false);
        // The preferred and missed entities are set between the two offers, so they affect the
        // contest with the candidate and not the first choice of target.
        mCone.SetPreferred(c.preferred);
        mOwner->SetMissedTarget(c.missed);
        Offer(*candidate, false);
        EXPECT_EQ(mCone.GetTarget(), c.expected) << c.name;
        // The missed target holds for its frames; a fresh owner each time.
        mOwner->Reset();
        // The owner is put back at the centre after its reset, because the cone and the distances
        // in the cases are measured from there.
        mOwner->SetPosition(mCentre);
    }
}

TEST_F(AIConeTest, APreferredEntityIsDroppedOnceDeadAndAClearingUpdateClearsAll) {
    cConePed* preferred = AddPed(At(mCentre, 0.0, 8.0));
    mCone.SetPreferred(preferred);
    Look();
    EXPECT_EQ(mCone.GetPreferred(), preferred);
    preferred->Kill();
    Look();
    EXPECT_EQ(mCone.GetPreferred(), nullptr);

    AddPed(At(mCentre, 0.0, 8.0), kPoliceType);
    Look();
    ASSERT_TRUE(mCone.HasTarget());
    sConeQuery query = NorthCone(mOwner, mCentre, 25.0);
    // The officer still stands in view, yet a clearing update leaves the cone empty, so the
    // clearing is not followed by a new choice in the same call.
    mCone.Update(query, true, mOwner, 0, true);
    EXPECT_FALSE(mCone.HasTarget());
    EXPECT_FALSE(mCone.HasSeen());
}

}  // namespace
