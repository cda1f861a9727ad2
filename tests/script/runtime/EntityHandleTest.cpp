/*
 * Checks how script handles share one reference-counted engine entity, and how commands given
 * through a handle reach it. A test makes a raw entity, wraps it in handles, then reads the entity
 * itself to see the result. Constructing a handle from an engine pointer marks the entity
 * world-owned, and that mark decides what the last release does: hand the entity back to the
 * world, or destroy it. Destroying is done in two steps, first dying and then freed by the
 * deferred deletes, so tests that look past that point hold a weak reference. Many events are
 * queued too, and reach the recording handler at the next dispatch.
 */
#include "script/runtime/EntityHandle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/ai/AITaskPool.h"
#include "engine/ai/FadeEntity.h"
#include "engine/ai/TaskManager.h"
#include "engine/core/AreaPrimitive.h"
#include "engine/core/EntityListener.h"
#include "engine/core/PositionPrimitive.h"
#include "engine/peds/Ped.h"
#include "engine/vehicles/Vehicle.h"
#include "script/runtime/Location.h"
#include "script/runtime/ScriptProbe.h"
#include "script/runtime/ScriptProcess.h"
#include "tests/engine/core/EntityTestSupport.h"
#include "tests/script/runtime/ScriptSeamsInPlace.h"
#include "tests/script/runtime/WaitRows.h"

namespace {

using EntityHandleTest = cEntityWorldTest;

// A mission entity: alive, placed in the resident sector, not world-owned.
cTestEntity* MakePed(int32_t typeId = 53) {
    // The caller gets a bare pointer with no script reference on it. The world-owned mark is also
    // missing, so tests that skip the marking constructor can watch the entity being destroyed.
    auto* ped = new cTestEntity(typeId);
    ped->SetAlive();
    ped->SetPosition({0, 0, 0});
    return ped;
}

// Arrays compare with == and print their elements when an expectation fails, so one EXPECT_EQ
// covers all three axes. The overloads give both vector types the same form.
std::array<int32_t, 3> Xyz(const sFixedVector& v) { return {v.x, v.y, v.z}; }
std::array<int32_t, 3> Xyz(const sShortVector& v) { return {v.x, v.y, v.z}; }

// Looks at the newest log entry alone: a hand-back followed by any other logged step reads as
// false. The empty check comes first because back() on an empty log is undefined.
bool WasHandedBack(const cTestEntity& entity) {
    return !entity.log.empty() && entity.log.back() == "world owned";
}

// The count goes 1, 2, 1, 0. The entity can still be read after the last release because the first
// constructor marked it world-owned, so it is handed back instead of destroyed.
TEST_F(EntityHandleTest, HandlesShareTheEntityAndTheLastOneReleasesIt) {
    cTestEntity* ped = MakePed();
    cRecordingHandler handler;
    auto first = std::make_unique<Entity>(ped);
    EXPECT_TRUE(ped->IsWorldOwned()) << "a handle from the engine marks the entity world-owned";
    EXPECT_TRUE(ped->IsScriptOwned());
    auto second = std::make_unique<Entity>(*first);
    EXPECT_EQ(ped->ScriptRefs(), 2u);
    // Subscribed while two handles exist, so the empty call list after the first release proves
    // that dropping a non-final reference stays silent.
    ped->SubscribeReleased(handler.Handle(3));

    first.reset();
    EXPECT_TRUE(ped->IsScriptOwned()) << "the second handle still holds it";
    EXPECT_NE(ped->Listener(), nullptr);
    EXPECT_TRUE(handler.calls.empty());

    second.reset();
    // There is no dispatch before this check: the released event runs inside the destructor of the
    // last handle and is not queued.
    EXPECT_EQ(handler.calls, std::vector<uint32_t>({3})) << "the destroyed last handle tells at once";
    EXPECT_EQ(ped->Listener(), nullptr);
    EXPECT_FALSE(ped->IsScriptOwned());
    EXPECT_TRUE(WasHandedBack(*ped));
    EXPECT_FALSE(ped->IsDying());
}

// Counts through the test: a starts at 1, rises to 2 with the copy, falls to 1 when toA moves to
// b, and to 0 when the copy follows. b goes 1, 2, 3 and back to 2 after the null assignment.
TEST_F(EntityHandleTest, AssignmentKeepsOrMovesTheReference) {
    cTestEntity* a = MakePed();
    cTestEntity* b = MakePed();
    Entity toA(a);
    Entity toB(b);
    Entity empty;

    // Copying from an empty handle changes nothing, unlike AssignFromEngine(nullptr) further down,
    // which does let go. Script code that wants to empty a handle cannot do it by assigning an
    // empty one.
    toA = empty;
    EXPECT_TRUE(toA.IsValid()) << "an empty source leaves the target as it was";
    EXPECT_EQ(toA.GetEntity(), a);
    EXPECT_EQ(a->ScriptRefs(), 1u);

    const Entity& self = toA;
    // Releasing the old entity before taking the new one would drop the count from 1 to 0 here and
    // hand the entity back in the middle of the assignment.
    toA = self;
    EXPECT_EQ(a->ScriptRefs(), 1u) << "assigning a handle to itself keeps its one reference";

    Entity another(toA);
    toA.Assign(toB);
    EXPECT_EQ(toA.GetEntity(), b);
    EXPECT_EQ(a->ScriptRefs(), 1u);
    EXPECT_EQ(b->ScriptRefs(), 2u);

    another.AssignFromEngine(b);
    EXPECT_EQ(b->ScriptRefs(), 3u);
    EXPECT_FALSE(a->IsScriptOwned()) << "the old entity's last reference went";
    // a was marked world-owned when toA was constructed from its pointer, so losing its last
    // reference by assignment hands it back just as destruction does.
    EXPECT_TRUE(WasHandedBack(*a));

    another.AssignFromEngine(nullptr);
    EXPECT_FALSE(another.IsValid());
    EXPECT_EQ(b->ScriptRefs(), 2u);
}

TEST_F(EntityHandleTest, AssignFromEngineLeavesTheWorldOwnedMarkAlone) {
    cTestEntity* ped = MakePed();
    Entity handle;
    // Unlike the constructor taking an engine pointer, this takes a reference without setting the
    // world-owned mark. That one difference turns the last release from a hand-back into a
    // destruction.
    handle.AssignFromEngine(ped);
    EXPECT_TRUE(handle.IsValid());
    EXPECT_FALSE(ped->IsWorldOwned());
    // The weak reference has to be taken while the entity still exists, since ped dangles once the
    // deferred deletes have run. The lambda lets the finished reference be const.
    const cWeakRef alive = [&] {
        cWeakRef ref;
        ref.Assign(ped);
        return ref;
    }();
    handle.AssignFromEngine(nullptr);
    // Reading ped is still valid at this point: the entity is only marked as dying, and its memory
    // goes in the deferred pass on the next line.
    EXPECT_TRUE(ped->IsDying()) << "an entity nobody marked world-owned is destroyed with its last handle";
    ProcessLists().RunDeferredDeletes();
    EXPECT_EQ(alive.Target(), nullptr);
}

// Reset returns true just when it dropped the last reference. With two handles the results are
// false for the first one reset, true for the other, and false again for a handle that is already
// empty.
TEST_F(EntityHandleTest, ResetEmptiesWithoutTheReleasedEvent) {
    cTestEntity* ped = MakePed();
    cRecordingHandler handler;
    Entity first;
    first.AssignFromEngine(ped);
    Entity second(first);
    ped->SubscribeReleased(handler.Handle(3));

    EXPECT_FALSE(second.Reset()) << "another handle still holds the entity";
    EXPECT_FALSE(second.IsValid());
    // Neither handle came from the marking constructor, so the mark is still off here. That makes
    // the later check meaningful: it is the last Reset that turns it on.
    EXPECT_FALSE(ped->IsWorldOwned());

    EXPECT_TRUE(first.Reset());
    EXPECT_FALSE(first.IsValid());
    EXPECT_TRUE(handler.calls.empty()) << "a reset handle fires no released event";
    EXPECT_TRUE(ped->IsWorldOwned()) << "the last reset hands the entity back instead of destroying it";
    EXPECT_TRUE(WasHandedBack(*ped));
    EXPECT_FALSE(ped->IsDying());
    EXPECT_EQ(ped->Listener(), nullptr);

    EXPECT_FALSE(first.Reset()) << "an empty handle has nothing to reset";
    // The list was already empty before this. Dispatching rules out a released event that was
    // queued instead of called directly.
    DispatchEvents();
    EXPECT_TRUE(handler.calls.empty());
}

// Each row lets go of a sole reference in a different way, and all of them bring the count to 0.
// Destruction of the handle is the one way that reports it; the other four are deliberate acts of
// the script and stay silent.
TEST_F(EntityHandleTest, OnlyADestroyedLastHandleFiresTheReleasedEvent) {
    struct sCase {
        const char* how;
        std::function<void(std::unique_ptr<Entity>&, const Entity& elsewhere)> letGo;
        bool released;
    };
    const sCase cases[] = {
        {"destroyed", [](std::unique_ptr<Entity>& handle, const Entity&) { handle.reset(); }, true},
        {"reset", [](std::unique_ptr<Entity>& handle, const Entity&) { handle->Reset(); }, false},
        {"assigned another entity", [](std::unique_ptr<Entity>& handle, const Entity& other) { *handle = other; },
         false},
        {"assigned from null", [](std::unique_ptr<Entity>& handle, const Entity&) { handle->AssignFromEngine(nullptr); },
         false},
        {"deleted", [](std::unique_ptr<Entity>& handle, const Entity&) { handle->Delete(0); }, false},
    };
    // Gives the assignment row a valid source. An empty source would leave the target untouched,
    // and the count would stay at 1.
    const Entity elsewhere(MakePed());
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.how);
        cTestEntity* ped = MakePed();
        cRecordingHandler handler;
        auto handle = std::make_unique<Entity>(ped);
        ped->SubscribeReleased(handler.Handle(3));
        c.letGo(handle, elsewhere);
        // Also valid for the deleted row, where the entity is dying by now but is not freed until
        // the deferred deletes at the end of the pass.
        EXPECT_EQ(ped->ScriptRefs(), 0u);
        DispatchEvents();
        EXPECT_EQ(handler.calls.size(), c.released ? 1u : 0u);
        // Comes after the call count is read, because in the assignment row this destroys a handle
        // that now refers to the entity of elsewhere. The deferred deletes then free the entity of
        // the deleted row before the next pass.
        handle.reset();
        ProcessLists().RunDeferredDeletes();
    }
}

