// Explosions: which requests make an entity and of what class, the crowding
// test, the scripts' notice, the blast on peds, props and vehicles, the
// daze of a flash bang, the molotov's fires and the phases each kind runs
// through to its end.

#include "engine/world/Explosions.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio/SoundManager.h"
#include "engine/core/ProcessClassRegistry.h"
#include "engine/foundation/RandomStreams.h"
#include "engine/peds/WeaponEffects.h"
#include "engine/peds/WeaponInfo.h"
#include "engine/renderer/Trails.h"
#include "engine/vehicles/Vehicle.h"
#include "engine/world/CollisionWorld.h"
#include "engine/world/Contact.h"
#include "engine/world/Fire.h"
#include "engine/world/Physical.h"
#include "engine/world/Smoke.h"
#include "engine/world/WaterEmitters.h"
#include "tests/engine/audio/SoundManagerTestSupport.h"
#include "tests/engine/core/EntityTestSupport.h"
#include "tests/engine/core/WorldReportsRecorder.h"
#include "tests/engine/world/ExplosionTestSupport.h"
#include "tests/engine/world/ParticleTestSupport.h"
#include "tests/engine/world/SurfaceWorld.h"

namespace {

// A ped (or, with type 54, a player) that keeps the hits and fires it gets.
class cHitPed : public cTestEntity {
public:
    // Starts alive because a blast passes over dead peds; a test that wants a dead one calls Kill
    // afterwards.
    explicit cHitPed(int32_t typeId = 53) : cTestEntity(typeId, 0) { SetAlive(); }
    void OnDamaged(const sDamageInfo& damage) override { hits.push_back(damage); }
    void SetOnFire(cEntity* attacker) override {
        ++fires;
        fireAttacker = attacker;
    }
    std::vector<sDamageInfo> hits;
    int32_t fires = 0;
    cEntity* fireAttacker = nullptr;
};

// A dynamic prop that is a body, so that it can be pushed.
class cBodyProp : public cPhysical {
public:
    cBodyProp() : cPhysical(1, 0) {}
    int32_t GetTypeId() const override { return 35; }
    void Render(const cBaseCam&) override {}
    void OnDamaged(const sDamageInfo& damage) override { hits.push_back(damage); }
    std::vector<sDamageInfo> hits;
};

// Records hits like the ped, while pushes and fires go through the real cVehicle code, so tests
// read those from GetForceAccumulator and IsOnFire. Passing type 44 gives the helicopter one test
// needs.
class cHitVehicle : public cVehicle {
public:
    explicit cHitVehicle(int32_t typeId = 45) : cVehicle(4, 0, typeId) {}
    void Render(const cBaseCam&) override {}
    void OnDamaged(const sDamageInfo& damage) override { hits.push_back(damage); }
    std::vector<sDamageInfo> hits;
};

// Prepares a stretch of world in which explosions can be made and run by hand. mWorld decides
// which surface lies below, mEntities owns what Place makes, and explosions themselves belong to
// neither: a test deletes them or leaves them to the base fixture.
class ExplosionsTest : public cParticleTest {
protected:
    void SetUp() override {
        // The debris pieces' table holds empty references from its first
        // use on: made before the fixture counts the null proxy's.
        Trails();
        cParticleTest::SetUp();
        // A block of resident sectors around the origin, which may lie on
        // a cell's edge.
        const sSectorCell centre = WorldToSector(0, 0);
        // Nine sectors, the centre's cell and its neighbours on each side. With the origin on a
        // cell edge, an entity at x = -1 falls in another column than one at x = 1, and both have
        // to be resident.
        for (int32_t column = centre.column - 1; column <= centre.column + 1; ++column) {
            for (int32_t row = centre.row - 1; row <= centre.row + 1; ++row) {
                SectorGrid().MakeResident(MakeSectorCell(column, row));
            }
        }
        SetCollisionWorld(&mWorld);
        ResetExplosionState();
        ResetFireCount();
        SoundManager().Reset();
        ResetWeaponEffects();
        // A fixed seed makes the random picks, such as the directions of pushed props, the same on
        // every run.
        SeedRandomStreams(0);
    }
    void TearDown() override {
        // Newest first, and before the base teardown. Entities that a test deleted itself must
        // already be out of mEntities, or they would be deleted a second time.
        for (auto it = mEntities.rbegin(); it != mEntities.rend(); ++it) delete *it;
        mEntities.clear();
        ResetExplosionState();
        SetCollisionWorld(nullptr);
        cParticleTest::TearDown();
        Trails().ResetAll();
        ResetFireCount();
    }

    // Builds a T from the arguments after the position, such as the type 44 of a helicopter, and
    // hands ownership to mEntities. A test that removes the entity early has to clear that list.
    template <class T, class... Args>
    T* Place(const sFixedVector& at, Args&&... args) {
        T* entity = new T(std::forward<Args>(args)...);
        entity->SetPosition(at);
        mEntities.push_back(entity);
        return entity;
    }

    // Sets three fields; scale, direction, takedown and playerFlag keep the struct's defaults
    // until a test changes them.
    static sExplosionRequest Request(int32_t kind, const sFixedVector& at = {}, cEntity* owner = nullptr) {
        sExplosionRequest request;
        request.kind = kind;
        request.position = at;
        request.owner = owner;
        return request;
    }

