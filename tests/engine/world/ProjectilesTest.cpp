// Thrown, laid and fired things: their launch, timers, gravity, bounces,
// contacts and the explosions they end in; mines that arm away from their
// layer, grenades sinking in water, bottles breaking on helicopters,
// rockets grazing the ground and tazer darts winding back.

#include "engine/world/Projectiles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/core/ProcessClassRegistry.h"
#include "engine/peds/Tazer.h"
#include "engine/peds/Ped.h"
#include "engine/peds/Player.h"
#include "engine/peds/WeaponControl.h"
#include "engine/peds/WeaponInventory.h"
#include "engine/peds/WeaponInfo.h"
#include "engine/renderer/Trails.h"
#include "engine/vehicles/Vehicle.h"
#include "engine/world/CollisionWorld.h"
#include "engine/world/Contact.h"
#include "engine/world/Explosions.h"
#include "engine/world/Fire.h"
#include "engine/world/ParticleEmitterBase.h"
#include "tests/engine/core/EntityTestSupport.h"
#include "tests/engine/peds/PlayerTestSupport.h"
#include "tests/engine/world/ExplosionTestSupport.h"
#include "tests/engine/world/ModelEntityFixture.h"

namespace {

// Positions and velocities are fixed point with 4096 raw to 1.0. Dividing by a double keeps the
// fraction that an integer division would drop.
constexpr double kUnit = 4096.0;

// Solid ground everywhere; a sweep meets whatever the test sets.
class cSweepWorld : public cCollisionWorld {
public:
    // The ground lies at height 0 below every position. The water flag is derived from the
    // surface, so a test that sets the surface to water gets both in step.
    sContact GetGroundAt(const sFixedVector& position, uint32_t) override {
        sContact contact;
        contact.point = {position.x, position.y, 0};
        contact.surface = surface;
        contact.inWater = surface == sContact::kSurfaceWater ? 1 : 0;
        return contact;
    }
    // The end point and the predicate are ignored: with hits set, the contact is reported however
    // short the move is, so a test must choose a hit point that suits its path. The arguments are
    // kept for the test to inspect.
    bool SweepAgainstWorld(sCollisionQuery& query, const sFixedVector& start, const sFixedVector&, int32_t radius,
                           uint32_t flags, cCollisionTestPredicate*, bool) override {
        lastRadius = radius;
        lastFlags = flags;
        lastStart = start;
        // Cleared before the early return, so a query that is reused cannot carry a contact from
        // an earlier sweep into a miss.
        query.Clear();
        if (!hits) return false;
        sContact& contact = query.Append();
        contact.point = hitPoint;
        contact.normal = hitNormal;
        return true;
    }
    uint16_t surface = sContact::kSurfaceSolid;
    bool hits = false;
    sFixedVector hitPoint{};
    // Flat ground facing straight up, at length 1.0. A falling projectile therefore bounces
    // upwards unless the test sets another normal.
    sShortVector hitNormal{0, 0, 4096};
    int32_t lastRadius = 0;
    uint32_t lastFlags = 0;
    sFixedVector lastStart{};
};

class cTestPed : public cPed {
public:
    cTestPed() : cPed(0, 0) {}
    void Render(const cBaseCam&) override {}
};

class cTestVehicle : public cVehicle {
public:
    // Alive, so that it takes damage, but a point a hit only: its own
    // explosion would join the projectile's.
    explicit cTestVehicle(int32_t typeId) : cVehicle(4, 0, typeId) {
        SetAlive();
        SetDamagePercent(0);
    }
    void Render(const cBaseCam&) override {}
};

class ProjectilesTest : public cModelEntityTest {
protected:
    void SetUp() override {
        // The ribbon table's empty owner references, made before the
        // fixture counts them.
        Trails();
        cModelEntityTest::SetUp();
        // The collision world is held by pointer to a member of this fixture, so TearDown has to
        // detach it before the member goes away.
        SetCollisionWorld(&mWorld);
        ResetExplosionState();
        ResetFireCount();
    }
    void TearDown() override {
        SetCollisionWorld(nullptr);
        // The half strength setting is global and one of the tests turns it on. Left on, it would
        // change the explosion scale in whichever test runs next.
        SetHalfStrengthGrenades(false);
        // The ribbons hold their projectiles weakly until the shutdown.
        Trails().ResetAll();
        cModelEntityTest::TearDown();
    }

    // The ped lives on the heap and is handed out by reference. Tests that need it gone midway, or
    // that build a new one each round, call Delete(true) or clear the process lists themselves.
    static cTestPed& MakePed(const sFixedVector& at) {
        auto* ped = new cTestPed;
        ped->SetPosition(at);
        ped->SetAlive();
        return *ped;
    }
    // A contact with another entity, or with static geometry.
    static sContact ContactWith(cEntity* other, int16_t normalZ = 0, uint16_t surface = sContact::kSurfaceSolid) {
        sContact contact;
        contact.other.Assign(other);
        // With normalZ 0 the surface is a wall facing -y, against the +y flight used by most
        // launches. Any other value gives a purely vertical normal that is not brought to unit
        // length, so 3891 stays a little short of 4096.
        contact.normal = {0, static_cast<int16_t>(normalZ == 0 ? -4096 : 0), normalZ};
        contact.surface = surface;
        return contact;
    }
    static int32_t ExplosionCount() { return CountExplosions(); }
    // Calling back() on an empty list is undefined, so at least one explosion has to exist by now;
    // that is why many tests assert the count first.
    static const cBaseExplosion& LastExplosion() { return *LiveExplosions().back(); }
    // The scale a generic explosion was made with.
    static int32_t ScaleOf(const cBaseExplosion& explosion) {
        const auto* generic = dynamic_cast<const cExplosionGeneric*>(&explosion);
        // -1 marks an explosion of another class, so a comparison with a real scale fails instead
        // of reading a field that is not there.
        return generic != nullptr ? generic->Scale() : -1;
    }
    static void ClearExplosions() {
        for (cBaseExplosion* explosion : LiveExplosions()) explosion->Delete(true);
    }
    // Processes until the projectile is destroyed; the number of Process
    // calls, or -1 when it is still there after limit.
    static int32_t ProcessUntilDestroyed(cBaseProjectile& projectile, int32_t limit = 1000) {
        for (int32_t frame = 1; frame <= limit; ++frame) {
            projectile.Process();
            if (projectile.IsDying()) return frame;
        }
        return -1;
    }