TEST_F(EntityHandleTest, ValidityAndEquality) {
    cTestEntity* a = MakePed();
    cTestEntity* b = MakePed();
    const Entity empty;
    const Entity otherEmpty(nullptr);
    const Entity toA(a);
    const Entity alsoA(toA);
    const Entity toB(b);
    // The rows hold references, so building the table makes no further handles and leaves the
    // reference counts alone.
    struct sCase {
        const Entity& left;
        const Entity& right;
        bool equal;
    };
    const sCase cases[] = {
        {empty, otherEmpty, true}, {toA, alsoA, true}, {toA, toB, false}, {toA, empty, false}, {empty, toB, false},
    };
    // Both directions are compared, so an Equals that treats an empty left side differently from
    // an empty right side would be caught. Two empty handles count as equal.
    for (const sCase& test : cases) {
        EXPECT_EQ(test.left.Equals(test.right), test.equal);
        EXPECT_EQ(test.right.Equals(test.left), test.equal);
    }
    EXPECT_FALSE(empty.IsValid());
    EXPECT_FALSE(otherEmpty.IsValid());
    EXPECT_EQ(empty.GetEntity(), nullptr);
    EXPECT_TRUE(toA.IsValid());
    EXPECT_EQ(toA.GetEntity(), a);
}

// 300 is beyond what a byte can hold: an 8-bit count would wrap to 44 and release the entity while
// handles still refer to it.
TEST_F(EntityHandleTest, ThreeHundredHandlesHoldTheEntityUntilTheLastGoes) {
    cTestEntity* ped = MakePed();
    cRecordingHandler handler;
    std::vector<Entity> handles;
    // Reserving up front avoids reallocation, which would create and destroy extra handles while
    // the vector grows.
    handles.reserve(300);
    handles.emplace_back(ped);
    ped->SubscribeReleased(handler.Handle(3));
    for (int i = 1; i < 300; ++i) handles.push_back(handles.front());
    EXPECT_EQ(ped->ScriptRefs(), 300u);
    while (handles.size() > 1) {
        handles.pop_back();
        // An assertion, not an expectation, so the loop stops at the first early release and does
        // not go on with an entity that has already been let go.
        ASSERT_TRUE(ped->IsScriptOwned()) << handles.size() << " handles left";
    }
    EXPECT_NE(ped->Listener(), nullptr);
    EXPECT_TRUE(handler.calls.empty());
    handles.clear();
    EXPECT_FALSE(ped->IsScriptOwned());
    EXPECT_EQ(handler.calls, std::vector<uint32_t>({3}));
}

// The count lives in the entity, so handles of different derived types, made from a pointer, from
// another handle or by assignment, add up to 3 and compare as equal.
TEST_F(EntityHandleTest, DerivedHandlesShareTheLifeAndTheVirtualReset) {
    cTestEntity* ped = MakePed();
    Physical physical(ped);
    SimpleMover mover(physical);
    Object object;
    object.AssignFromEngine(ped);
    EXPECT_EQ(ped->ScriptRefs(), 3u);
    EXPECT_TRUE(mover.Equals(physical));
    EXPECT_TRUE(object.Equals(mover));

    std::vector<Entity*> asEntities{&physical, &mover, &object};
    std::vector<bool> last;
    // Called through base pointers, so an override of Reset in a derived type would be the one to
    // run. Counts go 3, 2, 1, 0, and just the third call reports that it let go of the last
    // reference.
    for (Entity* handle : asEntities) last.push_back(handle->Reset());
    EXPECT_EQ(last, (std::vector<bool>{false, false, true}));
    EXPECT_EQ(ped->ScriptRefs(), 0u);
    EXPECT_TRUE(WasHandedBack(*ped));
}

