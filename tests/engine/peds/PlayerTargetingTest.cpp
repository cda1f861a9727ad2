// The player's target selection: what keeps a target, the scans of the
// peds, vehicles and players in the cone, switching left and right, the
// cycle that wraps around, and the automatic acquisition with the lock-on
// target.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>

#include "engine/peds/Player.h"
#include "engine/peds/PlayerSensorCone.h"
#include "tests/engine/peds/ConeTestSupport.h"
#include "tests/engine/vehicles/VehicleRecordBytes.h"

namespace {

// Record 0 of a closed vehicle, record 1 of an open one, for stand-ins that
// show either.
constexpr int32_t kClosedModel = 0;
constexpr int32_t kOpenModel = 1;
// The order of the flags is the order of the records: index 0 without flags must match
// kClosedModel, and index 1 with the open flag must match kOpenModel.
std::vector<vehicle_record_bytes::sRecordFields> OpenAndClosedRecords() {
    return vehicle_record_bytes::cLoadedVehicleRecords::WithFlags({0, vehicle_record_bytes::kOpenVehicleFlag});
}

constexpr int32_t kBat = 1;
constexpr int32_t kFlameThrower = 16;
constexpr int32_t kHeliTypeId = 44;
constexpr uint16_t kProofUntargetable = 1u << 8;
// This bit says only that some player owns the ped. The ped's player index says which one, and the
// targeting rule needs both.
constexpr uint16_t kProofPlayerOwned = 1u << 15;

// Sets up a player at mOrigin facing north and lets tests place candidates by angle and distance
// from it. Most tests then call a single step of the cone, such as SwitchTarget or AcquireTarget,
// and read back the target. No frame runs, so nothing moves between the calls.
class PlayerTargetingTest : public cConeWorldTest {
protected:
    void SetUp() override {
        cConeWorldTest::SetUp();
        mPlayer = CreatePlayer(0);
        ASSERT_NE(mPlayer, nullptr);
        // The player's cone reaches past the sector's north edge.
        SectorGrid().MakeResident(WorldToSector(0, Units(50.0)));
        mPlayer->SetPosition(mOrigin);
        mPlayer->SetHeading(0);
    }
    // The cone and the lock-on let go of their entities before the base class takes the world
    // down, so neither still refers to one at that point.
    void TearDown() override {
        Cone().ClearTargets();
        mPlayer->SetLockOnTarget(nullptr);
        cConeWorldTest::TearDown();
    }

    cPlayerSensorCone& Cone() { return mPlayer->GetPlayerSensorCone(); }
    // The player's cone as its aim step builds it, looking north.
    sConeQuery Query() {
        return BuildConeQuery(mPlayer, nullptr, mPlayer->GetPosition(), {0, kFixedOne, 0}, GetSensorRange(*mPlayer),
                              sConeQuery::kPedNearOffset);
    }
    // A ped distance units from the player, heading degrees off its aim.
    cConePed* PedAt(double heading, double distance, int32_t type = kCivilianType) {
        return AddPed(At(mOrigin, heading, distance), type);
    }
    // ScanForTargets passes over a ped that is not on screen, while the switching and acquisition
    // tests find theirs without this mark.
    cConePed* InView(cConePed* ped) {
        ped->SetOnScreen(true);
        return ped;
    }
    // The reset comes first so that no weapon of an earlier case remains. For the fist the emptied
    // inventory is already enough.
    void ArmWith(int32_t type) {
        mPlayer->GetWeaponInventory().Reset();
        if (type != cWeaponInventory::kFist) Arm(*mPlayer, type);
    }
    // A ped of the pistol's reach attacking the player; lastAttacker makes
    // it the player's last attacker too.
    cConePed* AttackerAt(double heading, double distance, bool lastAttacker = false) {
        cConePed* ped = PedAt(heading, distance);
        Attack(*ped, *mPlayer);
        if (lastAttacker) {
            sDamageInfo hit;
            hit.attacker = ped;
            // The qualified name bypasses virtual dispatch, so only the cEntity part of the damage
            // handling runs and no override in the player's class takes part.
            mPlayer->cEntity::OnDamaged(hit);
        }
        return ped;
    }