    // The projectiles in flight, oldest first.
    static std::vector<cBaseProjectile*> Projectiles() {
        std::vector<cBaseProjectile*> made;
        cProcessListIterator list;
        for (cEntity* entity = list.Begin(1u << cBaseProjectile::kProjectileList); entity != nullptr;
             entity = list.Next()) {
            // Entities that are not projectiles are skipped, so an index into the result counts
            // projectiles alone.
            if (auto* projectile = dynamic_cast<cBaseProjectile*>(entity)) made.push_back(projectile);
        }
        return made;
    }
    // The ped's weapon of the type, given and selected first.
    static cWeapon* GiveWeapon(cPed& ped, int32_t type) {
        cWeaponInventory& weapons = ped.GetWeaponInventory();
        weapons.GiveWeapon(type, 5);
        weapons.SelectWeapon(type);
        // The slot is looked up by type because the caller knows the weapon and not its place.
        // Null comes back when the inventory did not take the weapon.
        for (int32_t slot = 0; slot <= 10; ++slot) {
            if (weapons.GetWeaponTypeInSlot(slot) == type) return weapons.GetWeaponInSlot(slot);
        }
        return nullptr;
    }
    static void UseWeapon(cPed& ped, int32_t type, sWeaponControl& control) {
        cWeapon* weapon = GiveWeapon(ped, type);
        // A failed ASSERT returns from this helper and not from the calling test, which goes on to
        // its own checks of what was launched.
        ASSERT_NE(weapon, nullptr);
        weapon->Use(ped, ped.GetWeaponInventory(), control);
    }

    cSweepWorld mWorld;
};

TEST_F(ProjectilesTest, EveryKindIsAnObjectOfTheProjectileList) {
    cTestPed& owner = MakePed({});
    const struct {
        cBaseProjectile* projectile;
        int32_t typeId;
        const char* name;
        int16_t timer;
        // -1 means that the radius is not compared for this kind; the loop below checks positive
        // values only.
        int32_t radius;
    } cases[] = {
        {new cFlashBang(&owner, {}, {0, 100, 0}, -1, 0), 26, "cFlashBang", 90, 2048},
        {new cGrenade(&owner, {}, {0, 100, 0}, -1, 0), 27, "cGrenade", 90, 2048},
        {new cMolotov(&owner, {}, {0, 100, 0}, -1, 0), 28, "cMolotov", 90, 2048},
        {new cProximityMine(&owner, {}, -1, 0), 29, "cProximityMine", 300, 5 * 4096},
        {new cRocket(&owner, {}, {0, 100, 0}, -1, 0), 30, "cRocket", 90, -1},
        {new cTazerCartridge(&owner, {}, {0, 100, 0}), 31, "cTazerCartridge", 300, 2048},
        {new cTorpedo(&owner, {}, {0, 100, 0}, 0), 32, "cTorpedo", 90, 4915},
    };
    // The table is indexed by type id, so entry 24 is the common base class and each concrete
    // kind, 26 to 32, has to name it as parent. The timers above are the kinds' own defaults,
    // taken where -1 was passed in.
    const auto& table = GetProcessClassTable();
    EXPECT_STREQ(table[24].name, "cBaseProjectile");
    EXPECT_EQ(table[24].parent->id, 19u);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.projectile->GetTypeId(), c.typeId);
        EXPECT_STREQ(table[c.typeId].name, c.name);
        EXPECT_EQ(table[c.typeId].parent->id, 24u);
        EXPECT_EQ(table[c.typeId].poolIndex, kObjectPool);
        EXPECT_EQ(c.projectile->ProcessListIndex(), 7);
        EXPECT_EQ(c.projectile->GetTimer(), c.timer);
        EXPECT_EQ(c.projectile->GetOwner(), &owner);
        if (c.radius > 0) {
            EXPECT_EQ(c.projectile->GetRadius(), c.radius);
        }
    }
    // The mine was laid without velocity and meets nothing until armed.
    EXPECT_TRUE(cases[3].projectile->IsAtRest());
    // The array index follows the order of the table above: 0 is the flash bang, 2 the bottle, 3
    // the mine, 4 the rocket, 5 the dart and 6 the torpedo. Inserting a row shifts these checks.
    EXPECT_EQ(cases[3].projectile->CollisionFlags(), 0);
    EXPECT_EQ(cases[0].projectile->CollisionFlags(), 0xF0C);
    EXPECT_EQ(cases[4].projectile->CollisionShape(), cSimpleMover::kShapeBox);
    EXPECT_TRUE(cases[6].projectile->IsInWater());
    EXPECT_NE(cases[6].projectile->GetTrailEffect(), nullptr) << "the torpedo pulls a wake";
    cParticleEmitterBase* smoke = cases[4].projectile->GetTrailEffect();
    ASSERT_NE(smoke, nullptr) << "the rocket trails smoke";
    // The smoke pointer is fetched before this delete because the emitter outlives its rocket. Bit
    // 5 of its flags is what shows that it was told to fade.
    cases[4].projectile->Delete(true);
    EXPECT_NE(smoke->EmitterFlags() & (1u << 5), 0u) << "left to fade out";
    EXPECT_FALSE(cases[5].projectile->HasModel()) << "the dart has no model";
    ASSERT_EQ(FireCount(), 1) << "the bottle's rag burns";
    cProcessListIterator fires;
    const cEntity* rag = fires.Begin(1u << cFire::kFireList);
    ASSERT_NE(rag, nullptr);
    // The fire is tied to the bottle through the attachment table, so the link is asked for from
    // the rag's side.
    EXPECT_EQ(EntityAttachments().FindPartner(*rag), cases[2].projectile) << "riding on the bottle";
}

TEST_F(ProjectilesTest, TheLaunchVectorIsAFramesMoveAndGivesTheForwardAxis) {
    cGrenade* grenade = new cGrenade(nullptr, {}, {0, 410, 0}, -1, 0);
    // The constructor takes a move per frame and stores a velocity per second, at 30 frames a
    // second: 410 becomes 12300 raw.
    EXPECT_EQ(grenade->GetVelocity().y, 410 * 30);
    EXPECT_EQ(grenade->GetForward().y, 4096);
    EXPECT_EQ(grenade->GetPlayerIndex(), 0) << "no owner: player 0";
    // Gravity pulls 1338 x 30 off vz at each Process on land.
    grenade->Process();
    // That is 40140 raw, or 9.8 units a second taken off in one Process. Over 30 of them it makes
    // the 294 units per second squared used in the launch test below.
    EXPECT_EQ(grenade->GetVelocity().z, -1338 * 30);
}