// An empty handle is a legal target for script commands: they report false and the getters return
// neutral values, so scripts need not test a handle first. The cost is that false from a query can
// mean either "no" or "no entity".
TEST_F(EntityHandleTest, EveryCommandOnAnEmptyHandleDoesNothing) {
    SimpleMover empty;
    const Entity alsoEmpty;
    const Location nowhere;
    const sCallbackHandle handle;
    const sFixedVector point{Units(1.0), Units(2.0), Units(3.0)};
    // The lambdas capture the locals above by reference, so the table must not outlive them.
    // Delete is listed with and without a fade, as its argument selects a different route on a
    // held entity.
    const std::vector<std::pair<const char*, std::function<bool()>>> commands = {
        {"OnDamaged", [&] { return empty.OnDamaged(handle); }},
        {"OnDeath", [&] { return empty.OnDeath(handle); }},
        {"OnVisible", [&] { return empty.OnVisible(handle); }},
        {"OnScriptReleased", [&] { return empty.OnScriptReleased(handle); }},
        {"OnOffScreen", [&] { return empty.OnOffScreen(handle); }},
        {"OnStuck", [&] { return empty.OnStuck(handle); }},
        {"OnInWater", [&] { return empty.OnInWater(handle); }},
        {"OnLeftWater", [&] { return empty.OnLeftWater(handle); }},
        {"OnBurnout", [&] { return empty.OnBurnout(handle); }},
        {"OnNearMissA", [&] { return empty.OnNearMissA(handle); }},
        {"OnJumpA", [&] { return empty.OnJumpA(handle); }},
        {"OnJumpB", [&] { return empty.OnJumpB(handle); }},
        {"OnStuntA", [&] { return empty.OnStuntA(handle); }},
        {"OnStuntB", [&] { return empty.OnStuntB(handle); }},
        {"OnStuntC", [&] { return empty.OnStuntC(handle); }},
        {"OnStuntD", [&] { return empty.OnStuntD(handle); }},
        {"OnNearMissB", [&] { return empty.OnNearMissB(handle); }},
        {"OnMarkedForRemoval", [&] { return empty.OnMarkedForRemoval(handle); }},
        {"OnNearEntity", [&] { return empty.OnNearEntity(alsoEmpty, 1, handle); }},
        {"OnFarFromEntity", [&] { return empty.OnFarFromEntity(alsoEmpty, 1, handle); }},
        {"OnNearPoint", [&] { return empty.OnNearPoint(point, 1, handle); }},
        {"OnFarFromPoint", [&] { return empty.OnFarFromPoint(point, 1, handle); }},
        {"OnEnterArea", [&] { return empty.OnEnterArea(nowhere, handle); }},
        {"OnLeaveArea", [&] { return empty.OnLeaveArea(nowhere, handle); }},
        {"OnEnterLocationDeep", [&] { return empty.OnEnterLocationDeep(nowhere, handle); }},
        {"OnLeaveLocationFar", [&] { return empty.OnLeaveLocationFar(nowhere, handle); }},
        {"SetPosition", [&] { return empty.SetPosition(point, 0, 1); }},
        {"SetRotation", [&] { return empty.SetRotation(1, 2, 3); }},
        {"TurnToFaceEntity", [&] { return empty.TurnToFaceEntity(alsoEmpty); }},
        {"TurnToFacePoint", [&] { return empty.TurnToFacePoint(point); }},
        {"SetAttachmentHeading", [&] { return empty.SetAttachmentHeading(90); }},
        {"AttachTo", [&] { return empty.AttachTo(alsoEmpty, point, 1); }},
        {"Detach", [&] { return empty.Detach(); }},
        {"SetProofs", [&] { return empty.SetProofs(true, true, true, true, true, true, true, true, true); }},
        {"SetDamagedBy", [&] { return empty.SetDamagedBy(1); }},
        {"SetCollisionMode", [&] { return empty.SetCollisionMode(1); }},
        {"SetCollisionRadius", [&] { return empty.SetCollisionRadius(Units(1.0)); }},
        {"SetCollidesWhenAttached", [&] { return empty.SetCollidesWhenAttached(true); }},
        {"SetTargetable", [&] { return empty.SetTargetable(false); }},
        {"SetShotsPassThrough", [&] { return empty.SetShotsPassThrough(true); }},
        {"SetSiren", [&] { return empty.SetSiren(true); }},
        {"SetActive", [&] { return empty.SetActive(true); }},
        {"SetDeathSound", [&] { return empty.SetDeathSound(true); }},
        {"SetScriptByte", [&] { return empty.SetScriptByte(2); }},
        {"SetVisible", [&] { return empty.SetVisible(false); }},
        {"SetFlagB", [&] { return empty.SetFlagB(true); }},
        {"SetFlagC", [&] { return empty.SetFlagC(true); }},
        {"SetSecondFlagA", [&] { return empty.SetSecondFlagA(true); }},
        {"SetSolid", [&] { return empty.SetSolid(false); }},
        {"SetUpdateFlag", [&] { return empty.SetUpdateFlag(false); }},
        {"SetUpdateThinning", [&] { return empty.SetUpdateThinning(true); }},
        {"SetMoverBit0Inverse", [&] { return empty.SetMoverBit0Inverse(1); }},
        {"SetMoverBit12", [&] { return empty.SetMoverBit12(true); }},
        {"Delete", [&] { return empty.Delete(0); }},
        {"Delete with a fade", [&] { return empty.Delete(1); }},
        {"RemoveAfterFrames", [&] { return empty.RemoveAfterFrames(5); }},
        {"SetHeading", [&] { return empty.SetHeading(90); }},
        {"RotateAboutSideAxis", [&] { return empty.RotateAboutSideAxis(100); }},
        {"RotateAboutForwardAxis", [&] { return empty.RotateAboutForwardAxis(10); }},
        {"SetVelocity", [&] { return empty.SetVelocity(point); }},
        {"SetImmovable", [&] { return empty.SetImmovable(true); }},
        {"IsAlive", [&] { return empty.IsAlive(); }},
        {"IsOnScreen", [&] { return empty.IsOnScreen(); }},
        {"IsInWater", [&] { return empty.IsInWater(); }},
        {"IsStuck", [&] { return empty.IsStuck(); }},
        {"WasDamaged", [&] { return empty.WasDamaged(); }},
        {"IsAttached", [&] { return empty.IsAttached(); }},
        {"GetFirstProof", [&] { return empty.GetFirstProof(); }},
        {"IsTargetable", [&] { return empty.IsTargetable(); }},
    };
    for (const auto& [name, command] : commands) EXPECT_FALSE(command()) << name;

    // Positions and axes read as zero. For the side and forward vectors that is not a valid axis,
    // which has length 4096 on a real entity, so code that divides by the length has to check for
    // an empty handle.
    const sFixedVector origin{0, 0, 0};
    const sShortVector none{0, 0, 0};
    EXPECT_EQ(Xyz(empty.GetPosition()), Xyz(origin));
    EXPECT_EQ(Xyz(empty.GetOffsetPosition(point)), Xyz(origin));
    EXPECT_EQ(Xyz(empty.WorldToLocal(point)), Xyz(origin));
    EXPECT_EQ(Xyz(empty.GetVelocity()), Xyz(origin));
    EXPECT_EQ(Xyz(empty.GetSideVector()), Xyz(none));
    EXPECT_EQ(Xyz(empty.GetForwardVector()), Xyz(none));
    EXPECT_EQ(empty.GetHeading(), 0);
    EXPECT_EQ(empty.GetLastDamageType(), 0);
    EXPECT_FALSE(empty.GetLastDamager().IsValid());
    EXPECT_FALSE(empty.IsValid());
}