    // Runs the explosion's Process until it reaches phase (at most limit
    // calls); answers the calls made.
    static int32_t RunToPhase(cBaseExplosion& explosion, uint8_t phase, int32_t limit = 200) {
        int32_t calls = 0;
        // Compares for equality, so a phase that is skipped or never reached runs to the limit
        // without a failure of its own. Callers have to check the phase or its effects afterwards.
        while (explosion.Phase() != phase && calls < limit) {
            explosion.Process();
            ++calls;
        }
        return calls;
    }

    // How many Process calls the explosion makes before it asks to go.
    static int32_t CallsToEnd(cBaseExplosion& explosion, bool inView) {
        explosion.SetOnScreen(inView);
        int32_t calls = 0;
        // The cap of 400 turns an explosion that never ends into a wrong count instead of a hang;
        // the longest life expected of any kind here is 77 calls.
        while (!explosion.IsDying() && calls < 400) {
            explosion.Process();
            ++calls;
        }
        return calls;
    }

    static int32_t GrenadeDamage() { return GetWeaponInfo(20).damage; }

    cSurfaceWorld mWorld;
    std::vector<cEntity*> mEntities;
};

TEST_F(ExplosionsTest, EachKindMakesItsClassAndTheScriptsHearOfEveryRequestThatGetsPastTheChecks) {
    // Kinds 8 and 9 are splashes and make nothing over dry ground, so the whole table runs over
    // water.
    mWorld.surface = sContact::kSurfaceWater;
    const struct {
        int32_t kind;
        int32_t typeId;  // -1: no entity
    } cases[] = {
        {0, 11}, {1, 11}, {2, 12}, {3, 11}, {4, 11}, {5, 13}, {6, 14}, {7, 14},
        {8, 16}, {9, 16}, {10, 17}, {11, 15}, {12, 11}, {13, -1}, {-1, -1},
    };
    cWorldReportsRecorder scripts;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        // Emptied per case so that the size of 1 below counts this request alone. The unknown
        // kinds 13 and -1 make no entity and are reported all the same.
        scripts.explosions.clear();
        // Each request sits at its own kind's x, 5 units for kind 5, so the recorded position also
        // shows which request was reported.
        cBaseExplosion* explosion = AddExplosion(Request(c.kind, {Units(c.kind), 0, 0}));
        if (c.typeId < 0) {
            EXPECT_EQ(explosion, nullptr);
            EXPECT_EQ(CountExplosions(), 0);
        } else {
            ASSERT_NE(explosion, nullptr);
            EXPECT_EQ(explosion->GetTypeId(), c.typeId);
            EXPECT_EQ(explosion->Kind(), c.kind);
            EXPECT_EQ(explosion->ProcessListIndex(), 2);
            EXPECT_EQ(explosion->GetRadius(), Units(10));
            // A reference names the kind and its element of the "Explosion" pool.
            EXPECT_EQ(GetEntityPoolRef(explosion) >> 7, c.typeId);
            explosion->Delete(true);
        }
        ASSERT_EQ(scripts.explosions.size(), 1u);
        EXPECT_EQ(scripts.explosions[0].kind, c.kind);
        EXPECT_EQ(scripts.explosions[0].position.x, Units(c.kind));
    }
}

TEST_F(ExplosionsTest, SplashesNeedWaterBelowAndFewerThanTenSplashesAbout) {
    cWorldReportsRecorder scripts;
    mWorld.surface = sContact::kSurfaceSolid;
    EXPECT_EQ(AddExplosion(Request(kExplosionSplash)), nullptr) << "dry ground";
    EXPECT_EQ(AddExplosion(Request(kExplosionSplashLarge)), nullptr);
    EXPECT_EQ(scripts.explosions.size(), 2u) << "the scripts hear of them all the same";

    mWorld.surface = sContact::kSurfaceWater;
    std::vector<cParticleEmitterWaterSplash*> splashes;
    while (cParticleEmitterWaterSplash::LiveSplashCount() < 10) {
        splashes.push_back(new cParticleEmitterWaterSplash({}, {}, kFixedOne, 0, 0, 0));
    }
    EXPECT_EQ(AddExplosion(Request(kExplosionSplash)), nullptr);
    EXPECT_EQ(scripts.explosions.size(), 3u);
    splashes.back()->Delete(true);
    EXPECT_NE(AddExplosion(Request(kExplosionSplash)), nullptr);
    // Stops short of the last one, deleted above. Written as i + 1 because size() - 1 on an
    // unsigned size would wrap to a huge number for an empty vector.
    for (size_t i = 0; i + 1 < splashes.size(); ++i) splashes[i]->Delete(true);
}

