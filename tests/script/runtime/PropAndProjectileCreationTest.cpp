// The script commands that make props and fire projectiles, the extras of
// a script's new ped, the camera test of a point and the vehicle entry
// bonus switch: props of a definition placed at the player and marked as
// the script's, doors with their fields, loose bodies from a definition,
// torpedoes and rockets of their firer, full pools and unknown definitions
// answering empty handles.
#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/ProcessLists.h"
#include "engine/foundation/RandomStreams.h"
#include "engine/peds/Ped.h"
#include "engine/peds/PedInfo.h"
#include "engine/peds/Player.h"
#include "engine/renderer/PlayerCamManager.h"
#include "engine/renderer/Trails.h"
#include "engine/vehicles/Vehicle.h"
#include "engine/world/Contact.h"
#include "engine/world/DynDoorProp.h"
#include "engine/world/DynamicProp.h"
#include "engine/world/EntityPools.h"
#include "engine/world/Projectiles.h"
#include "engine/world/PropManager.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/PropCreation.h"
#include "script/runtime/ScriptSwitches.h"
#include "script/runtime/WorldProbes.h"
#include "tests/engine/peds/PedInfoBytes.h"
#include "tests/engine/peds/PedWorldTestSupport.h"
#include "tests/engine/renderer/StillCam.h"
#include "tests/engine/world/ModelEntityFixture.h"
#include "tests/engine/world/PropTestSupport.h"

namespace {

constexpr int32_t kCivilian = 1;

// Turns units into fixed point with 4096 steps to the unit, so U(1.5) is 6144. The cast cuts
// toward zero: a value between two steps loses its fraction.
constexpr int32_t U(double v) { return static_cast<int32_t>(v * 4096.0); }

// A vehicle that can be built without drawing anything. It is marked alive and given two seats, so
// the creation commands can put a rider in it.
class cRideVehicle : public cWheeledVehicle {
public:
    cRideVehicle(int32_t typeId, int32_t model) : cWheeledVehicle(4, 0, typeId) {
        SetAlive();
        SetModel(model);
        Seats().SetCount(2);
    }
    void Render(const cBaseCam&) override {}
};

class cTargetPed : public cPed {
public:
    cTargetPed() : cPed(0, 0) { SetAlive(); }
    void Render(const cBaseCam&) override {}
};

class PropAndProjectileCreationTest : public cPedWorldTest {
protected:
    void SetUp() override {
        // The ribbon table's empty owner references, made before the
        // fixture counts them.
        Trails();
        cPedWorldTest::SetUp();
        // The projectiles own model instances.
        mModels.Open();
        std::string reason;
        // The ped table is built before any ped or player is made. A failed assertion here skips
        // the test body, but TearDown still runs, so the cleanup there has to cope with a setup
        // that stopped halfway.
        ASSERT_TRUE(PedInfo().Build(ped_info_bytes::PedInfoFile({{kCivilian, 5}, {10, 3}, {20, 45}}, 0), &reason)) << reason;
        mPlayer = CreatePlayer(0);
        ASSERT_NE(mPlayer, nullptr);
        // The player is put away from the origin, so things made at the player cannot pass by
        // being left at zero.
        mPlayer->SetPosition(kPlayerAt);
    }
    void TearDown() override {
        // These are bare pool elements in which no entity was ever constructed, so they go
        // straight back to their pool with no destructor call.
        for (const auto& [pool, element] : mTaken) FreeEntityElement(pool, element);
        mTaken.clear();
        // The entities go first, through the lists and then the deferred deletes. Only after that
        // are the ped table, the players and the models dropped.
        ProcessLists().ClearProcessLists();
        ProcessLists().FlushDeferredDeletes();
        PedInfo().Drop();
        // The ribbons hold their rockets weakly until the shutdown.
        Trails().ResetAll();
        DestroyPlayers();
        mModels.Close();
        cPedWorldTest::TearDown();
    }
    // Fills a pool by allocating until it returns null. Each element is noted with its pool,
    // because TearDown needs both to give it back.
    void TakeAll(uint32_t pool) {
        while (void* element = AllocEntity(pool, 16)) mTaken.emplace_back(pool, element);
    }

    // Compares the raw fixed-point values with no tolerance, so a position must have been copied
    // and not recomputed with rounding.
    static void ExpectAt(const cEntity& entity, const sFixedVector& at) {
        EXPECT_EQ(entity.GetPosition().x, at.x);
        EXPECT_EQ(entity.GetPosition().y, at.y);
        EXPECT_EQ(entity.GetPosition().z, at.z);
    }