TEST_F(EntityHandleTest, OffsetsAndHeadingsInTheEntitysOwnAxes) {
    cTestEntity* ped = MakePed();
    ped->SetPosition({Units(10.0), Units(-4.0), Units(1.0)});
    const SimpleMover mover(ped);
    // Facing +x: its side axis points to -y.
    mover.SetHeading(90);
    // Axis components are fixed point with 4096 as 1.0, and a heading of 0 faces +y, so 90 degrees
    // turns clockwise to +x. The slack of 2 allows for rounding.
    EXPECT_NEAR(mover.GetForwardVector().x, 4096, 2);
    EXPECT_NEAR(mover.GetSideVector().y, -4096, 2);
    struct sCase {
        sFixedVector offset;
        sFixedVector world;
    };
    // An offset is given as side, forward, up. With forward on +x and side on -y, offset (1, 1,
    // -1) from (10, -4, 1) gives x = 10 + 1, y = -4 - 1 and z = 1 - 1, that is (11, -5, 0).
    const sCase cases[] = {
        {{0, 0, 0}, {Units(10.0), Units(-4.0), Units(1.0)}},
        {{0, Units(2.0), 0}, {Units(12.0), Units(-4.0), Units(1.0)}},
        {{Units(3.0), 0, 0}, {Units(10.0), Units(-7.0), Units(1.0)}},
        {{Units(1.0), Units(1.0), Units(-1.0)}, {Units(11.0), Units(-5.0), 0}},
    };
    for (const sCase& test : cases) {
        const sFixedVector world = mover.GetOffsetPosition(test.offset);
        EXPECT_NEAR(world.x, test.world.x, 16);
        EXPECT_NEAR(world.y, test.world.y, 16);
        EXPECT_NEAR(world.z, test.world.z, 16);
        // Feeds the computed world point back, not the table's one, so the rounding of both
        // conversions has to fit in the slack of 16 raw units.
        const sFixedVector back = mover.WorldToLocal(world);
        EXPECT_NEAR(back.x, test.offset.x, 16) << "the inverse of GetOffsetPosition";
        EXPECT_NEAR(back.y, test.offset.y, 16);
        EXPECT_NEAR(back.z, test.offset.z, 16);
    }

    struct sHeading {
        sShortVector forward;
        int32_t degrees;
    };
    // The engine angle 0 to 65535 over 182, rounded down: just short of a
    // full turn reads 360.
    const sHeading headings[] = {{{0, 4096, 0}, 0},    {{4096, 0, 0}, 90}, {{0, -4096, 0}, 180},
                                 {{-4096, 0, 0}, 270}, {{-2, 4096, 0}, 360}};
    // A forward of (4096, 0) is engine angle 16384, and 16384 / 182 rounds down to 90. A forward
    // of (-2, 4096) is about 5 steps short of a full turn, near 65531, and 65531 / 182 gives 360.
    // Callers must therefore expect 0 to 360 inclusive, with both ends meaning almost the same
    // direction.
    for (const sHeading& test : headings) {
        ped->SetForward(test.forward);
        EXPECT_EQ(mover.GetHeading(), test.degrees) << test.forward.x << "," << test.forward.y;
    }

    // The point is 10 units ahead in y and 1 unit lower. Tilting towards it would shorten the y
    // component to about 4075, so the tolerance of 2 also proves that the turn ignores height.
    mover.TurnToFacePoint({Units(10.0), Units(6.0), 0});
    EXPECT_NEAR(mover.GetForwardVector().y, 4096, 2) << "facing +y";
    const Entity other(MakePed());
    other.SetPosition({0, Units(-4.0), 0});
    mover.TurnToFaceEntity(other);
    EXPECT_NEAR(mover.GetForwardVector().x, -4096, 2) << "facing -x";
}

TEST_F(EntityHandleTest, UprightPlacementKeepsTheHeading) {
    struct sCase {
        const char* name;
        sShortVector side;
        sShortVector forward;
        sShortVector up;
        int32_t heading;
    };
    // 2896 is 4096 times the square root of one half, so the tilted forward axis still has a
    // horizontal part along +x. The nose-down one has none, and a heading taken from forward alone
    // would be undefined. 16384 is a quarter of the 65536 steps in a turn.
    const sCase cases[] = {
        // Pitched down by about 45 degrees while facing +x.
        {"tilted", {0, -4096, 0}, {2896, 0, -2896}, {2896, 0, 2896}, 16384},
        // Straight down: the side axis (pointing -y) says it faces +x.
        {"nose down", {0, -4096, 0}, {0, 0, -4096}, {4096, 0, 0}, 16384},
    };
    for (const sCase& test : cases) {
        SCOPED_TRACE(test.name);
        cTestEntity* entity = MakePed();
        sFixedMatrix matrix = entity->GetMatrix();
        // Side, forward and up are stored in that order in the first nine matrix elements. The
        // rest of the copied matrix, taken from the entity, is left as it was.
        const int16_t rows[9] = {test.side.x,    test.side.y,    test.side.z, test.forward.x, test.forward.y,
                                 test.forward.z, test.up.x,      test.up.y,   test.up.z};
        for (int i = 0; i < 9; ++i) matrix.m[i] = rows[i];
        entity->SetMatrix(matrix);
        const Entity handle(entity);
        // The 77 must not show up in the heading: with these arguments the entity moves and stands
        // upright but keeps facing the way it did.
        EXPECT_TRUE(handle.SetPosition({Units(2.0), Units(3.0), 0}, 77, 1));
        EXPECT_EQ(Xyz(entity->GetPosition()), Xyz(sFixedVector{Units(2.0), Units(3.0), 0}));
        EXPECT_EQ(entity->GetForward().z, 0);
        EXPECT_EQ(Xyz(entity->GetUp()), Xyz(sShortVector{0, 0, 4096}));
        // Narrowing the difference to 16 bits makes it wrap like the angle itself. Headings of
        // 65535 and 0 differ by -1 and not by 65535.
        EXPECT_NEAR(static_cast<int16_t>(entity->GetHeading() - test.heading), 0, 2);
    }
}

