// The script handles of dynamic props and fires: their commands, the
// removal of a collected prop only with its last handle, and commands on
// empty handles or on entities of another kind doing nothing.

#include "script/runtime/DynamicPropHandle.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "engine/audio/SoundManager.h"
#include "engine/world/BuoyProp.h"
#include "engine/world/CollisionData.h"
#include "engine/world/DynDoorProp.h"
#include "engine/world/DynamicProp.h"
#include "engine/world/Fire.h"
#include "engine/world/RaceMarkerProp.h"
#include "script/runtime/FireHandle.h"
#include "tests/engine/world/ParticleTestSupport.h"
#include "tests/engine/world/PropTestSupport.h"

namespace {

// Class index that MakeProp uses unless a test asks for another.
constexpr int32_t kBreakable = 1;
// SetUp gives this class a looseSpeed of -1. A prop of it comes loose only by a push of its own
// kind, which the impulse test relies on.
constexpr int32_t kOwnWeightOnly = 2;

// Builds the prop class data and resets the engine's shared lists and counters around each test,
// so that a count such as PropCollisionList().Count() can be compared with a plain number.
class FireAndPropHandlesTest : public cParticleTest {
protected:
    void SetUp() override {
        cParticleTest::SetUp();
        std::map<int32_t, proptest::sClass> classes = proptest::DefaultClasses();
        proptest::sClass ownWeight;
        ownWeight.looseSpeed = -1;
        // The entry has to be in the map before cScopedPropData is built from it on the next line.
        classes[kOwnWeightOnly] = ownWeight;
        mData = std::make_unique<proptest::cScopedPropData>(1, classes);
        // A fatal failure in SetUp makes gtest skip the test body, so no prop is made without its
        // class data.
        ASSERT_TRUE(mData->loaded);
        PropCollisionList().Clear();
        ResetPropSlots();
        ResetFireCount();
        SoundManager().Reset();
    }
    void TearDown() override {
        // The process lists are emptied while the class data still stands. The data goes next, and
        // the base fixture, which was set up first, goes last.
        ProcessLists().ClearProcessLists();
        PropCollisionList().Clear();
        mData.reset();
        cParticleTest::TearDown();
    }

    // A movable 1 x 1 x 1 prop of mass 2, of the class.
    static cDynamicProp* MakeProp(int32_t classIndex = kBreakable, uint16_t broken = 0) {
        auto* prop = new cDynamicProp(-1, broken, cDynamicProp::kNoSoundKind, 0);
        prop->SetPropClass(classIndex);
        prop->SetCollisionBox({Units(1), Units(1), Units(1)});
        prop->SetMass(Units(2));
        // Comes after the box and the mass, since the inverse mass and the inertia are worked out
        // from them.
        prop->ComputeMassProperties();
        return prop;
    }
    static cFire* MakeFire() { return new cFire({0, 0, 0}, nullptr, -1, cFire::kTypeGround, false, false, false); }