TEST_F(ProjectilesTest, LaunchVelocityAtFullStrengthLandsFourteenUnitsAway) {
    // The angle and speed checked here give about 27.7 forward and 74.2 up. The flight lasts 2 x
    // 74.2 / 294 = 0.505 seconds, and 27.7 x 0.505 is the 14.0 units expected at the end.
    const sFixedVector v = ComputeLaunchVelocity({4096, 0, 0}, 4096);
    const double vx = v.x / kUnit;
    const double vz = v.z / kUnit;
    EXPECT_EQ(v.y, 0);
    // 79.2 is the 64.16 found below plus 15.0. The further 20.0 is seen with no strength, so the
    // weakest throw is the fastest one.
    EXPECT_NEAR(std::hypot(vx, vz), 79.2, 0.1);
    EXPECT_NEAR(std::atan2(vz, vx) * 180.0 / M_PI, 69.5, 0.2);
    // Back at the launch height after 2 vz / g, at 294 units per second
    // squared.
    EXPECT_NEAR(vx * 2.0 * vz / 294.0, 14.0, 0.1);

    // No strength: straight up at the fastest throw.
    const sFixedVector up = ComputeLaunchVelocity({0, 4096, 0}, 0);
    EXPECT_NEAR(up.z / kUnit, 64.16 + 35.0, 0.1);
    // Exactly: the root of 14.0 x 1204200 raw, then 15.0 and 20.0 more.
    EXPECT_EQ(up.z, 262780 + 15 * 4096 + 20 * 4096);
    EXPECT_NEAR(up.y / kUnit, 0.0, 0.05);
}

TEST_F(ProjectilesTest, TheTimerCountsDownAndEndsTheProjectileUnlessAScriptPinsIt) {
    cTestPed& owner = MakePed({});
    cTazerCartridge* free = new cTazerCartridge(&owner, {}, {});
    cGrenade* pinned = new cGrenade(nullptr, {}, {}, 4, 0);
    // A script reference pins the grenade: its timer may run out, but the projectile neither ends
    // nor explodes while the reference is held.
    pinned->AddScriptRef();
    free->SetTimer(4);
    // The timer loses 2 in each Process, so 4 becomes 2 and then 0, and the second call ends the
    // dart.
    EXPECT_EQ(ProcessUntilDestroyed(*free, 10), 2);
    pinned->Process();
    pinned->Process();
    pinned->Process();
    // Three calls would take 6 from a timer of 4. It rests at 0 and does not run below it.
    EXPECT_EQ(pinned->GetTimer(), 0);
    EXPECT_FALSE(pinned->IsDying());
    EXPECT_EQ(ExplosionCount(), 0) << "a pinned grenade does not go off";
    // The reference taken by this test is given back before teardown.
    pinned->ReleaseScriptRef();
}

TEST_F(ProjectilesTest, PedsAreWarnedOneSecondBeforeTheEnd) {
    cTestPed& listening = MakePed({5 * 4096, 0, 0});
    cRecordingHandler handler;
    ASSERT_TRUE(listening.SubscribeThreatened(handler.Handle(7)));
    // 64 is chosen to step over the threshold: 62 after one Process, 60 after two, 58 after three.
    // At 2 a call, 60 means 30 calls, which is one second.
    cGrenade* grenade = new cGrenade(nullptr, {}, {}, 64, 0);
    grenade->Process();
    // Dispatched after each Process, so that the handler's list can be tied to the timer value
    // that caused the call.
    DispatchEvents();
    EXPECT_TRUE(handler.calls.empty()) << "at 62";
    grenade->Process();
    DispatchEvents();
    EXPECT_EQ(handler.calls, (std::vector<uint32_t>{7})) << "at 60";
    grenade->Process();
    DispatchEvents();
    // The list still has its single entry at 58, so the warning belongs to reaching 60 and is not
    // repeated for every value below it.
    EXPECT_EQ(handler.calls.size(), 1u) << "once";
}