TEST_F(EntityHandleTest, ProofsAndDamageModesSetTheirBitsOfTheImmunityWord) {
    cTestEntity* ped = MakePed();
    const Entity handle(ped);
    // Argument i of SetProofs and the bit it sets.
    const int bits[9] = {0, 10, 1, 3, 6, 8, 13, 11, 15};
    // Turns on one argument at a time and compares the whole word, so a bit landing in the wrong
    // place or a second stray bit fails. Argument 4 has to give bit 6 plus the preset bit 12,
    // which is 0x1040.
    for (int argument = 0; argument < 9; ++argument) {
        bool on[9] = {};
        on[argument] = true;
        ped->ClearProofFlags(0xFFFF);
        // Bit 12 belongs to none of the nine arguments, so SetProofs must carry it over instead of
        // overwriting the whole word.
        ped->SetProofFlags(1u << 12);
        handle.SetProofs(on[0], on[1], on[2], on[3], on[4], on[5], on[6], on[7], on[8]);
        EXPECT_EQ(ped->ProofFlags(), (1u << bits[argument]) | (1u << 12))
            << "argument " << argument << " (type 4 keeps its own flag)";
    }
    handle.SetProofs(true, false, false, false, false, false, false, false, false);
    EXPECT_TRUE(handle.GetFirstProof());
    EXPECT_TRUE(handle.IsTargetable());
    handle.SetTargetable(false);
    EXPECT_FALSE(handle.IsTargetable());

    struct sMode {
        int32_t mode;
        uint16_t bits;
    };
    ped->ClearProofFlags(0xFFFF);
    // The word is not cleared between rows, so moving from mode 3 to mode 2 also proves that bit 4
    // is dropped when bit 5 is set, and mode 0 that both are. Mode -1 behaves as mode 2.
    for (const sMode& test : {sMode{1, 1u << 4}, sMode{3, 1u << 4}, sMode{2, 1u << 5}, sMode{-1, 1u << 5},
                              sMode{0, 0}}) {
        handle.SetDamagedBy(test.mode);
        EXPECT_EQ(ped->ProofFlags(), test.bits) << "mode " << test.mode;
    }
    auto* player = new cTestEntity(54);
    auto* other = new cTestEntity(53);
    // Shows what mode 1 means to the damage rule: the attacker of type 54 gets through and the one
    // of type 53 does not.
    handle.SetDamagedBy(1);
    EXPECT_TRUE(ped->CanBeDamagedBy({.attacker = player, .damageKind = 1}));
    EXPECT_FALSE(ped->CanBeDamagedBy({.attacker = other, .damageKind = 1}));

    struct sCollision {
        int32_t mode;
        bool noCollisionFlag;
        bool collidable;
    };
    // Starting with collision off means the mode 0 row has to switch it on actively. It cannot
    // pass by leaving the entity alone.
    ped->SetCollidable(false);
    for (const sCollision& test : {sCollision{0, false, true}, sCollision{1, true, false},
                                   sCollision{2, true, false}, sCollision{5, true, false}}) {
        handle.SetCollisionMode(test.mode);
        EXPECT_EQ((ped->ProofFlags() & (1u << 2)) != 0, test.noCollisionFlag) << "mode " << test.mode;
        EXPECT_EQ(ped->IsCollidable(), test.collidable) << "mode " << test.mode;
    }
    // In the loop, mode 2 came right after mode 1 had switched collision off, so it could not be
    // told apart from a mode that switches it off itself. Starting from on shows that it leaves
    // the collidable state unchanged.
    ped->SetCollidable(true);
    handle.SetCollisionMode(2);
    EXPECT_TRUE(ped->IsCollidable()) << "mode 2 hands the decision back to the entity's own rule";
    handle.SetShotsPassThrough(true);
    EXPECT_TRUE(ped->ProofFlags() & (1u << 14));
}

TEST_F(EntityHandleTest, FlagCommandsReachTheEntity) {
    cTestEntity* ped = MakePed();
    const Entity handle(ped);
    handle.SetVisible(false);
    EXPECT_FALSE(ped->IsEnabled());
    handle.SetSolid(false);
    EXPECT_FALSE(ped->StateBits() & cEntity::kStateCollidable);
    // 0x105 does not fit in a byte and is cut to 0x05 without an error. SetTargetPriority writes
    // the same byte, so whichever of the two commands runs last decides the value.
    handle.SetScriptByte(0x105);
    EXPECT_EQ(ped->GetCategory(), 5) << "the low byte";
    handle.SetTargetPriority(0);
    EXPECT_EQ(ped->GetCategory(), 0) << "the same byte";
    handle.SetMoverBit12(false);
    EXPECT_FALSE(ped->StateBits() & cEntity::kStateBit12);
    handle.SetCollisionRadius(Units(1.5));
    EXPECT_EQ(ped->GetRadius(), Units(1.5));
    handle.SetCollidesWhenAttached(true);
    EXPECT_TRUE(ped->WorldFlags() & cEntity::kWorldCollidableAttached);
    // The third angle is the heading, in degrees: 90 * 182 is 16380 engine steps. The cast keeps
    // headings beyond half a turn from reading as negative.
    handle.SetRotation(0, 0, 90);
    EXPECT_NEAR(static_cast<uint16_t>(ped->GetHeading()), 16380, 40);
}

// The two switches the side activities throw are kept, each in its own
// bit, and touch no other state of the entity.
TEST_F(EntityHandleTest, TheKeptSwitchesAreEachTheirOwnBit) {
    cTestEntity* ped = MakePed();
    const Entity handle(ped);
    // Snapshots taken after the handle exists, because creating it already changes ownership
    // state. The switches must leave all three words exactly as they are here.
    const uint16_t state = ped->StateBits();
    const uint16_t proofs = ped->ProofFlags();
    const uint16_t world = ped->WorldFlags();
    struct sSwitch {
        const char* name;
        std::function<bool(bool)> set;
        uint8_t mark;
    };
    const sSwitch switches[] = {
        {"SetFlagB", [&](bool on) { return handle.SetFlagB(on); }, cEntity::kScriptMarkB},
        {"SetSecondFlagA", [&](bool on) { return handle.SetSecondFlagA(on); }, cEntity::kScriptMarkSecondA},
        {"SetFlagC", [&](bool on) { return handle.SetFlagC(on); }, Entity::kFlagCMark},
    };
    for (const sSwitch& s : switches) {
        const uint8_t others = ped->ScriptMarks() & static_cast<uint8_t>(~s.mark);
        // On, off, on covers setting a clear bit and clearing a set one. Ending on lets the marks
        // pile up, so the later switches run with earlier bits set and would expose one that
        // overwrites the whole byte.
        for (const bool on : {true, false, true}) {
            EXPECT_TRUE(s.set(on)) << s.name;
            EXPECT_EQ((ped->ScriptMarks() & s.mark) != 0, on) << s.name;
            EXPECT_EQ(ped->ScriptMarks() & static_cast<uint8_t>(~s.mark), others) << s.name << " keeps the other";
        }
    }
    EXPECT_EQ(ped->ScriptMarks(), cEntity::kScriptMarkB | cEntity::kScriptMarkSecondA | Entity::kFlagCMark);
    EXPECT_EQ(ped->StateBits(), state);
    EXPECT_EQ(ped->ProofFlags(), proofs);
    EXPECT_EQ(ped->WorldFlags(), world);
}

