// Combat peds and their wave: one onGuyDead on the last death or one per
// death; a hurt waiting ped wakes the whole wave with one onReaction;
// passive peds; a ped that holds its position never dives; a dived ped
// attacks again once it has landed; the player's weapon below type 5 draws
// no dive; a route that ends off screen deletes the ped, on screen it
// attacks; a lost cover point ends the cover for bit 4 only; ClearOrders
// leaves flags 0; pose variants 1 to 3; a wave with a ped that could not be
// made still ends, and one of which none could be made ends a frame later;
// a wave spawned inside onGuyDead stands; owners destroying the objects in
// their callbacks; a ped the world takes away while it is held is done
// with, no death.

#include "script/library/CombatPed.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/foundation/WeakRef.h"
#include "engine/peds/PedInfo.h"
#include "script/library/CoverManager.h"
#include "script/library/Route.h"
#include "script/runtime/ScriptProbe.h"
#include "tests/engine/peds/PedInfoBytes.h"
#include "tests/script/library/LibraryTestWorld.h"

namespace {

constexpr int32_t kGang = 20;
// No ped information: CreatePedDefault makes nothing of it.
constexpr int32_t kUnknownType = 63;

std::vector<std::string> Callbacks(const cScriptProcessBase& process) {
    std::vector<std::string> names;
    for (uint32_t i = 0; i < process.CallbackCount(); ++i) names.emplace_back(process.CallbackName(i));
    return names;
}

bool Armed(const cScriptProcessBase& process, const std::string& member) {
    for (const std::string& name : Callbacks(process)) {
        if (name == member) return true;
    }
    return false;
}

std::string StateOf(const cScriptProcessBase& process) {
    const sScriptProcessRecord* record = ScriptProbe().Record(process);
    return record != nullptr && record->state != nullptr ? record->state : "";
}

// AttackPlayer, or where it went at once: closing in on a far target, or
// side-stepping a near one.
bool InAttackCycle(const std::string& state) {
    return state == "cCombatPed::AttackPlayer" || state == "cCombatPed::GoToTarget" ||
           state == "cCombatPed::GetNewPosition";
}

// The mission that owns a wave (or a single ped) and hears of it.
class cWaveOwner : public cScriptProcess<cWaveOwner, 10u> {
public:
    void Arm() {
        wave->onGuyDead = MakeCallback(MVK_SCRIPT_FN(cWaveOwner::GuyDead));
        wave->onReaction = MakeCallback(MVK_SCRIPT_FN(cWaveOwner::Reaction));
    }
    void GuyDead() {
        ++deaths;
        if (spawnAgain) {
            spawnAgain = false;
            wave->count = 2;
            for (int i = 0; i < 2; ++i) wave->peds[static_cast<size_t>(i)].pedType = kGang;
            wave->SpawnWave(SimpleMover(), Collective(), false, false, false);
        }
        if (destroyOnDeath) wave.reset();
    }
    void Reaction() {
        ++reactions;
        if (destroyOnReaction) wave.reset();
    }
    void SingleDead() {
        ++deaths;
        single.reset();
    }

    std::unique_ptr<cCombatPedManager> wave = std::make_unique<cCombatPedManager>();
    std::unique_ptr<cCombatPed> single;
    int deaths = 0;
    int reactions = 0;
    bool spawnAgain = false;
    bool destroyOnDeath = false;
    bool destroyOnReaction = false;
};

// The owner of a single ped, counting what its two handles tell.
class cPedCounter : public cScriptProcess<cPedCounter, 10u> {
public:
    // Counts afresh, for this ped.
    void Watch(cCombatPed& combat) {
        deaths = 0;
        removals = 0;
        combat.onDeath = MakeCallback(MVK_SCRIPT_FN(cPedCounter::Died));
        combat.onRemoved = MakeCallback(MVK_SCRIPT_FN(cPedCounter::Removed));
    }
    void Died() { ++deaths; }
    void Removed() { ++removals; }
    int deaths = 0;
    int removals = 0;
};

class CombatPedTest : public cLibraryWorldTest {
protected:
    void SetUp() override {
        cLibraryWorldTest::SetUp();
        std::string reason;
        ASSERT_TRUE(PedInfo().Build(ped_info_bytes::PedInfoFile({{1, 5}, {10, 3}, {kGang, 45}}, 0), &reason)) << reason;
        mOwner = std::make_unique<cWaveOwner>();
        mOwner->Arm();
    }
    void TearDown() override {
        mOwner.reset();
        ProcessLists().ClearProcessLists();
        ProcessLists().FlushDeferredDeletes();
        PedInfo().Drop();
        cLibraryWorldTest::TearDown();
    }