    static constexpr sFixedVector kPlayerAt{U(7.0), U(-3.0), U(0.5)};
    cModelPackageStandIn mModels;
    cPlayer* mPlayer = nullptr;
    std::vector<std::pair<uint32_t, void*>> mTaken;
};

// --- props ---

// Definitions 0..212: unit boxes of a movable class, 212 being the door's.
proptest::cScopedPropData DoorAndBoxes() { return proptest::cScopedPropData(creation::kDoorPropClass + 1); }

TEST_F(PropAndProjectileCreationTest, ADynamicPropOfTheDefinitionIsTheScriptsOwnAtThePlayer) {
    // Four definitions are loaded, so 0 to 3 are valid. Index 4, used further down, is the first
    // one past the end.
    const proptest::cScopedPropData props(4);
    ASSERT_TRUE(props.loaded);
    {
        // The handles live in an inner block, so their references are gone before the refusals and
        // the full pool are tried.
        const DynamicProp handle = creation::CreateDynamicProp(2, 0);
        ASSERT_TRUE(handle.IsValid());
        const auto* prop = dynamic_cast<const cDynamicProp*>(handle.GetEntity());
        ASSERT_NE(prop, nullptr);
        EXPECT_EQ(prop->GetDefinitionIndex(), 2);
        EXPECT_TRUE(prop->IsMadeByScript());
        EXPECT_NE(prop->GetPropFlags() & 0x200u, 0u);
        EXPECT_EQ(prop->GetFadeLevel(), cDynamicProp::kOpaque) << "shown at once";
        EXPECT_EQ(prop->ScriptRefs(), 1u) << "the handle's reference only";
        ExpectAt(*prop, kPlayerAt);

        // A world prop lives by the world's rules, bound to the player.
        const Object world = creation::CreateWorldProp(3, 0);
        ASSERT_TRUE(world.IsValid());
        const auto* worldProp = dynamic_cast<const cDynamicProp*>(world.GetEntity());
        ASSERT_NE(worldProp, nullptr);
        EXPECT_EQ(worldProp->GetDefinitionIndex(), 3);
        EXPECT_FALSE(worldProp->IsMadeByScript());
        EXPECT_EQ(worldProp->GetPlayerIndex(), 0);
        ExpectAt(*worldProp, kPlayerAt);
    }
    // Definitions past the loaded ones, and a full prop pool, make nothing.
    EXPECT_FALSE(creation::CreateDynamicProp(4, 0).IsValid());
    // A negative index is refused just as one past the end is.
    EXPECT_FALSE(creation::CreateDynamicProp(-1, 0).IsValid());
    EXPECT_FALSE(creation::CreateWorldProp(9, 0).IsValid());
    EXPECT_FALSE(creation::CreatePhysicalFromProp({}, 0, 9, 0).IsValid());
    // A door needs the definition at kDoorPropClass, which lies far beyond the four loaded here.
    EXPECT_FALSE(creation::CreateDoor(0, true, U(2.0), U(3.0), 5).IsValid()) << "no door definition";
    // Definition 1 is valid, so once the pool is full an empty handle can only come from the lack
    // of room.
    TakeAll(kDynPropPool);
    EXPECT_FALSE(creation::CreateDynamicProp(1, 0).IsValid());
    EXPECT_FALSE(creation::CreateWorldProp(1, 0).IsValid());
}

TEST_F(PropAndProjectileCreationTest, ADoorTakesHalfOfEachSizeAndItsHoldCountAndOpensWhenAsked) {
    const proptest::cScopedPropData props = DoorAndBoxes();
    ASSERT_TRUE(props.loaded);
    // Sizes are stored halved: a width of U(3.0), 12288, is kept as 6144. The hold count is kept
    // in 8 bits, so 300 becomes 44. A negative height keeps its sign, and -8192 is stored as
    // -4096.
    const struct {
        bool openNow;
        int32_t width;
        int32_t height;
        int32_t hold;
        int16_t storedWidth;
        int16_t storedHeight;
        uint8_t storedHold;
        uint8_t state;
    } cases[] = {
        {false, U(3.0), U(5.0), 40, static_cast<int16_t>(U(1.5)), static_cast<int16_t>(U(2.5)), 40,
         cDynDoorProp::kClosed},
        {true, U(2.0), U(4.0), 0, static_cast<int16_t>(U(1.0)), static_cast<int16_t>(U(2.0)), 0,
         cDynDoorProp::kOpening},
        // The sizes are 16-bit values: 0x12000 keeps 0x2000, halved 0x1000.
        {false, 0x12000, -U(2.0), 300, 0x1000, static_cast<int16_t>(-U(1.0)), 300 & 0xFF, cDynDoorProp::kClosed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        const DynamicProp handle = creation::CreateDoor(0, c.openNow, c.width, c.height, c.hold);
        ASSERT_TRUE(handle.IsValid());
        const auto* door = dynamic_cast<const cDynDoorProp*>(handle.GetEntity());
        ASSERT_NE(door, nullptr);
        EXPECT_EQ(door->GetWidth(), c.storedWidth);
        EXPECT_EQ(door->GetHeight(), c.storedHeight);
        EXPECT_EQ(door->GetHoldCount(), c.storedHold);
        EXPECT_EQ(door->GetDoorState(), c.state);
        EXPECT_FALSE(door->IsAutoClose());
        EXPECT_TRUE(door->IsMadeByScript());
        EXPECT_EQ(door->ScriptRefs(), 1u);
        ExpectAt(*door, kPlayerAt);
    }
}

TEST_F(PropAndProjectileCreationTest, APhysicalFromAPropIsALooseBoxOfTheDefinitionsExtent) {
    std::vector<proptest::sDefinition> definitions(2);
    for (auto& d : definitions) d.classIndex = 1;
    // Definition 0 has another shape and centre, so using the wrong index would show in the
    // extents.
    definitions[0].primitives = {proptest::Box(0, 0, 0, 1, 1, 1)};
    definitions[1].primitives = {proptest::Box(0.5, -0.25, 0.75, 3.0, 1.5, 6.0)};
    const proptest::cScopedPropData props(std::span<const proptest::sDefinition>(definitions),
                                          proptest::DefaultClasses());
    ASSERT_TRUE(props.loaded);
    const sFixedVector at{U(-20.0), U(11.0), U(2.0)};
    const Physical handle = creation::CreatePhysicalFromProp(at, 90, 1, 0);
    ASSERT_TRUE(handle.IsValid());
    const auto* body = dynamic_cast<const cDynamicProp*>(handle.GetEntity());
    ASSERT_NE(body, nullptr);
    ExpectAt(*body, at);
    EXPECT_EQ(body->ScriptRefs(), 1u);
    EXPECT_EQ(body->GetPlayerIndex(), 0);
    EXPECT_TRUE(body->IsAwake()) << "a free rigid body";
    // The box of definition 1 measures 3 by 1.5 by 6 units. Width and depth are halved to 1.5 and
    // 0.75, while the height of 6 is replaced by 2 and so gives a half extent of 1.
    EXPECT_EQ(body->GetHalfExtents().x, U(1.5));
    EXPECT_EQ(body->GetHalfExtents().y, U(0.75));
    EXPECT_EQ(body->GetHalfExtents().z, U(1.0)) << "its height set to 2 units";
    EXPECT_EQ(body->GetLocalCentreOfMass().x, U(0.5));
    EXPECT_EQ(body->GetLocalCentreOfMass().y, U(-0.25));
    // The box's own centre is at 0.75, and raising it by 1 gives 1.75. The other two coordinates
    // are taken over as they are.
    EXPECT_EQ(body->GetLocalCentreOfMass().z, U(1.75)) << "raised by 1 unit";
    EXPECT_EQ(handle.GetHeading(), 90);
}

// --- projectiles ---

TEST_F(PropAndProjectileCreationTest, FiredProjectilesAreTheFirersAndFlyStraightAlongTheirLaunch) {
    // The firer rides in a moving car: the gunner of a chase.
    auto* ride = new cRideVehicle(47, 1);
    const Vehicle car(ride);
    const Ped gunner = creation::CreatePedInVehicle(kCivilian, car, -1, 0, 0);
    ASSERT_TRUE(gunner.IsValid());
    // The car moves along both x and y, so if the firer's motion were added to the launch, the
    // velocity checks below would fail.
    ASSERT_TRUE(car.SetVelocity({U(20.0), U(-5.0), 0}));
    const sFixedVector from{U(1.0), U(2.0), U(0.5)};
    // Differs from the start only in y, by 10 units. The launch direction is therefore exactly +y,
    // and x and z can be checked against plain zero.
    const sFixedVector to{U(1.0), U(12.0), U(0.5)};
    // 1.2 units a frame along +y: the launch times 30 a second.
    constexpr int32_t kSpeed = 4915;
    // Each projectile kind is fired with and without a firer. The last row sets both rocket
    // options at once, and they are told apart by separate checks: the collision flag and the
    // speed value.
    const struct {
        const char* name;
        bool torpedo;
        bool ownFirer;
        bool extraCollision;
        bool slow;
        int32_t typeId;
        int32_t speedValue;
    } cases[] = {
        {"torpedo of the gunner", true, true, false, false, cTorpedo::kTypeId, cBaseProjectile::kFullTurn},
        {"torpedo, no firer", true, false, false, false, cTorpedo::kTypeId, cBaseProjectile::kFullTurn},
        {"rocket of the gunner", false, true, false, false, cRocket::kTypeId, cBaseProjectile::kFullTurn},
        {"rocket, no firer", false, false, false, false, cRocket::kTypeId, cBaseProjectile::kFullTurn},
        {"rocket, extra collision and slow", false, true, true, true, cRocket::kTypeId, cBaseProjectile::kSlowTurn},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // An empty entity stands for no firer, in which case the projectile is credited to the
        // current player.
        const Entity firer = c.ownFirer ? Entity(gunner) : Entity();
        const Object handle = c.torpedo ? creation::FireTorpedo(from, to, firer, kSpeed)
                                        : creation::FireRocket(from, to, firer, kSpeed, c.extraCollision, c.slow);
        ASSERT_TRUE(handle.IsValid());
        auto* projectile = dynamic_cast<cBaseProjectile*>(handle.GetEntity());
        ASSERT_NE(projectile, nullptr);
        EXPECT_EQ(projectile->GetTypeId(), c.typeId);
        ExpectAt(*projectile, from);
        // The launch alone: the firer's own motion is not added.
        EXPECT_EQ(projectile->GetVelocity().x, 0);
        // 4915 times 30 is 147450, about 36 units a second. It does not depend on the distance of
        // 10 units to the aim point.
        EXPECT_EQ(projectile->GetVelocity().y, kSpeed * 30);
        EXPECT_EQ(projectile->GetVelocity().z, 0);
        if (c.ownFirer) {
            EXPECT_EQ(projectile->GetOwner(), gunner.GetEntity()) << "the firer's";
            EXPECT_EQ(projectile->GetOwnerCarrier(), ride) << "his own car is never hit";
        } else {
            EXPECT_EQ(projectile->GetOwner(), mPlayer) << "the current player's";
        }
        EXPECT_EQ(projectile->GetHomingTarget(), nullptr) << "it flies straight";
        EXPECT_EQ(projectile->GetSpeedValue(), c.speedValue);
        // The flag must be set exactly when extra collision was asked for, so rows without it also
        // fail if it turns up.
        EXPECT_EQ((projectile->CollisionFlags() & collision::kSkipFlaggedBoxes) != 0, c.extraCollision);
        EXPECT_EQ(projectile->ScriptRefs(), 1u);
    }
    // Aim and start the same: a projectile that does not move.
    const Object still = creation::FireRocket(from, from, Entity(), kSpeed, false, false);
    ASSERT_TRUE(still.IsValid());
    EXPECT_TRUE(static_cast<cBaseProjectile*>(still.GetEntity())->IsAtRest());

    // Torpedoes and rockets share this pool, so filling it once makes both commands fail.
    TakeAll(kObjectPool);
    EXPECT_FALSE(creation::FireTorpedo(from, to, gunner, kSpeed).IsValid());
    EXPECT_FALSE(creation::FireRocket(from, to, gunner, kSpeed, true, true).IsValid());
}

// --- ped extras ---

TEST_F(PropAndProjectileCreationTest, AScriptsNewPedStartsWithoutPropKindsOrPopulationMarks) {
    const Ped handle = creation::CreatePed(kCivilian, 0, 0);
    ASSERT_TRUE(handle.IsValid());
    const auto* ped = static_cast<const cPed*>(handle.GetEntity());
    EXPECT_FALSE(ped->IsTopFigureShown()) << "the prop effect is off";
    EXPECT_FALSE(ped->HasHostileKinds());
    EXPECT_EQ(ped->FriendlyKinds(), tKindSet{});
    EXPECT_EQ(ped->PopulationMark(0), 0);
    EXPECT_EQ(ped->PopulationMark(1), 0);
}

// A new ped draws its body set at random; a rider of an open seat always
// ends in the alternate one, a closed car's rider keeps the one it drew
// (the same draw as a plain CreatePed from the same stream state).
TEST_F(PropAndProjectileCreationTest, RidersOfOpenSeatsGetTheirAlternateAnimations) {
    // Marks a table row whose expected variant is not fixed but found at run time from a plain
    // ped.
    constexpr int32_t kOwnDraw = -1;
    const struct {
        const char* name;
        int32_t typeId;
        int32_t variant;
    } cases[] = {
        {"bike", 46, 1},
        {"boat", 41, 1},
        {"jet-ski", 42, 1},
        {"car", 47, kOwnDraw},
    };
    // The body set is drawn at random, so one seed might give the alternate by chance. Running
    // several makes it harder for a rider that merely kept its draw to pass.
    for (const uint32_t seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << ", seed " << seed);
            // Seeded for every row, so that a case does not depend on how many draws the earlier
            // ones used.
            SeedRandomStreams(seed);
            int32_t expected = c.variant;
            if (expected == kOwnDraw) {
                Ped plain = creation::CreatePed(kCivilian, 0, 0);
                ASSERT_TRUE(plain.IsValid());
                expected = static_cast<const cPed*>(plain.GetEntity())->GetPedVariant();
                plain.Delete(0);
                // The plain ped has used up draws, so the streams are put back to the same start
                // for the rider. The vehicle is made in between, and the comparison relies on that
                // not disturbing the ped's draw.
                SeedRandomStreams(seed);
            }
            auto* ride = new cRideVehicle(c.typeId, 1);
            const Vehicle vehicle(ride);
            const Ped rider = creation::CreatePedInVehicle(kCivilian, vehicle, -1, 0, 0);
            ASSERT_TRUE(rider.IsValid());
            EXPECT_EQ(static_cast<const cPed*>(rider.GetEntity())->GetPedVariant(), expected);
            // Shows that the rider really sits in the vehicle, so a matching variant is not just
            // that of a ped left on foot.
            EXPECT_EQ(static_cast<const cPed*>(rider.GetEntity())->GetVehicle(), ride);
        }
    }
}