    // Its cone is 42.5 units long from the apex whatever the weapon: the
    // player's sight range is the default 40.0 units. The distance bands end
    // 24.5 and 34.7 units from the player.
    const sFixedVector mOrigin{Units(25.0), Units(20.0), 0};
    cPlayer* mPlayer = nullptr;
};

// --- switching and cycling ---

TEST_F(PlayerTargetingTest, WithoutCandidatesSwitchingAndCyclingKeepTheTarget) {
    ArmWith(kPistol);
    cConePed* target = PedAt(0.0, 10.0);
    Cone().SetTarget(target);
    // The only ped in the cone is the target itself, which does not count as a candidate to switch
    // to. The call returns false and leaves the target alone.
    EXPECT_FALSE(Cone().SwitchTarget(Query(), true, nullptr));
    EXPECT_FALSE(Cone().SwitchTarget(Query(), false, nullptr));
    Cone().CycleTarget(Query(), nullptr);
    EXPECT_EQ(Cone().GetTarget(), target);
}

TEST_F(PlayerTargetingTest, ASwitchTakesTheNearestAngleOnItsSideAndNeverStraightAhead) {
    ArmWith(kPistol);
    PedAt(0.0, 10.0);
    EXPECT_FALSE(Cone().SwitchTarget(Query(), true, nullptr)) << "straight ahead is on neither side";
    EXPECT_FALSE(Cone().SwitchTarget(Query(), false, nullptr));
    EXPECT_EQ(Cone().GetTarget(), nullptr);

    PedAt(-40.0, 10.0);
    // The angle decides, not the distance: this ped is 12.0 units away and still beats the one at
    // -40 degrees, which is 10.0 away.
    cConePed* left = PedAt(-10.0, 12.0);
    cConePed* right = PedAt(15.0, 8.0);
    PedAt(45.0, 10.0);
    cConePed* subject = PedAt(5.0, 10.0);
    EXPECT_TRUE(Cone().SwitchTarget(Query(), true, subject));
    EXPECT_EQ(Cone().GetTarget(), right);
    // The sides are measured from the aim, not from the target held. The target is now at 15
    // degrees and the ped at 0 would be the nearest to its left, but it is straight ahead, so the
    // one at -10 is taken.
    EXPECT_TRUE(Cone().SwitchTarget(Query(), false, subject));
    EXPECT_EQ(Cone().GetTarget(), left);
    EXPECT_TRUE(Cone().SwitchTarget(Query(), true, nullptr));
    EXPECT_EQ(Cone().GetTarget(), subject) << "the request's subject is left out only while it is the subject";
}

TEST_F(PlayerTargetingTest, CyclingWrapsToTheCandidateFarthestFromTheTarget) {
    ArmWith(kPistol);
    cConePed* only = PedAt(-30.0, 10.0);
    // The ped lies left of the aim, so the step to the right finds nothing and the wrap has to
    // supply it.
    Cone().CycleTarget(Query(), nullptr);
    EXPECT_EQ(Cone().GetTarget(), only) << "without a target the first candidate is taken";

    Cone().SetTarget(PedAt(-10.0, 10.0));
    cConePed* widest = PedAt(-50.0, 10.0);
    // Nothing is to the right of the aim yet. From the target at -10 degrees the ped at -30 is 20
    // degrees away and the one at -50 is 40 degrees away, so the wrap lands on -50.
    Cone().CycleTarget(Query(), nullptr);
    EXPECT_EQ(Cone().GetTarget(), widest);

    cConePed* right = PedAt(20.0, 10.0);
    // The peds at -30 and -10 are right of the target at -50, yet the one at 20 is taken, which is
    // right of the aim.
    Cone().CycleTarget(Query(), nullptr);
    EXPECT_EQ(Cone().GetTarget(), right) << "a candidate to the right first";
}

TEST_F(PlayerTargetingTest, VehiclesAreCandidatesOnlyWithARangedWeaponAndPropsNever) {
    // Spread over the cone, beyond the reach of any melee weapon: the cone
    // does not follow the weapon.
    cConePed* ped = PedAt(-30.0, 30.0);
    // At 10 degrees the prop has the smallest angle on the right, so it would win every switch in
    // the table if props were candidates.
    AddProp(At(mOrigin, 10.0, 20.0));
    cConeVehicle* heli = AddVehicle(At(mOrigin, 15.0, 36.0), kHeliTypeId);
    cConeVehicle* car = AddVehicle(At(mOrigin, 25.0, 12.0));
    // A null toTheRight also means that SwitchTarget must return false. The pistol picks the
    // helicopter at 15 degrees over the car at 25 although the car is much nearer; the flame
    // thrower skips the helicopter and gets the car.
    const struct {
        const char* name;
        int32_t weapon;
        cEntity* toTheRight;
    } cases[] = {
        {"fist", cWeaponInventory::kFist, nullptr},
        {"bat", kBat, nullptr},
        {"pistol", kPistol, heli},
        {"flame thrower: no helicopters", kFlameThrower, car},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ArmWith(c.weapon);
        Cone().SetTarget(nullptr);
        EXPECT_EQ(Cone().SwitchTarget(Query(), true, nullptr), c.toTheRight != nullptr);
        EXPECT_EQ(Cone().GetTarget(), c.toTheRight);

        Cone().SetTarget(nullptr);
        // The ped is 30.0 units away, in the second distance band, while the car at 12.0 is in the
        // first. A vehicle in a nearer band therefore does not end the search for a ped.
        Cone().AcquireTarget(Query(), nullptr);
        EXPECT_EQ(Cone().GetTarget(), ped) << "a ped ranks above a vehicle";
    }

    // With the ped gone only a ranged weapon finds something: a vehicle.
    ped->Kill();
    for (const int32_t weapon : {cWeaponInventory::kFist, kBat, kPistol}) {
        ArmWith(weapon);
        Cone().SetTarget(nullptr);
        // The first loop leaves the ped as lock-on target. Clearing both targets for each weapon
        // makes every acquisition start from nothing.
        mPlayer->SetLockOnTarget(nullptr);
        Cone().AcquireTarget(Query(), nullptr);
        const cEntity* target = Cone().GetTarget();
        EXPECT_EQ(target != nullptr, weapon == kPistol) << weapon;
        // Either vehicle will do for the pistol; which one ranks higher is left open here.
        EXPECT_TRUE(target == nullptr || target == heli || target == car);
    }
}

// --- acquisition ---

TEST_F(PlayerTargetingTest, AcquisitionTakesACivilianBeforeThePoliceOfTheSameBandAndLocksOn) {
    ArmWith(kPistol);
    // At 5.0 and 12.0 units both peds are inside the first band, which ends at 24.5. The civilian
    // wins although the officer is nearer and straight ahead, so within a band the kind of ped
    // counts before the distance.
    PedAt(0.0, 5.0, kPoliceType);
    cConePed* civilian = PedAt(10.0, 12.0);
    Cone().AcquireTarget(Query(), nullptr);
    EXPECT_EQ(Cone().GetTarget(), civilian);
    EXPECT_EQ(mPlayer->GetLockOnTarget(), civilian);

    // The target held is the bar: a civilian does not replace an attacker.
    cConePed* attacker = AttackerAt(-20.0, 20.0);
    // The attacker is set by hand, so what is tested is that the acquisition keeps it. The
    // lock-on, which was still the civilian, must then follow the cone's target.
    Cone().SetTarget(attacker);
    Cone().AcquireTarget(Query(), nullptr);
    EXPECT_EQ(Cone().GetTarget(), attacker);
    EXPECT_EQ(mPlayer->GetLockOnTarget(), attacker);
}

TEST_F(PlayerTargetingTest, AThreatIsAcquiredAtOnceAndEndsTheSearch) {
    ArmWith(kPistol);
    PedAt(0.0, 5.0);
    // The three peds stand in three different bands: the civilian at 5.0, this attacker at 28.0
    // between 24.5 and 34.7, and the last at 38.0 beyond that. The civilian does not stop the
    // search, but the first threat does, so the third band no longer matters.
    cConePed* attacker = AttackerAt(10.0, 28.0);
    // More urgent still, but in the band after the search ended.
    AttackerAt(-10.0, 38.0, true);
    Cone().AcquireTarget(Query(), nullptr);
    EXPECT_EQ(Cone().GetTarget(), attacker);
    EXPECT_EQ(mPlayer->GetLockOnTarget(), attacker);
}

TEST_F(PlayerTargetingTest, ACandidateCloseBehindIsAcquiredOnlyWhenItThreatens) {
    ArmWith(kPistol);
    cConePed* civilian = PedAt(180.0, 4.0);
    Cone().AcquireTarget(Query(), nullptr);
    EXPECT_EQ(Cone().GetTarget(), nullptr);
    // The same ped at the same place is now accepted, so the attack alone makes the difference.
    Attack(*civilian, *mPlayer);
    Cone().AcquireTarget(Query(), nullptr);
    EXPECT_EQ(Cone().GetTarget(), civilian);
}

// --- the update ---

TEST_F(PlayerTargetingTest, WhileLockedOnOnlyTheLockOnTargetMayTakeTheConesTarget) {
    ArmWith(kPistol);
    cConePed* target = InView(PedAt(0.0, 10.0));
    // The lock-on target starts off screen and without attacking, so the first update has no
    // reason to move the cone's target to it.
    cConePed* lockOn = PedAt(20.0, 12.0);
    cConePed* attacker = InView(AttackerAt(-10.0, 8.0));
    mPlayer->SetLockOnTarget(lockOn);
    Cone().SetTarget(target);
    sConeQuery query = Query();
    Cone().Update(query, false, nullptr, 0, true);
    EXPECT_EQ(Cone().GetTarget(), target) << "the attacker is not the lock-on target";

    InView(lockOn);
    // Now the lock-on target is both on screen and attacking. It takes over, although the other
    // attacker is nearer, at 8.0 units against 12.0.
    Attack(*lockOn, *mPlayer);
    Cone().Update(query, false, nullptr, 0, true);
    EXPECT_EQ(Cone().GetTarget(), lockOn);

    mPlayer->SetLockOnTarget(nullptr);
    Cone().SetTarget(target);
    Cone().Update(query, false, nullptr, 0, true);
    // Without a lock-on both attackers qualify, and the test accepts either.
    EXPECT_TRUE(Cone().GetTarget() == attacker || Cone().GetTarget() == lockOn) << "an attacker takes over";
    // The second argument asks for a clear, which leaves no target even though both attackers are
    // still in view.
    Cone().Update(query, true, nullptr, 0, true);
    EXPECT_EQ(Cone().GetTarget(), nullptr) << "clear";
}

TEST_F(PlayerTargetingTest, ATargetThatClimbsIntoACarBecomesTheCarUnlessThePlayerDrivesIt) {
    ArmWith(kPistol);
    cConePed* target = PedAt(0.0, 10.0);
    // The car is put where the ped stands, so distance and angle stay valid when the target passes
    // from ped to car.
    cConeVehicle* car = AddVehicle(target->GetPosition());
    Seat(*target, *car, 0);
    Cone().SetTarget(target);
    Cone().ValidateTarget(Query(), nullptr, 1);
    EXPECT_EQ(Cone().GetTarget(), car);

    // With the player in seat 1 of the same car, the target in seat 0 can no longer be handed on
    // to the car, so it is dropped.
    Seat(*mPlayer, *car, 1);
    Cone().SetTarget(target);
    Cone().ValidateTarget(Query(), nullptr, 1);
    EXPECT_EQ(Cone().GetTarget(), nullptr) << "the player's own car";
    Unseat(*mPlayer, *car, 1);
    Unseat(*target, *car, 0);
}

TEST_F(PlayerTargetingTest, ATargetThePlayerCannotAimAtIsDropped) {
    ArmWith(kPistol);
    // Two limits are tested from both sides: 39.0 and 41.0 units around the sight range of 40.0,
    // and 4.0 and 8.0 units around the reach close behind the player. An empty change leaves the
    // ped as it was created.
    const struct {
        const char* name;
        double heading;
        double distance;
        std::function<void(cConePed&)> change;
        bool isSubject;
        bool kept;
    } cases[] = {
        {"ahead", 0.0, 10.0, nullptr, false, true},
        {"the request's subject", 0.0, 10.0, nullptr, true, false},
        {"dead", 0.0, 10.0, [](cConePed& ped) { ped.Kill(); }, false, false},
        {"just within reach", 0.0, 39.0, nullptr, false, true},
        {"out of reach", 0.0, 41.0, nullptr, false, false},
        {"out of the cone", 90.0, 10.0, nullptr, false, false},
        {"close behind", 180.0, 4.0, nullptr, false, true},
        {"farther behind", 180.0, 8.0, nullptr, false, false},
        {"never targetable", 0.0, 10.0, [](cConePed& ped) { ped.SetProofFlags(kProofUntargetable); }, false, false},
        {"the player's own",
         0.0,
         10.0,
         [](cConePed& ped) {
             ped.SetProofFlags(kProofPlayerOwned);
             // Index 0 is the player under test, so this ped is his own and is dropped. The case
             // below sets the same flag with index 1 and keeps its target.
             ped.SetPlayerIndex(0);
         },
         false,
         false},
        {"the other player's",
         0.0,
         10.0,
         [](cConePed& ped) {
             ped.SetProofFlags(kProofPlayerOwned);
             ped.SetPlayerIndex(1);
         },
         false,
         true},
        {"ignoring damage",
         0.0,
         10.0,
         [](cConePed& ped) { ped.SetPedFlags(ped.PedFlags() | cPed::kFlagIgnoresDamage); },
         false,
         false},
    };
    // The peds of earlier cases stay in the world. They do not disturb later ones, because
    // ValidateTarget is expected either to keep the given target or to leave none, not to choose
    // another.
    for (const auto& c : cases) {
        cConePed* target = PedAt(c.heading, c.distance);
        if (c.change) c.change(*target);
        Cone().SetTarget(target);
        Cone().ValidateTarget(Query(), c.isSubject ? target : nullptr, 1);
        EXPECT_EQ(Cone().GetTarget(), c.kept ? target : nullptr) << c.name;
    }
}

TEST_F(PlayerTargetingTest, TheScanTakesPedsInViewRidersInTheOpenAndNoFriends) {
    // Declared first so that the records outlive every use of the models below.
    const vehicle_record_bytes::cLoadedVehicleRecords records(OpenAndClosedRecords());
    ArmWith(kPistol);
    cConePed* ped = PedAt(0.0, 10.0);
    // The first argument leaves vehicles out of the scan.
    Cone().ScanForTargets(true, Query(), nullptr);
    EXPECT_EQ(Cone().GetTarget(), nullptr) << "not in view";
    // Made a friend before being put on screen, so that friendship is the only thing that can keep
    // the next scan from taking the ped. The ASSERT matters because a refused setting would make
    // that check meaningless.
    ASSERT_TRUE(mPlayer->SetFriendlyKind(kCivilianType, 0, true));
    InView(ped);
    Cone().ScanForTargets(true, Query(), nullptr);
    EXPECT_EQ(Cone().GetTarget(), nullptr) << "a friend";
    ASSERT_TRUE(mPlayer->SetFriendlyKind(kCivilianType, 0, false));
    Cone().ScanForTargets(true, Query(), nullptr);
    EXPECT_EQ(Cone().GetTarget(), ped);

    Cone().SetTarget(nullptr);
    cConeVehicle* car = AddVehicle(ped->GetPosition());
    Seat(*ped, *car, 0);
    Cone().ScanForTargets(true, Query(), nullptr);
    EXPECT_EQ(Cone().GetTarget(), nullptr) << "seated in a closed car";
    // Only the model changes, from closed to open. The ped stays in its seat and on screen, so the
    // vehicle record alone decides whether a rider can be targeted.
    car->SetModel(true ? kOpenModel : kClosedModel);
    Cone().ScanForTargets(true, Query(), nullptr);
    EXPECT_EQ(Cone().GetTarget(), ped) << "riding in the open";

    // With vehicles in the scan the car itself is a candidate too.
    car->SetModel(false ? kOpenModel : kClosedModel);
    Cone().SetTarget(nullptr);
    // Like a ped, the car is marked as on screen before the scan. Its rider is hidden again by the
    // closed model, which leaves the car as the candidate.
    car->SetOnScreen(true);
    Cone().ScanForTargets(false, Query(), nullptr);
    EXPECT_EQ(Cone().GetTarget(), car);
    Unseat(*ped, *car, 0);
}

TEST_F(PlayerTargetingTest, AnotherPlayerInTheConeIsTakenAheadOfAnyPed) {
    ArmWith(kPistol);
    cConePed* civilian = InView(PedAt(0.0, 5.0));
    Cone().SetTarget(civilian);
    cPlayer* other = CreatePlayer(1);
    ASSERT_NE(other, nullptr);
    // Farther away than the civilian, 12.0 units against 5.0, so taking this player cannot be
    // explained by distance.
    other->SetPosition(At(mOrigin, 20.0, 12.0));
    other->SetProofFlags(kProofUntargetable);
    // The first scan must leave the civilian in place, which also shows that the player does not
    // pick himself.
    Cone().ScanForPlayers(Query(), nullptr);
    EXPECT_EQ(Cone().GetTarget(), civilian) << "never targetable";
    other->ClearProofFlags(kProofUntargetable);
    Cone().ScanForPlayers(Query(), nullptr);
    EXPECT_EQ(Cone().GetTarget(), other);
}

}  // namespace