    cCombatPedManager& Wave(int32_t count) {
        cCombatPedManager& wave = *mOwner->wave;
        wave.count = count;
        for (int32_t i = 0; i < count; ++i) {
            cCombatPed& combat = wave.peds[static_cast<size_t>(i)];
            combat.pedType = kGang;
            combat.spawnPos = At(10.0 + 3 * i, 20.0);
        }
        return wave;
    }
    // A two-point route away from the player whose end deletes the ped
    // when no camera sees him.
    static void PutOnDeletingRoute(cCombatPed& combat, cRoute& route) {
        static const sFixedVector kPoints[] = {At(30, 30), At(40, 30)};
        route.points = kPoints;
        route.pointCount = 2;
        combat.flags |= cCombatPed::kRouteOffScreenDeletes;
        combat.route = &route;
    }
    static cPed& PedOf(const cCombatPed& combat) { return *static_cast<cPed*>(combat.ped.GetEntity()); }
    static void Hurt(const cCombatPed& combat) {
        PedOf(combat).OnDamaged({.attacker = nullptr, .amount = 1, .damageKind = 1});
    }
    SimpleMover PlayerTarget() const { return SimpleMover(mPlayer); }

    std::unique_ptr<cWaveOwner> mOwner;
};

TEST_F(CombatPedTest, AWaveTellsOfTheLastDeathOnlyOrOfEveryDeath) {
    for (const bool each : {false, true}) {
        mOwner = std::make_unique<cWaveOwner>();
        mOwner->Arm();
        cCombatPedManager& wave = Wave(3);
        wave.notifyEachDeath = each ? 1 : 0;
        wave.SpawnWave(PlayerTarget(), Collective(), false, true, false);
        ASSERT_EQ(wave.createdCount, 3);
        for (int i = 0; i < 3; ++i) {
            Ped(wave.peds[static_cast<size_t>(i)].ped).Kill(true);
            RunFrames(2);
            EXPECT_EQ(mOwner->deaths, each ? i + 1 : (i == 2 ? 1 : 0)) << "death " << i << (each ? " each" : "");
        }
        EXPECT_EQ(wave.count, 0) << "the mission sets the count again";
        EXPECT_EQ(wave.spawned, 0);
    }
}

TEST_F(CombatPedTest, AHurtWaitingPedWakesTheWholeWaveOnce) {
    cCombatPedManager& wave = Wave(3);
    wave.SpawnWave(PlayerTarget(), Collective(), false, true, false);
    for (const cCombatPed& combat : wave.peds) {
        if (combat.ped.IsValid()) {
            EXPECT_EQ(StateOf(combat), "cCombatPed::WaitingForActivation");
        }
    }
    Hurt(wave.peds[1]);
    RunFrames(2);
    for (int i = 0; i < 3; ++i) {
        const cCombatPed& combat = wave.peds[static_cast<size_t>(i)];
        EXPECT_TRUE(combat.Has(cCombatPed::kReacted)) << i;
        EXPECT_TRUE(InAttackCycle(StateOf(combat))) << i << ": " << StateOf(combat);
    }
    EXPECT_EQ(mOwner->reactions, 1);
    Hurt(wave.peds[0]);
    wave.CauseReaction();
    RunFrames(2);
    EXPECT_EQ(mOwner->reactions, 1) << "a wave reacts once";
}

TEST_F(CombatPedTest, APassivePedHidesWhileWaitingAndDoesNotAttackWhenWoken) {
    cCombatPedManager& wave = Wave(1);
    cCombatPed& combat = wave.peds[0];
    combat.flags |= cCombatPed::kPassive;
    wave.SpawnWave(PlayerTarget(), Collective(), false, true, false);
    EXPECT_FALSE(combat.ped.IsTargetable());
    EXPECT_FALSE(combat.blip.IsValid());
    Hurt(combat);
    RunFrames(2);
    EXPECT_TRUE(combat.Has(cCombatPed::kReacted));
    EXPECT_EQ(StateOf(combat), "cCombatPed::ReactToDamage") << "no attack";
}

TEST_F(CombatPedTest, APedHoldingItsPositionNeverArmsADive) {
    for (const bool hold : {false, true}) {
        cCombatPed combat;
        combat.pedType = kGang;
        if (hold) combat.flags |= cCombatPed::kHoldsPosition;
        ASSERT_TRUE(combat.Create(PlayerTarget(), sCallbackHandle(), false, false, false));
        combat.SetState(MVK_SCRIPT_FN(cCombatPed::Set_AttackPlayer));
        EXPECT_EQ(Armed(combat, "cCombatPed::DiveTargeted"), !hold);
        EXPECT_EQ(Armed(combat, "cCombatPed::DiveCollision"), !hold);
        EXPECT_EQ(Armed(combat, "cCombatPed::DiveExplosion"), !hold);
        EXPECT_EQ(Armed(combat, "cCombatPed::SetGoToTarget"), !hold) << "a holding ped never closes in";
        combat.Delete();
    }
}

TEST_F(CombatPedTest, ADivingPedAttacksAgainOnceItHasLanded) {
    const Ped player(mPlayer);
    ASSERT_TRUE(player.RemoveAllWeapons());
    ASSERT_TRUE(player.GiveWeapon(5, 30, false));
    ASSERT_TRUE(player.SelectWeaponSlot(GetWeaponSlot(5)));
    cCombatPed combat;
    combat.pedType = kGang;
    combat.flags |= cCombatPed::kAlwaysDivesWhenTargeted;
    ASSERT_TRUE(combat.Create(PlayerTarget(), sCallbackHandle(), false, false, false));
    combat.SetState(MVK_SCRIPT_FN(cCombatPed::AttackPlayer));
    combat.DiveTargeted();
    ASSERT_EQ(combat.divePending, 1);
    int32_t frames = 0;
    while (frames < 30 && combat.divePending != 0) {
        RunFrame();
        ++frames;
    }
    EXPECT_LT(frames, 30) << "the landing came";
    EXPECT_EQ(combat.divePending, 0);
    EXPECT_TRUE(InAttackCycle(StateOf(combat))) << StateOf(combat);
    combat.Delete();
}

// Only a firearm (type 5 on) in the player's hand makes a ped dive when he
// aims at it; the bare fist (type 0 here) and the lighter weapons below it
// leave it attacking.
TEST_F(CombatPedTest, OnlyAFirearmInThePlayersHandMakesAPedDive) {
    const Ped player(mPlayer);
    for (int32_t type = 0; type <= 6; ++type) {
        SCOPED_TRACE(type);
        // Weapons sharing a slot refuse one another while one is held, so
        // the hand starts empty each time.
        ASSERT_TRUE(player.RemoveAllWeapons());
        if (type != 0) {
            ASSERT_TRUE(player.GiveWeapon(type, 30, false));
            ASSERT_TRUE(player.SelectWeaponSlot(GetWeaponSlot(type)));
            ASSERT_EQ(player.GetWeaponInSlot(Ped::kCurrentSlot), type);
        }
        cCombatPed combat;
        combat.pedType = kGang;
        combat.flags |= cCombatPed::kAlwaysDivesWhenTargeted;
        ASSERT_TRUE(combat.Create(PlayerTarget(), sCallbackHandle(), false, false, false));
        combat.SetState(MVK_SCRIPT_FN(cCombatPed::AttackPlayer));
        combat.DiveTargeted();
        EXPECT_EQ(combat.divePending, type >= 5 ? 1 : 0);
        EXPECT_EQ(Armed(combat, "cCombatPed::AttackAfterDive"), type >= 5);
        if (type < 5) {
            EXPECT_TRUE(InAttackCycle(StateOf(combat))) << StateOf(combat);
        }
        combat.Delete();
    }
}

// A ped told to hold its position goes through the attack cycle where it
// stands: it neither closes in on a far target nor side-steps a near one.
TEST_F(CombatPedTest, APedHoldingItsPositionStaysWhereItStandsThroughTheAttackCycle) {
    for (const double distance : {30.0, 3.0}) {
        SCOPED_TRACE(distance);
        cCombatPed combat;
        combat.pedType = kGang;
        combat.flags |= cCombatPed::kHoldsPosition;
        combat.spawnPos = At(distance, 0.0);
        ASSERT_TRUE(combat.Create(PlayerTarget(), sCallbackHandle(), false, false, false));
        const sFixedVector start = combat.ped.GetPosition();
        combat.SetState(MVK_SCRIPT_FN(cCombatPed::Set_AttackPlayer));
        std::vector<std::string> states;
        for (int frame = 0; frame < 300; ++frame) {
            RunFrames(1);
            const std::string state = StateOf(combat);
            if (states.empty() || states.back() != state) states.push_back(state);
        }
        EXPECT_GT(states.size(), 1u) << "the cycle went on";
        const sFixedVector end = combat.ped.GetPosition();
        EXPECT_EQ(end.x, start.x);
        EXPECT_EQ(end.y, start.y);
        EXPECT_EQ(combat.divePending, 0);
        combat.Delete();
    }
}

TEST_F(CombatPedTest, ARouteEndingOffScreenDeletesThePed) {
    cCombatPed combat;
    combat.pedType = kGang;
    cRoute route;
    PutOnDeletingRoute(combat, route);
    ASSERT_TRUE(combat.Create(PlayerTarget(), sCallbackHandle(), false, false, true));
    combat.SetState(MVK_SCRIPT_FN(cCombatPed::ReactToDamage));
    EXPECT_EQ(route.running, 1);
    EXPECT_TRUE(route.ped.Equals(combat.ped));
    EXPECT_EQ(route.arrivalRadius, 12288);
    EXPECT_TRUE(route.onEnd.IsLive());
    // No camera sees the ped.
    combat.RouteFinished();
    EXPECT_FALSE(combat.ped.IsValid());
    EXPECT_EQ(combat.route, nullptr);
    EXPECT_EQ(combat.flags, 0u);
}

TEST_F(CombatPedTest, ARouteEndingOnScreenLeadsToTheAttack) {
    cCombatPed combat;
    combat.pedType = kGang;
    cRoute route;
    PutOnDeletingRoute(combat, route);
    ASSERT_TRUE(combat.Create(PlayerTarget(), sCallbackHandle(), false, false, true));
    combat.SetState(MVK_SCRIPT_FN(cCombatPed::ReactToDamage));
    PedOf(combat).SetOnScreen(true);
    combat.RouteFinished();
    EXPECT_TRUE(combat.ped.IsAlive());
    EXPECT_TRUE(InAttackCycle(StateOf(combat))) << StateOf(combat);
    combat.Delete();
}

// Bit 4: a lost point takes the ped out of the cover system and into the
// attack; bit 5 alone leaves it to the cover manager.
TEST_F(CombatPedTest, LosingCoverEndsTheCoverOnlyForTheLeavingBit) {
    for (const uint32_t bit : {cCombatPed::kCoverThenLeave, cCombatPed::kCoverAndStay}) {
        cCoverManager cover;
        cCombatPed combat;
        combat.pedType = kGang;
        combat.flags |= bit;
        combat.coverManager = &cover;
        combat.coverPos = At(25, 25);
        ASSERT_TRUE(combat.Create(PlayerTarget(), sCallbackHandle(), false, false, true));
        combat.SetState(MVK_SCRIPT_FN(cCombatPed::ReactToDamage));
        const int32_t slot = cover.FindPedSlot(combat.ped);
        ASSERT_GE(slot, 0) << bit;
        cCoverPed& held = cover.peds[static_cast<size_t>(slot)];
        EXPECT_EQ(held.onLostCover.IsLive(), bit == cCombatPed::kCoverThenLeave) << bit;
        held.onLostCover.Fire();
        if (bit == cCombatPed::kCoverThenLeave) {
            EXPECT_EQ(cover.FindPedSlot(combat.ped), -1);
            EXPECT_TRUE(InAttackCycle(StateOf(combat))) << StateOf(combat);
        } else {
            EXPECT_EQ(cover.FindPedSlot(combat.ped), slot) << "the cover manager keeps it";
            EXPECT_EQ(StateOf(combat), "cCombatPed::GoIntoCover");
        }
        combat.Delete();
    }
}

TEST_F(CombatPedTest, ClearOrdersLeavesNoFlagsBlipTargetOrCover) {
    cCoverManager cover;
    cCombatPed combat;
    combat.pedType = kGang;
    combat.flags |= cCombatPed::kCoverThenLeave;
    combat.coverManager = &cover;
    ASSERT_TRUE(combat.Create(PlayerTarget(), sCallbackHandle(), true, true, false));
    EXPECT_TRUE(combat.blip.IsValid());
    combat.SetState(MVK_SCRIPT_FN(cCombatPed::GoIntoCover));
    const int32_t slot = cover.FindPedSlot(combat.ped);
    ASSERT_GE(slot, 0);
    EXPECT_TRUE(cover.peds[static_cast<size_t>(slot)].onLostCover.IsLive());
    combat.ClearOrders();
    EXPECT_EQ(combat.flags, 0u);
    EXPECT_FALSE(combat.blip.IsValid());
    EXPECT_FALSE(combat.target.IsValid());
    EXPECT_EQ(combat.coverManager, nullptr);
    EXPECT_EQ(cover.FindPedSlot(combat.ped), -1);
    combat.Delete();
}

TEST_F(CombatPedTest, ARefusedCoverPedGetsNoLostCoverHandle) {
    cCoverManager cover;
    std::vector<std::unique_ptr<cCombatPed>> combats;
    for (int i = 0; i < cCoverManager::kMaxPeds + 1; ++i) {
        combats.push_back(std::make_unique<cCombatPed>());
        cCombatPed& combat = *combats.back();
        combat.pedType = kGang;
        combat.flags |= cCombatPed::kCoverThenLeave;
        combat.coverManager = &cover;
        ASSERT_TRUE(combat.Create(PlayerTarget(), sCallbackHandle(), false, false, false));
        combat.SetState(MVK_SCRIPT_FN(cCombatPed::GoIntoCover));
    }
    EXPECT_EQ(cover.FindPedSlot(combats.back()->ped), -1) << "the thirteenth is refused";
    for (const cCoverPed& slot : cover.peds) EXPECT_TRUE(slot.onLostCover.IsLive());
    for (auto& combat : combats) combat->Delete();
}

TEST_F(CombatPedTest, APedThatKeepsItsWeaponWithThePoseBitGetsVariantOneToThree) {
    for (int i = 0; i < 12; ++i) {
        cCombatPed combat;
        combat.pedType = kGang;
        combat.flags |= cCombatPed::kNeverDropsWeapon | cCombatPed::kPoseVariant;
        ASSERT_TRUE(combat.Create(PlayerTarget(), sCallbackHandle(), false, false, true));
        const int variant = PedOf(combat).GetMoneyClass();
        EXPECT_GE(variant, 1);
        EXPECT_LE(variant, 3);
        combat.Delete();
    }
}

TEST_F(CombatPedTest, AWaveWithAPedThatCouldNotBeMadeStillEnds) {
    cCombatPedManager& wave = Wave(3);
    wave.peds[1].pedType = kUnknownType;
    wave.SpawnWave(PlayerTarget(), Collective(), true, false, false);
    ASSERT_EQ(wave.createdCount, 2);
    Ped(wave.peds[0].ped).Kill(true);
    Ped(wave.peds[2].ped).Kill(true);
    RunFrames(2);
    EXPECT_EQ(mOwner->deaths, 1);
    EXPECT_EQ(wave.spawned, 0);
}

// A ped whose route ends off screen is deleted and never dies; the wave
// ends all the same, once, whichever of the two goes first, and the
// deletion is no death: neither the ped's death handle nor a per-death
// onGuyDead hears of it.
TEST_F(CombatPedTest, AWaveWhosePedIsDeletedAtItsRoutesEndStillEndsOnce) {
    for (const bool deletedFirst : {false, true}) {
        SCOPED_TRACE(deletedFirst ? "deleted first" : "killed first");
        mOwner = std::make_unique<cWaveOwner>();
        mOwner->Arm();
        cCombatPedManager& wave = Wave(2);
        wave.notifyEachDeath = 1;
        cRoute route;
        cCombatPed& walker = wave.peds[1];
        PutOnDeletingRoute(walker, route);
        wave.SpawnWave(PlayerTarget(), Collective(), true, false, false);
        ASSERT_EQ(wave.createdCount, 2);
        ASSERT_EQ(route.running, 1);
        ASSERT_TRUE(route.onEnd.IsLive());
        cWeakRef walkerPed;
        walkerPed.Assign(walker.ped.GetEntity());
        const auto removeWalker = [&] {
            // The route's own ending (its end, then its end handle), where no
            // camera sees the ped.
            route.End();
            route.onEnd.Fire();
            RunFrames(2);
            EXPECT_FALSE(walker.ped.IsValid());
            EXPECT_EQ(walkerPed.Get<cEntity>(), nullptr) << "deleted, not left to the world";
        };
        const auto killOther = [&] {
            Ped(wave.peds[0].ped).Kill(true);
            RunFrames(2);
        };
        if (deletedFirst) {
            removeWalker();
            EXPECT_EQ(mOwner->deaths, 0) << "a deletion is no death";
            EXPECT_EQ(wave.spawned, 1) << "the other ped still stands";
            killOther();
        } else {
            killOther();
            EXPECT_EQ(mOwner->deaths, 1) << "the death, told on its own";
            EXPECT_EQ(wave.spawned, 1);
            removeWalker();
        }
        EXPECT_EQ(mOwner->deaths, deletedFirst ? 1 : 2) << "the wave's end, once";
        EXPECT_EQ(wave.spawned, 0);
        EXPECT_EQ(wave.count, 0);
        EXPECT_EQ(wave.deadCount, 0);
        EXPECT_EQ(wave.removedCount, 0);
        RunFrames(3);
        EXPECT_EQ(mOwner->deaths, deletedFirst ? 1 : 2) << "and never again";
    }
}

// The world taking a held wave ped away (its own deletion, or a fade-out a
// mission started through a handle of its own) ends that ped as a route's
// end does: done with, no death, and the wave ends on the other ped's
// death. A ped killed and deleted in one frame counts once, as a death.
TEST_F(CombatPedTest, AWavePedTheWorldRemovesIsDoneWithButNoDeath) {
    enum class eRemoval { kWorldDeletes, kMissionFadesItOut, kKilledAndDeleted };
    struct sCase {
        const char* what;
        eRemoval removal;
        int deathsAfterRemoval;
    };
    const sCase cases[] = {
        {"the world deletes it", eRemoval::kWorldDeletes, 0},
        {"a mission fades it out", eRemoval::kMissionFadesItOut, 0},
        {"killed and deleted in one frame", eRemoval::kKilledAndDeleted, 1},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.what);
        mOwner = std::make_unique<cWaveOwner>();
        mOwner->Arm();
        cCombatPedManager& wave = Wave(2);
        wave.notifyEachDeath = 1;
        wave.SpawnWave(PlayerTarget(), Collective(), true, false, false);
        ASSERT_EQ(wave.createdCount, 2);
        cCombatPed& gone = wave.peds[1];
        cWeakRef gonePed;
        gonePed.Assign(gone.ped.GetEntity());
        switch (c.removal) {
            case eRemoval::kWorldDeletes:
                PedOf(gone).Delete(false);
                RunFrames(2);
                break;
            case eRemoval::kMissionFadesItOut: {
                Ped mine(gone.ped);
                ASSERT_TRUE(mine.Delete(1));
                for (int frame = 0; frame < 200 && gone.ped.IsValid(); ++frame) RunFrame();
                RunFrames(2);
                break;
            }
            case eRemoval::kKilledAndDeleted:
                Ped(gone.ped).Kill(true);
                PedOf(gone).Delete(false);
                RunFrames(2);
                break;
        }
        EXPECT_FALSE(gone.ped.IsValid());
        EXPECT_EQ(gonePed.Get<cEntity>(), nullptr) << "let go of, so the world's deletion is done";
        EXPECT_EQ(mOwner->deaths, c.deathsAfterRemoval);
        EXPECT_EQ(wave.spawned, 1) << "the other ped still stands";
        Ped(wave.peds[0].ped).Kill(true);
        RunFrames(2);
        EXPECT_EQ(mOwner->deaths, c.deathsAfterRemoval + 1) << "the wave's end, once";
        EXPECT_EQ(wave.spawned, 0);
        EXPECT_EQ(wave.count, 0);
        RunFrames(3);
        EXPECT_EQ(mOwner->deaths, c.deathsAfterRemoval + 1) << "and never again";
    }
}