// Taking the first reference pins the update shift to 0, so a mode change alone no longer slows a
// held entity. Three different commands lift the pin and can put it back.
TEST_F(EntityHandleTest, AHeldEntityFollowsItsOwnUpdateRateOnlyOnceActivated) {
    struct sCase {
        const char* name;
        std::function<void(const Entity&, bool)> command;
    };
    const sCase cases[] = {
        {"SetActive", [](const Entity& e, bool on) { e.SetActive(on); }},
        {"SetUpdateThinning", [](const Entity& e, bool on) { e.SetUpdateThinning(on); }},
        {"SetMoverBit0Inverse", [](const Entity& e, bool on) { e.SetMoverBit0Inverse(on ? 1 : 0); }},
    };
    for (const sCase& test : cases) {
        SCOPED_TRACE(test.name);
        cTestEntity* ped = MakePed();
        const Entity handle(ped);
        ped->SetMode(3);
        EXPECT_EQ(ped->WantedShift(), 0) << "the first reference pins the rate";
        test.command(handle, true);
        ped->SetMode(3);
        EXPECT_EQ(ped->WantedShift(), 3);
        // Switching off takes effect at once, without a new SetMode, and the pin then holds
        // against later mode changes as well.
        test.command(handle, false);
        EXPECT_EQ(ped->WantedShift(), 0);
        ped->SetMode(2);
        EXPECT_EQ(ped->WantedShift(), 0);
    }
}

TEST_F(EntityHandleTest, AStoppedUpdateKeepsTheEveryFrameWork) {
    cTestEntity* ped = MakePed();
    const Entity handle(ped);
    // Stops the regular processing but not the every-frame part, which went on for both frames.
    // Once switched on again the regular count is 1 and not 3, so skipped updates are not made up.
    handle.SetUpdateFlag(false);
    RunFrame();
    RunFrame();
    EXPECT_EQ(ped->processCount, 0);
    EXPECT_EQ(ped->everyFrameCount, 2);
    handle.SetUpdateFlag(true);
    RunFrame();
    EXPECT_EQ(ped->processCount, 1);
}

TEST_F(EntityHandleTest, EventsArriveByTheirPriorities) {
    cTestEntity* ped = MakePed();
    const Entity handle(ped);
    cRecordingHandler handler;
    EXPECT_TRUE(handle.OnDamaged(handler.Handle(0)));
    EXPECT_TRUE(handle.OnInWater(handler.Handle(6)));
    EXPECT_TRUE(handle.OnDeath(handler.Handle(1)));
    // The events happen in the order water, damage, death, and the subscriptions were made in yet
    // another order. The result 1, 0, 6 can thus only come from the priorities applied at
    // dispatch.
    ped->SetInWater(true);
    ped->OnDamaged({.attacker = nullptr, .damageKind = 1});
    ped->Kill();
    DispatchEvents();
    EXPECT_EQ(handler.calls, (std::vector<uint32_t>{1, 0, 6})) << "death, then damage, then the rest";
    EXPECT_TRUE(handle.WasDamaged());
    EXPECT_EQ(handle.GetLastDamageType(), 1);

    handler.calls.clear();
    EXPECT_FALSE(handle.OnDeath(handler.Handle(1))) << "a dead entity dies no more";
    EXPECT_TRUE(handle.OnOffScreen(handler.Handle(4)));
    DispatchEvents();
    EXPECT_EQ(handler.calls, std::vector<uint32_t>({4})) << "off screen already: posted at once";
    handler.calls.clear();
    // Coming on screen may queue events of its own, so they are dispatched and thrown away first.
    // What arrives next then comes from the OnVisible subscription alone.
    ped->SetOnScreen(true);
    DispatchEvents();
    handler.calls.clear();
    EXPECT_TRUE(handle.OnVisible(handler.Handle(2)));
    DispatchEvents();
    EXPECT_EQ(handler.calls, std::vector<uint32_t>({2})) << "on screen already: posted at once";

    // The stunt words in their order.
    handler.calls.clear();
    using tStunt = bool (Entity::*)(const sCallbackHandle&) const;
    // Listed by stunt number, starting at 1: stunt n must reach entry n - 1, whose handler id is
    // 100 + n - 1, so stunt 8 gives 107. A swapped pair would change the sequence.
    const tStunt stunts[] = {&Entity::OnNearMissA, &Entity::OnJumpA,  &Entity::OnJumpB,  &Entity::OnStuntA,
                             &Entity::OnStuntB,    &Entity::OnStuntC, &Entity::OnStuntD, &Entity::OnNearMissB};
    for (uint32_t i = 0; i < 8; ++i) EXPECT_TRUE((handle.*stunts[i])(handler.Handle(100 + i)));
    for (int32_t stunt = 8; stunt >= 1; --stunt) {
        ped->PostStunt(stunt);
        // Dispatching after each post makes the recorded order the posting order, whatever the
        // queue does with several waiting events.
        DispatchEvents();
    }
    EXPECT_EQ(handler.calls, (std::vector<uint32_t>{107, 106, 105, 104, 103, 102, 101, 100}));
}

TEST_F(EntityHandleTest, TheWorldDeletingAHeldEntityPostsMarkedForRemoval) {
    cTestEntity* ped = MakePed();
    const Entity handle(ped);
    cRecordingHandler handler;
    EXPECT_TRUE(handle.OnMarkedForRemoval(handler.Handle(17)));
    // The second call checks that the event is tied to leaving the process list, which can happen
    // just once. The held entity ends up unlisted but not dying, and later code has to cope with
    // that state.
    ped->Delete(false);
    ped->Delete(false);
    DispatchEvents();
    EXPECT_EQ(handler.calls, std::vector<uint32_t>({17})) << "once, as it leaves its process list";
    EXPECT_FALSE(ped->IsDying()) << "a held entity stays";
    EXPECT_FALSE(ped->IsListed());
}

TEST_F(EntityHandleTest, AFadedDeleteOfAnEntityTheWorldDeletedDestroysIt) {
    struct sCase {
        const char* what;
        int32_t typeId;
        bool goneAtOnce;
    };
    const sCase cases[] = {{"ped", 53, false}, {"player", 54, true}};
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.what);
        cTestEntity* entity = MakePed(c.typeId);
        Entity handle(entity);
        // Delete may free the entity before it returns, so from here on its fate is read through
        // the weak reference and not the raw pointer.
        cWeakRef alive;
        alive.Assign(entity);
        entity->Delete(false);
        ASSERT_FALSE(entity->IsListed());
        // A fade needs frame updates, and an unlisted entity gets none, so asking for a fade must
        // still end in destruction. Type 54 is gone before the call returns, type 53 after the
        // deferred deletes.
        EXPECT_TRUE(handle.Delete(1));
        EXPECT_EQ(alive.Target() == nullptr, c.goneAtOnce);
        ProcessLists().RunDeferredDeletes();
        EXPECT_EQ(alive.Target(), nullptr) << "nothing would ever update it again";
    }
}