    std::unique_ptr<proptest::cScopedPropData> mData;
};

TEST_F(FireAndPropHandlesTest, CommandsOnAnEmptyHandleOrAnotherKindOfEntityDoNothing) {
    auto* ped = new cTestEntity(53);
    ped->SetAlive();
    cFire* fire = MakeFire();
    // Kept for comparison at the end, where a changed width would show that some command had
    // reached the fire.
    const int16_t fireWidth = fire->GetWidth();

    // The handles take an entity of any kind, so the check of the kind falls to each command.
    // These five cover no entity at all and an entity of the wrong kind.
    DynamicProp emptyProp;
    DynamicProp propOnPed(ped);
    DynamicProp propOnFire(fire);
    Fire emptyFire;
    Fire fireOnPed(ped);
    using tPropCommand = std::function<bool(DynamicProp&)>;
    // Each command is paired with its name so that a failure says which one it was. Many arguments
    // are chosen to leave a mark if they got through, such as health 0 or mass 0. Collect stands
    // last because it is the command that can make a handle let go, and the ones before it should
    // still meet a held entity.
    const std::pair<const char*, tPropCommand> propCommands[] = {
        {"SetHealth", [](DynamicProp& h) { return h.SetHealth(0); }},
        {"SetPropClass", [](DynamicProp& h) { return h.SetPropClass(1); }},
        {"FadeOut", [](DynamicProp& h) { return h.FadeOut(); }},
        {"ApplyImpulse", [](DynamicProp& h) { return h.ApplyImpulse({0, 0, 0}, {Units(100), 0, 0}); }},
        {"KeepActive", [](DynamicProp& h) { return h.KeepActive(); }},
        {"SetAwake", [](DynamicProp& h) { return h.SetAwake(true); }},
        {"SetMass", [](DynamicProp& h) { return h.SetMass(0); }},
        {"SetAnchorPoint", [](DynamicProp& h) { return h.SetAnchorPoint({Units(5), Units(5), 0}); }},
        {"OpenDoor", [](DynamicProp& h) { return h.OpenDoor(true); }},
        {"CloseDoor", [](DynamicProp& h) { return h.CloseDoor(true); }},
        {"SetDoorSpeed", [](DynamicProp& h) { return h.SetDoorSpeed(9); }},
        {"SetStateTopFlag", [](DynamicProp& h) { return h.SetStateTopFlag(false); }},
        {"Collect", [](DynamicProp& h) { return h.Collect(); }},
    };
    // Three handles times thirteen commands gives 39 calls, each of which has to report false.
    for (DynamicProp* handle : {&emptyProp, &propOnPed, &propOnFire}) {
        EXPECT_EQ(handle->GetHealth(), 0);
        for (const auto& [name, command] : propCommands) EXPECT_FALSE(command(*handle)) << name;
    }
    using tFireCommand = std::function<bool(Fire&)>;
    const std::pair<const char*, tFireCommand> fireCommands[] = {
        {"SetBurnTime", [](Fire& h) { return h.SetBurnTime(0); }},
        {"SetUnquenchable", [](Fire& h) { return h.SetUnquenchable(true); }},
        {"ScaleSize", [](Fire& h) { return h.ScaleSize(Units(3)); }},
        {"SetSize", [](Fire& h) { return h.SetSize(Units(2)); }},
    };
    for (Fire* handle : {&emptyFire, &fireOnPed}) {
        for (const auto& [name, command] : fireCommands) EXPECT_FALSE(command(*handle)) << name;
    }
    // Door commands on a prop that is no door.
    DynamicProp plain(MakeProp());
    // This handle holds a real dynamic prop, so the false comes from the prop being no door and
    // not from an empty handle.
    EXPECT_FALSE(plain.OpenDoor(false));
    EXPECT_FALSE(plain.CloseDoor());
    EXPECT_FALSE(plain.SetDoorSpeed(2));

    EXPECT_FALSE(emptyProp.IsValid());
    EXPECT_EQ(propOnPed.GetEntity(), ped) << "Collect on a ped keeps the handle";
    EXPECT_EQ(propOnFire.GetEntity(), fire);
    EXPECT_EQ(fireOnPed.GetEntity(), ped);
    EXPECT_TRUE(ped->IsAlive());
    // A Collect that got through would have taken the ped out of the world's ownership, as the
    // next test shows for a prop.
    EXPECT_TRUE(ped->IsWorldOwned());
    EXPECT_FALSE(ped->IsDying());
    EXPECT_TRUE(fire->IsAlive());
    EXPECT_EQ(fire->GetWidth(), fireWidth);
    // KeepActive enters a prop in this list, so a count of 0 shows that none of the calls added
    // anything.
    EXPECT_EQ(PropCollisionList().Count(), 0);
}

// Collect ends the world's ownership and the caller's hold, and the prop then lives exactly as
// long as some other handle holds it.
TEST_F(FireAndPropHandlesTest, ACollectedPropStaysForTheOtherHandlesAndGoesWithTheLast) {
    cDynamicProp* prop = MakeProp();
    // The raw pointer can't be used once the prop is deleted. The weak reference can still be
    // asked, and it reads null by then.
    cWeakRef ref;
    ref.Assign(prop);
    DynamicProp first(prop);
    // Held by a unique_ptr so that the test can end this handle at a chosen point with reset().
    // The copy counts as a holder of its own.
    auto second = std::make_unique<DynamicProp>(first);

    first.Collect();
    EXPECT_FALSE(first.IsValid()) << "the collecting handle lets go";
    EXPECT_FALSE(prop->IsDying()) << "another handle still holds it";
    EXPECT_EQ(second->GetEntity(), prop);
    // Nothing in this test sets the health, so 20 is what a prop from MakeProp starts with.
    EXPECT_EQ(second->GetHealth(), 20) << "still a live prop to that handle";
    EXPECT_FALSE(prop->IsWorldOwned());

    second.reset();
    // Reading the prop here is still valid, because a dying entity is deleted only when the
    // deferred deletes are flushed.
    EXPECT_TRUE(prop->IsDying()) << "it goes with the last handle";
    // From here on prop must not be dereferenced.
    ProcessLists().FlushDeferredDeletes();
    EXPECT_EQ(ref.Get<cEntity>(), nullptr);

    cDynamicProp* alone = MakeProp();
    DynamicProp only(alone);
    only.Collect();
    EXPECT_TRUE(alone->IsDying()) << "with no other handle it goes at once (deferred)";
}

// A race marker answers Collect in its own way: it is marked as collected, but it does not die and
// the handle keeps it, unlike the plain prop above.
TEST_F(FireAndPropHandlesTest, ACollectedCheckpointMarkerVanishesAndKeepsItsHandle) {
    auto* marker = new cDynRaceMarkerProp(0);
    DynamicProp handle(marker);
    handle.Collect();
    EXPECT_TRUE(marker->IsCollected());
    EXPECT_EQ(handle.GetEntity(), marker);
    EXPECT_FALSE(marker->IsDying());
}

// The stored health is held within 0 to 127, so 300 becomes 127 and -5 becomes 0. Reaching 0 is
// not enough to kill: the prop made with broken state 0 stays alive at health 0, and only the one
// made with kDiesAtZeroHealth dies.
TEST_F(FireAndPropHandlesTest, HealthIsClampedAndZeroKillsOnlyAPropThatDiesAtNoHealth) {
    struct sCase {
        const char* what;
        int32_t health;
        // Passed to MakeProp as the prop's broken state, which decides between the last two cases.
        uint16_t broken;
        int32_t stored;
        bool alive;
    };
    const sCase cases[] = {
        {"in range", 50, 0, 50, true},
        {"above 127", 300, 0, 127, true},
        {"below 0", -5, 0, 0, true},
        {"zero with a broken state", 0, 0, 0, true},
        {"zero for a prop that dies at no health", 0, cDynamicProp::kDiesAtZeroHealth, 0, false},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.what);
        DynamicProp handle(MakeProp(kBreakable, c.broken));
        handle.SetHealth(c.health);
        EXPECT_EQ(handle.GetHealth(), c.stored);
        // The handle still holds its entity after the death, so GetEntity() can be followed in the
        // last case too.
        EXPECT_EQ(handle.GetEntity()->IsAlive(), c.alive);
    }
}