// A single ped the world takes away tells its owner's removal handle once
// and never its death handle.
TEST_F(CombatPedTest, APedTheWorldRemovesFiresItsRemovalNotItsDeath) {
    cPedCounter counter;
    for (const bool waiting : {false, true}) {
        SCOPED_TRACE(waiting ? "waiting" : "watching without a state");
        cCombatPed combat;
        combat.pedType = kGang;
        counter.Watch(combat);
        ASSERT_TRUE(combat.Create(PlayerTarget(), sCallbackHandle(), true, false, waiting));
        ASSERT_TRUE(combat.blip.IsValid());
        PedOf(combat).Delete(false);
        RunFrames(2);
        EXPECT_EQ(counter.deaths, 0);
        EXPECT_EQ(counter.removals, 1);
        EXPECT_FALSE(combat.ped.IsValid());
        EXPECT_FALSE(combat.blip.IsValid()) << "its orders went with it";
        EXPECT_EQ(combat.flags, 0u);
        EXPECT_EQ(combat.CallbackCount(), 0u) << "nothing left armed on it";
    }
}

// A single ped's owner hears of its death only: deleting it (twice, or
// after it died) fires neither its death handle nor, a second time, its
// removal handle.
TEST_F(CombatPedTest, DeletingAPedFiresItsRemovalOnceAndNeverItsDeath) {
    cPedCounter counter;
    for (const bool diesFirst : {false, true}) {
        cCombatPed combat;
        combat.pedType = kGang;
        counter.Watch(combat);
        ASSERT_TRUE(combat.Create(PlayerTarget(), sCallbackHandle(), false, false, true));
        if (diesFirst) {
            Ped(combat.ped).Kill(true);
            RunFrames(2);
        }
        combat.SetState(MVK_SCRIPT_FN(cCombatPed::Delete));
        combat.SetState(MVK_SCRIPT_FN(cCombatPed::Delete));
        RunFrames(2);
        EXPECT_EQ(counter.deaths, diesFirst ? 1 : 0) << diesFirst;
        EXPECT_EQ(counter.removals, diesFirst ? 0 : 1) << diesFirst;
    }
}