TEST_F(ExplosionsTest, TheToleranceTestRefusesOnlyAnUndirectedExplosionCrowdingALiveOne) {
    // 0x45FFFFFF is the squared raw distance limit: about 8.37 units.
    const int32_t edge = static_cast<int32_t>(IntegerSqrt(0x45FFFFFF));
    const struct {
        const char* name;
        bool tolerance;
        int32_t firstKind;
        int32_t x;
        sFixedVector direction;
        bool made;
    } cases[] = {
        {"off", false, 0, Units(1), {}, true},
        {"on, close", true, 0, Units(1), {}, false},
        {"on, at the edge", true, 0, edge, {}, false},
        {"on, just beyond", true, 0, edge + 1, {}, true},
        {"on, directed", true, 0, Units(1), {Units(1), 0, 0}, true},
        {"on, upwards only", true, 0, Units(1), {0, 0, Units(1)}, false},
        {"on, near a molotov", true, kExplosionMolotov, Units(1), {}, true},
        {"on, near a hot dog", true, kExplosionHotDog, Units(1), {}, true},
        {"on, near a flash bang", true, kExplosionFlashBang, Units(1), {}, false},
        {"on, near a big vehicle", true, kExplosionBigVehicle, Units(1), {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetExplosionToleranceCheck(c.tolerance);
        // In the later cases this is made with the check already on; it gets through since the
        // previous round deleted both of its explosions and there is nothing to crowd.
        cBaseExplosion* first = AddExplosion(Request(c.firstKind, {Units(20), 0, 0}));
        ASSERT_NE(first, nullptr);
        sExplosionRequest second = Request(kExplosionScaled, {Units(20) + c.x, 0, 0});
        // Direction counts when it has a horizontal part: (1, 0, 0) gets past the check and (0, 0,
        // 1) does not. A molotov or hot dog as the first one does not crowd the second at all.
        second.direction = c.direction;
        cBaseExplosion* made = AddExplosion(second);
        EXPECT_EQ(made != nullptr, c.made);
        if (made != nullptr) made->Delete(true);
        first->Delete(true);
    }
}

TEST_F(ExplosionsTest, SuppressionAndAFullPoolRefuseSilently) {
    cWorldReportsRecorder scripts;
    SetExplosionsSuppressed(true);
    EXPECT_EQ(AddExplosion(Request(kExplosionScaled)), nullptr);
    SetExplosionsSuppressed(false);

    std::vector<cBaseExplosion*> made;
    // These stand 1 unit apart, which the tolerance check would refuse; SetUp has left it off.
    // Twenty fill the pool, so the next request fails on the pool alone.
    for (int32_t i = 0; i < 20; ++i) made.push_back(AddExplosion(Request(kExplosionScaled, {Units(i), 0, 0})));
    for (cBaseExplosion* explosion : made) ASSERT_NE(explosion, nullptr);
    EXPECT_EQ(AddExplosion(Request(kExplosionScaled)), nullptr) << "the 21st";
    EXPECT_EQ(scripts.explosions.size(), 20u) << "neither the suppressed nor the 21st is told";

    SetExplosionsSuppressed(true);
    SetExplosionToleranceCheck(true);
    ResetExplosionState();
    EXPECT_FALSE(AreExplosionsSuppressed());
    EXPECT_FALSE(IsExplosionToleranceCheckOn());
    for (cBaseExplosion* explosion : made) explosion->Delete(true);
}

TEST_F(ExplosionsTest, APlayersExplosionsReportACrimeExceptTheSmallAndWaterKinds) {
    cPlayer* player = CreatePlayer(0);
    ASSERT_NE(player, nullptr);
    mWorld.surface = sContact::kSurfaceWater;
    const struct {
        int32_t kind;
        bool crime;
    } cases[] = {{0, true}, {2, true}, {5, true}, {7, true}, {9, false}, {10, false}, {11, false}, {12, false}};
    // An explosion's crime is worth 25 points, with no floor.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        // Points add up over the loop, so each case measures its own difference; a kind that
        // reports adds 25 and one that does not adds 0.
        const uint32_t before = player->Wanted().Points();
        cBaseExplosion* explosion = AddExplosion(Request(c.kind, {Units(3), 0, 0}, player));
        ASSERT_NE(explosion, nullptr);
        EXPECT_EQ(explosion->GetOwner(), player);
        EXPECT_EQ(player->Wanted().Points() - before, c.crime ? 25u : 0u);
        explosion->Delete(true);
    }
}

TEST_F(ExplosionsTest, ASplashTakesItsSizeAndDirectionFromItsOwner) {
    mWorld.surface = sContact::kSurfaceWater;
    auto* ped = Place<cHitPed>({});
    auto* heavy = Place<cHitVehicle>({});
    heavy->SetMass(Units(2));
    auto* light = Place<cHitVehicle>({});
    light->SetMass(Units(0.5));
    auto* object = Place<cTestEntity>({}, 19, 8);
    const struct {
        const char* name;
        int32_t kind;
        cEntity* owner;
        int16_t scale;
    } cases[] = {
        {"no owner, kind 9", kExplosionSplash, nullptr, kFixedOne},
        {"no owner, kind 8", kExplosionSplashLarge, nullptr, 2 * kFixedOne},
        {"a ped", kExplosionSplash, ped, kFixedOne},
        {"a heavy vehicle", kExplosionSplash, heavy, 3 * kFixedOne},
        {"a light vehicle", kExplosionSplash, light, 2 * kFixedOne},
        {"an object", kExplosionSplashLarge, object, kFixedOne / 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The owner, when there is one, settles the scale: kind 8 alone gives 2, but with an
        // object as owner it gives 0.5.
        sExplosionRequest request = Request(c.kind, {}, c.owner);
        request.direction = {0, Units(3), -Units(4)};
        auto* splash = dynamic_cast<cExplosionWaterSplashPed*>(AddExplosion(request));
        ASSERT_NE(splash, nullptr);
        EXPECT_EQ(splash->Scale(), c.scale);
        if (c.owner == nullptr) {
            EXPECT_EQ(splash->Direction().y, 0);
            EXPECT_EQ(splash->Direction().z, 0);
        } else {
            // Normalised to (0, 0.6, -0.8), then (x / 4, y / 4, -z / 4)
            // with z halved.
            EXPECT_NEAR(splash->Direction().y, 614, 2);
            EXPECT_NEAR(splash->Direction().z, 409, 2);
        }
        splash->Delete(true);
    }

    // A short push is kept as it is, z halved.
    sExplosionRequest slow = Request(kExplosionSplash, {}, ped);
    // About 224 raw, some 0.05 units long. It is neither normalised nor divided by four, and z
    // keeps its sign here, so -200 becomes -100 and not 100.
    slow.direction = {100, 0, -200};
    auto* splash = dynamic_cast<cExplosionWaterSplashPed*>(AddExplosion(slow));
    ASSERT_NE(splash, nullptr);
    EXPECT_EQ(splash->Direction().x, 100);
    EXPECT_EQ(splash->Direction().z, -100);
    splash->Delete(true);
}

TEST_F(ExplosionsTest, NearbyPlayersCamerasShakeWhenABigOneGoesOff) {
    cPlayer* first = CreatePlayer(0);
    cPlayer* second = CreatePlayer(1);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    ASSERT_NE(GetPlayerCamera(0), nullptr);
    ASSERT_NE(GetPlayerCamera(1), nullptr);
    const struct {
        const char* name;
        int32_t kind;
        int16_t scale;
        double firstAt;  // along x
        double secondAt;  // along y
        bool firstShakes;
        bool secondShakes;
    } cases[] = {
        {"flash bang, both near", kExplosionFlashBang, kFixedOne, 10.0, 49.0, true, true},
        {"at exactly 50", kExplosionFlashBang, kFixedOne, 50.0, 50.0, true, false},
        {"beyond 50", kExplosionFlashBang, kFixedOne, 50.5, 60.0, false, false},
        {"generic of scale 0.8", kExplosionScaled, 3276, 10.0, 10.0, false, false},
        {"generic just above 0.8", kExplosionScaled, 3277, 10.0, 10.0, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // One player moves along x and the other along y. At exactly 50 the first still shakes and
        // the second does not, so the two edges are checked separately.
        first->SetPosition({Units(c.firstAt), 0, 0});
        second->SetPosition({0, Units(c.secondAt), 0});
        GetPlayerCamera(0)->SetShake(0, 0);
        GetPlayerCamera(1)->SetShake(0, 0);
        sExplosionRequest request = Request(c.kind);
        // In 4096ths, 3276 is just under 0.8 and 3277 just over, so the two generic cases sit
        // right at the step where shaking begins.
        request.scale = c.scale;
        cBaseExplosion* explosion = AddExplosion(request);
        ASSERT_NE(explosion, nullptr);
        EXPECT_EQ(GetPlayerCamera(0)->GetShakeAmplitude(), c.firstShakes ? 2 * kFixedOne : 0);
        EXPECT_EQ(GetPlayerCamera(1)->GetShakeAmplitude(), c.secondShakes ? 2 * kFixedOne : 0);
        if (c.firstShakes) {
            EXPECT_EQ(GetPlayerCamera(0)->GetShakeDecay(), 2867);
        }
        explosion->Delete(true);
    }
}

TEST_F(ExplosionsTest, ABigVehicleExplosionFacesItsDirectionWhenItHasOne) {
    const struct {
        sFixedVector direction;
        bool has;
        int16_t heading;
    } cases[] = {
        {{Units(2), 0, 0}, true, 16384},
        {{0, Units(1), 0}, true, 0},
        {{-Units(1), 0, Units(5)}, true, -16384},
        {{400, 0, 0}, false, 16384},  // 0.1 units and less is no direction
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.heading);
        sExplosionRequest request = Request(kExplosionBigVehicle2);
        // Headings run 65,536 to the turn with 0 along +y, so +x is a quarter turn, 16384. The
        // upward 5 in the third case does not alter it. With 400 raw, about 0.098 units, the
        // heading is 16384 as well, and HasDirection is what tells that case from the first.
        request.direction = c.direction;
        request.scale = 3000;
        auto* explosion = dynamic_cast<cExplosionBigVehicle*>(AddExplosion(request));
        ASSERT_NE(explosion, nullptr);
        EXPECT_EQ(explosion->HasDirection(), c.has);
        EXPECT_EQ(explosion->Heading(), c.heading);
        EXPECT_EQ(explosion->Scale(), 3000);
        explosion->Delete(true);
    }
}

TEST_F(ExplosionsTest, OnlyTheKindsThatTakeTheTakedownFlagHaveTheirVehicleDamageChecked) {
    auto* vehicle = Place<cHitVehicle>({Units(2), 0, 0});
    const struct {
        int32_t kind;
        uint8_t takedown;
        bool takenDown;
    } cases[] = {
        {kExplosionScaled, 1, false}, {kExplosionKind1, 1, true},     {kExplosionKind1, 0, false},
        {kExplosionKind3, 1, true},   {kExplosionDebris, 1, true},    {kExplosionBigVehicle, 1, true},
        {kExplosionSmall, 1, false},
    };
    // A rammed pretend cop can be taken down whatever the wanted level.
    vehicle->SetPretendCop(1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        // Both states are set anew each time, since a takedown in one case would otherwise still
        // show in the next.
        vehicle->SetTakenDown(false);
        vehicle->StartRamState(0);
        sExplosionRequest request = Request(c.kind);
        request.takedown = c.takedown;
        cBaseExplosion* explosion = AddExplosion(request);
        ASSERT_NE(explosion, nullptr);
        EXPECT_EQ(explosion->CountsForTakedown(), c.takenDown);
        // The big vehicle's explosion waits before phase 2 until it is seen, so without this the
        // run below could stop at its limit with no blast.
        explosion->SetOnScreen(true);
        RunToPhase(*explosion, 2);
        EXPECT_EQ(vehicle->IsTakenDown(), c.takenDown);
        EXPECT_FALSE(vehicle->hits.empty());
        vehicle->hits.clear();
        explosion->Delete(true);
    }
}

// --- the blast ---

TEST_F(ExplosionsTest, AGenericBlastOfScale2HurtsPedsWithin14AndPushesPropsAndVehiclesWithin28) {
    // The base radii are 7 for damage and 14 for pushes, so scale 2 gives 14 and 28. Apart from
    // 3.0, the distances lie half a unit to each side of those limits.
    const int32_t scale = 2 * kFixedOne;
    const struct {
        double distance;
        bool hurt;
        bool pushed;
    } cases[] = {{3.0, true, true}, {13.5, true, true}, {14.5, false, true}, {27.5, false, true}, {28.5, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.distance);
        auto* ped = Place<cHitPed>({Units(c.distance), 0, 0});
        auto* prop = Place<cBodyProp>({0, Units(c.distance), 0});
        auto* vehicle = Place<cHitVehicle>({-Units(c.distance), 0, 0});
        // Small enough not to blur the limit: even measured from its near edge, a vehicle at 28.5
        // is 28.25 away and still out of reach.
        vehicle->SetRadius(Units(0.25));
        sExplosionRequest request = Request(kExplosionScaled);
        request.scale = static_cast<int16_t>(scale);
        cBaseExplosion* explosion = AddExplosion(request);
        ASSERT_NE(explosion, nullptr);
        RunToPhase(*explosion, 2);

        // Peds are hurt (or reached with 0) within the push radius.
        ASSERT_EQ(ped->hits.size(), c.distance < 28 ? 1u : 0u);
        if (!ped->hits.empty()) {
            const sDamageInfo& hit = ped->hits[0];
            EXPECT_EQ(hit.amount > 0, c.hurt);
            EXPECT_EQ(hit.damageKind, kDamageHeavy2);
            EXPECT_EQ(hit.weaponType, 20);
            EXPECT_EQ(hit.reaction, 2);
            EXPECT_EQ(hit.deathReaction, 2);
            // The direction is the full offset from the explosion to the ped, not a unit vector:
            // 13.5 units away gives 13.5 along x.
            EXPECT_EQ(hit.direction.x, Units(c.distance));
        }
        EXPECT_EQ(prop->GetForceAccumulator().y > 0, c.pushed);
        EXPECT_EQ(vehicle->GetForceAccumulator().x < 0, c.pushed);
        explosion->Delete(true);
        ped->Delete(true);
        prop->Delete(true);
        vehicle->Delete(true);
        // The entities are gone already; left in the list, they would be deleted again by
        // TearDown.
        mEntities.clear();
    }
}

TEST_F(ExplosionsTest, PedDamageFallsOffWithTheSquaredDistanceAndThePlayerTakesHalfWithinASmallerReach) {
    // Generic of scale 1: P = 7, Q = 14, ped damage = the grenade's.
    auto* centre = Place<cHitPed>({0, 0, 0});
    // 4.9497 squared is 24.5, half of 49, so half of the full damage is left. A player at the same
    // distance takes half of that again, a quarter.
    auto* half = Place<cHitPed>({Units(4.9497), 0, 0});  // d^2 = P^2 / 2
    auto* player = Place<cHitPed>({0, Units(4.9497), 0}, cPlayer::kTypeId);
    // A ped 9 units off is still reached, with 0; for a player the reach ends at 0.6 x 14 = 8.4,
    // so the same 9 units leave no hit at all.
    auto* farPed = Place<cHitPed>({0, -Units(9.0), 0});
    auto* farPlayer = Place<cHitPed>({-Units(9.0), 0, 0}, cPlayer::kTypeId);  // beyond 0.6 x 14
    sExplosionRequest request = Request(kExplosionKind1);
    request.playerFlag = 1;
    cBaseExplosion* explosion = AddExplosion(request);
    ASSERT_NE(explosion, nullptr);
    RunToPhase(*explosion, 2);

    ASSERT_EQ(centre->hits.size(), 1u);
    EXPECT_EQ(centre->hits[0].amount, GrenadeDamage());
    EXPECT_EQ(centre->hits[0].wounds, 1) << "the player flag";
    EXPECT_EQ(centre->hits[0].weaponType, 23);
    ASSERT_EQ(half->hits.size(), 1u);
    EXPECT_NEAR(half->hits[0].amount, GrenadeDamage() / 2, 2);
    ASSERT_EQ(player->hits.size(), 1u);
    EXPECT_NEAR(player->hits[0].amount, GrenadeDamage() / 4, 2);
    ASSERT_EQ(farPed->hits.size(), 1u) << "within the push radius, beyond the damage radius";
    EXPECT_EQ(farPed->hits[0].amount, 0);
    EXPECT_TRUE(farPlayer->hits.empty());
    explosion->Delete(true);
}

TEST_F(ExplosionsTest, APlayersVehicleTakesLessUnlessTheKindIsHeavy) {
    cPlayer* player = CreatePlayer(0);
    ASSERT_NE(player, nullptr);
    auto* ridden = Place<cHitVehicle>({0, 0, 0});
    player->SetVehicle(ridden, false);
    ASSERT_TRUE(ridden->IsPlayersVehicle());
    auto* other = Place<cHitVehicle>({0, 0, 0});
    const int32_t d = 10'000;  // the damage at the centre, in health points
    const struct {
        int32_t kind;
        int32_t ridden;
        int32_t other;
    } cases[] = {
        {kExplosionScaled, d / 2, d * 5 / 4},
        {kExplosionKind1, d / 2, d * 5 / 4},
        {kExplosionDebris, d * 5 / 4, d * 5 / 4},
        {kExplosionBigVehicle, d * 5 / 4, d * 5 / 4},
        {kExplosionBigVehicle2, d / 2, d * 5 / 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        ridden->hits.clear();
        other->hits.clear();
        sExplosionRequest request = Request(c.kind, {0, 0, 0});
        cBaseExplosion* explosion = AddExplosion(request);
        ASSERT_NE(explosion, nullptr);
        // Blast is called directly, with no Process before it, so the kinds are compared on equal
        // figures. Both vehicles stand at the centre, where distance takes nothing off.
        sExplosionBlast blast;
        blast.damageRadius = Units(7);
        blast.pushRadius = Units(14);
        blast.pushStrength = Units(320);
        // The blast takes fixed-point damage and the hits report whole points: 10,000 goes in as
        // 40,960,000 and comes out as 5,000 or 12,500.
        blast.damage = d * kFixedOne;
        explosion->Blast(blast);
        ASSERT_EQ(ridden->hits.size(), 1u);
        ASSERT_EQ(other->hits.size(), 1u);
        EXPECT_EQ(ridden->hits[0].amount, c.ridden);
        EXPECT_EQ(other->hits[0].amount, c.other);
        explosion->Delete(true);
    }
    // Taken out of the vehicle while it still exists; mEntities deletes the vehicle in TearDown.
    player->SetVehicle(nullptr, false);
}

TEST_F(ExplosionsTest, FireReachesVehiclesPedsAndPropsInItsRadiusButNoHelicopter) {
    cPlayer* owner = CreatePlayer(0);
    ASSERT_NE(owner, nullptr);
    // Kept 200 units away so that the blast cannot reach the owner, who is wanted here as the
    // attacker on the ped's fire.
    owner->SetPosition({Units(200), 0, 0});
    auto* car = Place<cHitVehicle>({Units(3), 0, 0});
    auto* heli = Place<cHitVehicle>({-Units(3), 0, 0}, 44);
    auto* farCar = Place<cHitVehicle>({0, Units(8), 0});
    auto* ped = Place<cHitPed>({0, -Units(3), 0});
    cBaseExplosion* explosion = AddExplosion(Request(kExplosionHotDog, {}, owner));
    ASSERT_NE(explosion, nullptr);
    // The last field is the fire radius: 7 takes in the entities at 3 units and leaves out the car
    // at 8, which is still inside the push radius of 14. The damage radius is 0, so fire and
    // pushes act alone.
    explosion->Blast({0, Units(14), Units(320), 0, 0, Units(7)});
    EXPECT_TRUE(car->IsOnFire());
    EXPECT_FALSE(heli->IsOnFire()) << "a helicopter is not set alight";
    EXPECT_NE(heli->GetForceAccumulator().x, 0) << "but it is pushed";
    EXPECT_FALSE(farCar->IsOnFire());
    EXPECT_EQ(ped->fires, 1);
    EXPECT_EQ(ped->fireAttacker, owner);
    explosion->Delete(true);
}

TEST_F(ExplosionsTest, APropAtTheExplosionPointFliesOffInARandomHorizontalDirection) {
    std::vector<sFixedVector> pushes;
    for (uint32_t seed = 0; seed < 4; ++seed) {
        SeedRandomStreams(seed);
        auto* prop = Place<cBodyProp>({0, 0, 0});
        cBaseExplosion* explosion = AddExplosion(Request(kExplosionKind3));
        ASSERT_NE(explosion, nullptr);
        // The prop lies exactly at the centre, so its offset is zero and gives no direction to
        // push along.
        explosion->Blast({Units(7), Units(14), Units(320), 0, 0, 0});
        const sFixedVector force = prop->GetForceAccumulator();
        EXPECT_GT(force.z, 0);
        EXPECT_NE(force.x | force.y, 0);
        pushes.push_back(force);
        explosion->Delete(true);
        prop->Delete(true);
        mEntities.clear();
    }
    EXPECT_FALSE(pushes[0].x == pushes[1].x && pushes[1].x == pushes[2].x && pushes[2].x == pushes[3].x);
}

TEST_F(ExplosionsTest, ABlastLeavesOutTheDeadTheHiddenAndTheProof) {
    // All four peds stand 1 unit from the centre, so distance cannot explain a difference. The
    // last, left as it was built, shows that the blast did happen.
    auto* dead = Place<cHitPed>({Units(1), 0, 0});
    dead->Kill();
    auto* hidden = Place<cHitPed>({0, Units(1), 0});
    hidden->SetEnabled(false);
    auto* proof = Place<cHitPed>({-Units(1), 0, 0});
    proof->SetProofFlags(0x30);  // refuses everyone's damage
    auto* hit = Place<cHitPed>({0, -Units(1), 0});
    cBaseExplosion* explosion = AddExplosion(Request(kExplosionKind1));
    ASSERT_NE(explosion, nullptr);
    RunToPhase(*explosion, 2);
    EXPECT_TRUE(dead->hits.empty());
    EXPECT_TRUE(hidden->hits.empty());
    EXPECT_TRUE(proof->hits.empty());
    EXPECT_EQ(hit->hits.size(), 1u);
    explosion->Delete(true);
}

// --- the kinds' phases ---

TEST_F(ExplosionsTest, EachKindLivesItsNumberOfProcessCalls) {
    mWorld.surface = sContact::kSurfaceWater;
    const struct {
        int32_t kind;
        bool inView;
        int32_t calls;
    } cases[] = {
        {kExplosionScaled, true, 14},   {kExplosionScaled, false, 14}, {kExplosionMolotov, true, 17},
        {kExplosionFlashBang, true, 2}, {kExplosionHotDog, true, 77},  {kExplosionSplash, true, 16},
        {kExplosionWater, true, 24},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        cBaseExplosion* explosion = AddExplosion(Request(c.kind, {Units(5), 0, Units(1)}));
        ASSERT_NE(explosion, nullptr);
        // The generic kind takes 14 calls whether in view or not. Kinds that wait to be seen are
        // run in view, since out of view they would sit there until the cap.
        EXPECT_EQ(CallsToEnd(*explosion, c.inView), c.calls);
        explosion->Delete(true);
        ResetFireCount();
    }
}

TEST_F(ExplosionsTest, WaterKindsAndTheBigVehicleWaitToBeSeen) {
    mWorld.surface = sContact::kSurfaceWater;
    for (const int32_t kind : {kExplosionSplash, kExplosionWater, kExplosionBigVehicle}) {
        SCOPED_TRACE(kind);
        cBaseExplosion* explosion = AddExplosion(Request(kind));
        ASSERT_NE(explosion, nullptr);
        // Sixty calls are far more than a splash's 16 or a water explosion's 24 in view, so a
        // short delay cannot pass for the real wait.
        for (int32_t i = 0; i < 60; ++i) explosion->Process();
        EXPECT_LT(explosion->Phase(), 2);
        EXPECT_FALSE(explosion->IsDying());
        explosion->SetOnScreen(true);
        RunToPhase(*explosion, 2, 20);
        EXPECT_EQ(explosion->Phase(), 2);
        explosion->Delete(true);
    }
}

TEST_F(ExplosionsTest, AWaterExplosionSmokesShakesAndSplashes) {
    mWorld.surface = sContact::kSurfaceWater;
    cBaseExplosion* explosion = AddExplosion(Request(kExplosionWater, {Units(2), 0, 0}));
    ASSERT_NE(explosion, nullptr);
    explosion->SetOnScreen(true);
    // The counts below are relative to this one: one splash by phase 2 and two more by phase 3,
    // three in all.
    const int32_t splashes = cParticleEmitterWaterSplash::LiveSplashCount();
    RunToPhase(*explosion, 2);
    EXPECT_EQ(cParticleEmitterWaterSplash::LiveSplashCount(), splashes + 1);
    EXPECT_NE(FindScriptSound(469), nullptr);
    cProcessListIterator it;
    int32_t smokes = 0;
    for (cEntity* e = it.Begin(1u << 2); e != nullptr; e = it.Next()) {
        if (auto* smoke = dynamic_cast<cSmoke*>(e)) {
            ++smokes;
            EXPECT_EQ(smoke->Life(), 50);
            EXPECT_EQ(smoke->Shade(), 3);
        }
    }
    EXPECT_EQ(smokes, 1);
    RunToPhase(*explosion, 3);
    EXPECT_EQ(cParticleEmitterWaterSplash::LiveSplashCount(), splashes + 3);
    EXPECT_NE(FindScriptSound(470), nullptr);
    explosion->Delete(true);
}

TEST_F(ExplosionsTest, AMolotovLeavesThreeThrownFiresAndOneAtThePoint) {
    const struct {
        int32_t z;
        bool falling;
    } cases[] = {{Units(1), false}, {Units(6), true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.z);
        ResetFireCount();
        // From 1 unit up the thrown fires are ordinary ones; from 6 units they get the falling
        // kind, with a fixed life of 80.
        cBaseExplosion* explosion = AddExplosion(Request(kExplosionMolotov, {Units(3), 0, c.z}));
        ASSERT_NE(explosion, nullptr);
        RunToPhase(*explosion, 2);
        std::vector<cFire*> fires;
        cProcessListIterator it;
        for (cEntity* e = it.Begin(1u << cFire::kFireList); e != nullptr; e = it.Next()) {
            if (auto* fire = dynamic_cast<cFire*>(e); fire != nullptr && !fire->IsDying()) fires.push_back(fire);
        }
        ASSERT_EQ(fires.size(), 4u);
        int32_t atPoint = 0;
        for (cFire* fire : fires) {
            const int64_t d2 = DistanceSquared(fire->GetPosition(), explosion->GetPosition());
            // A squared distance of exactly 0 marks the fire at the point itself; the other three
            // were thrown.
            if (d2 == 0) {
                ++atPoint;
                EXPECT_EQ(fire->GetLifetime(), 400);
                EXPECT_NE(fire->PetrolFlameEmitter(), nullptr);
                continue;
            }
            // 1.5 x |(sin - cos, sin + cos)| = 1.5 x sqrt 2 away.
            EXPECT_NEAR(static_cast<double>(IntegerSqrt(static_cast<uint64_t>(d2))), Units(2.1213), 20);
            // The velocity is 3 x (sin - cos, sin + cos), whose squared length is 2 x 9, or 2 x
            // 12,288 squared in raw units. The tolerance of 245,760 on that square allows about 7
            // raw units of speed.
            EXPECT_NEAR(static_cast<double>(LengthSquared(fire->GetVelocity())), 2.0 * Units(3) * Units(3),
                        Units(3) * 20.0);
            EXPECT_EQ((fire->GetKind() & cFire::kKindFalls) != 0, c.falling);
            if (c.falling) {
                EXPECT_EQ(fire->GetLifetime(), 80);
            } else {
                // The life is an even number from 100 to 398, which makes 150 possible values; the
                // bounds and the remainder check that without knowing the draw.
                EXPECT_GE(fire->GetLifetime(), 100);
                EXPECT_LE(fire->GetLifetime(), 398);
                EXPECT_EQ(fire->GetLifetime() % 2, 0);
            }
        }
        EXPECT_EQ(atPoint, 1);
        // The fires live on without the explosion, and any left over would join the four counted
        // in the next case.
        for (cFire* fire : fires) fire->Delete(true);
        explosion->Delete(true);
    }
}

TEST_F(ExplosionsTest, AFlashBangDazesLivePedsWithin30Units) {
    const struct {
        double distance;
        int32_t amount;  // -1: untouched
    } cases[] = {{0.0, 250}, {21.2132, 187}, {30.0, 125}, {30.5, -1}};
    std::vector<cHitPed*> peds;
    // The daze follows 250 x (1 - d^2 / 1800): 21.2132 squared is 450, which leaves three
    // quarters, 187, and at 30 units half is left, 125. Past 30 it stops at once instead of fading
    // to 0.
    for (const auto& c : cases) peds.push_back(Place<cHitPed>({Units(c.distance), 0, 0}));
    auto* dead = Place<cHitPed>({Units(1), 0, 0});
    dead->Kill();
    cBaseExplosion* explosion = AddExplosion(Request(kExplosionFlashBang));
    ASSERT_NE(explosion, nullptr);
    explosion->Process();
    for (size_t i = 0; i < peds.size(); ++i) {
        SCOPED_TRACE(cases[i].distance);
        if (cases[i].amount < 0) {
            EXPECT_TRUE(peds[i]->hits.empty());
            continue;
        }
        ASSERT_EQ(peds[i]->hits.size(), 1u);
        const sDamageInfo& daze = peds[i]->hits[0];
        EXPECT_NEAR(daze.amount, cases[i].amount, 1);
        EXPECT_EQ(daze.damageKind, kDamageFlash);
        EXPECT_EQ(daze.reaction, 0);
        EXPECT_EQ(daze.weaponType, 29);
        // Unlike a blast's hit, a daze carries no offset, even for the ped 30 units away.
        EXPECT_EQ(daze.direction.x, 0);
    }
    EXPECT_TRUE(dead->hits.empty());
    explosion->Process();
    EXPECT_TRUE(explosion->IsDying());
}

TEST_F(ExplosionsTest, AHotDogJetsFlamesWithOneLoopingSoundThenBursts) {
    sExplosionRequest request = Request(kExplosionHotDog, {Units(4), 0, 0});
    request.direction = {0, Units(2), 0};
    auto* hotDog = dynamic_cast<cExplosionHotDog*>(AddExplosion(request));
    ASSERT_NE(hotDog, nullptr);
    EXPECT_EQ(hotDog->Direction().y, kFixedOne);
    for (int32_t i = 0; i < 3; ++i) hotDog->Process();
    ASSERT_EQ(MuzzleFlashCount(), 3);
    EXPECT_EQ(GetMuzzleFlash(2).position.y, -2 * kFixedOne);
    EXPECT_EQ(GetMuzzleFlash(2).kind, 1);
    // Copied now, as the explosion forgets its record by phase 1 and the slot still has to be
    // checked after that.
    const uint8_t loop = hotDog->SoundRecord();
    ASSERT_NE(loop, cBaseExplosion::kNoSoundRecord);
    EXPECT_EQ(SoundManager().Slot(loop, 0)->definition, cSoundManager::kScriptLoopDefinition);
    EXPECT_EQ(ScriptSoundCount(), 1) << "one loop for all the jets";
    RunToPhase(*hotDog, 1);
    EXPECT_EQ(SoundManager().Slot(loop, 0)->definition, kNoSoundDefinition);
    EXPECT_EQ(hotDog->SoundRecord(), cBaseExplosion::kNoSoundRecord);
    hotDog->Delete(true);

    // Too short a direction jets straight up.
    request.direction = {0, 30, 0};
    auto* upright = dynamic_cast<cExplosionHotDog*>(AddExplosion(request));
    ASSERT_NE(upright, nullptr);
    // A length of 30 raw is under 0.01 units, and a full unit of z is used instead of a scaled-up
    // y.
    EXPECT_EQ(upright->Direction().z, kFixedOne);
    // Destroyed while jetting: its loop stops.
    upright->Process();
    const uint8_t held = upright->SoundRecord();
    ASSERT_NE(held, cBaseExplosion::kNoSoundRecord);
    upright->Delete(true);
    EXPECT_EQ(SoundManager().Slot(held, 0)->definition, kNoSoundDefinition);
}

TEST_F(ExplosionsTest, AnExplosionOutlivesItsOwner) {
    // Made with new and not with Place, since the test deletes it itself and mEntities would
    // delete it again.
    auto* owner = new cHitPed();
    owner->SetPosition({Units(40), 0, 0});
    cBaseExplosion* explosion = AddExplosion(Request(kExplosionMolotov, {}, owner));
    ASSERT_NE(explosion, nullptr);
    auto* ped = Place<cHitPed>({Units(1), 0, 0});
    delete owner;
    // The explosion's owner reads as null once the entity is gone, and the blast that comes later
    // names no attacker.
    EXPECT_EQ(explosion->GetOwner(), nullptr);
    RunToPhase(*explosion, 3);
    ASSERT_FALSE(ped->hits.empty());
    EXPECT_EQ(ped->hits.back().attacker, nullptr);
    explosion->Delete(true);
}

}  // namespace