TEST_F(ProjectilesTest, BouncesReflectAndLoseSpeedByKind) {
    const struct {
        const char* name;
        bool flashBang;
        sFixedVector velocity;
        sFixedVector expected;
    } cases[] = {
        // Falling onto flat ground: vz turns up, scaled by 0.8 or 0.5.
        {"flash bang", true, {4096, 0, -8192}, {3276, 0, 6553}},
        {"grenade", false, {4096, 0, -8192}, {2048, 0, 4096}},
        // Already leaving the surface: untouched.
        {"leaving", false, {4096, 0, 8192}, {4096, 0, 8192}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        cBaseProjectile* projectile = c.flashBang
                                          ? static_cast<cBaseProjectile*>(new cFlashBang(nullptr, {}, {}, -1, 0))
                                          : static_cast<cBaseProjectile*>(new cGrenade(nullptr, {}, {}, -1, 0));
        // Set directly because the constructor would multiply a launch by 30, while the table
        // gives plain velocities.
        projectile->SetVelocity(c.velocity);
        // Both parts of the velocity shrink, not just the one along the normal: at 0.8, 4096
        // becomes 3276 and 8192 becomes 6553. In the third case the velocity already points away
        // from the ground, and turning it round would push the projectile back in.
        projectile->OnContact(ContactWith(nullptr, 4096));
        // Two raw units of slack, under 0.0005, allow for fixed point rounding in the reflection.
        EXPECT_NEAR(projectile->GetVelocity().x, c.expected.x, 2);
        EXPECT_NEAR(projectile->GetVelocity().z, c.expected.z, 2);
        projectile->Delete(true);
    }
}

TEST_F(ProjectilesTest, TheSweepStopsOneRadiusOffWhatItMeets) {
    cGrenade* grenade = new cGrenade(nullptr, {0, 0, 4096}, {}, -1, 0);
    // 30.0 units a second is about 1.0 in a frame, enough to carry the grenade from height 1.0
    // down to the ground at 0 if nothing stopped it.
    grenade->SetVelocity({0, 0, -30 * 4096});
    mWorld.hits = true;
    mWorld.hitPoint = {0, 0, 0};
    grenade->Integrate(4096);
    EXPECT_EQ(mWorld.lastFlags, collision::kWorldGeometry);
    EXPECT_EQ(mWorld.lastRadius, 2048);
    // The centre stops at 2048, which is the grenade's radius of 0.5 above the point that was met.
    EXPECT_EQ(grenade->GetPosition().z, 2048);
    EXPECT_GT(grenade->GetVelocity().z, 0) << "and bounced";

    mWorld.hits = false;
    grenade->SetVelocity({30 * 4096, 0, 0});
    // The argument is the share of a frame, with 4096 for a whole one. A frame's move is the
    // velocity x 17 / 512, which stands in for 1/30: 122880 gives 4080, and half of that is 2040.
    grenade->Integrate(2048);
    EXPECT_EQ(grenade->GetPosition().x, (30 * 4096 * 17 >> 9) / 2) << "half a frame's move";
}

TEST_F(ProjectilesTest, AMineStaysUnarmedNearItsLayerThenExplodesOnContactOrTime) {
    for (const bool touched : {false, true}) {
        SCOPED_TRACE(touched ? "touched" : "timed out");
        // The explosion of the previous round may still be alive, and it would spoil the count of
        // one expected below.
        ClearExplosions();
        cTestPed& layer = MakePed({});
        cProximityMine* mine = new cProximityMine(&layer, {4096, 0, 0}, -1, 1);
        for (int32_t frame = 0; frame < 400; ++frame) mine->Process();
        EXPECT_FALSE(mine->IsArmed());
        // 400 calls would have used up a timer of 300 more than twice over. It stands still while
        // the layer is near, so an unarmed mine does not time out.
        EXPECT_EQ(mine->GetTimer(), 300);
        EXPECT_EQ(mine->LightColour(4), 0xFF00FF00u);
        EXPECT_EQ(mine->LightColour(3), 0u) << "blinks";

        // The layer is now 10.0 from the mine, which lies at 1.0. The countdown starts with the
        // next Process, and the mine arms on the one after that.
        layer.SetPosition({11 * 4096, 0, 0});
        mine->Process();
        EXPECT_EQ(mine->GetTimer(), 298);
        mine->Process();
        EXPECT_TRUE(mine->IsArmed());
        EXPECT_EQ(mine->CollisionFlags(), 10);
        // An argument of 3 gave no light while the mine was unarmed, so the colour now shows the
        // armed state as well.
        EXPECT_EQ(mine->LightColour(3), 0xFF0000FFu);

        if (touched) {
            // Once armed, the mine makes no exception for the ped that laid it.
            mine->OnContact(ContactWith(&layer));
            EXPECT_TRUE(mine->IsDying());
        } else {
            // Two calls have already brought the timer from 300 to 296, and 296 / 2 leaves 148.
            EXPECT_EQ(ProcessUntilDestroyed(*mine), 148);
        }
        ASSERT_EQ(ExplosionCount(), 1);
        EXPECT_EQ(LastExplosion().Kind(), 1);
        EXPECT_EQ(LastExplosion().GetOwner(), &layer);
        // The 1 passed as the mine's last constructor argument is carried over to its explosion.
        EXPECT_EQ(LastExplosion().PlayerFlag(), 1);
        // The dying mine is freed here, before its layer is deleted and the next round starts.
        ProcessLists().FlushDeferredDeletes();
        layer.Delete(true);
    }
}

TEST_F(ProjectilesTest, AGrenadeInWaterSplashesSinksAndEndsAsAWaterExplosion) {
    mWorld.surface = sContact::kSurfaceWater;
    cGrenade* grenade = new cGrenade(nullptr, {}, {0, 64, -64}, -1, 0);
    // A copy, not a reference, because the contact below changes the grenade's own vector. The
    // launch of 64 gives 1920, and a 32nd of that is 60.
    const sFixedVector before = grenade->GetVelocity();
    grenade->OnContact(ContactWith(nullptr, 4096, sContact::kSurfaceWater));
    // The splash is itself an explosion, so it counts here and again in the total of 2 at the end.
    ASSERT_EQ(ExplosionCount(), 1);
    EXPECT_EQ(LastExplosion().Kind(), kExplosionSplash);
    EXPECT_EQ(LastExplosion().GetOwner(), grenade);
    EXPECT_TRUE(grenade->IsInWater());
    EXPECT_EQ(grenade->GetVelocity().y, before.y / 32);
    EXPECT_EQ(grenade->GetVelocity().z, before.z / 32);
    // A second touch of the water makes no second splash; no gravity below.
    grenade->OnContact(ContactWith(nullptr, 4096, sContact::kSurfaceWater));
    grenade->Process();
    // On land this Process would have taken 40140 off vz. An unchanged value shows that gravity is
    // switched off once the grenade is in the water.
    EXPECT_EQ(grenade->GetVelocity().z, before.z / 32);
    EXPECT_EQ(ExplosionCount(), 1);

    // The helper returns -1 if the grenade is still there after 1000 calls, so a positive number
    // is the proof that it ended.
    EXPECT_GT(ProcessUntilDestroyed(*grenade), 0);
    EXPECT_EQ(ExplosionCount(), 2);
    EXPECT_EQ(LastExplosion().Kind(), 10);
    // The grenade was made without a thrower, so it stands in as the owner of its own explosion.
    EXPECT_EQ(LastExplosion().GetOwner(), grenade) << "the grenade's own";
}

TEST_F(ProjectilesTest, GrenadeContactsByWhatTheyMeet) {
    cTestPed& thrower = MakePed({0, 0, 0});
    // The setting has to be on before the boat is hit, since the scale expected below is half of
    // 4096. TearDown turns it off again.
    SetHalfStrengthGrenades(true);
    const struct {
        const char* name;
        int32_t typeId;
        int32_t heightAbove;
        bool destroyed;
        bool bounced;
    } cases[] = {
        {"wheeled vehicle level with it", 45, 1000, false, false},
        {"wheeled vehicle below it", 45, -4096, false, true},
        {"boat", 41, 0, true, false},
        {"helicopter", 44, 0, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ClearExplosions();
        auto* vehicle = new cTestVehicle(c.typeId);
        // The grenade is at height 0, so this alone decides between the two wheeled cases: at 1000
        // the contact is ignored, and at -4096 the grenade has landed on the roof and bounces.
        vehicle->SetPosition({0, 0, c.heightAbove});
        cGrenade* grenade = new cGrenade(&thrower, {}, {}, -1, 0);
        grenade->SetVelocity({0, 0, -8192});
        grenade->OnContact(ContactWith(vehicle, 4096));
        EXPECT_EQ(grenade->IsDying(), c.destroyed);
        // The grenade was falling, so an upward velocity can only come from a bounce. One that
        // passes through or explodes keeps its negative vz.
        EXPECT_EQ(grenade->GetVelocity().z > 0, c.bounced);
        if (c.destroyed) {
            ASSERT_EQ(ExplosionCount(), 1);
            EXPECT_EQ(LastExplosion().Kind(), 0);
            EXPECT_EQ(ScaleOf(LastExplosion()), 2048) << "half strength";
            EXPECT_EQ(LastExplosion().GetOwner(), &thrower);
        }
        // A destroyed grenade is freed by this flush, which is why the next line deletes it only
        // when it survived. Deleting it in both cases would free it twice.
        ProcessLists().FlushDeferredDeletes();
        if (!c.destroyed) grenade->Delete(true);
        vehicle->Delete(true);
    }
}

TEST_F(ProjectilesTest, AMolotovOnAHelicopterExplodesAsAGrenadeAndLeavesTwoFires) {
    cTestPed& thrower = MakePed({});
    auto* helicopter = new cTestVehicle(44);
    cMolotov* bottle = new cMolotov(&thrower, {0, 0, 4096}, {0, 200, 0}, -1, 0);
    EXPECT_EQ(bottle->GetVelocity().y, 100 * 30) << "thrown at half the launch";
    // The contact does not end the bottle by itself. It sets the bottle to rest with its timer at
    // 0, and the next Process finishes it with the explosion.
    bottle->OnContact(ContactWith(helicopter));
    EXPECT_TRUE(bottle->HitHelicopter());
    EXPECT_TRUE(bottle->IsAtRest());
    EXPECT_EQ(bottle->GetTimer(), 0);
    // The contact also leaves two separate fires on the helicopter, both there before the bottle
    // has exploded.
    ASSERT_NE(helicopter->GetFire(), nullptr);
    EXPECT_EQ(helicopter->GetFire()->GetLifetime(), 300);
    EXPECT_NE(helicopter->GetSecondFire(), nullptr);
    bottle->Process();
    EXPECT_TRUE(bottle->IsDying());
    ASSERT_EQ(ExplosionCount(), 1);
    EXPECT_EQ(LastExplosion().Kind(), 0);
    // At the bottle's own height of 1.0, while the flames of the ordinary case below start at 2.0.
    EXPECT_EQ(LastExplosion().GetPosition().z, 4096);

    // On anything else it bursts into flames a unit above the bottle.
    ClearExplosions();
    cMolotov* other = new cMolotov(&thrower, {0, 0, 4096}, {}, -1, 0);
    other->OnContact(ContactWith(nullptr, 4096));
    other->Process();
    ASSERT_EQ(ExplosionCount(), 1);
    EXPECT_EQ(LastExplosion().Kind(), 2);
    EXPECT_EQ(LastExplosion().GetPosition().z, 2 * 4096);
}

TEST_F(ProjectilesTest, AMolotovIgnoresItsThrowerAndLatePedsAndDrownsQuietly) {
    cTestPed& thrower = MakePed({});
    cTestPed& bystander = MakePed({4096, 0, 0});
    cMolotov* bottle = new cMolotov(&thrower, {}, {0, 200, 0}, -1, 0);
    bottle->OnContact(ContactWith(&thrower));
    EXPECT_FALSE(bottle->IsAtRest()) << "its thrower";
    // With its default timer of 90 the bottle has just been thrown; 6 puts it close to the end,
    // where a living ped no longer breaks it. The thrower was ignored even at 90.
    bottle->SetTimer(6);
    bottle->OnContact(ContactWith(&bystander));
    EXPECT_FALSE(bottle->IsAtRest()) << "a ped too late";

    mWorld.surface = sContact::kSurfaceWater;
    bottle->OnContact(ContactWith(nullptr, 4096, sContact::kSurfaceWater));
    EXPECT_EQ(LastExplosion().Kind(), kExplosionSplash);
    // After the water contact one Process is enough to end the bottle. The count stays at 1, the
    // splash, so no burning explosion followed.
    bottle->Process();
    EXPECT_TRUE(bottle->IsDying());
    EXPECT_EQ(ExplosionCount(), 1) << "no fire in the water";
}

TEST_F(ProjectilesTest, ARocketGrazingTheGroundFliesOnAndOtherwiseHits) {
    cTestPed& shooter = MakePed({});
    const struct {
        const char* name;
        // The limit lies between 3890 and 3891, about 0.95 of 4096. A surface that faces upwards
        // at least that much counts as a graze, and it is the normal that decides, even though the
        // contact names a car.
        int16_t normalZ;
        bool hits;
    } cases[] = {
        {"grazing", 3891, false},
        {"steep", 3890, true},
        {"side on", 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ClearExplosions();
        auto* car = new cTestVehicle(45);
        car->SetPosition({0, 8 * 4096, 0});
        cRocket* rocket = new cRocket(&shooter, {0, 6 * 4096, 0}, {0, 1000, 0}, -1, 0);
        rocket->OnContact(ContactWith(car, c.normalZ));
        EXPECT_EQ(rocket->IsDying(), c.hits);
        // On a graze the car keeps damage type 0, so neither the direct hit nor a blast has
        // reached it.
        EXPECT_EQ(car->GetLastDamageType(), c.hits ? 10 : 0);
        EXPECT_EQ(ExplosionCount(), c.hits ? 1 : 0);
        if (c.hits) {
            EXPECT_EQ(LastExplosion().Kind(), 3);
        }
        ProcessLists().FlushDeferredDeletes();
        // A rocket that hit was freed by the flush above; one that grazed is still alive and has
        // to be deleted here.
        if (!c.hits) rocket->Delete(true);
        car->Delete(true);
    }
}

TEST_F(ProjectilesTest, ARocketPassesItsShooterAndDeadPeds) {
    cTestPed& shooter = MakePed({});
    cTestPed& body = MakePed({4096, 0, 0});
    // Killed before the contact, since it is the dead state that lets the rocket through.
    body.Kill();
    cRocket* rocket = new cRocket(&shooter, {0, 4096, 0}, {0, 1000, 0}, -1, 0);
    rocket->OnContact(ContactWith(&shooter));
    rocket->OnContact(ContactWith(&body));
    EXPECT_FALSE(rocket->IsDying());
    // The same rocket is used for all three contacts, which shows that the two ignored ones did
    // not use it up. The default normal is a wall, so the graze rule does not apply.
    rocket->OnContact(ContactWith(nullptr));
    EXPECT_TRUE(rocket->IsDying()) << "static geometry always stops it";
}

TEST_F(ProjectilesTest, ATazerDartComesBackFromTheEndOfItsReach) {
    cTestPed& shooter = MakePed({});
    const int32_t range = GetWeaponInfo(19).range;
    // 0x127A / 4096 is about 1.155, so the dart may go some 15 percent beyond the weapon's range.
    // The product is formed in 64 bits so that it cannot overflow before the shift.
    const int32_t reach = static_cast<int32_t>((int64_t{range} * 0x127A) >> 12);
    cTazerCartridge* dart = new cTazerCartridge(&shooter, {0, reach - 64, 0}, {0, 100, 0});
    dart->Process();
    EXPECT_FALSE(dart->IsReturning());
    // 64 raw, a 64th of a unit, on either side of the reach is enough to separate flying on from
    // turning back.
    dart->SetPosition({0, reach + 64, 0});
    dart->Process();
    ASSERT_TRUE(dart->IsReturning());
    const sFixedVector v = dart->GetVelocity();
    // Converted to double before squaring: 64.0 is 262144 raw, and its square does not fit in 32
    // bits.
    EXPECT_NEAR(std::sqrt(double(v.x) * v.x + double(v.y) * v.y + double(v.z) * v.z) / kUnit, 64.0, 0.05);
    EXPECT_LT(v.y, 0);
    EXPECT_GT(v.z, 0) << "towards 2.0 above its owner";

    // Removed within 1.0 of the point 2.0 above its owner.
    shooter.SetPosition({0, 0, -10 * 4096});
    // The point above the owner is now at height -8.0, and the dart is 3000 raw, or 0.73, away
    // from it. That is inside the limit of 1.0.
    dart->SetPosition({0, 3000, -8 * 4096});
    dart->Process();
    EXPECT_TRUE(dart->IsDying());

    // A wall met there ends an outgoing dart too instead of turning it back.
    cTazerCartridge* near = new cTazerCartridge(&shooter, {0, 2000, -8 * 4096}, {0, 100, 0});
    // This dart is only 2000 raw from the point above its owner, so there is nothing left to wind
    // back. The same wall contact further out, in the next test, turns the dart round instead.
    near->OnContact(ContactWith(nullptr));
    EXPECT_TRUE(near->IsDying());
}

TEST_F(ProjectilesTest, ATazerDartStunsATazerablePedAndTurnsBack) {
    cTestPed& shooter = MakePed({});
    shooter.GetWeaponInventory().GiveWeapon(19, 10);
    shooter.GetWeaponInventory().SelectWeapon(19);
    ASSERT_EQ(shooter.GetWeaponInventory().GetCurrentWeaponType(), 19);
    cTestPed& victim = MakePed({0, 4 * 4096, 0});
    // Bit 5 is set by hand to make the victim one that the tazer can stun, since a plain test ped
    // is not given it here.
    victim.SetPedFlags2(1u << 5);
    // The tazer's own dart wires the ped it stuns.
    auto* tazer = dynamic_cast<cTazer*>(
        shooter.GetWeaponInventory().GetWeaponInSlot(shooter.GetWeaponInventory().CurrentMainSlot()));
    ASSERT_NE(tazer, nullptr);
    sWeaponControl control;
    // The dart has to come from Use, because the tazer then holds it as its cartridge. One made
    // with new would be unknown to the weapon.
    tazer->Use(shooter, shooter.GetWeaponInventory(), control);
    auto* dart = static_cast<cTazerCartridge*>(tazer->GetCartridge());
    ASSERT_NE(dart, nullptr);
    dart->OnContact(ContactWith(&victim));
    EXPECT_TRUE(dart->IsReturning());
    // Stunning counts as damage of type 3, while direct hits by rockets and torpedoes leave 10.
    EXPECT_EQ(victim.GetLastDamageType(), 3);
    EXPECT_EQ(tazer->GetVictim(), &victim);

    // Static geometry only sends it back.
    cTazerCartridge* wall = new cTazerCartridge(&shooter, {0, 4096, 0}, {0, 100, 0});
    wall->OnContact(ContactWith(nullptr));
    EXPECT_TRUE(wall->IsReturning());
}

TEST_F(ProjectilesTest, ProjectilesWhoseOwnerIsGoneRunOn) {
    cTestPed& shooter = MakePed({});
    cTazerCartridge* dart = new cTazerCartridge(&shooter, {0, 4096, 0}, {0, 100, 0});
    cRocket* rocket = new cRocket(&shooter, {0, 4096, 0}, {0, 1000, 0}, -1, 0);
    shooter.Delete(true);
    // The owner reference is cleared when the ped goes, so code that runs after this has to accept
    // null.
    EXPECT_EQ(dart->GetOwner(), nullptr);

    rocket->Process();
    EXPECT_FALSE(rocket->IsDying()) << "far from nobody: it trails and flies";
    auto* car = new cTestVehicle(45);
    rocket->OnContact(ContactWith(car, 0));
    EXPECT_TRUE(rocket->IsDying());
    // The rocket leaves its explosion without an owner here, unlike the grenade in water, which
    // names itself.
    EXPECT_EQ(LastExplosion().GetOwner(), nullptr);

    dart->Process();
    // The dart ends at its next Process, because the point it would wind back to is defined by the
    // owner.
    EXPECT_TRUE(dart->IsDying()) << "no owner to wind back to";
}

TEST_F(ProjectilesTest, ATorpedoIgnoresTheWaterAndExplodesTwiceInIt) {
    mWorld.surface = sContact::kSurfaceWater;
    auto* boat = new cTestVehicle(41);
    cTorpedo* torpedo = new cTorpedo(nullptr, {}, {0, 300, 0}, 0);
    // The same kind of contact makes a grenade splash and slow down. The torpedo already counts as
    // being in the water from its construction, so it carries on.
    torpedo->OnContact(ContactWith(nullptr, 4096, sContact::kSurfaceWater));
    EXPECT_FALSE(torpedo->IsDying());
    torpedo->OnContact(ContactWith(boat));
    EXPECT_TRUE(torpedo->IsDying());
    EXPECT_EQ(boat->GetLastDamageType(), 10);
    ASSERT_EQ(ExplosionCount(), 2);
    // The order of creation is checked too: the water explosion comes first and the generic one
    // second. The scale of 2457 is about 0.6 of full size.
    EXPECT_EQ(LiveExplosions()[0]->Kind(), 10);
    EXPECT_EQ(LastExplosion().Kind(), 0);
    EXPECT_EQ(ScaleOf(LastExplosion()), 2457);
}

// --- homing ---

TEST_F(ProjectilesTest, AHomingProjectileTurnsTowardsItsTargetKeepingItsSpeed) {
    const struct {
        const char* name;
        bool torpedo;
        int32_t speedValue;
        // Least and most x velocity (the target's side) after one Process;
        // the launch is straight along y.
        int32_t minX;
        int32_t maxX;
    } cases[] = {
        {"rocket, full turn", false, cBaseProjectile::kFullTurn, 2990, 3000},
        {"rocket, slow turn", false, cBaseProjectile::kSlowTurn, 250, 400},
        {"torpedo, full turn", true, cBaseProjectile::kFullTurn, 2990, 3000},
        {"no turn", false, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The target lies 40.0 along x and the launch runs along y, so a full turn is a quarter
        // circle. It moves nearly the whole 3000 from y to x.
        cTestPed& target = MakePed({static_cast<int32_t>(40 * kUnit), 0, 0});
        cBaseProjectile* projectile = c.torpedo ? static_cast<cBaseProjectile*>(new cTorpedo(nullptr, {}, {0, 100, 0}, 0))
                                                : new cRocket(nullptr, {}, {0, 100, 0}, -1, 0);
        // Read before it is overwritten below, so that the default is checked for both kinds.
        ASSERT_EQ(projectile->GetSpeedValue(), cBaseProjectile::kFullTurn) << "the default";
        projectile->SetHomingTarget(&target);
        projectile->SetSpeedValue(c.speedValue);
        projectile->Process();
        const sFixedVector& v = projectile->GetVelocity();
        EXPECT_GE(v.x, c.minX);
        EXPECT_LE(v.x, c.maxX);
        // Turning may change the direction alone. The slack of 8 raw in 3000 covers the rounding
        // of the turned vector.
        EXPECT_NEAR(Length(v), 3000, 8) << "the speed is kept";
        if (c.speedValue == cBaseProjectile::kFullTurn) {
            EXPECT_GT(projectile->GetForward().x, 4000) << "the nose follows";
        }
        projectile->Delete(true);
        target.Delete(true);
    }
}

TEST_F(ProjectilesTest, AHomingProjectileFliesStraightOnWhenItsTargetDiesOrGoes) {
    cTestPed& dying = MakePed({static_cast<int32_t>(40 * kUnit), 0, 0});
    auto* rocket = new cRocket(nullptr, {}, {0, 100, 0}, -1, 0);
    rocket->SetHomingTarget(&dying);
    // Killed after being set as the target and before the first Process, so any turn at all would
    // show up as x velocity.
    dying.Kill();
    rocket->Process();
    EXPECT_EQ(rocket->GetVelocity().x, 0);
    EXPECT_EQ(rocket->GetVelocity().y, 3000);
    EXPECT_EQ(rocket->GetHomingTarget(), nullptr) << "a dead target is let go";

    // Placed on the other side, so a torpedo still steering for the old place would get a negative
    // x.
    cTestPed& going = MakePed({-static_cast<int32_t>(40 * kUnit), 0, 0});
    auto* torpedo = new cTorpedo(nullptr, {}, {0, 100, 0}, 0);
    torpedo->SetHomingTarget(&going);
    going.Delete(true);
    torpedo->Process();
    EXPECT_EQ(torpedo->GetVelocity().x, 0);
    EXPECT_EQ(torpedo->GetVelocity().y, 3000);

    // The speed value stays a share of the turn.
    torpedo->SetSpeedValue(-5);
    // Values are clamped and not refused: -5 becomes 0, and 9000 comes down to a full turn.
    EXPECT_EQ(torpedo->GetSpeedValue(), 0);
    torpedo->SetSpeedValue(9000);
    EXPECT_EQ(torpedo->GetSpeedValue(), cBaseProjectile::kFullTurn);
    rocket->Delete(true);
    torpedo->Delete(true);
}

// --- launched by their weapons ---

TEST_F(ProjectilesTest, ThrownWeaponsLaunchFromTheHandByTheThrowersStrength) {
    const struct {
        const char* name;
        int32_t weapon;
        int32_t typeId;
        bool player;
        // Times the strength of 100 this is the launch per frame. For a ped's grenade 34 gives
        // 3400, and x 30 gives 102000 raw a second, or 24.9 units.
        int32_t strengthPerPoint;  // raw launch per point of strength and unit of facing
    } cases[] = {
        {"grenade by a ped", 20, 27, false, 34},
        {"grenade by the player", 20, 27, true, 32},
        {"flash bang", 22, 26, false, 34},
        // The bottle flies at half its launch.
        {"molotov", 21, 28, false, 17},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        cPed& thrower = c.player ? static_cast<cPed&>(PlacePlayer(0, {4096, 0, 0})) : MakePed({4096, 0, 0});
        // The strength is kept in the thrower's inventory and not in the control, so it has to be
        // there before the weapon is used.
        thrower.GetWeaponInventory().SetThrowStrength(100);
        sWeaponControl control;
        // Both values differ from the defaults, so finding them on the projectile shows that the
        // control was passed through.
        control.projectileTimer = 40;
        control.projectileOption = 1;
        UseWeapon(thrower, c.weapon, control);
        const std::vector<cBaseProjectile*> made = Projectiles();
        ASSERT_EQ(made.size(), 1u);
        const cBaseProjectile& thrown = *made[0];
        EXPECT_EQ(thrown.GetTypeId(), c.typeId);
        EXPECT_EQ(thrown.GetOwner(), &thrower);
        EXPECT_EQ(thrown.GetTimer(), 40);
        EXPECT_EQ(thrown.PlayerFlag(), 1);
        EXPECT_EQ(thrown.GetPosition().z, 2 * 4096) << "from the hand";
        // Facing +y: forward by the strength, up by twice it, a frame.
        EXPECT_NEAR(thrown.GetVelocity().y, 100 * c.strengthPerPoint * 30, 100 * 30);
        EXPECT_NEAR(thrown.GetVelocity().z, 2 * 100 * c.strengthPerPoint * 30, 2 * 100 * 30);
        // The lists are emptied between cases, since the size check above expects one projectile
        // and would otherwise see the last round's too.
        ProcessLists().ClearProcessLists();
        DestroyPlayers();
    }
}

TEST_F(ProjectilesTest, AMolotovFromAMovingCarKeepsItsMotionAndAGrenadeDoesNot) {
    for (const int32_t weapon : {21, 20}) {
        SCOPED_TRACE(weapon);
        cTestPed& thrower = MakePed({});
        auto* car = new cTestVehicle(45);
        car->SetPosition({0, 0, 4096});
        car->SetVelocity({30 * 4096, 0, 0});
        // Seated only after the car has its place and speed; both are read from the car when the
        // weapon is used.
        thrower.SetVehicle(car, false);
        sWeaponControl control;
        UseWeapon(thrower, weapon, control);
        ASSERT_EQ(Projectiles().size(), 1u);
        const cBaseProjectile& thrown = *Projectiles()[0];
        // 1.0 for the car and 2.0 above it, although the thrower was placed at height 0.
        EXPECT_EQ(thrown.GetPosition().z, 3 * 4096) << "from above the car";
        // 30.0 units a second of the car is (122880 x 17 / 256) = 8160 of
        // launch; the bottle flies at half.
        EXPECT_EQ(thrown.GetVelocity().x, weapon == 21 ? 8160 / 2 * 30 : 0);
        ProcessLists().ClearProcessLists();
    }
}

TEST_F(ProjectilesTest, ARocketLeavesTheMuzzleOrMeetsTheWallItIsFiredInto) {
    for (const bool wall : {false, true}) {
        SCOPED_TRACE(wall ? "wall" : "open");
        ClearExplosions();
        mWorld.hits = wall;
        // The wall stands 1.0 ahead at the height of the shot, nearer than the 1.5 at which the
        // rocket would appear.
        mWorld.hitPoint = {0, 4096, 2 * 4096};
        cTestPed& shooter = MakePed({});
        sWeaponControl control;
        control.wideCollision = 1;
        UseWeapon(shooter, 17, control);
        // No Process has run yet, so this sweep was made while the weapon was being used. The wide
        // collision option adds 0x1000 here as well as to the rocket's own flags.
        EXPECT_EQ(mWorld.lastFlags, 0x1F00u);
        EXPECT_EQ(mWorld.lastRadius, 2048);
        if (wall) {
            // The rocket that meets the wall ends at once, and only its explosion is left to find.
            EXPECT_TRUE(Projectiles().empty()) << "gone at once";
            ASSERT_EQ(ExplosionCount(), 1);
            EXPECT_EQ(LastExplosion().Kind(), 3);
        } else {
            ASSERT_EQ(Projectiles().size(), 1u);
            const cBaseProjectile& rocket = *Projectiles()[0];
            EXPECT_EQ(rocket.CollisionFlags() & 0x1000, 0x1000);
            EXPECT_EQ(rocket.GetPosition().y, 6144) << "1.5 ahead";
            // 6.0 units a frame, and no upward part is added for a shot without a target.
            EXPECT_EQ(rocket.GetVelocity().y, 6 * 4096 * 30);
        }
        ProcessLists().ClearProcessLists();
    }
}

TEST_F(ProjectilesTest, ThePlayerAimsRocketsAndDartsAtItsTarget) {
    const struct {
        const char* name;
        int32_t weapon;
        sFixedVector target;
        bool level;  // flies without climbing
        bool aimed;  // else along the facing (+y)
        // The last row turns this off to show that a lock-on alone does not steer the shot; the
        // other rows use the default.
        bool inCone = true;  // the cone holds the target, else only the lock-on
    } cases[] = {
        {"rocket, target a little higher", 17, {8 * 4096, 0, 6143}, true, true},
        {"rocket, target well above", 17, {8 * 4096, 0, 8 * 4096}, false, true},
        {"rocket, target too near", 17, {100, 100, 0}, true, false},
        {"dart, target a little higher", 19, {8 * 4096, 0, 6143}, false, true},
        {"rocket, a lock-on the cone no longer holds", 17, {8 * 4096, 0, 0}, true, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        cPlayer& player = PlacePlayer(0, {0, 0, 0});
        cTestPed& target = MakePed(c.target);
        // The guns' target: the one the player's cone holds.
        player.SetLockOnTarget(&target);
        player.GetPlayerSensorCone().SetTarget(c.inCone ? &target : nullptr);
        sWeaponControl control;
        UseWeapon(player, c.weapon, control);
        ASSERT_EQ(Projectiles().size(), 1u);
        const sFixedVector v = Projectiles()[0]->GetVelocity();
        // The aimed targets lie along +x and the player faces +y, so the signs alone tell an aimed
        // shot from one fired straight ahead.
        EXPECT_EQ(v.x > 0, c.aimed);
        EXPECT_EQ(v.y > 0, !c.aimed);
        EXPECT_EQ(v.z == 0, c.level);
        ProcessLists().ClearProcessLists();
        DestroyPlayers();
    }
}

TEST_F(ProjectilesTest, MinesAreLaidAtTheFeetAndTheTazerKeepsItsCartridge) {
    cTestPed& ped = MakePed({4096, 0, 0});
    sWeaponControl control;
    UseWeapon(ped, 23, control);
    ASSERT_EQ(Projectiles().size(), 1u);
    EXPECT_EQ(Projectiles()[0]->GetTypeId(), 29);
    EXPECT_EQ(Projectiles()[0]->GetTimer(), 300);
    // The mine takes the ped's own x and gets the full timer, as the control sets no time of its
    // own.
    EXPECT_EQ(Projectiles()[0]->GetPosition().x, 4096);

    UseWeapon(ped, 19, control);
    ASSERT_EQ(Projectiles().size(), 2u);
    const cBaseProjectile& dart = *Projectiles()[1];
    EXPECT_EQ(dart.GetTypeId(), 31);
    // 10240 is 2.5 units a frame, or 75 units a second. The mine laid before is still in the list,
    // so the dart is the second entry.
    EXPECT_EQ(dart.GetVelocity().y, 10240 * 30);
    // Giving the same weapon again finds the tazer that fired. It still holds its cartridge, so
    // the second gift did not replace the weapon.
    const auto* tazer = dynamic_cast<const cTazer*>(GiveWeapon(ped, 19));
    ASSERT_NE(tazer, nullptr);
    EXPECT_EQ(tazer->GetCartridge(), &dart);
}

}  // namespace