// Nothing to wait for: the owner hears of the end a frame later, not never.
TEST_F(CombatPedTest, AWaveOfWhichNoPedCouldBeMadeEndsAFrameLater) {
    cCombatPedManager& wave = Wave(2);
    for (cCombatPed& combat : wave.peds) combat.pedType = kUnknownType;
    wave.SpawnWave(PlayerTarget(), Collective(), false, false, false);
    ASSERT_EQ(wave.createdCount, 0);
    EXPECT_EQ(mOwner->deaths, 0) << "not from inside SpawnWave";
    RunFrames(2);
    EXPECT_EQ(mOwner->deaths, 1);
    EXPECT_EQ(wave.spawned, 0);
    EXPECT_EQ(wave.count, 0);
    RunFrames(3);
    EXPECT_EQ(mOwner->deaths, 1) << "once";

    // The same for the other ways of starting a wave, and a wave that got
    // one ped waits for its death.
    Wave(1).peds[0].pedType = kUnknownType;
    wave.StartWithVehicle(PlayerTarget(), Collective(), Vehicle(), false, false);
    RunFrames(2);
    EXPECT_EQ(mOwner->deaths, 2);
    Wave(1).peds[0].pedType = kUnknownType;
    wave.StartUntargeted(Collective(), false, false, false);
    RunFrames(2);
    EXPECT_EQ(mOwner->deaths, 3);
    Wave(1);
    wave.SpawnWave(PlayerTarget(), Collective(), false, false, false);
    RunFrames(3);
    EXPECT_EQ(mOwner->deaths, 3);
    EXPECT_EQ(wave.spawned, 1);
    Ped(wave.peds[0].ped).Kill(true);
    RunFrames(2);
    EXPECT_EQ(mOwner->deaths, 4);
}

