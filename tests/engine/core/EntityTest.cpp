/*
 * Checks the entity base class by driving a concrete test entity through its state flags, damage,
 * script ownership, sector membership, orientation, attachment and triggers. The fixture supplies
 * fresh pools, an event dispatcher and one resident sector around the origin, so a test that goes
 * elsewhere decides for itself whether that sector is loaded. Subscriptions and triggers post
 * events that reach a recording handler when the test calls DispatchEvents; the released event is
 * the exception and arrives inside the releasing call. Positions, distances and matrix entries are
 * 4.12 fixed point, with 4096 as 1.0. Entities are made with new and largely left to the fixture's
 * clearing of the process lists, and deletion is observed through weak references.
 */
#include "engine/core/Entity.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "engine/core/EntityListener.h"
#include "engine/core/PositionPrimitive.h"
#include "engine/peds/Player.h"
#include "tests/engine/core/EntityTestSupport.h"
#include "tests/engine/core/WorldReportsRecorder.h"
#include "tests/engine/peds/PlayerTestSupport.h"

namespace {

using EntityTest = cEntityWorldTest;

// A weak reference lets a test ask whether an entity is gone, by a null Target(), without reading
// through a pointer that may already be freed.
cWeakRef RefTo(cWeakPtrTarget* target) {
    cWeakRef ref;
    ref.Assign(target);
    return ref;
}

// Expected 4.12 sine of a 16-bit angle, by the double-precision formula.
int32_t ReferenceSin(int32_t angle) {
    // A full turn is 65536, so 8192 is 45 degrees and gives 2896.3, cut to 2896. The cast drops
    // the fraction, which is one reason the comparisons against this value allow a small
    // tolerance.
    return static_cast<int32_t>(std::sin(angle * 2.0 * std::numbers::pi / 65536.0) * 4096.0);
}

TEST_F(EntityTest, FreshEntityState) {
    auto* first = new cTestEntity(53, 7, 0);
    auto* second = new cTestEntity(53, 7, 0);
    auto* other = new cTestEntity(53, 7, 1);

    EXPECT_EQ(first->GetCategory(), 2);
    EXPECT_TRUE(first->IsCollidable());
    EXPECT_TRUE(first->IsEnabled());
    EXPECT_FALSE(first->IsAlive());
    first->SetAlive();
    EXPECT_TRUE(first->IsAlive());
    EXPECT_EQ(first->ProcessListIndex(), 7);
    // List 7 in bits 6-9, collidable, attach mode 2, bits 12 and 13.
    EXPECT_EQ(first->StateBits(), (7 << 6) | 0x0008 | 0x0800 | 0x1000 | 0x2000);
    EXPECT_EQ(first->GetAttachMode(), 2);
    EXPECT_EQ(first->WorldFlags(), 0);
    EXPECT_EQ(first->SoundSlot(), 56);
    EXPECT_EQ(first->RenderWord(), 0x800040u);
    EXPECT_TRUE(first->HasMoved());
    EXPECT_FALSE(first->IsInSectorList());
    EXPECT_EQ(first->Listener(), nullptr);
    // The three diagonal entries are 1.0 in 4.12, as in an unrotated matrix.
    EXPECT_EQ(first->GetMatrix().m[0], 4096);
    EXPECT_EQ(first->GetMatrix().m[4], 4096);
    EXPECT_EQ(first->GetMatrix().m[8], 4096);
    // Phases are counted separately per phase counter: the two entities on counter 0 get 0 and 1,
    // while the one on counter 1 starts at 0 again. This relies on SetUp resetting the counters
    // before each test.
    EXPECT_EQ(first->UpdatePhase(), 0);
    EXPECT_EQ(second->UpdatePhase(), 1);
    EXPECT_EQ(other->UpdatePhase(), 0);
}

TEST_F(EntityTest, FullySimulatedOnlyWhenOnScreenAliveAndEnabledTogether) {
    struct sCase {
        bool onScreen, alive, enabled;
    };
    // The first case meets all three conditions, the next three each drop exactly one, and the
    // last drops all of them, so a rule that ignored any one condition would fail.
    for (const sCase& c : {sCase{true, true, true}, sCase{false, true, true}, sCase{true, false, true},
                           sCase{true, true, false}, sCase{false, false, false}}) {
        auto* entity = new cTestEntity(53, 7, 0);
        entity->SetOnScreen(c.onScreen);
        // SetAlive takes no argument and a fresh entity starts out not alive, so the false case
        // simply leaves it as it is.
        if (c.alive) entity->SetAlive();
        entity->SetEnabled(c.enabled);
        EXPECT_EQ(entity->IsFullySimulated(), c.onScreen && c.alive && c.enabled)
            << c.onScreen << c.alive << c.enabled;
        delete entity;
    }
}

TEST_F(EntityTest, DamageCountdownClearsRecentlyDamagedOnTheSecondFrame) {
    auto* target = new cTestEntity();
    auto* attacker = new cTestEntity();
    target->OnDamaged({.attacker = attacker, .damageKind = 7});
    EXPECT_EQ(target->GetLastDamagedBy(), attacker);
    EXPECT_EQ(target->GetLastDamageType(), 7);
    // The countdown starts at 2 and drops by one per ProcessEveryFrame. The flag goes away with
    // the step from 1 to 0, so it survives one whole frame pass after the hit.
    EXPECT_EQ(target->DamageCountdown(), 2);
    EXPECT_TRUE(target->WorldFlags() & cEntity::kWorldRecentlyDamaged);

    target->ProcessEveryFrame();
    EXPECT_EQ(target->DamageCountdown(), 1);
    EXPECT_TRUE(target->WorldFlags() & cEntity::kWorldRecentlyDamaged);
    target->ProcessEveryFrame();
    EXPECT_EQ(target->DamageCountdown(), 0);
    EXPECT_FALSE(target->WorldFlags() & cEntity::kWorldRecentlyDamaged);
}

// Only the attacker is left out. The second hit still overwrites the damage type with 2, while the
// last damager stays the ped from the first hit.
TEST_F(EntityTest, VehicleDamagingItselfIsNotRecorded) {
    auto* car = new cTestEntity(47, 4);
    auto* ped = new cTestEntity();
    car->OnDamaged({.attacker = ped, .damageKind = 1});
    car->OnDamaged({.attacker = car, .damageKind = 2});
    EXPECT_EQ(car->GetLastDamagedBy(), ped);
    EXPECT_EQ(car->GetLastDamageType(), 2);
}

TEST_F(EntityTest, CanBeDamagedByProofClassesAndDamager) {
    auto* player = new cTestEntity(54);
    auto* ped = new cTestEntity(53);
    // A vehicle as damager is judged by its driver, so the two cars differ in nothing but who sits
    // in them.
    auto* playerCar = new cTestEntity(47, 4);
    playerCar->driver = player;
    auto* pedCar = new cTestEntity(47, 4);
    pedCar->driver = ped;
    struct sCase {
        uint8_t type;
        uint16_t proof;
        cEntity* damager;
        bool expected;
    };
    // Each damage type is paired with the proof bit that stops it, for example bit 1 for types 6,
    // 7 and 10. The mask 0x3FCF sets bits 0 to 13 except 4 and 5, which shows that types 13 and 15
    // have no class bit of their own. Bits 4 and 5 look at the damager instead: bit 4 lets only
    // the player through and refuses a null damager, bit 5 refuses the player and a car the player
    // drives.
    const sCase cases[] = {
        {1, 1u << 0, ped, false},   {2, 1u << 0, ped, false},   {3, 1u << 11, ped, false},
        {3, 1u << 0, ped, true},    {4, 1u << 12, ped, false},  {5, 1u << 3, ped, false},
        {6, 1u << 1, ped, false},   {7, 1u << 1, ped, false},   {10, 1u << 1, ped, false},
        {8, 1u << 10, ped, false},  {9, 1u << 10, ped, false},  {14, 1u << 6, ped, false},
        {0, 1u << 13, ped, false},  {11, 1u << 13, ped, false}, {12, 1u << 13, ped, false},
        {13, 0x3FCF, ped, true},    {15, 0x3FCF, ped, true},    {1, 0, nullptr, true},
        {1, 1u << 4, nullptr, false}, {1, 1u << 4, player, true}, {1, 1u << 4, ped, false},
        {1, 1u << 5, player, false},  {1, 1u << 5, playerCar, false}, {1, 1u << 5, pedCar, true},
        {1, 1u << 5, ped, true},
    };
    for (const sCase& test : cases) {
        auto* target = new cTestEntity();
        target->SetProofFlags(test.proof);
        EXPECT_EQ(target->CanBeDamagedBy({.attacker = test.damager, .damageKind = test.type}), test.expected)
            << "type " << int{test.type} << " proof " << test.proof;
        // Clearing with a full mask must leave zero whichever bit the case had set.
        target->ClearProofFlags(0xFFFF);
        EXPECT_EQ(target->ProofFlags(), 0);
    }
}

TEST_F(EntityTest, IsCollidableRules) {
    auto* entity = new cTestEntity();
    entity->SetCollidable(false);
    EXPECT_FALSE(entity->IsCollidable());
    entity->SetCollidable(true);
    entity->SetCollisionMode(1);
    EXPECT_TRUE(entity->IsCollidable());
    // Collision mode 1 alone kept the entity collidable; it takes proof bit 2 together with that
    // mode to switch collision off.
    entity->SetProofFlags(1u << 2);
    EXPECT_FALSE(entity->IsCollidable());
    // Back to mode 0, so that the next refusal can only come from being attached. Proof bit 2
    // stays set, and the last expectation shows that it has no effect in this mode.
    entity->SetCollisionMode(0);
    entity->SetAttached(1);
    EXPECT_FALSE(entity->IsCollidable());
    entity->SetCollidableWhileAttached(true);
    EXPECT_TRUE(entity->IsCollidable());
    // The attached state was set by hand without AttachTo, so it is put back by hand as well.
    entity->SetAttached(0);
}

TEST_F(EntityTest, WorldToSectorClampsAndEdgesBelongToTheirCorner) {
    struct sCase {
        double x;
        double y;
        int32_t column;
        int32_t row;
    };
    // The grid is 140 columns by 100 rows of 50 units, with its corner at (-3500, -2500). For x =
    // -3450 the column is (-3450 + 3500) / 50 = 1, and for x = 0 it is 70. Coordinates beyond the
    // grid, such as 3600 or 10000, land in the last column or row instead of producing an index
    // out of range.
    const sCase cases[] = {
        {-3600.0, 0.0, 0, 50},   {3600.0, 0.0, 139, 50},      {-3450.0, -2450.0, 1, 1},
        {0.0, 0.0, 70, 50},      {-2500.0, -2500.0, 20, 0},    {3499.0, 2499.0, 139, 99},
        {0.0, 10000.0, 70, 99},
    };
    for (const sCase& test : cases) {
        const sSectorCell cell = WorldToSector(Units(test.x), Units(test.y));
        EXPECT_EQ(cell.column, test.column) << test.x;
        EXPECT_EQ(cell.row, test.row) << test.y;
    }
    // Just below an edge belongs to the sector before it.
    EXPECT_EQ(WorldToSector(Units(-3450.0) - 1, 0).column, 0);
}

TEST_F(EntityTest, SetPositionMovesBetweenSectorsOnlyWhenTheCellChanges) {
    sSector& home = *SectorGrid().Sector(WorldToSector(0, 0));
    // The eastern sector has to be resident before the ped moves there, since an ambient entity
    // that enters an unloaded sector is marked for deletion.
    sSector& east = SectorGrid().MakeResident(WorldToSector(Units(75.0), 0));
    auto* ped = new cTestEntity();

    ped->SetPosition({Units(1.0), Units(1.0), 0});
    ped->SetPosition({Units(20.0), Units(20.0), Units(3.0)});
    // Both positions lie in cell 70,50, so the second move updates the position without another
    // leave and enter.
    EXPECT_EQ(ped->log, (std::vector<std::string>{"enter 70,50"}));
    // The list holds the link base of the entity, so the pointer is cast to that base before
    // comparing.
    EXPECT_EQ(home.entityLists[0].mNext, static_cast<cEntity::tSectorLink*>(ped));

    ped->SetPosition({Units(75.0), 0, 0});
    // The old sector is left before the new one is entered, and the log pins that order.
    EXPECT_EQ(ped->log, (std::vector<std::string>{"enter 70,50", "leave 70,50", "enter 71,50"}));
    EXPECT_TRUE(home.entityLists[0].IsEmptyList());
    EXPECT_EQ(east.entityLists[0].mNext, static_cast<cEntity::tSectorLink*>(ped));
    EXPECT_EQ(ped->GetPosition().x, Units(75.0));

    // Ambient entities never live in unloaded sectors.
    ped->SetPosition({Units(-3000.0), 0, 0});
    EXPECT_FALSE(ped->IsInSectorList());
    EXPECT_TRUE(ped->IsDying());
}

TEST_F(EntityTest, SectorRecordWithoutDataTakesNoEntity) {
    // The second argument makes the sector record resident without its data. Residency alone is
    // therefore not enough, and the prop ends up dying just as it would in an unloaded sector.
    SectorGrid().MakeResident(WorldToSector(Units(75.0), 0), false);
    auto* prop = new cTestEntity(35, 1);
    prop->SetPosition({Units(75.0), 0, 0});
    EXPECT_TRUE(prop->IsDying());
}

TEST_F(EntityTest, ScriptHeldEntityLoadsItsSectorAndPinsIt) {
    sSector& home = *SectorGrid().Sector(WorldToSector(0, 0));
    auto* ped = new cTestEntity();
    ped->SetPosition({0, 0, 0});
    ped->AddScriptRef();
    // Taking a script reference also raises the count of the sector the entity stands in.
    EXPECT_EQ(home.refCount, 1);
    EXPECT_TRUE(ped->IsScriptOwned());
    EXPECT_TRUE(ped->StateBits() & cEntity::kStateScriptHeld);

    const sSectorCell far = WorldToSector(Units(1000.0), 0);
    // Confirms that the sector is absent beforehand, so its presence after the move is the work of
    // SetPosition.
    EXPECT_FALSE(SectorGrid().IsResident(far));
    ped->SetPosition({Units(1000.0), 0, 0});
    // An assertion rather than an expectation, because the sector pointer is dereferenced on the
    // next line.
    ASSERT_TRUE(SectorGrid().IsResident(far));
    EXPECT_EQ(SectorGrid().Sector(far)->refCount, 1);
    // The pin travels with the entity: one count on the new sector, none left on the old one.
    EXPECT_EQ(home.refCount, 0);
    EXPECT_FALSE(ped->IsDying());

    // The last release drops the pin and, as this ped is not world-owned, also starts its deferred
    // deletion.
    ped->ReleaseScriptRef();
    EXPECT_EQ(SectorGrid().Sector(far)->refCount, 0);
    EXPECT_TRUE(ped->IsDying());
}

TEST_F(EntityTest, OnLastScriptRefPaths) {
    struct sCase {
        const char* name;
        int32_t typeId;
        bool worldOwned;
        bool deletedAtOnce;
        bool dying;
    };
    // Which path is taken depends on the type and on world ownership. Deferred deletion leaves the
    // object readable for a while, whereas the player case destroys it inside the release call.
    const sCase cases[] = {
        {"world-owned ped goes back to the population", 53, true, false, false},
        {"mission ped is deleted deferred", 53, false, false, true},
        {"player is deleted at once", 54, false, true, false},
    };
    for (const sCase& test : cases) {
        SCOPED_TRACE(test.name);
        sSector& home = *SectorGrid().Sector(WorldToSector(0, 0));
        auto* entity = new cTestEntity(test.typeId);
        entity->SetAlive();
        entity->SetPosition({0, 0, 0});
        entity->SetMode(3);
        entity->Process();
        entity->SetWorldOwned(test.worldOwned);
        entity->AddScriptRef();
        entity->AddScriptRef();
        EXPECT_EQ(entity->WantedShift(), 0);
        // Two script references were taken, yet the sector is pinned only once.
        EXPECT_EQ(home.refCount, 1);
        // A fresh handler per case keeps the recorded calls of one case out of the next.
        cRecordingHandler handler;
        entity->SubscribeReleased(handler.Handle(3));
        entity->SubscribeDamaged(handler.Handle(4));
        const cWeakRef ref = RefTo(entity);

        entity->ReleaseScriptRef();
        EXPECT_TRUE(entity->IsScriptOwned()) << "one handle is left";
        entity->ReleaseScriptRef();

        EXPECT_EQ(handler.calls, std::vector<uint32_t>({3})) << "released fires at once";
        EXPECT_EQ(home.refCount, 0);
        EXPECT_EQ(ref.Target() == nullptr, test.deletedAtOnce);
        // After an immediate deletion the pointer dangles, so the entity may be examined only in
        // the other two cases.
        if (!test.deletedAtOnce) {
            EXPECT_TRUE(entity->IsReleased());
            EXPECT_FALSE(entity->IsScriptOwned());
            EXPECT_EQ(entity->Listener(), nullptr) << "every subscription ends";
            EXPECT_EQ(entity->IsDying(), test.dying);
            // While held by a script the entity wanted shift 0, that is, updating every frame;
            // once released it falls back to its own update shift.
            EXPECT_EQ(entity->WantedShift(), entity->UpdateShift());
            // The world-owned ped logs the hook a second time when it returns to the population.
            // Reading the last entry is valid because SetPosition has already logged an entry.
            EXPECT_EQ(entity->log.back() == "world owned", test.worldOwned);
            // The damaged subscription ended with the release, so this hit must reach nobody; the
            // call count after dispatching stays at the single released event.
            entity->OnDamaged({.attacker = nullptr, .damageKind = 1});
        }
        DispatchEvents();
        EXPECT_EQ(handler.calls.size(), 1u);
        // Empties the process lists between cases, so the next case does not share them with this
        // entity.
        ProcessLists().ClearProcessLists();
    }
}

TEST_F(EntityTest, ReleasingWhileInputLockedKeepsTheEntityUpdatingEveryFrame) {
    EnsurePlayer(0).SetInputLocked(true);
    auto* ped = new cTestEntity();
    ped->SetMode(2);
    EXPECT_EQ(ped->WantedShift(), 0);
    // World ownership keeps the ped from being deleted by the release, so its shift can still be
    // read afterwards.
    ped->SetWorldOwned(true);
    ped->AddScriptRef();
    ped->ReleaseScriptRef();
    // With input unlocked the release would put the entity back on its own update shift; the lock
    // holds it at 0.
    EXPECT_EQ(ped->WantedShift(), 0);
    EnsurePlayer(0).SetInputLocked(false);
}

TEST_F(EntityTest, FirstScriptRefTakesAWorldOwnedEntityOutOfThePopulation) {
    auto* ped = new cTestEntity();
    ped->SetWorldOwned(true);
    ped->AddScriptRef();
    // While a script holds the entity, switching world ownership runs no hook, so the log keeps
    // just the two entries made before.
    ped->SetWorldOwned(false);
    ped->SetWorldOwned(true);
    EXPECT_EQ(ped->log, (std::vector<std::string>{"world owned", "world released"}));
    // Released only after the log was compared, because returning a world-owned entity to the
    // population adds another entry.
    ped->ReleaseScriptRef();
}

TEST_F(EntityTest, SubscribeOffScreenPostsAtOnceWhenAlreadyOffScreen) {
    auto* ped = new cTestEntity();
    cRecordingHandler handler;
    ped->SubscribeOffScreen(handler.Handle(4));
    // The ped is off screen, so this subscription posts nothing yet, unlike the one above it.
    ped->SubscribeVisible(handler.Handle(2));
    EXPECT_TRUE(handler.calls.empty()) << "posted, not called";
    DispatchEvents();
    EXPECT_EQ(handler.calls, std::vector<uint32_t>({4}));

    handler.calls.clear();
    // A seen mark lasts for one frame pass: the first ProcessEveryFrame turns it into being on
    // screen, and the second finds no new mark and takes the entity off screen again. Each change
    // posts one event, giving 2 and then 4.
    ped->MarkSeen();
    ped->ProcessEveryFrame();
    EXPECT_TRUE(ped->IsOnScreen());
    ped->ProcessEveryFrame();
    EXPECT_FALSE(ped->IsOnScreen());
    DispatchEvents();
    EXPECT_EQ(handler.calls, std::vector<uint32_t>({2, 4}));
    EXPECT_EQ(ped->log, (std::vector<std::string>{"enter screen", "leave screen"}));

    handler.calls.clear();
    ped->SetOnScreen(true);
    ped->SubscribeVisible(handler.Handle(9));
    DispatchEvents();
    // Index 2 arrives once for the change and once for the posting made by the new subscription,
    // and index 9 once. The list is sorted because the order among them is not what is being
    // checked.
    std::sort(handler.calls.begin(), handler.calls.end());
    EXPECT_EQ(handler.calls, (std::vector<uint32_t>{2, 2, 9})) << "posted again for the new subscriber";
}

TEST_F(EntityTest, DeathIsDeliveredBeforeDamageAndRefusedWhenDead) {
    auto* ped = new cTestEntity();
    cRecordingHandler handler;
    // An entity that is not alive refuses a death subscription and does not even create a listener
    // for it.
    EXPECT_FALSE(ped->SubscribeDeath(handler.Handle(1)));
    EXPECT_EQ(ped->Listener(), nullptr);
    ped->SetAlive();
    EXPECT_TRUE(ped->SubscribeDeath(handler.Handle(1)));
    EXPECT_TRUE(ped->SubscribeDamaged(handler.Handle(0)));
    EXPECT_TRUE(ped->SubscribeStuck(handler.Handle(5)));

    // The events are raised in the order stuck, damaged, death, but must arrive as death, damaged,
    // stuck. Delivery order therefore does not follow posting order.
    ped->SetStuck(true);
    ped->OnDamaged({.attacker = nullptr, .damageKind = 3});
    EXPECT_TRUE(ped->Kill());
    EXPECT_FALSE(ped->Kill()) << "already dead";
    DispatchEvents();
    EXPECT_EQ(handler.calls, (std::vector<uint32_t>{1, 0, 5}));
    EXPECT_FALSE(ped->SubscribeDeath(handler.Handle(1)));
}

TEST_F(EntityTest, KillReportsFollowTheSwitchOfTheKillersKind) {
    // The recorder outlives the individual cases, so its list of kills is cleared at the start of
    // each one.
    cWorldReportsRecorder scripts;
    auto* player = new cTestEntity(54);
    auto* prop = new cTestEntity(35, 1);
    struct sCase {
        const char* name;
        bool playerKills;
        bool otherKills;
        cEntity* killer;
        bool reported;
        int32_t weapon;
    };
    // There is one switch for kills by the player and one for all others, and a missing killer
    // counts among the others. The weapon value is compared only in the cases that expect a
    // report.
    const sCase cases[] = {
        {"player kill, switch on", true, false, player, true, 0},
        {"player kill, only others on", false, true, player, false, 0},
        {"prop kill, others on", false, true, prop, true, 29},
        {"no killer, others on", false, true, nullptr, true, 29},
        {"no killer, only player on", true, false, nullptr, false, 0},
    };
    for (const sCase& test : cases) {
        SCOPED_TRACE(test.name);
        scripts.kills.clear();
        SetKillReports(test.playerKills, test.otherKills);
        auto* victim = new cTestEntity();
        victim->SetAlive();
        // Kill takes no killer as an argument; the report names the attacker that this hit
        // recorded.
        victim->OnDamaged({.attacker = test.killer, .damageKind = 1});
        EXPECT_TRUE(victim->Kill());
        EXPECT_FALSE(victim->IsAlive());
        if (test.reported) {
            EXPECT_EQ(scripts.kills, (std::vector<cWorldReportsRecorder::sKill>{{victim, test.killer, test.weapon}}));
        } else {
            EXPECT_TRUE(scripts.kills.empty());
        }
    }
    // Both switches are on, so only the pending deletion can explain a missing report.
    SetKillReports(true, true);
    scripts.kills.clear();
    auto* dying = new cTestEntity();
    dying->SetAlive();
    // A deferred delete marks the entity but leaves the object in place, which is why it can still
    // be killed on the next line.
    dying->Delete(false);
    EXPECT_TRUE(dying->Kill());
    EXPECT_TRUE(scripts.kills.empty()) << "an entity being deleted is not reported";
}

TEST_F(EntityTest, InWaterChangesPostTheirEvents) {
    auto* ped = new cTestEntity();
    cRecordingHandler handler;
    ped->SubscribeEnterWater(handler.Handle(6));
    ped->SubscribeLeaveWater(handler.Handle(7));
    ped->SetInWater(true);
    // Setting the same state again is no change and posts nothing, so index 6 appears once.
    ped->SetInWater(true);
    ped->SetInWater(false);
    DispatchEvents();
    EXPECT_EQ(handler.calls, (std::vector<uint32_t>{6, 7}));
    EXPECT_FALSE(ped->IsInWater());
}

TEST_F(EntityTest, HeadingOfALevelEntity) {
    for (int32_t angle : {0, 4096, 16384, 30000, -16384, -1000}) {
        auto* entity = new cTestEntity();
        entity->SetHeading(angle);
        const int32_t s = ReferenceSin(angle);
        // A cosine is the sine a quarter turn further on. At heading 0 this gives forward (0, 1),
        // along +y, and at 16384 it gives (1, 0), along +x.
        const int32_t c = ReferenceSin(angle + 16384);
        EXPECT_NEAR(entity->GetForward().x, s, 1) << angle;
        EXPECT_NEAR(entity->GetForward().y, c, 1) << angle;
        EXPECT_EQ(entity->GetForward().z, 0);
        EXPECT_NEAR(entity->GetRight().x, c, 1) << angle;
        EXPECT_NEAR(entity->GetRight().y, -s, 1) << angle;
        // Headings that differ by a full turn are equal. Narrowing to 16 bits removes such a
        // multiple: 49152 - (-16384) is 65536, which becomes 0.
        EXPECT_NEAR(static_cast<int16_t>(entity->GetHeading() - angle), 0, 2) << angle;
    }
}

TEST_F(EntityTest, PitchAndRollRefuseANearVerticalAxis) {
    auto* entity = new cTestEntity();
    // A refused pitch leaves the orientation untouched, so the next pitch of 45 degrees starts
    // from level and gives forward y and z of about 2896 each.
    entity->Pitch(16384);
    EXPECT_EQ(entity->GetForward().y, 4096) << "straight up is refused";
    entity->Pitch(8192);
    const int32_t half = ReferenceSin(8192);
    EXPECT_NEAR(entity->GetForward().y, half, 2);
    EXPECT_NEAR(entity->GetForward().z, half, 2);
    EXPECT_NEAR(entity->GetUp().y, -half, 2);
    EXPECT_NEAR(entity->GetUp().z, half, 2);

    auto* rolled = new cTestEntity();
    // This is about 88 degrees, not an exact right angle, so the refusal covers a range around
    // vertical.
    rolled->Roll(-16000);
    EXPECT_EQ(rolled->GetRight().x, 4096);
    rolled->Roll(4096);
    EXPECT_NEAR(rolled->GetRight().z, -ReferenceSin(4096), 2);
}

TEST_F(EntityTest, SetForwardLevelsOrKeepsUp) {
    auto* entity = new cTestEntity();
    entity->SetForward({0, -4096, 0});
    // Right is forward crossed with up: (0, -1, 0) x (0, 0, 1) = (-1, 0, 0), hence -4096. The same
    // product gives (0, -1, 0) for forward along +x further down.
    EXPECT_EQ(entity->GetRight().x, -4096);
    EXPECT_EQ(entity->GetUp().z, 4096);
    // Half a turn lies at the edge of the signed 16-bit range, where 32767 and -32768 are
    // neighbours. Compared as unsigned, values on either side of it stay close together.
    EXPECT_NEAR(static_cast<uint16_t>(entity->GetHeading()), 32768, 1);
    entity->SetUpVector({0, 0, 4096});
    entity->SetForwardKeepUp({4096, 0, 0});
    EXPECT_EQ(entity->GetRight().y, -4096);
}

TEST_F(EntityTest, FollowParentByAttachMode) {
    auto* parent = new cTestEntity(45, 4);
    parent->SetPosition({Units(10.0), Units(20.0), 0});
    parent->SetHeading(16384);  // forward along +x
    const sFixedVector offset{0, Units(2.0), Units(1.0)};
    struct sCase {
        uint8_t mode;
        double x;
        double y;
        double z;
    };
    // The parent faces +x, so the offset of 2 forward and 1 up becomes (12, 20, 1) when it is
    // turned with the parent, as in modes 0 and 2. Mode 3 adds the offset along the world axes and
    // gives (10, 22, 1).
    const sCase cases[] = {{0, 12.0, 20.0, 1.0}, {2, 12.0, 20.0, 1.0}, {3, 10.0, 22.0, 1.0}};
    for (const sCase& test : cases) {
        auto* child = new cTestEntity(35, 1);
        child->SetAttachMode(test.mode);
        child->FollowParent(*parent, offset, 0);
        EXPECT_NEAR(child->GetPosition().x, Units(test.x), 8) << int{test.mode};
        EXPECT_NEAR(child->GetPosition().y, Units(test.y), 8) << int{test.mode};
        EXPECT_NEAR(child->GetPosition().z, Units(test.z), 8) << int{test.mode};
        // Only mode 2 passes on the parent's orientation; in the other modes the child goes on
        // facing +y, with a forward x of 0.
        EXPECT_NEAR(child->GetForward().x, test.mode == 2 ? 4096 : 0, 2) << int{test.mode};
    }
}

TEST_F(EntityTest, AttachToStoresItsFollowMode) {
    auto* parent = new cTestEntity(45, 4);
    auto* child = new cTestEntity(35, 1);
    // A fresh entity has attach mode 2, so passing 3 shows that the argument is stored.
    child->AttachTo(*parent, {0, 0, 0}, 3);
    EXPECT_EQ(child->GetAttachMode(), 3);
    EXPECT_TRUE(child->IsAttached());
    EXPECT_TRUE(child->IsAttachedTo(*parent));
    EXPECT_FALSE(parent->CanBeDamagedBy({.attacker = child, .damageKind = 1}))
        << "a carried entity does not hurt its carrier";
    child->Detach();
    EXPECT_FALSE(child->IsAttached());
}

// A circle of radius r around the origin: inside well within r / 2,
// outside well beyond 2r.
class cTestCircle : public iPosition {
public:
    explicit cTestCircle(int32_t radius) : mRadius(radius) {}
    bool IsEntityInside(const cEntity& entity) const override { return Distance(entity.GetPosition()) < mRadius / 2; }
    bool IsEntityOutside(const cEntity& entity) const override { return Distance(entity.GetPosition()) > mRadius * 2; }
    bool ContainsPoint(const sFixedVector& point, int32_t scale) const override {
        // The scale is 4.12, so 4096 stands for the plain radius. The product is formed in 64 bits
        // because a radius of 200 units, 819200, times 4096 would already overflow 32 bits.
        return Distance(point) <= (static_cast<int64_t>(mRadius) * scale >> 12);
    }
    void GetPosition(sFixedVector& out) const override { out = {0, 0, 0}; }
    void Render() override {}
    void GetRadius(int32_t& out) const override { out = mRadius; }
    void GetHalfSizes(int32_t& x, int32_t& y) const override { x = y = mRadius; }
    bool ClampPoint(sFixedVector&) const override { return false; }

private:
    // Height is ignored, which makes the shape an endless upright cylinder rather than a sphere.
    static double Distance(const sFixedVector& p) { return std::hypot(double(p.x), double(p.y)); }
    int32_t mRadius;
};

TEST_F(EntityTest, AreaTriggersPostOnTheirEdge) {
    CreatePositionPool();
    auto* ped = new cTestEntity();
    ped->SetPosition({Units(20.0), 0, 0});
    auto circle = std::make_unique<cTestCircle>(Units(5.0));
    cRecordingHandler handler;
    struct sTrigger {
        uint8_t kind;
        uint32_t index;
    };
    // Each callback index equals its trigger kind, so the recorded calls directly name the kinds
    // that fired.
    for (const sTrigger& trigger : {sTrigger{1, 1}, sTrigger{2, 2}, sTrigger{4, 4}, sTrigger{16, 16}, sTrigger{64, 64}}) {
        EXPECT_TRUE(ped->AddAreaTrigger(*circle, handler.Handle(trigger.index), trigger.kind));
    }
    struct sStep {
        double x;
        std::vector<uint32_t> posted;
    };
    // With a radius of 5, deep inside means closer than 2.5 and far outside means beyond 10. At
    // 3.0 the ped has left the deep zone but not the area, so nothing is posted, and at 8.0 it is
    // out of the area but not yet far. Kind 64 fires in none of these steps.
    const sStep steps[] = {
        {20.0, {16}},    // far outside already: a new trigger starts outside and fires
        {4.0, {1}},      // enters the area
        {1.0, {4}},      // deep inside
        {3.0, {}},
        {8.0, {2}},      // leaves the area
        {11.0, {16}},    // far outside
    };
    for (const sStep& step : steps) {
        handler.calls.clear();
        ped->SetPosition({Units(step.x), 0, 0});
        ped->ProcessEveryFrame();
        DispatchEvents();
        EXPECT_EQ(handler.calls, step.posted) << step.x;
    }
    // Firing does not use a trigger up: all five records are still taken after the last step.
    EXPECT_EQ(AreaCallbackPool().FreeCount(), kTriggerPoolCapacity - 5);
    circle.reset();
    // Destroying the primitive does not free the records by itself; the entity's next frame pass
    // finds it gone and returns them to the pool.
    ped->ProcessEveryFrame();
    EXPECT_EQ(AreaCallbackPool().FreeCount(), kTriggerPoolCapacity) << "records of a gone primitive are dropped";
}

TEST_F(EntityTest, DistanceTriggersPostWhileTheConditionHolds) {
    auto* ped = new cTestEntity();
    auto* other = new cTestEntity();
    other->SetPosition({Units(3.0), Units(4.0), Units(50.0)});
    cRecordingHandler handler;
    // Both triggers start exactly on their limit. Near includes the limit and posts at 5.0, while
    // far needs more than 10.0 and stays quiet. The height of 50 does not count towards the
    // distance.
    ped->AddDistanceTrigger(*other, Units(5.0), handler.Handle(1), sDistanceTrigger::kNear);
    ped->AddDistanceTrigger(Units(-10.0), 0, Units(10.0), handler.Handle(2), sDistanceTrigger::kFar);
    const cWeakRef otherRef = RefTo(other);

    ped->SetPosition({0, 0, 0});  // 5.0 (horizontally) from other, 10.0 from the point
    ped->ProcessEveryFrame();
    ped->ProcessEveryFrame();
    DispatchEvents();
    // Unlike area triggers, these post on every frame pass in which the condition holds, hence two
    // entries for two passes.
    EXPECT_EQ(handler.calls, (std::vector<uint32_t>{1, 1}));

    handler.calls.clear();
    // The distance to the other entity is now about 4.7 and the distance to the point is 10.5, so
    // both conditions hold. The trigger added last is the first to post.
    ped->SetPosition({Units(0.5), 0, 0});
    ped->ProcessEveryFrame();
    DispatchEvents();
    EXPECT_EQ(handler.calls, (std::vector<uint32_t>{2, 1}));

    other->Delete(true);
    handler.calls.clear();
    ped->ProcessEveryFrame();
    DispatchEvents();
    EXPECT_EQ(handler.calls, (std::vector<uint32_t>{2}));
    // The near trigger lost its target and its record went back to the pool, leaving only the one
    // that measures from a fixed point.
    EXPECT_EQ(VicinityCallbackPool().FreeCount(), kTriggerPoolCapacity - 1);
}

TEST_F(EntityTest, DeleteNowRemovesFromWorldAndScriptOwnedOnlyLeavesItsList) {
    auto* ped = new cTestEntity();
    ped->SetPosition({0, 0, 0});
    // The handler is a temporary that is gone after this statement; the handle carries its weak
    // proxy. The subscription also gives the delete a listener to free, which TearDown confirms
    // through the heap's used bytes.
    ped->SubscribeDamaged(cRecordingHandler().Handle(0));
    const cWeakRef ref = RefTo(ped);
    ped->Delete(true);
    EXPECT_EQ(ref.Target(), nullptr);
    EXPECT_TRUE(SectorGrid().Sector(WorldToSector(0, 0))->entityLists[0].IsEmptyList());

    auto* held = new cTestEntity();
    held->AddScriptRef();
    // A script-owned entity is not destroyed even by an immediate delete. It only leaves its
    // process list, so the pointer stays valid below.
    held->Delete(true);
    EXPECT_FALSE(held->IsListed());
    EXPECT_FALSE(held->IsDying());
    // Made world-owned first, so that the last release hands the entity back instead of deleting
    // it.
    held->SetWorldOwned(true);
    held->ReleaseScriptRef();
    // It is no longer in a process list, so clearing the lists would not reach it and the test has
    // to delete it itself.
    delete held;
}

TEST_F(EntityTest, SectorEvictionDeletesItsEntities) {
    const sSectorCell cell = WorldToSector(Units(75.0), 0);
    SectorGrid().MakeResident(cell);
    auto* prop = new cTestEntity(35, 1);
    prop->SetPosition({Units(75.0), 0, 0});
    const cWeakRef ref = RefTo(prop);
    // The prop is not held by a script, so destroying its sector takes it along at once, without a
    // later deferred pass.
    SectorGrid().DestroySector(cell);
    EXPECT_EQ(ref.Target(), nullptr);
    EXPECT_FALSE(SectorGrid().IsResident(cell));
}

}  // namespace