TEST_F(FireAndPropHandlesTest, ANewMassTakesEffectAtOnceAndNoMassStopsTheProp) {
    cDynamicProp* prop = MakeProp();
    DynamicProp handle(prop);
    handle.SetMass(Units(4));
    EXPECT_EQ(prop->GetMass(), Units(4));
    // MakeProp left a mass of 2, whose inverse is 0.5. Reading 0.25 shows that SetMass worked out
    // the inverse again without a separate ComputeMassProperties call.
    EXPECT_EQ(prop->GetInverseMass(), Units(0.25));
    EXPECT_GT(prop->GetInverseInertia().x, 0);

    // The prop is set moving and turning first, so that the checks for rest below have something
    // to prove.
    prop->SetVelocity({Units(3), 0, 0});
    prop->SetAngularVelocity({0, 0, Units(1)});
    handle.SetMass(0);
    // Mass 0 has no true inverse. It is stored as 0, so forces no longer change the prop's motion.
    EXPECT_EQ(prop->GetInverseMass(), 0);
    EXPECT_EQ(prop->GetInverseInertia().x, 0);
    EXPECT_TRUE(prop->IsAtRest());
    EXPECT_EQ(prop->GetAngularVelocity().z, 0);
}

// Both props get the same push of 2 units at their own position, and only the kind of force
// differs. A vehicle's push leaves a prop of this class standing.
TEST_F(FireAndPropHandlesTest, AnImpulseIsThePropsOwnPush) {
    // A prop of this class is knocked loose only by a push of its own kind.
    cDynamicProp* pushed = MakeProp(kOwnWeightOnly);
    cDynamicProp* other = MakeProp(kOwnWeightOnly);
    // The handle is a temporary that ends with this statement. The prop outlives it because it was
    // never collected and the world still owns it.
    DynamicProp(pushed).ApplyImpulse(pushed->GetPosition(), {Units(2), 0, 0});
    other->ApplyForce(other->GetPosition(), {Units(2), 0, 0}, cPhysical::kForceVehicle, nullptr);
    EXPECT_TRUE(pushed->IsKnockedLoose());
    EXPECT_TRUE(pushed->IsAwake());
    EXPECT_FALSE(other->IsKnockedLoose());
}