TEST_F(CombatPedTest, AWaveSpawnedInsideOnGuyDeadStands) {
    cCombatPedManager& wave = Wave(1);
    mOwner->spawnAgain = true;
    wave.SpawnWave(PlayerTarget(), Collective(), false, false, false);
    Ped(wave.peds[0].ped).Kill(true);
    RunFrames(2);
    EXPECT_EQ(mOwner->deaths, 1);
    EXPECT_EQ(wave.spawned, 1);
    EXPECT_EQ(wave.count, 2);
    EXPECT_EQ(wave.createdCount, 2);
    EXPECT_TRUE(wave.peds[0].ped.IsAlive());
    EXPECT_TRUE(wave.peds[1].ped.IsAlive());
}

TEST_F(CombatPedTest, OwnersMayDestroyTheObjectsInTheirCallbacks) {
    {
        cCombatPedManager& wave = Wave(2);
        mOwner->destroyOnReaction = true;
        wave.SpawnWave(PlayerTarget(), Collective(), false, false, false);
        Hurt(wave.peds[0]);
        RunFrames(2);
        EXPECT_EQ(mOwner->reactions, 1);
        EXPECT_EQ(mOwner->wave, nullptr);
    }
    {
        mOwner->wave = std::make_unique<cCombatPedManager>();
        mOwner->Arm();
        cCombatPedManager& wave = Wave(1);
        mOwner->destroyOnDeath = true;
        wave.SpawnWave(PlayerTarget(), Collective(), false, false, false);
        Ped(wave.peds[0].ped).Kill(true);
        RunFrames(2);
        EXPECT_EQ(mOwner->wave, nullptr);
    }
    {
        mOwner->single = std::make_unique<cCombatPed>();
        cCombatPed& combat = *mOwner->single;
        combat.pedType = kGang;
        combat.onDeath = mOwner->MakeCallback(MVK_SCRIPT_FN(cWaveOwner::SingleDead));
        ASSERT_TRUE(combat.Create(PlayerTarget(), sCallbackHandle(), false, false, true));
        Ped(combat.ped).Kill(true);
        RunFrames(2);
        EXPECT_EQ(mOwner->single, nullptr);
    }
}