// --- the camera and the entry bonus ---

TEST_F(PropAndProjectileCreationTest, IsPointVisibleAsksThePlayersCamera) {
    auto* camera = new cStillCam;
    ASSERT_NE(camera, nullptr);
    // The camera stands at the origin, 2 units up, with a heading of 0, which looks along +y. The
    // points below share its x and height, so only their y decides.
    camera->PlaceAt({0, 0, U(2.0)}, 0);
    mPlayer->CamManager().SetCamera(nullptr, camera, 0, true);
    ASSERT_EQ(GetPlayerCamera(0), camera);
    EXPECT_TRUE(IsPointVisible({0, U(30.0), U(2.0)}, U(1.0), 0)) << "ahead";
    EXPECT_FALSE(IsPointVisible({0, -U(30.0), U(2.0)}, U(1.0), 0)) << "behind";
    // The centre is 3 units behind the camera and the radius is 5, so the sphere reaches 2 units
    // in front. The previous point, 30 behind with a radius of 1, stays wholly behind.
    EXPECT_TRUE(IsPointVisible({0, -U(3.0), U(2.0)}, U(5.0), 0)) << "behind, but the sphere reaches in front";
    EXPECT_FALSE(IsPointVisible({0, U(30.0), U(2.0)}, U(1.0), 1)) << "another player has no camera";
    ResetCameraView();
}

TEST_F(PropAndProjectileCreationTest, TheEntryBonusSwitchDecidesWhetherTheFirstEntryPays) {
    // The bonus needs both the switch and the right model. Model 4 pays 127 with the switch on and
    // nothing with it off, while model 5 pays nothing even with it on.
    const struct {
        bool enabled;
        int32_t model;
        uint8_t armour;
    } cases[] = {
        {true, 4, 127},
        {false, 4, 0},
        {true, 5, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.model);
        SetVehicleEntryBonusEnabled(c.enabled);
        // Cleared for each row, otherwise the 127 from the first would still be there in the
        // second.
        mPlayer->SetArmour(0);
        // A new car each time, so the entry is that car's first and no earlier row can have used
        // up its bonus.
        auto* car = new cRideVehicle(47, c.model);
        car->GiveFirstEntryBonus(*mPlayer);
        EXPECT_EQ(mPlayer->GetArmour(), c.armour);
        car->Delete(true);
    }
    // The switch is shared state that outlives the test, so it is turned back on. The loop uses
    // only non-fatal checks, so this line is reached even when a row fails.
    SetVehicleEntryBonusEnabled(true);
}

}  // namespace