TEST_F(FireAndPropHandlesTest, DoorCommandsTurnARunningSwingRoundAndSetItsSpeed) {
    auto* door = new cDynDoorProp(0, static_cast<int16_t>(Units(2.5)), static_cast<int16_t>(Units(4)), 0, false);
    DynamicProp handle(door);
    door->StartClosing(false);
    // Puts the running swing at 70. Turning the door round mirrors the progress: 100 - 70 = 30
    // when it starts to open, and 100 - 30 = 70 when it closes again. The swing thus goes on from
    // where the door stands and does not jump.
    door->SetSettleDelay(70);

    handle.OpenDoor(false);
    EXPECT_EQ(door->GetDoorState(), cDynDoorProp::kOpening);
    EXPECT_EQ(door->GetMotionCounter(), 30) << "progress 70 of a closing door becomes 30";
    handle.CloseDoor();
    EXPECT_EQ(door->GetDoorState(), cDynDoorProp::kClosing);
    EXPECT_EQ(door->GetMotionCounter(), 70);
    handle.SetDoorSpeed(2);
    EXPECT_EQ(door->GetDoorSpeed(), 2);
    // The argument of OpenDoor ends up as the door's auto-close setting.
    handle.OpenDoor(true);
    EXPECT_TRUE(door->IsAutoClose());
}

// A second KeepActive finds the prop already listed, so scripts may repeat the command without
// filling the list with duplicates.
TEST_F(FireAndPropHandlesTest, KeepActiveEntersTheCollisionListOnce) {
    cDynamicProp* prop = MakeProp();
    DynamicProp handle(prop);
    handle.KeepActive();
    handle.KeepActive();
    EXPECT_EQ(PropCollisionList().Count(), 1);
    EXPECT_TRUE(prop->IsPersistent());
}