TEST_F(EntityHandleTest, ProximityAndAreaTriggersThroughTheHandle) {
    CreatePositionPool();
    cTestEntity* ped = MakePed();
    const Entity handle(ped);
    const Entity target(MakePed());
    target.SetPosition({Units(30.0), 0, 0});
    Location area;
    area.SetPrimitive(sAreaPrimitive::MakeCircle(0, 0, Units(10.0)));
    ASSERT_TRUE(area.IsValid());
    cRecordingHandler handler;
    EXPECT_TRUE(handle.OnNearEntity(target, Units(5.0), handler.Handle(1)));
    EXPECT_TRUE(handle.OnFarFromEntity(target, Units(25.0), handler.Handle(2)));
    EXPECT_TRUE(handle.OnNearPoint({Units(-20.0), 0, 0}, Units(5.0), handler.Handle(3)));
    EXPECT_TRUE(handle.OnFarFromPoint({Units(-20.0), 0, 0}, Units(30.0), handler.Handle(4)));
    EXPECT_TRUE(handle.OnEnterArea(area, handler.Handle(11)));
    EXPECT_TRUE(handle.OnLeaveArea(area, handler.Handle(12)));
    EXPECT_TRUE(handle.OnEnterLocationDeep(area, handler.Handle(14)));
    EXPECT_TRUE(handle.OnLeaveLocationFar(area, handler.Handle(16)));
    EXPECT_FALSE(handle.OnNearEntity(Entity(), Units(5.0), handler.Handle(5))) << "no target, no trigger";

    struct sStep {
        double x;
        std::vector<uint32_t> posted;
    };
    // At x = 27 the target at 30 is 3 away, the point at -20 is 47 away, and the circle of radius
    // 10 has been left, giving 1, 4, 12 and 16. Handler 2 is called at -18 and again at -60, so
    // proximity triggers post at every test while their condition holds. The area triggers post on
    // a crossing and stay quiet afterwards.
    const sStep steps[] = {
        // Deep inside the area at the first test, far from the target.
        {0.0, {2, 11, 14}},
        // Near the target, far from the point, far out of the area.
        {27.0, {1, 4, 12, 16}},
        {-18.0, {2, 3}},      // far from the target, near the point
        {-60.0, {4, 2}},      // far from both
    };
    for (const sStep& step : steps) {
        handler.calls.clear();
        ped->SetPosition({Units(step.x), 0, 0});
        // Runs the trigger tests directly, once per step, so a step cannot post twice.
        ped->ProcessEveryFrame();
        DispatchEvents();
        std::vector<uint32_t> sorted = handler.calls;
        std::vector<uint32_t> expected = step.posted;
        // Both lists are sorted because the order of events within a step is not what is being
        // tested.
        std::ranges::sort(sorted);
        std::ranges::sort(expected);
        EXPECT_EQ(sorted, expected) << "at x = " << step.x;
    }
}

// Delete(0) empties the handle and takes away the world-owned mark that the constructor set. The
// destruction is thereby left to whichever handle goes last: here the other one, and below the
// deleting handle itself.
TEST_F(EntityHandleTest, DeleteWithoutFadeDestroysTheEntityWithItsLastHandle) {
    cTestEntity* ped = MakePed();
    Entity deleter(ped);
    auto other = std::make_unique<Entity>(deleter);
    EXPECT_TRUE(deleter.Delete(0));
    EXPECT_FALSE(deleter.IsValid());
    EXPECT_FALSE(ped->IsWorldOwned());
    EXPECT_FALSE(ped->IsDying()) << "the other handle still holds it";
    other.reset();
    EXPECT_TRUE(ped->IsDying());

    cTestEntity* alone = MakePed();
    Entity last(alone);
    last.Delete(0);
    EXPECT_TRUE(alone->IsDying()) << "the last handle: at once";
}

// The script's handle is empty straight away, yet the entity stays script-owned, so the pending
// removal keeps a reference of its own. After three frames that one goes too and the entity is
// dying.
TEST_F(EntityHandleTest, RemoveAfterFramesHoldsTheEntityUntilItsFrame) {
    cTestEntity* ped = MakePed();
    Entity handle(ped);
    EXPECT_TRUE(handle.RemoveAfterFrames(3));
    EXPECT_FALSE(handle.IsValid()) << "the script let go at once";
    for (int frame = 0; frame < 3; ++frame) {
        EXPECT_TRUE(ped->IsScriptOwned()) << "frame " << frame;
        EXPECT_FALSE(ped->IsDying());
        // One frame here is an advance of the counter followed by a dispatch. The entity is
        // checked before each of the three and is gone after the third.
        AdvanceScriptFrameCounter();
        DispatchEvents();
    }
    EXPECT_TRUE(ped->IsDying());

    cTestEntity* now = MakePed();
    Entity atOnce(now);
    // A wait of 0 frames destroys within the call, with no dispatch needed.
    atOnce.RemoveAfterFrames(0);
    EXPECT_TRUE(now->IsDying());

    // A level tear-down lets go of the waiting ones.
    cTestEntity* pending = MakePed();
    Entity later(pending);
    later.RemoveAfterFrames(50);
    ResetEntityRemovals();
    EXPECT_TRUE(pending->IsDying());
}

// Keeps the handles that the kill broadcast gives it.
class cKillKeeper : public cScriptProcess<cKillKeeper, 1> {
public:
    // The handles arrive by reference and belong to the broadcast. Copying them takes references
    // that keep the entities held after the call returns.
    void OnEntityKilled(const Entity& victim, const Entity& killer, int32_t weapon) override {
        victims.push_back(victim);
        killers.push_back(killer);
        weapons.push_back(weapon);
    }
    // The three lists grow together, so index i describes one kill in all of them.
    std::vector<Entity> victims;
    std::vector<Entity> killers;
    std::vector<int32_t> weapons;
};

TEST_F(EntityHandleTest, TheKillBroadcastHandsOutHandles) {
    const cScriptSeamsInPlace wired;
    // A global switch, not bound to a local object, which is why the last line of the test turns
    // it off again.
    SetKillReports(true, true);
    // Held by pointer so that it can be destroyed partway through, which drops the references it
    // collected.
    auto keeper = std::make_unique<cKillKeeper>();
    cTestEntity* killer = MakePed(35);
    cTestEntity* victim = MakePed();
    // No handle was constructed for this victim, so nothing has marked it world-owned yet. Without
    // the mark, letting go of the last reference would destroy it.
    victim->SetWorldOwned(true);
    victim->OnDamaged({.attacker = killer, .damageKind = 1});
    victim->Kill();
    ASSERT_EQ(keeper->victims.size(), 1u);
    EXPECT_EQ(keeper->victims[0].GetEntity(), victim);
    EXPECT_EQ(keeper->killers[0].GetEntity(), killer);
    EXPECT_EQ(keeper->weapons[0], 29) << "the killer is no ped";
    EXPECT_EQ(victim->ScriptRefs(), 1u) << "the kept handle holds the victim; the broadcast's own went";

    // A victim whose Delete (0) waits for another handle keeps that fate.
    cTestEntity* doomed = MakePed();
    Entity held(doomed);
    Entity deleter(held);
    // Leaves doomed without its world-owned mark and waiting for held. The broadcast then wraps
    // the same entity in new handles, which must not set the mark again, or the pending
    // destruction would be lost.
    deleter.Delete(0);
    cTestEntity* dying = MakePed(35);
    dying->Delete(false);
    doomed->OnDamaged({.attacker = dying, .damageKind = 1});
    doomed->Kill();
    ASSERT_EQ(keeper->victims.size(), 2u);
    EXPECT_FALSE(keeper->killers[1].IsValid()) << "a killer being deleted is reported as none";
    EXPECT_FALSE(doomed->IsWorldOwned());
    // The keeper's second victim handle also refers to doomed. It has to go first, or the Reset
    // below would not be dropping the last reference and would hand nothing back.
    keeper.reset();
    held.Reset();
    EXPECT_TRUE(doomed->IsWorldOwned()) << "a reset last handle hands the entity back";
    SetKillReports(false, false);
}