TEST_F(CombatPedTest, AWaveWithAVehicleSitsWhileSeatsAreFreeThenStandsWithoutReacting) {
    auto* car = new cLibraryCar(2);
    car->SetPosition(At(30, 30));
    const Vehicle vehicle(car);
    cCombatPedManager& wave = Wave(3);
    wave.StartWithVehicle(PlayerTarget(), Collective(), vehicle, false, false);
    ASSERT_EQ(wave.createdCount, 3);
    int seated = 0;
    for (int i = 0; i < 3; ++i) {
        const cCombatPed& combat = wave.peds[static_cast<size_t>(i)];
        if (combat.ped.GetVehicle().Equals(vehicle)) ++seated;
        EXPECT_FALSE(combat.Has(cCombatPed::kReacted));
    }
    EXPECT_EQ(seated, 2);
    EXPECT_EQ(wave.reacted, 0);
    EXPECT_EQ(mOwner->reactions, 0);
    for (cCombatPed& combat : wave.peds) {
        if (combat.ped.IsValid()) combat.ped.WarpOutOfVehicleTo(At(40, 40), 0, 0);
    }
}

TEST_F(CombatPedTest, APedForAGoneVehicleIsMadeOnFootAndAnUntargetedOneHasNoTarget) {
    const Vehicle wreck;
    cCombatPed seated;
    seated.pedType = kGang;
    seated.spawnPos = At(12, 12);
    ASSERT_TRUE(seated.CreateInVehicle(PlayerTarget(), wreck, sCallbackHandle(), false, false, true));
    EXPECT_FALSE(seated.ped.GetVehicle().IsValid());
    EXPECT_EQ(seated.ped.GetPosition().x, Units(12));
    EXPECT_TRUE(seated.target.IsValid());

    cCombatPed untargeted;
    untargeted.pedType = kGang;
    ASSERT_TRUE(untargeted.CreateUntargeted(sCallbackHandle(), false, false, false));
    EXPECT_FALSE(untargeted.target.IsValid());
    untargeted.SetState(MVK_SCRIPT_FN(cCombatPed::Set_AttackPlayer));
    EXPECT_EQ(StateOf(untargeted), "cCombatPed::AttackPlayer") << "an attack needs a target: nothing armed";
    EXPECT_FALSE(Armed(untargeted, "cCombatPed::SetGetNewPosition"));
    EXPECT_FALSE(Armed(untargeted, "cCombatPed::DiveTargeted"));
    EXPECT_TRUE(Armed(untargeted, "cCombatPed::Dead")) << "it still watches its death";
    seated.Delete();
    untargeted.Delete();
}

}  // namespace