TEST_F(FireAndPropHandlesTest, AwakeTopFlagAndAnchorReachTheProp) {
    cDynamicProp* prop = MakeProp();
    DynamicProp handle(prop);
    handle.SetAwake(true);
    EXPECT_TRUE(prop->IsAwake());
    // Given while the prop is awake, so that putting it to sleep has a speed to clear.
    prop->SetVelocity({Units(1), 0, 0});
    handle.SetAwake(false);
    EXPECT_FALSE(prop->IsAwake());
    EXPECT_TRUE(prop->IsAtRest());

    // The prop has to start out smashable, or the check after clearing the flag would prove
    // nothing.
    ASSERT_TRUE(prop->IsSmashable());
    handle.SetStateTopFlag(false);
    EXPECT_FALSE(prop->IsSmashable());
    // Shifting by 31 leaves only the highest bit of the 32-bit flags, the one that this command
    // switches and IsSmashable follows.
    EXPECT_EQ(prop->GetPropFlags() >> 31, 0u);
    handle.SetStateTopFlag(true);
    EXPECT_TRUE(prop->IsSmashable());

    auto* buoy = new cDynamicPropBuoy(-1, 0, cDynamicProp::kNoSoundKind, 0);
    DynamicProp(buoy).SetAnchorPoint({Units(12.5), Units(-3), Units(1)});
    // The anchor is kept in whole units, so 12.5 is stored as 12. Only x and y are checked here.
    EXPECT_EQ(buoy->GetAnchorX(), 12);
    EXPECT_EQ(buoy->GetAnchorY(), -3);
}

// A burn time of 0 acts like Collect on a prop: the fire goes out, the calling handle lets go, and
// the entity stays until the last handle ends.
TEST_F(FireAndPropHandlesTest, BurnTimeZeroPutsTheFireOutAndItGoesWithTheLastHandle) {
    cFire* fire = MakeFire();
    cWeakRef ref;
    ref.Assign(fire);
    Fire first(fire);
    auto second = std::make_unique<Fire>(first);

    first.SetBurnTime(100);
    EXPECT_EQ(fire->GetLifetime(), 100);
    first.SetBurnTime(70000);
    // 70000 doesn't fit in 16 bits and wraps to 70000 - 65536 = 4464.
    EXPECT_EQ(fire->GetLifetime(), static_cast<int16_t>(70000)) << "taken as 16 bits";

    first.SetBurnTime(0);
    EXPECT_FALSE(fire->IsAlive()) << "out at once";
    EXPECT_FALSE(first.IsValid());
    EXPECT_FALSE(fire->IsDying()) << "kept for the other handle";
    second.reset();
    // Still readable, as the deletion itself waits for the flush on the next line.
    EXPECT_TRUE(fire->IsDying());
    ProcessLists().FlushDeferredDeletes();
    EXPECT_EQ(ref.Get<cEntity>(), nullptr);
}

TEST_F(FireAndPropHandlesTest, AFireIsMadeUnquenchableAndSized) {
    cFire* fire = MakeFire();
    Fire handle(fire);
    handle.SetUnquenchable(true);
    EXPECT_TRUE(fire->IsUndousable());
    // An amount large enough to tell: the fire survives it only through the flag set above.
    fire->Douse(1000);
    EXPECT_TRUE(fire->IsAlive()) << "water does not put it out";
    handle.SetUnquenchable(false);
    EXPECT_FALSE(fire->IsUndousable());

    // The starting size is read from the fire, so the test holds whatever size a new fire has.
    const int16_t width = fire->GetWidth();
    const int16_t height = fire->GetHeight();
    handle.ScaleSize(Units(2));
    EXPECT_EQ(fire->GetWidth(), 2 * width);
    EXPECT_EQ(fire->GetHeight(), 2 * height);
    // SetSize replaces both measures, while ScaleSize multiplied them. The result is 1.5 units
    // whatever the scaled size was.
    handle.SetSize(Units(1.5));
    EXPECT_EQ(fire->GetWidth(), Units(1.5));
    EXPECT_EQ(fire->GetHeight(), Units(1.5));
}

}  // namespace