// Waits on a prop's triggers.
class cTriggerWaiter : public cScriptProcess<cTriggerWaiter, 4> {
public:
    // The bodies can be empty because the test reads how the waits are listed, not what the
    // callbacks do. Three distinct functions give each wait its own target.
    void Near() {}
    void Enter() {}
    void Dead() {}
};

TEST_F(EntityHandleTest, TheProbeListsTriggersWithTheirTargetsAndWhetherTheyCanFire) {
    CreatePositionPool();
    cTriggerWaiter waiter;
    const Entity prop(MakePed());
    // Kept in a pointer so the test can end this handle while the trigger on its entity is still
    // registered.
    auto target = std::make_unique<Entity>(MakePed());
    Location area;
    area.SetPrimitive(sAreaPrimitive::MakeCircle(Units(8.0), Units(-2.0), Units(3.0)));
    prop.OnNearEntity(*target, Units(2.5), waiter.MakeCallback(MVK_SCRIPT_FN(cTriggerWaiter::Near)));
    prop.OnLeaveLocationFar(area, waiter.MakeCallback(MVK_SCRIPT_FN(cTriggerWaiter::Enter)));
    prop.OnDeath(waiter.MakeCallback(MVK_SCRIPT_FN(cTriggerWaiter::Dead)));
    cScriptProbe& probe = ScriptProbe();
    // Names are fetched while both entities exist, since the second half of the test destroys the
    // target.
    const std::string propName = probe.EntityName(*prop.GetEntity());
    const std::string targetName = probe.EntityName(*target->GetEntity());
    EXPECT_NE(propName, targetName) << "every entity has its own number";

    // "kind | subject | can fire" for each wait, by kind.
    auto rows = [&] { return WaitRows(waiter); };
    // Rows come back ordered by kind and not by registration, which began with the proximity
    // trigger. Distances and coordinates are printed in world units with two decimals, so
    // Units(2.5) reads as 2.50.
    EXPECT_EQ(rows(), (std::vector<std::string>{
                          "area trigger | " + propName + ": leaves far the area at (8.00, -2.00) | can fire",
                          "entity event | " + propName + ": killed | can fire",
                          "proximity trigger | " + propName + ": within 2.50 of " + targetName + " | can fire",
                      }));

    // The target and the area go; the prop dies.
    target->Delete(0);
    // Delete(0) already dropped the only reference and left the handle empty, so this just removes
    // the handle object. The deferred deletes then free the entity itself.
    target.reset();
    ProcessLists().RunDeferredDeletes();
    area.Clear();
    prop.GetEntity()->Kill();
    DispatchEvents();
    // All three waits stay listed after they have become pointless, each saying why. The prop
    // keeps its name because its handle still holds it, and its death wait cannot fire as the
    // death has already happened.
    EXPECT_EQ(rows(), (std::vector<std::string>{
                          "area trigger | " + propName + ": leaves far an area that is gone | cannot fire",
                          "entity event | " + propName + ": killed | cannot fire",
                          "proximity trigger | " + propName + ": within 2.50 of an entity that is gone | cannot fire",
                      }));
}

// Adds the task pool that fades draw their memory from. The process lists are cleared before the
// heap is checked, so that tasks still held by listed entities are not in the way, and both steps
// come before the base class takes the world down.
class EntityHandleTaskTest : public cEntityWorldTest {
protected:
    void SetUp() override {
        cEntityWorldTest::SetUp();
        AITaskPool().Init();
    }
    void TearDown() override {
        ProcessLists().ClearProcessLists();
        EXPECT_TRUE(AITaskPool().CheckHeap());
        cEntityWorldTest::TearDown();
    }
};

// A real ped, because the fade is found through a ped's task list. It is alive from construction
// on, and drawing does nothing.
class cTaskedPed : public cPed {
public:
    cTaskedPed() : cPed(0, 0) { SetAlive(); }
    void Render(const cBaseCam&) override {}
};

class cWreck : public cVehicle {
public:
    // Does not make the vehicle alive, unlike the ped above, so the test calls SetAlive before it
    // kills the car.
    cWreck() : cVehicle(4, 0, 47) { SetModel(12); }
    void Render(const cBaseCam&) override {}
};

bool IsFading(const cEntity& ped) {
    // The cast is needed because GetTaskList is not const; the list is only searched. An entity
    // without a task list counts as not fading.
    const cTaskManager* tasks = const_cast<cEntity&>(ped).GetTaskList();
    return tasks && tasks->FindTask(cTaskManager::kOverrideSlot, &cFadeEntity::kTypeTag, true);
}

TEST_F(EntityHandleTaskTest, DeleteWithAFadeHandsBackAndFadesOutOnce) {
    auto* ped = new cTaskedPed();
    Entity first(ped);
    Entity second(first);
    // The fade starts at once although the second handle still holds the ped, so unlike Delete(0)
    // it does not wait for the last reference.
    first.Delete(1);
    EXPECT_FALSE(first.IsValid());
    EXPECT_TRUE(IsFading(*ped));
    // Measured after the first fade task was allocated. The pool staying at the same size shows
    // that the second Delete finds the running fade and adds none.
    const int32_t used = AITaskPool().UsedBytes();
    second.Delete(1);
    EXPECT_EQ(AITaskPool().UsedBytes(), used) << "one fade task is enough";
    EXPECT_FALSE(ped->IsScriptOwned());
    EXPECT_TRUE(ped->IsWorldOwned()) << "back to the world while it fades";
    // The ped is not dying yet: with no handles left it belongs to the world again while the fade
    // runs.
    EXPECT_FALSE(ped->IsDying());

    auto* car = new cWreck();
    car->SetAlive();
    car->Kill();
    Entity wreck(car);
    // The car has been killed, so here the same call sets a flag on the vehicle, which is what the
    // test looks for instead of a fade task.
    wreck.Delete(1);
    EXPECT_TRUE(car->GetFlagB(6)) << "a wreck burns out quickly";
}

}  // namespace
