// A ped's damage: what it accepts, its health and reactions, what each kind
// does besides (blood, stagger, daze, cries, the vehicle it rides), the
// crimes it reports for a player's attack, dismemberment, the answer to an
// attacker, fire, death and charring, the loot, the attractor at the body,
// and the statistics of hits and kills.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "engine/ai/AITaskPool.h"
#include "engine/ai/Animation.h"
#include "engine/ai/Dazed.h"
#include "engine/ai/FleeOnFoot.h"
#include "engine/ai/Kill.h"
#include "engine/ai/RollOutOfVehicle.h"
#include "engine/ai/TargetHarness.h"
#include "engine/ai/TaskManager.h"
#include "engine/ai/WanderRoadsUnderPhysics.h"
#include "engine/audio/SoundManager.h"
#include "engine/core/FrameCounters.h"
#include "engine/core/GameStats.h"
#include "engine/core/ProcessLists.h"
#include "engine/core/SaveGame.h"
#include "engine/foundation/RandomStreams.h"
#include "engine/peds/Ped.h"
#include "engine/peds/PedInfo.h"
#include "engine/peds/Player.h"
#include "engine/peds/RingAttractor.h"
#include "engine/vehicles/Vehicle.h"
#include "engine/world/CollisionWorld.h"
#include "engine/world/Fire.h"
#include "engine/world/ParticleManager.h"
#include "engine/world/ParticleMemory.h"
#include "engine/world/Pickups.h"
#include "engine/world/SegregatedLimb.h"
#include "engine/world/WaterEmitters.h"
#include "engine/world/WeaponPickups.h"
#include "tests/engine/audio/SoundManagerTestSupport.h"
#include "tests/engine/core/EntityTestSupport.h"
#include "tests/engine/foundation/RecordBytes.h"
#include "tests/engine/peds/PedInfoBytes.h"
#include "tests/engine/peds/PlayerTestSupport.h"
#include "tests/engine/world/SurfaceWorld.h"

using namespace record_bytes;

namespace {

// The ped type used for officers. ReactionFixture must go on giving this type an entry, since the
// response tests turn peds into it.
constexpr int32_t kPolice = 10;

// A ped with drawing switched off, so that damage can be tried without sprite data or a camera.
class cTestPed : public cPed {
public:
    cTestPed() : cPed(0, 0) {}
    void Render(const cBaseCam&) override {}
};

// Type 45 is handled as a car. The tests pass 46 for a bike, where a rider is exposed and can be
// thrown off.
class cTestCar : public cWheeledVehicle {
public:
    explicit cTestCar(int32_t typeId = 45) : cWheeledVehicle(4, 0, typeId) {}
    void Render(const cBaseCam&) override {}
};

// The direction is one unit (4096) along +y, and other checks rely on it: a limb's throw of 2048
// is half of it and a blood drop's 1024 a quarter. Fields not set here keep their defaults until a
// test changes them.
sDamageInfo Hit(cEntity* attacker, int32_t kind, int32_t amount) {
    sDamageInfo damage;
    damage.attacker = attacker;
    damage.damageKind = kind;
    damage.amount = amount;
    damage.direction = {0, 4096, 0};
    return damage;
}

// The pickups a dead ped left: at most one is expected at a time.
std::vector<cBasePickup*> DroppedPickups() {
    std::vector<cBasePickup*> found;
    cProcessListIterator pickups;
    // Begin takes a mask with one bit for each list, and a null entity ends the walk. The cast
    // below rests on this list holding pickups only.
    for (cEntity* e = pickups.Begin(1u << cBasePickup::kPickupList); e != nullptr; e = pickups.Next()) {
        found.push_back(static_cast<cBasePickup*>(e));
    }
    return found;
}

void RemoveDroppedPickups() {
    // The pickups are collected in a vector before the first is deleted, so no deletion changes
    // the list while it is being walked.
    for (cBasePickup* pickup : DroppedPickups()) pickup->Delete(true);
}

// Brings the shared state that damage touches back to a known start: AI tasks, random streams,
// pickups and sounds. The fixed seed makes random choices such as the side of a stagger come out
// the same on each run.
class PedDamageTest : public cEntityWorldTest {
protected:
    void SetUp() override {
        cEntityWorldTest::SetUp();
        AITaskPool().Init();
        SeedRandomStreams(0);
        ResetPickupManager();
        SoundManager().Reset();
    }

    // The ped starts with 127 health, which many checks count from: a hit of 10 leaves 117.
    cTestPed& MakePed(const sFixedVector& at = {}) {
        auto* ped = new cTestPed;
        ped->SetPosition(at);
        ped->SetAlive();
        return *ped;
    }
    // The player stands 20 units along -x, away from the peds that the tests place around the
    // origin.
    cPlayer& Player() { return PlacePlayer(0, {Units(-20), 0, 0}); }
    // The player at the wheel of a new car.
    cTestCar& PlayerCar() {
        cPlayer& player = Player();
        auto* car = new cTestCar;
        // The seat and the ped each keep their own side of the link. Both must be set for the
        // player to count as the driver, and so to answer for what the car does.
        car->Seats().Occupy(&player, 0);
        car->Seats().SetSeated(0, true);
        player.SetVehicle(car, false);
        return *car;
    }
    // The player's wanted record made afresh and set to level, so that a
    // crime shows as the points it adds; the record's points are returned.
    static uint32_t CleanRecord(cPlayer& player, int32_t level) {
        // A new record under the same player index drops the points of earlier cases. SetLevel
        // then gives the starting points, for example 365 at level 2.
        player.Wanted() = cWanted(player.Wanted().PlayerIndex());
        player.Wanted().SetLevel(level, false, false);
        return player.Wanted().Points();
    }
    static const iAITask* Entry(const cPed& ped, int32_t entry) {
        // A task given during a hit is still pending, as no frame has been processed since, so the
        // pending root is looked at before the running one. Null means that the slot is empty.
        const cTaskManager* tasks = ped.GetActiveTaskList();
        const iAITask* pending = tasks->PendingRoot(entry);
        return pending != nullptr ? pending : tasks->RunningRoot(entry);
    }
};

// --- acceptance and health ---

TEST_F(PedDamageTest, HealthFollowsTheHitWithinItsLimits) {
    // The multiplier is a percentage: 30 x 50 / 100 = 15 leaves 85. Health stops at 0, or at 1 for
    // a non-lethal hit. A vehicle's hit takes the full 30 even at 50 percent.
    const struct {
        const char* name;
        uint8_t multiplier;
        int32_t health;
        int32_t kind;
        int32_t amount;
        int32_t options;
        int32_t left;
    } cases[] = {
        {"plain", 100, 100, 1, 30, 0, 70},
        {"scaled", 50, 100, 1, 30, 0, 85},
        {"fatal", 100, 20, 1, 30, 0, 0},
        {"non-lethal on 1 health", 100, 1, 1, 50, sDamageInfo::kNonLethal, 1},
        {"non-lethal on 2 health", 100, 2, 1, 50, sDamageInfo::kNonLethal, 1},
        {"non-lethal, survivable", 100, 100, 1, 30, sDamageInfo::kNonLethal, 70},
        {"flash takes none", 100, 5, 4, 50, 0, 5},
        {"knock-over takes none", 100, 5, 20, 50, 0, 5},
        {"vehicles are not scaled", 50, 100, 8, 30, 0, 70},
    };
    for (const auto& c : cases) {
        cTestPed& ped = MakePed();
        ped.SetDamageMultiplier(c.multiplier);
        ped.SetHealth(c.health);
        sDamageInfo damage = Hit(nullptr, c.kind, c.amount);
        damage.options = c.options;
        ped.OnDamaged(damage);
        EXPECT_EQ(ped.GetHealth(), c.left) << c.name;
        // Alive and non-zero health must go together, including where a hit was held at 1.
        EXPECT_EQ(ped.IsAlive(), c.left != 0) << c.name;
    }
}

TEST_F(PedDamageTest, APlayersDamageFollowsTheDifficulty) {
    cPlayer& player = Player();
    // The player's filter turns 40 into 20 and the difficulty's 50 percent turns that into 10, so
    // 100 falls to 90.
    SetPlayerDamagePercent(50);
    player.SetHealth(100);
    // The player's own filter halves a plain hit first.
    player.OnDamaged(Hit(nullptr, 13, 40));
    EXPECT_EQ(player.GetHealth(), 90);
    // The percentage is shared by all players and outlives the test, so it goes back to 100.
    SetPlayerDamagePercent(100);
}

TEST_F(PedDamageTest, ANonLethalHitOnADeadPedChangesNothing) {
    cTestPed& ped = MakePed();
    // Setting the health to 0 is itself enough to kill, which the assertion confirms before the
    // hit is tried.
    ped.SetHealth(0);
    ASSERT_FALSE(ped.IsAlive());
    sDamageInfo damage = Hit(&Player(), 1, 50);
    damage.options = sDamageInfo::kNonLethal;
    ped.OnDamaged(damage);
    EXPECT_EQ(ped.GetHealth(), 0);
    EXPECT_EQ(ped.GetLastDamagedBy(), nullptr) << "a refused hit leaves no attacker behind";
    EXPECT_EQ(Player().Wanted().Points(), 0u);
}

// Each hit is worth 10, so 117 means accepted and 127 refused. Kind 14 passes both a closed
// vehicle and the ignoring of damage; kind 6 is refused in a vehicle even when the hit reaches
// occupants.
TEST_F(PedDamageTest, RefusedHitsChangeNothing) {
    const struct {
        const char* name;
        int32_t kind;
        bool seatedClosed;
        uint8_t reachesOccupants;
        bool ignoresDamage;
        bool accepted;
    } cases[] = {
        {"on foot", 1, false, 0, false, true},
        {"closed vehicle", 1, true, 0, false, false},
        {"closed vehicle, kind 14", 14, true, 0, false, true},
        {"closed vehicle, reaches occupants", 1, true, 1, false, true},
        {"heavy in a vehicle", 6, true, 1, false, false},
        {"ignores damage", 13, false, 0, true, false},
        {"ignores damage, kind 14", 14, false, 0, true, true},
    };
    for (const auto& c : cases) {
        cTestPed& ped = MakePed();
        cTestCar* car = nullptr;
        if (c.seatedClosed) {
            car = new cTestCar;
            ped.SetVehicle(car, false);
        }
        if (c.ignoresDamage) ped.SetPedFlags(ped.PedFlags() | cPed::kFlagIgnoresDamage);
        sDamageInfo damage = Hit(nullptr, c.kind, 10);
        damage.reachesOccupants = c.reachesOccupants;
        ped.OnDamaged(damage);
        EXPECT_EQ(ped.GetHealth(), c.accepted ? 117 : 127) << c.name;
        // The ped is taken out again, so that no link to this case's car is left.
        if (car != nullptr) ped.SetVehicle(nullptr, false);
    }
}

// --- reactions ---

TEST_F(PedDamageTest, AReactionIsPlayedOnTheLivingAndOnlyKnockOversOnTheDead) {
    const struct {
        const char* name;
        bool dead;
        int32_t kind;
        bool plays;
    } cases[] = {
        {"living, shot", false, 1, true},
        {"living, knocked over", false, 20, true},
        {"dead, knocked over", true, 20, true},
        {"dead, shot", true, 1, false},
        {"dead, struck", true, 0, false},
    };
    for (const auto& c : cases) {
        cTestPed& ped = MakePed();
        if (c.dead) {
            ped.SetHealth(0);
            // Dying puts a fall animation of its own into the override slot. Without clearing it,
            // the slot would not be empty when the hit arrives.
            ped.GetTaskList()->AbortAll();
        }
        // An amount of 0 keeps the living alive, so the animation found afterwards comes from the
        // hit's reaction and not from a death.
        sDamageInfo damage = Hit(nullptr, c.kind, 0);
        damage.reaction = 3;
        ped.OnDamaged(damage);
        const auto* task = dynamic_cast<const cAnimation*>(Entry(ped, cTaskManager::kOverrideSlot));
        EXPECT_EQ(task != nullptr && task->Kind() == 3, c.plays) << c.name;
    }
}

// CountKill hands the reaction back through its second argument: 4, the plain fall, when the hit
// names none, otherwise the hit's own. Starting at -1 shows that it was written.
TEST_F(PedDamageTest, AFatalHitWithoutReactionFalls) {
    cPlayer& player = Player();
    cTestPed& ped = MakePed();
    ped.SetHealth(10);
    int32_t reaction = -1;
    ped.CountKill(Hit(&player, 1, 10), reaction);
    EXPECT_EQ(reaction, 4);
    sDamageInfo own = Hit(&player, 1, 10);
    own.reaction = 9;
    ped.CountKill(own, reaction);
    EXPECT_EQ(reaction, 9);
}

// --- what each kind does besides ---

// The shared blood emitter of the current player's pad, made afresh for
// each count.
class PedHitEffectsTest : public PedDamageTest {
protected:
    void SetUp() override {
        PedDamageTest::SetUp();
        // The blood emitters keep their drops in this memory, so it is prepared before the first
        // emitter is made.
        InitParticleMemory(kParticleMemorySize);
        PlayerTable().SetCurrentIndex(0);
    }
    void TearDown() override {
        // The emitters are released before the world they live in is torn down.
        sParticleManager::Release(ParticleManagerRecord(0));
        PedDamageTest::TearDown();
    }
    static const cParticleEmitterBlood& FreshBlood() {
        // Setting the record up again gives an emitter without drops, so its live count after a
        // hit belongs to that hit alone. The pending deletions are carried out before the emitter
        // is looked up.
        sParticleManager::SetUp(ParticleManagerRecord(0), {}, 0);
        ProcessLists().RunDeferredDeletes();
        return *GetParticleManager().blood.Get();
    }
};

TEST_F(PedHitEffectsTest, EachKindBleedsStaggersDazesAndCriesOutAsItShould) {
    constexpr int32_t kNone = -1;
    // The thresholds show in neighbouring rows. A shot of 5 bleeds and one of 4 does not, while a
    // minigun's 1 is enough on foot. The flash dazes for its own amount, 40, but burning for a
    // fixed 100, although its amount is 1.
    const struct {
        const char* name;
        int32_t kind;
        int32_t amount;
        int32_t weapon;
        bool onBike;
        int32_t bursts;
        int32_t stagger;  // the value without its 100 for side B
        int32_t daze;     // the daze's length, or kNone
        bool cries;
        bool sound130;
    } cases[] = {
        {"blow", 0, 10, 3, false, 4, 2, kNone, false, false},
        {"nightstick", 0, 10, 1, false, 4, 16, kNone, false, false},
        {"bat", 0, 10, 2, false, 4, 16, kNone, false, false},
        {"blow of no weapon", 0, 10, sDamageInfo::kNoWeapon, false, 0, 0, kNone, false, false},
        {"shot", 1, 5, 5, false, 15, 0, kNone, true, false},
        {"graze", 1, 4, 5, false, 0, 0, kNone, true, false},
        {"minigun on foot", 2, 1, 9, false, 15, 0, kNone, true, false},
        {"minigun on a bike", 2, 1, 9, true, 0, 0, kNone, true, false},
        {"tazer", 3, 10, 7, false, 0, 0, kNone, false, false},
        {"flash", 4, 40, 13, false, 0, 0, 40, false, false},
        {"burning", 5, 1, sDamageInfo::kNoWeapon, false, 0, 0, 100, false, false},
        {"heavy", 6, 10, 11, false, 1, 0, kNone, false, false},
        {"heavy, second kind", 7, 10, 11, false, 1, 0, kNone, false, false},
        {"vehicle hit", 8, 10, sDamageInfo::kNoWeapon, false, 1, 0, kNone, false, false},
        {"vehicle ram", 9, 10, sDamageInfo::kNoWeapon, false, 1, 0, kNone, false, false},
        {"kind 10", 10, 10, sDamageInfo::kNoWeapon, false, 1, 0, kNone, false, false},
        {"sword", 11, 10, 3, false, 1, 0, kNone, false, false},
        {"kind 13", 13, 10, sDamageInfo::kNoWeapon, false, 0, 0, kNone, false, false},
        {"through vehicles", 14, 10, sDamageInfo::kNoWeapon, false, 1, 0, kNone, false, false},
        {"vehicle guns", 15, 10, sDamageInfo::kNoWeapon, false, 1, 0, kNone, false, false},
        {"cry", 21, 10, sDamageInfo::kNoWeapon, false, 1, 0, kNone, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SoundManager().Reset();
        const cParticleEmitterBlood& blood = FreshBlood();
        cTestPed& ped = MakePed();
        cTestCar* bike = nullptr;
        if (c.onBike) {
            // Seat 1 is the passenger's. Seat and ped are linked from both sides, and an exposed
            // rider is still hit on a bike.
            bike = new cTestCar(46);
            bike->Seats().Occupy(&ped, 1);
            bike->Seats().SetSeated(1, true);
            ped.SetVehicle(bike, false);
        }
        sDamageInfo damage = Hit(nullptr, c.kind, c.amount);
        damage.weaponType = c.weapon;
        ped.OnDamaged(damage);
        // Death would bring its own animation and sounds and hide what the hit itself does, so the
        // amounts stay well below 127.
        ASSERT_TRUE(ped.IsAlive());
        EXPECT_EQ(blood.LiveCount(), c.bursts);
        const int32_t stagger = ped.GetStagger();
        // The side is a random choice and side B adds 100: 2 may come out as 102 and 16 as 116. A
        // case with no stagger must give exactly 0.
        EXPECT_TRUE(stagger == c.stagger || (c.stagger != 0 && stagger == c.stagger + 100)) << stagger;
        const auto* daze = dynamic_cast<const cDazed*>(Entry(ped, cTaskManager::kOverrideSlot));
        EXPECT_EQ(daze != nullptr ? daze->Duration() : kNone, c.daze);
        // A pain cry arms its cool-down.
        EXPECT_EQ(SoundManager().PedSounds().PainCooldownTime() > 0, c.cries);
        const sSoundSlot* cry = FindEntitySound(ped.SoundSlot(), 130);
        EXPECT_EQ(cry != nullptr, c.sound130);
        if (cry != nullptr) {
            EXPECT_EQ(cry->volume, 127);
        }
        if (bike != nullptr) ped.SetVehicle(nullptr, false);
    }
}

// The stagger is 2 or 102, and dividing by 100 gives 0 or 1, the index of the side seen. Sixteen
// blows from the fixed seed have to show both.
TEST_F(PedHitEffectsTest, ABlowStaggersToEitherSide) {
    bool sides[2] = {};
    for (int32_t i = 0; i < 16; ++i) {
        cTestPed& ped = MakePed();
        sDamageInfo blow = Hit(nullptr, 0, 1);
        blow.weaponType = 3;
        ped.OnDamaged(blow);
        ASSERT_TRUE(ped.GetStagger() == 2 || ped.GetStagger() == 102) << int{ped.GetStagger()};
        sides[ped.GetStagger() / 100] = true;
    }
    EXPECT_TRUE(sides[0] && sides[1]);
}

TEST_F(PedHitEffectsTest, ABurningPedIsDazedOnlyWhenItIsNoneOfTheExceptions) {
    const struct {
        const char* name;
        uint8_t lowerPalette;
        bool dazedAlready;
        // A daze already running is kept at its 30 and not replaced by the burn's 100. Only lower
        // palettes 6 and 7 are spared; 8 is dazed like any other.
        int32_t daze;  // the length of the daze afterwards; 0 for none
    } cases[] = {
        {"plain", 0, false, 100},
        {"lower palette 6", 6, false, 0},
        {"lower palette 7", 7, false, 0},
        {"lower palette 8", 8, false, 100},
        {"dazed already", 0, true, 30},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        cTestPed& ped = MakePed();
        ped.SetPalettes(c.lowerPalette, 0, false);
        if (c.dazedAlready) ped.FlashScreen(30, nullptr, false);
        ped.OnDamaged(Hit(nullptr, 5, 1));
        const auto* daze = dynamic_cast<const cDazed*>(Entry(ped, cTaskManager::kOverrideSlot));
        EXPECT_EQ(daze != nullptr ? daze->Duration() : 0, c.daze);
    }
}

TEST_F(PedHitEffectsTest, AFistHitDrawsOneNumberOfTheChoiceStreamThatNothingUses) {
    for (const int32_t kind : {0, 13}) {
        SeedRandomStreams(11);
        Random64A(0);
        // The second number after seeding with 11. If the hit takes exactly one number from the
        // stream, the next draw must give this same value.
        const uint32_t afterOneDraw = Random64A(0);
        cTestPed& ped = MakePed();
        // Seeded again only after the ped is made, so that numbers drawn while making it do not
        // count as the hit's.
        SeedRandomStreams(11);
        ped.OnDamaged(Hit(nullptr, kind, 10));
        EXPECT_EQ(Random64A(0) == afterOneDraw, kind == 0) << kind;
    }
}

// A vehicle that keeps the forces it is given.
class cPushedVehicle : public cTestCar {
public:
    explicit cPushedVehicle(int32_t typeId) : cTestCar(typeId) {}
    // Takes the place of the real push, so the vehicle neither moves nor turns and the arguments
    // can be compared with its unchanged axes.
    void ApplyForce(const sFixedVector& at, const sFixedVector& push, uint8_t kind, cEntity* source) override {
        ++forces;
        point = at;
        force = push;
        category = kind;
        from = source;
        // Read inside the call, this shows whether the vehicle was already awake when the force
        // came. Waking it afterwards would not pass.
        awake = IsAwake();
    }
    int32_t forces = 0;
    sFixedVector point{};
    sFixedVector force{};
    uint8_t category = 0;
    cEntity* from = nullptr;
    bool awake = false;
};

// The limit is what the hit leaves: 30 - 10 = 20 knocks and throws, 31 - 10 = 21 does neither. A
// minigun needs no low health, and kind 13 does nothing even at 10. A car's open seat gives the
// knock but never the throw.
TEST_F(PedDamageTest, AHitRiderKnocksTheVehicleAndIsThrownOffABike) {
    const struct {
        const char* name;
        int32_t vehicleType;
        // One bit for each seat; 1 << 1 opens seat 1, the one the rider takes.
        uint8_t exposedSeats;
        uint8_t reachesOccupants;
        int32_t kind;
        int32_t health;  // before a hit of 10
        bool knocks;
        bool throws;
    } cases[] = {
        {"blow leaving 20 on a bike", 46, 0, 0, 0, 30, true, true},
        {"blow leaving 21 on a bike", 46, 0, 0, 0, 31, false, false},
        {"shot leaving 20 on a bike", 46, 0, 0, 1, 30, true, true},
        {"shot leaving 21 on a bike", 46, 0, 0, 1, 31, false, false},
        {"minigun at full health on a bike", 46, 0, 0, 2, 127, true, true},
        {"kind 13 leaving 10 on a bike", 46, 0, 0, 13, 20, false, false},
        {"minigun in a car's open seat", 45, 1u << 1, 0, 2, 127, true, false},
        {"minigun reaching into a closed car", 45, 0, 1, 2, 127, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        cTestPed& shooter = MakePed({Units(8), 0, 0});
        cTestPed& rider = MakePed();
        auto* vehicle = new cPushedVehicle(c.vehicleType);
        // An eighth of a turn, so the forward and right axes both have x and y parts. A mistaken
        // axis or sign then shows in the numbers.
        vehicle->SetHeading(0x2000);
        vehicle->Seats().SetExposedSeats(c.exposedSeats);
        vehicle->Seats().Occupy(&rider, 1);
        vehicle->Seats().SetSeated(1, true);
        rider.SetVehicle(vehicle, false);
        // Put to sleep on purpose, to show that the throw wakes it before pushing.
        vehicle->SetAwake(false);
        rider.SetHealth(c.health);
        sDamageInfo damage = Hit(&shooter, c.kind, 10);
        damage.reachesOccupants = c.reachesOccupants;
        rider.OnDamaged(damage);
        ASSERT_EQ(rider.GetHealth(), c.health - 10) << "the hit lands";

        ASSERT_EQ(vehicle->OccupantHitCount(), c.knocks ? 1u : 0u);
        if (c.knocks) {
            const cVehicle::sOccupantHit& knock = vehicle->LastOccupantHit();
            const sShortVector forward = vehicle->GetForward();
            EXPECT_EQ(knock.seat, 1);
            EXPECT_EQ(knock.attacker.Get<cEntity>(), &shooter);
            // The knock points against the vehicle's own forward axis and not along the shot,
            // whose direction is +y.
            EXPECT_EQ(knock.direction.x, -forward.x);
            EXPECT_EQ(knock.direction.y, -forward.y);
            EXPECT_EQ(knock.direction.z, -forward.z);
        }
        ASSERT_EQ(vehicle->forces, c.throws ? 1 : 0);
        if (c.throws) {
            // Sideways, at a point up to 1.0 off the centre of mass and a
            // tenth above it, on a bike woken first.
            const sShortVector right = vehicle->GetRight();
            EXPECT_EQ(vehicle->force.x, right.x * 300);
            EXPECT_EQ(vehicle->force.y, right.y * 300);
            EXPECT_EQ(vehicle->force.z, right.z * 300);
            const sFixedVector centre = vehicle->GetWorldCentreOfMass();
            EXPECT_LE(std::abs(vehicle->point.x - centre.x), Units(1.0));
            EXPECT_LE(std::abs(vehicle->point.y - centre.y), Units(1.0));
            // A tenth of a unit: 4096 / 10 = 409, truncated.
            EXPECT_EQ(vehicle->point.z, centre.z + 409);
            EXPECT_EQ(vehicle->category, 16);
            EXPECT_EQ(vehicle->from, &shooter);
            EXPECT_TRUE(vehicle->awake);
        }
        // Both halves of the link are undone before the next case, the ped's and the seat's.
        rider.SetVehicle(nullptr, false);
        vehicle->Seats().ClearSeat(1);
    }
}

// Charring needs a death. A tazer or a burn chars by itself, any of the other listed kinds only if
// the ped was alight when it died. The died-burning flag follows the fire alone, so a ped tazed
// dead is charred without it.
TEST_F(PedDamageTest, AFatalTazerOrBurnOrAHitWhileBurningCharsTheBody) {
    const struct {
        const char* name;
        int32_t kind;
        bool burning;
        bool fatal;
        bool charred;
    } cases[] = {
        {"shot dead", 1, false, true, false},
        {"shot dead while burning", 1, true, true, true},
        {"run over while burning", 8, true, true, true},
        {"struck dead while burning", 0, true, true, true},
        {"tazed dead", 3, false, true, true},
        {"burnt dead", 5, false, true, true},
        {"shot while burning", 1, true, false, false},
        {"tazed", 3, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        cTestPed& ped = MakePed();
        if (c.burning) {
            ped.SetOnFire(nullptr);
            ASSERT_TRUE(ped.IsOnFire());
        }
        // Set after the fire is lit, so the hit of 10 meets exactly 5 or 127.
        ped.SetHealth(c.fatal ? 5 : 127);
        ped.OnDamaged(Hit(nullptr, c.kind, 10));
        ASSERT_EQ(ped.IsAlive(), !c.fatal);
        const uint8_t palettes[] = {ped.UpperSprite().palette, ped.UpperSprite().palette2,
                                    ped.LowerSprite().palette, ped.LowerSprite().palette2};
        // The four palettes change together: all of them are the charred one, or none is.
        for (const uint8_t palette : palettes) EXPECT_EQ(palette == cPed::kCharredPalette, c.charred);
        if (c.fatal) {
            EXPECT_FALSE(ped.IsOnFire()) << "death puts the fire out";
            EXPECT_EQ((ped.PedFlags() & cPed::kFlagDiedBurning) != 0, c.burning);
        }
        if (ped.IsOnFire()) ped.Extinguish();
    }
}

// --- dismemberment ---

// Deletes the severed limbs flying about; returns how many there were and
// the throw of the first.
int32_t TakeLimbs(sShortVector* firstThrow) {
    int32_t count = 0;
    std::vector<cEntity*> limbs;
    cProcessListIterator walk;
    for (cEntity* entity = walk.Begin(1u << 2); entity != nullptr; entity = walk.Next()) {
        // The list holds other kinds of entity too, so the type is checked before the cast to a
        // limb further down.
        if (entity->GetTypeId() == cSegregatedLimb::kTypeId) limbs.push_back(entity);
    }
    // Deleting waits until the walk is over, so that the list does not change under the iterator.
    for (cEntity* entity : limbs) {
        if (count++ == 0 && firstThrow != nullptr) *firstThrow = static_cast<cSegregatedLimb*>(entity)->Velocity();
        entity->Delete(true);
    }
    return count;
}

TEST_F(PedDamageTest, HeavyHitsTearTheBodyOneTimeInTwoAndThrowLimbsByTheAmount) {
    // The body is torn in about half of the hits in each case. The limbs come off only at the
    // amount of 10 on land, in roughly one hit in ten; neither 200 nor water allows it.
    const struct {
        const char* name;
        int32_t amount;
        uint16_t surface;
        double lowShare;
        double highShare;
    } cases[] = {
        {"200 on land", 200, sContact::kSurfaceSolid, 0.0, 0.0},
        {"10 on land", 10, sContact::kSurfaceSolid, 0.07, 0.13},
        {"10 in water", 10, sContact::kSurfaceWater, 0.0, 0.0},
    };
    // With 2000 hits a share of one half strays by about 0.011 (one standard deviation), so the
    // tolerance of 0.05 is more than four of them. For one tenth it is about 0.007 against a
    // margin of 0.03.
    constexpr int32_t kHits = 2000;
    for (const auto& c : cases) {
        cSurfaceWorld world(c.surface);
        // The global keeps a pointer to this local world, so it is set back to null before the
        // world goes out of scope.
        SetCollisionWorld(&world);
        SeedRandomStreams(7);
        int32_t torn = 0;
        int32_t severed = 0;
        sShortVector firstThrow{};
        for (int32_t i = 0; i < kHits; ++i) {
            cTestPed& ped = MakePed();
            // The world draws from the stream between two hits, some times
            // an odd number of times, some times an even one: the raw
            // value's low bit alternates from draw to draw.
            if (Random64A(2) == 1) Random16A(0);
            sDamageInfo damage = Hit(nullptr, 6, c.amount);
            damage.deathReaction = 5;
            ped.TryDismember(damage);
            if ((ped.PedFlags() & cPed::kFlagDismembered) != 0) ++torn;
            const uint32_t limbFlags = ped.PedFlags() & (cPed::kFlagLimbSevered1 | cPed::kFlagLimbSevered2);
            // Collected after every hit, so the count is that hit's own. The throw is overwritten
            // by each hit that severs limbs, and the last one is checked at the end.
            const int32_t limbs = TakeLimbs(&firstThrow);
            if (limbFlags != 0) {
                ++severed;
                EXPECT_EQ(limbFlags, cPed::kFlagLimbSevered1 | cPed::kFlagLimbSevered2) << "both arms and legs";
                EXPECT_EQ(limbs, 4);
            } else {
                EXPECT_EQ(limbs, 0);
            }
            // Removed at once, so the thousands of peds made here never exist together.
            ped.Delete(true);
        }
        SetCollisionWorld(nullptr);
        const double limbs = static_cast<double>(severed) / kHits;
        EXPECT_GE(limbs, c.lowShare) << c.name;
        EXPECT_LE(limbs, c.highShare) << c.name;
        EXPECT_NEAR(static_cast<double>(torn) / kHits, 0.5, 0.05) << c.name;
        if (severed != 0) {
            // Half the hit's unit direction, pushed aside by up to 2.5 x
            // its own length, and thrown up by 1.0.
            EXPECT_EQ(firstThrow.y, 2048) << "along the hit";
            // 20480 / 2 = 10240 is 2.5 x 4096, the furthest a limb is pushed to either side.
            EXPECT_LT(std::abs(firstThrow.x), 20480 / 2);
            EXPECT_EQ(firstThrow.z, 4096);
        }
    }
}

TEST_F(PedDamageTest, APlayerOrAnUndismemberablePedOnlyFalls) {
    for (const bool player : {true, false}) {
        cPed& ped = player ? static_cast<cPed&>(Player()) : MakePed();
        if (!player) ped.SetPedFlags(ped.PedFlags() & ~cPed::kFlagDismemberable);
        sDamageInfo damage = Hit(nullptr, 2, 10);
        damage.deathReaction = 5;
        // On a ped that can be torn apart this would set the bleeding flag, so its absence shows
        // that the tear was refused as a whole.
        damage.wounds = 1;
        ped.TryDismember(damage);
        EXPECT_EQ(ped.PedFlags() & (cPed::kFlagDismembered | cPed::kFlagBleeding), 0u) << player;
        const auto* task = dynamic_cast<const cAnimation*>(Entry(ped, cTaskManager::kOverrideSlot));
        ASSERT_NE(task, nullptr) << player;
        // What remains of the hit is its death reaction, played as an ordinary animation in the
        // override slot.
        EXPECT_EQ(task->Kind(), 5);
    }
}

TEST_F(PedDamageTest, AWoundingTearBleedsAndAChainsawSpraysBlood) {
    // The spray keeps its drops there.
    InitParticleMemory(kParticleMemorySize);
    cTestPed& ped = MakePed();
    sDamageInfo damage = Hit(nullptr, 2, 10);
    damage.deathReaction = 5;
    damage.wounds = 1;
    ped.TryDismember(damage);
    EXPECT_NE(ped.PedFlags() & cPed::kFlagDismembered, 0u);
    EXPECT_NE(ped.PedFlags() & cPed::kFlagBleeding, 0u);
    EXPECT_NE(ped.PedFlags2() & cPed::kFlag2WoundedByDismember, 0u);

    // Placed one unit up, so that the spray's height of 3 shows it is measured from the ped and
    // not from the ground.
    cTestPed& sawn = MakePed({0, 0, Units(1)});
    sawn.OnDamaged(Hit(nullptr, 12, 1));
    auto* spray = dynamic_cast<cParticleEmitterBloodSpray*>(sawn.GetBloodSprayEmitter());
    ASSERT_NE(spray, nullptr);
    EXPECT_EQ(spray->GetMatrix().t.z, Units(3)) << "2.0 above the ped";
    // One drop along the hit (blim units of 4.0, thrown up by 409).
    ASSERT_EQ(spray->LiveCount(), 1);
    // The hit's 4096 divided by 4, which is 1024.
    EXPECT_EQ(spray->Blims()[0].velocity.y, 4096 >> 2);
    EXPECT_EQ(spray->Blims()[0].velocity.z, 409);
    // Every fourth frame a kept spray throws one more drop.
    for (int32_t frame = 0; frame < 4; ++frame) {
        // Four successive values of the frame counter hold exactly one multiple of four, wherever
        // it starts, so one drop joins the first and two are live. The counter must move between
        // the hits.
        sawn.OnDamaged(Hit(nullptr, 12, 1));
        AdvanceFrameCounter();
    }
    EXPECT_EQ(spray->LiveCount(), 2);
    EXPECT_NE(FindEntitySound(sawn.SoundSlot(), cPedSounds::kSprayDefinition), nullptr);
}

// --- crimes ---

// A crime shows as the points the record takes for it. From a clean record
// a police crime climbs to the floor of its class (80, or 210 for killing
// and blades); at level 2 (365 points) no floor applies and the table's own
// points are added, except for ramming police, which counts only while
// unwanted. The crime kind each case reports is named in its comment.
TEST_F(PedDamageTest, APlayersAttackReportsTheCrimeOfTheTable) {
    // Shooting an officer shows the floor: the crime is worth 20 but lifts a clean record to 80,
    // whereas 20 is simply added to 365. A killing replaces the attack's crime, so a ped shot dead
    // gives 20 and not 5 + 20.
    const struct {
        const char* name;
        int32_t kind;
        bool police;
        int32_t health;
        uint32_t unwanted;  // points of a clean record after the attack
        uint32_t wanted;    // points added at level 2
    } cases[] = {
        {"shot", 1, false, 100, 5, 5},                // 3
        {"shot police", 1, true, 100, 80, 20},        // 4
        {"shot dead", 1, false, 5, 20, 20},           // 5, and no attack besides
        {"police shot dead", 1, true, 5, 210, 60},    // 6
        {"sword", 11, false, 100, 15, 15},            // 7
        {"sword, police", 11, true, 100, 210, 40},    // 8
        {"chainsaw", 12, false, 100, 15, 15},         // 9
        {"tazer", 3, false, 100, 1, 1},               // 18
        {"tazer, police", 3, true, 100, 80, 1},       // 19
        {"rammed", 9, false, 100, 5, 5},              // 1
        {"rammed police", 9, true, 100, 80, 0},       // 24
        {"fists", 0, false, 100, 5, 5},               // 1
        {"fists, police", 0, true, 100, 80, 45},      // 2
        {"kind 13", 13, false, 100, 0, 0},            // none
        {"kind 13 kills", 13, false, 5, 20, 20},      // 5
    };
    for (const auto& c : cases) {
        for (const int32_t level : {0, 2}) {
            cPlayer& player = Player();
            const uint32_t before = CleanRecord(player, level);
            // A new ped for each level, so the player is a new attacker each time; a tazer or
            // chainsaw reports nothing for a repeated one.
            cTestPed& ped = MakePed({Units(3), 0, 0});
            if (c.police) ped.SetPedType(kPolice, 0);
            ped.SetHealth(c.health);
            ped.OnDamaged(Hit(&player, c.kind, 10));
            EXPECT_EQ(player.Wanted().Points() - before, level == 0 ? c.unwanted : c.wanted)
                << c.name << " at level " << level;
        }
    }
}

// The second hit comes from the attacker the ped already remembers. Reporting both would give 2
// points and 30 instead of 1 and 15.
TEST_F(PedDamageTest, TazerAndChainsawReportOnlyANewAttacker) {
    cPlayer& player = Player();
    // Tazing reports 1 point, a chainsaw 15: once each, not twice.
    for (const auto& [kind, points] : {std::pair{3, 1u}, std::pair{12, 15u}}) {
        CleanRecord(player, 0);
        cTestPed& ped = MakePed();
        ped.OnDamaged(Hit(&player, kind, 1));
        ped.OnDamaged(Hit(&player, kind, 1));
        EXPECT_EQ(player.Wanted().Points(), points) << kind;
    }
}

// A ped's shot and a shot by nobody must leave the player's record alone, although a player is
// present to be blamed.
TEST_F(PedDamageTest, NobodyButAPlayerIsReported) {
    cPlayer& player = Player();
    cTestPed& thug = MakePed();
    cTestPed& ped = MakePed();
    ped.OnDamaged(Hit(&thug, 1, 10));
    ped.OnDamaged(Hit(nullptr, 1, 10));
    EXPECT_EQ(player.Wanted().Points(), 0u);
}

TEST_F(PedDamageTest, APoliceOfficerRammedByTheUnwantedPlayersCarNeverDiesOfItNorReportsIt) {
    cTestCar& car = PlayerCar();
    cPlayer& player = Player();
    ASSERT_EQ(player.GetWantedLevel(), 0);
    cTestPed& rammed = MakePed();
    ASSERT_TRUE(rammed.SetPedType(kPolice, 0));
    rammed.SetPlayerIndex(0);
    // Each hit of 200 is more than the full 127 health, yet all ten together leave 1, so the limit
    // holds on later hits as well as the first.
    for (int32_t i = 0; i < 10; ++i) rammed.OnDamaged(Hit(&car, 8, 200));
    EXPECT_TRUE(rammed.IsAlive());
    EXPECT_EQ(rammed.GetHealth(), 1);
    EXPECT_EQ(player.Wanted().Points(), 0u);

    // Wanted, the player's car kills and is reported: a police officer's
    // death adds 60 to level 2's 365.
    const uint32_t before = CleanRecord(player, 2);
    ASSERT_EQ(before, 365u);
    // A second officer at full health, so that the death comes from one hit by the wanted player's
    // car.
    cTestPed& officer = MakePed();
    ASSERT_TRUE(officer.SetPedType(kPolice, 0));
    officer.SetPlayerIndex(0);
    officer.OnDamaged(Hit(&car, 8, 200));
    EXPECT_FALSE(officer.IsAlive());
    EXPECT_EQ(player.Wanted().Points(), 425u);
    player.SetVehicle(nullptr, false);
}

TEST_F(PedDamageTest, APedStruckByThePlayersCarReportsDriving) {
    cTestCar& car = PlayerCar();
    cPlayer& player = Player();
    // Running into a ped is worth 1 point, and counts only while unwanted.
    MakePed().OnDamaged(Hit(&car, 8, 10));
    EXPECT_EQ(player.Wanted().Points(), 1u);
    player.SetVehicle(nullptr, false);
    // The same kind of hit with the player himself as the attacker. The total stays at 1, so the
    // driving crime depends on the vehicle and not just on the kind of damage.
    MakePed().OnDamaged(Hit(&player, 8, 10));
    EXPECT_EQ(player.Wanted().Points(), 1u) << "on foot the player drove nothing";
}

// --- fire ---

TEST_F(PedDamageTest, APedSetOnFireByThePlayerReportsOnceAndItsBurningNothing) {
    for (const bool police : {false, true}) {
        cPlayer& player = Player();
        // At level 2 the crime's own points are added: 20 for a ped, 80 for
        // a police officer.
        const uint32_t reported = CleanRecord(player, 2) + (police ? 80 : 20);
        cTestPed& ped = MakePed();
        if (police) {
            ASSERT_TRUE(ped.SetPedType(kPolice, 0));
        }
        ped.SetOnFire(&player);
        ASSERT_TRUE(ped.IsOnFire());
        auto* fire = static_cast<cFire*>(ped.GetAttachedFire());
        EXPECT_EQ(fire->GetLifetime(), -1) << "a living ped burns until put out";
        EXPECT_EQ(fire->GetIgniter(), &player);
        EXPECT_EQ(player.Wanted().Points(), reported);
        // The fire does its harm through UpdateBurning, with the frame counter moving on between
        // calls. Eight frames are enough to cost health, and the points must not grow with them.
        for (uint32_t frame = 0; frame < 8; ++frame) {
            ped.UpdateBurning();
            AdvanceFrameCounter();
        }
        EXPECT_LT(ped.GetHealth(), 127) << "the fire hurts";
        EXPECT_EQ(player.Wanted().Points(), reported) << "burning is no new crime";
        // The ped is still burning, so this second call must neither light a new fire nor report a
        // crime again.
        ped.SetOnFire(&player);
        EXPECT_EQ(player.Wanted().Points(), reported) << "a burning ped is not set alight again";
        ped.Extinguish();
        EXPECT_FALSE(ped.IsOnFire());
    }
}

TEST_F(PedDamageTest, TheFiresLifetimeAndOwnerFollowWhoStartedItOnWhom) {
    const struct {
        const char* name;
        bool victimPlayer;
        bool dead;
        int32_t attacker;  // 0 none, 1 the player, 2 another ped
        // -1 means without end. The dead and the players get a fire that runs out, 480 = 30 x 16,
        // while a living ped burns until something puts it out.
        int16_t lifetime;
        bool ownedByVictim;
    } cases[] = {
        {"living ped, no attacker", false, false, 0, -1, true},
        {"living ped, by a ped", false, false, 2, -1, false},
        {"dead ped, by the player", false, true, 1, 480, false},
        {"player, no attacker", true, false, 0, 30 * 16, true},
    };
    for (const auto& c : cases) {
        cTestPed& other = MakePed();
        cPed& victim = c.victimPlayer ? static_cast<cPed&>(Player()) : MakePed();
        if (c.dead) victim.SetHealth(0);
        // Player 1 is the attacker here, which keeps him apart from player 0, who is the victim in
        // another case.
        cEntity* attacker = c.attacker == 1 ? static_cast<cEntity*>(&PlacePlayer(1, {})) :
                            c.attacker == 2 ? &other : nullptr;
        victim.SetOnFire(attacker);
        ASSERT_TRUE(victim.IsOnFire()) << c.name;
        auto* fire = static_cast<cFire*>(victim.GetAttachedFire());
        EXPECT_EQ(fire->GetLifetime(), c.lifetime) << c.name;
        if (c.ownedByVictim) {
            EXPECT_EQ(fire->GetIgniter(), &victim) << c.name;
        }
        if (c.attacker == 2) {
            // The fire names itself as its igniter, so no ped is left to answer for it.
            EXPECT_EQ(fire->GetIgniter(), fire) << c.name << ": a ped's fire is nobody's";
        }
        // The fire is put out at the end of each case, so fires do not add up towards the limit.
        victim.Extinguish();
    }
}

TEST_F(PedDamageTest, ClosedVehiclesAndWaterKeepFireOff) {
    cTestPed& seated = MakePed();
    auto* car = new cTestCar;
    seated.SetVehicle(car, false);
    seated.SetOnFire(nullptr);
    EXPECT_FALSE(seated.IsOnFire());
    seated.SetVehicle(nullptr, false);

    cTestPed& swimmer = MakePed();
    swimmer.SetOnFire(nullptr);
    ASSERT_TRUE(swimmer.IsOnFire());
    // Water is noticed at the next update and not when it is entered. That update puts the fire
    // out before it can hurt, so the health stays at 127.
    swimmer.SetInWater(true);
    swimmer.UpdateBurning();
    EXPECT_FALSE(swimmer.IsOnFire());
    EXPECT_EQ(swimmer.GetHealth(), 127);
}

TEST_F(PedDamageTest, APedFindsNoFireBeyondTheLimit) {
    // Counting starts from the fires already burning, so the world is filled to exactly the limit
    // and the ped's would be one too many.
    for (int32_t i = FireCount(); i < cFire::kMaxFires; ++i) {
        new cFire({Units(10), 0, 0}, nullptr, -1, cFire::kTypeGround, false, false, false);
    }
    cTestPed& ped = MakePed();
    // Kept to show that a refused fire leaves nothing half done: neither the collision flags nor
    // the player's record may change.
    const uint16_t flags = ped.CollisionFlags();
    ped.SetOnFire(&Player());
    EXPECT_FALSE(ped.IsOnFire());
    EXPECT_EQ(ped.CollisionFlags(), flags);
    EXPECT_EQ(Player().Wanted().Points(), 0u) << "no fire, no crime";
}

// --- death ---

TEST_F(PedDamageTest, KillingAPedLeavesItsLootPendingAndABodyAttractor) {
    cTestPed& first = MakePed({Units(4), Units(2), 0});
    EXPECT_TRUE(first.Kill());
    EXPECT_FALSE(first.IsAlive());
    EXPECT_NE(first.PedFlags() & cPed::kFlagLootPending, 0u);
    EXPECT_NE(FindEntitySound(first.SoundSlot(), cPedSounds::kFallOnLandDefinition), nullptr);
    // Kill returns true only for the call that ends a life, so a caller can tell a new death from
    // a repeated one.
    EXPECT_FALSE(first.Kill()) << "dead already";
    const auto* fall = dynamic_cast<const cAnimation*>(Entry(first, cTaskManager::kOverrideSlot));
    ASSERT_NE(fall, nullptr);
    EXPECT_EQ(fall->Kind(), 4);
    EXPECT_EQ(GatheringAttractorCount(), 1);
    cProcessListIterator it;
    const auto* ring = dynamic_cast<const cRingAttractor*>(it.Begin(1u << cAttractor::kAttractorList));
    ASSERT_NE(ring, nullptr);
    EXPECT_EQ(ring->GetType(), 21);
    EXPECT_TRUE(ring->IsMarkedUsed());
    // The ring keeps its own radius of 3 although the search radius is 10; the two are separate
    // values.
    EXPECT_EQ(ring->RingRadius(), Units(3));
    EXPECT_EQ(ring->GetUseRadius(), Units(10)) << "searched from at least 10 units out";
    EXPECT_EQ(ring->GetPosition().x, Units(4));
    EXPECT_TRUE(ring->IsAttached()) << "it stays with the body";

    // Two bodies draw passers-by; a third finds no attractor left.
    MakePed().Kill();
    MakePed().Kill();
    EXPECT_EQ(GatheringAttractorCount(), 2);

    // Dying burning puts the fire out.
    cTestPed& burning = MakePed();
    burning.SetOnFire(nullptr);
    burning.Kill();
    EXPECT_FALSE(burning.IsOnFire());
    EXPECT_NE(burning.PedFlags() & cPed::kFlagDiedBurning, 0u);
}

TEST_F(PedDamageTest, ADeadPedDropsItsWeaponOrElseTheMoneyOfItsClass) {
    // Money depends on player 0 being there, as the next test shows, so he is placed before any
    // ped drops its loot.
    Player();
    // Indexed by the ped's money class; class 0 drops nothing at all.
    const int32_t kMoney[] = {0, 10, 30, 60};
    bool seen[4] = {};
    for (int32_t i = 0; i < 40; ++i) {
        cTestPed& ped = MakePed({Units(2), 0, 0});
        ped.SetPlayerIndex(0);
        ped.SetLootPending(true);
        // Cleared before each drop, so that the single pickup found is this ped's and its amount
        // can be matched to this ped's class.
        RemoveDroppedPickups();
        ped.DropLoot();
        EXPECT_EQ(ped.PedFlags() & cPed::kFlagLootPending, 0u);
        const int32_t moneyClass = ped.GetMoneyClass();
        seen[moneyClass] = true;
        const std::vector<cBasePickup*> dropped = DroppedPickups();
        if (kMoney[moneyClass] == 0) {
            EXPECT_TRUE(dropped.empty());
        } else {
            ASSERT_EQ(dropped.size(), 1u);
            ASSERT_EQ(dropped[0]->GetKind(), kPickupMoney);
            EXPECT_EQ(static_cast<cPickupMoney*>(dropped[0])->GetAmount(), kMoney[moneyClass]);
            EXPECT_EQ(dropped[0]->GetPosition().x, Units(2));
        }
        ped.Delete(true);
    }
    EXPECT_TRUE(seen[1] && seen[2]) << "the zone's wealth gave classes 1 and 2";

    RemoveDroppedPickups();
    cTestPed& armed = MakePed();
    // The weapon has to be the selected one when the loot drops. Exactly one pickup appears, so
    // the weapon takes the place of the money and does not add to it.
    ASSERT_EQ(armed.GiveWeapon(5, 10, false), 1);
    armed.GetWeaponInventory().SelectWeapon(5);
    armed.DropLoot();
    const std::vector<cBasePickup*> dropped = DroppedPickups();
    ASSERT_EQ(dropped.size(), 1u);
    EXPECT_EQ(dropped[0]->GetKind(), cPickupPistol::kKind);
}

TEST_F(PedDamageTest, NoLootWhileTheBodyMovesAndNoMoneyUnlessPlayerZerosSpawnerAllowsIt) {
    cTestPed& ped = MakePed();
    ped.SetLootPending(true);
    ped.SetVelocity({0, Units(2), 0});
    ped.DropLoot();
    // The loot is only put off, not lost: the flag stays up and the next call, with the body at
    // rest, takes it down.
    EXPECT_NE(ped.PedFlags() & cPed::kFlagLootPending, 0u) << "still moving";
    ped.SetVelocity({});
    ped.DropLoot();
    EXPECT_EQ(ped.PedFlags() & cPed::kFlagLootPending, 0u);
    EXPECT_TRUE(DroppedPickups().empty()) << "no player 0, no money";

    Player().Spawner().dropsMoney = 0;
    // Ten peds are tried, because a single one could belong to the class that carries no money
    // anyway.
    for (int32_t i = 0; i < 10; ++i) {
        cTestPed& poor = MakePed();
        poor.SetPlayerIndex(0);
        poor.DropLoot();
    }
    EXPECT_TRUE(DroppedPickups().empty()) << "the spawner allows none";
}

// --- the answer to an attacker ---

// Ped types 1 (five models) and 10 (four), type 20 filling the other kinds;
// every kind shares one reaction list of {chance, response, trigger}.
// The entry of markedKind has its look-1 byte (entry byte 25) set.
std::vector<uint8_t> ReactionFixture(std::initializer_list<sResponseItem> items, int32_t markedKind = -1) {
    using namespace ped_info_bytes;
    // The entries make 5 + 4 + 44 = 53 kinds, numbered in this order: type 1 has kinds 0 to 4 and
    // type 10 has 5 to 8. Each reaction item takes three bytes, so the space asked for grows with
    // the list.
    std::vector<uint8_t> bytes =
        PedInfoFile({{1, 5}, {10, 4}, {20, 44}}, 3 * items.size() + 4, static_cast<uint8_t>(items.size()));
    if (markedKind >= 0) Put8(bytes, EntryAt(markedKind) + 25, 1);
    size_t at = kResponsesAt;
    for (const sResponseItem& item : items) {
        // The item is written byte by byte in the order chance, response, situation. Another order
        // would load without complaint but swap their meaning.
        Put8(bytes, at++, item.chance);
        Put8(bytes, at++, item.response);
        Put8(bytes, at++, item.situation);
    }
    return bytes;
}

class PedResponseTest : public PedDamageTest {
protected:
    void Load(std::initializer_list<sResponseItem> items) {
        std::string reason;
        // A failure leaves only this function, so the calling test goes on; the reason is printed
        // to tell a bad fixture from a bad response.
        ASSERT_TRUE(PedInfo().Build(ReactionFixture(items), &reason)) << reason;
    }
    void TearDown() override {
        // The table is shared by all tests, so it is dropped here, or the next ones would find
        // these reactions.
        PedInfo().Drop();
        PedDamageTest::TearDown();
    }
};

TEST_F(PedResponseTest, TheFirstMatchingItemWithinItsChanceGivesTheResponse) {
    // With a chance of 100 no item is skipped by luck, so the order and the trigger alone decide.
    // Trigger 0 passes the first item and takes response 1 from the second; trigger 3 matches
    // neither and falls to the last.
    Load({{100, 6, 4}, {100, 1, 0}, {100, 2, 9}});
    cTestPed& ped = MakePed();
    ped.ChooseVariant(true);
    cTestPed& attacker = MakePed();
    EXPECT_EQ(ped.PickResponse(0, &attacker, 1, 0, false), 1);
    EXPECT_EQ(ped.PickResponse(4, &attacker, 1, 0, false), 6);
    EXPECT_EQ(ped.PickResponse(3, &attacker, 1, 0, false), 2) << "trigger 9 answers any";
    EXPECT_EQ(ped.PickResponse(3, &attacker, 1, 0, true), 0) << "nobody fights from the water";
    // The list still offers 2, to fight, but the first body set turns it into 1, to flee.
    ped.ChooseVariant(false);
    EXPECT_EQ(ped.PickResponse(3, &attacker, 1, 1, false), 1) << "body set 0 flees instead";
}

TEST_F(PedResponseTest, PoliceDoNotAnswerThePlayersBlowsAndShots) {
    Load({{100, 2, 9}});
    cTestPed& officer = MakePed();
    ASSERT_TRUE(officer.SetPedType(kPolice, 0));
    cPlayer& player = Player();
    EXPECT_EQ(officer.PickResponse(0, &player, kPolice, 0, false), 0);
    EXPECT_EQ(officer.PickResponse(4, &player, kPolice, 0, false), 0);
    // Only triggers 0 and 4 are ignored from the player. Trigger 3 finds the same item and is
    // answered with 2.
    EXPECT_EQ(officer.PickResponse(3, &player, kPolice, 0, false), 2);
}

TEST_F(PedResponseTest, AnAttackedPedFleesOrFightsBack) {
    Load({{100, 1, 9}});
    cTestPed& victim = MakePed();
    ASSERT_TRUE(victim.SetPedType(1, 1));
    cTestPed& attacker = MakePed({0, Units(5), 0});
    victim.OnDamaged(Hit(&attacker, 1, 10));
    const auto* flee = dynamic_cast<const cFleeOnFoot*>(Entry(victim, cTaskManager::kSecondarySlot));
    EXPECT_NE(flee, nullptr);

    cTestPed& fighter = MakePed();
    fighter.ChooseVariant(true);
    // A fight without a target is refused and reported as false, so a caller must not count on a
    // task having been started.
    EXPECT_FALSE(fighter.StartResponse(2, nullptr)) << "no target to fight";
    fighter.ChooseVariant(true);
    ASSERT_TRUE(fighter.StartResponse(2, &attacker));
    EXPECT_NE(dynamic_cast<const cKill*>(Entry(fighter, cTaskManager::kSecondarySlot)), nullptr);
    EXPECT_NE(FindEntitySound(fighter.SoundSlot(), 3), nullptr) << "the angry shout";
}

TEST_F(PedResponseTest, ResponsesInAVehicle) {
    Load({{100, 1, 9}});
    cTestPed& driver = MakePed();
    driver.ChooseVariant(true);
    auto* car = new cTestCar;
    car->Seats().Occupy(&driver, 0);
    car->Seats().SetSeated(0, true);
    driver.SetVehicle(car, false);
    cTestPed& attacker = MakePed({Units(4), 0, 0});
    EXPECT_TRUE(driver.StartResponse(3, &attacker));
    // The vehicle flees, steered by its driver's holder (a routine may be
    // wrapped into the chain).
    const iAITask* harness = Entry(driver, cTaskManager::kPrimarySlot);
    ASSERT_NE(dynamic_cast<const cTargetHarness*>(harness), nullptr) << "handed to the vehicle";
    bool wanders = false;
    // The wandering task may sit at any depth below the harness, so the whole chain of subtasks is
    // searched.
    for (const iAITask* task = harness; task != nullptr; task = task->SubTask()) {
        wanders = wanders || dynamic_cast<const cWanderRoadsUnderPhysics*>(task) != nullptr;
    }
    EXPECT_TRUE(wanders);
    EXPECT_FALSE(driver.StartResponse(5, &attacker)) << "seated, no roll out";
    driver.SetVehicle(nullptr, false);
    // The same response that was refused in the seat succeeds once the ped is on foot, so the
    // vehicle link was the only hindrance.
    ASSERT_TRUE(driver.StartResponse(5, &attacker));
    const auto* roll = dynamic_cast<const cRollOutOfVehicle*>(Entry(driver, cTaskManager::kSecondarySlot));
    ASSERT_NE(roll, nullptr);
    // The attacker stands 4 units along +x, so away from him is -x, a quarter turn to the negative
    // side: -16384.
    EXPECT_EQ(roll->Direction(), -16384) << "away from the attacker, west";
}

// --- friends ---

TEST_F(PedResponseTest, AFriendsShotStepsThePedAsideAndAnythingElseOfAFriendDoesNothing) {
    Load({});
    cTestPed& shooter = MakePed({0, Units(-10), 0});
    // The aim runs along +y through the ped at the origin, so stepping aside changes x only. Which
    // side is left open, hence the absolute value.
    shooter.SetAimDirection({0, 4096, 0});
    cTestPed& ped = MakePed();
    ped.SetPedType(1, 0);
    shooter.SetPedType(1, 0);
    // Friendship is a set of kinds held by the victim, found by ped type and model. The shooter
    // needs no matching entry of his own.
    SetKindBit(ped.FriendlyKinds(), 1, 0);
    ped.OnDamaged(Hit(&shooter, 1, 10));
    EXPECT_EQ(ped.GetHealth(), 127);
    const auto* harness = dynamic_cast<const cTargetHarness*>(Entry(ped, cTaskManager::kOverrideSlot));
    ASSERT_NE(harness, nullptr);
    const sFixedVector target = harness->Target().GetPosition();
    EXPECT_EQ(std::abs(target.x), Units(5)) << "5.0 to one side of the aim";
    EXPECT_EQ(target.y, 0);

    // A friend's vehicle does nothing more, a friend's blow neither.
    cTestPed& other = MakePed();
    SetKindBit(other.FriendlyKinds(), 1, 0);
    auto* car = new cTestCar;
    // A vehicle counts by the kind of its default peds, so an empty car of type 1, model 0 is
    // already a friend.
    car->SetDefaultPeds(1, 0);
    other.OnDamaged(Hit(car, 2, 10));
    other.OnDamaged(Hit(&shooter, 0, 10));
    EXPECT_EQ(other.GetHealth(), 127);
    EXPECT_EQ(Entry(other, cTaskManager::kOverrideSlot), nullptr);

    // Ignoring friendship, the friend hurts.
    sDamageInfo hard = Hit(&shooter, 1, 10);
    // This one field lifts the protection: the same shooter who did no harm before now takes 10
    // from 127.
    hard.ignoresFriendship = 1;
    other.OnDamaged(hard);
    EXPECT_EQ(other.GetHealth(), 117);
}

TEST_F(PedResponseTest, FriendsAreKindsOfTheSetTheirVehiclesAndTheCollective) {
    Load({});
    cTestPed& ped = MakePed();
    SetKindBit(ped.FriendlyKinds(), 1, 2);
    cTestPed& kin = MakePed();
    kin.SetPedType(1, 2);
    cTestPed& stranger = MakePed();
    stranger.SetPedType(1, 3);
    auto* car = new cTestCar;
    // The same kind as the friendly ped, so this car is a friend while the one without default
    // peds is not.
    car->SetDefaultPeds(1, 2);
    auto* ride = new cTestCar;
    EXPECT_TRUE(ped.IsFriend(&kin));
    EXPECT_FALSE(ped.IsFriend(&stranger));
    EXPECT_TRUE(ped.IsFriend(car));
    EXPECT_FALSE(ped.IsFriend(ride));
    ped.SetVehicle(ride, false);
    EXPECT_TRUE(ped.IsFriend(ride)) << "the vehicle the ped sits in";
    ped.SetVehicle(nullptr, false);
    EXPECT_FALSE(ped.IsFriend(nullptr));
}

// --- the statistics of hits and kills ---

class PedKillStatsTest : public PedDamageTest {
protected:
    static constexpr int32_t kMarkedModel = 2;  // kind 2, type 1 model 2
    void SetUp() override {
        PedDamageTest::SetUp();
        // A chainsaw's spray keeps its drops there.
        InitParticleMemory(kParticleMemorySize);
        PlayerTable().SetCurrentIndex(0);
        std::string reason;
        // The empty reaction list keeps victims from answering the attack, and one kind is marked
        // so that its separate count can be told from the general one.
        ASSERT_TRUE(PedInfo().Build(ReactionFixture({}, kMarkedModel), &reason)) << reason;
    }
    void TearDown() override {
        PedInfo().Drop();
        PedDamageTest::TearDown();
    }
    // One reading of all the counters. The tests compare two of them, because the totals run on
    // from case to case.
    struct sCounts {
        uint32_t hits;
        uint16_t killed;
        uint16_t model1;
        uint16_t marked;
        uint16_t bladeKills;
        uint32_t kind14Deaths;
    };
    static sCounts Counts() {
        // The numbers come from the saved statistics' own bytes, at fixed places and widths, so a
        // counter written to the wrong place shows up here.
        const uint8_t* section = GetSaveStatsData();
        return {Read32(section + stats::kHits), Read16(section + stats::kPedsKilled),
                Read16(section + stats::kPoliceKilled), Read16(section + stats::kMarkedPedsKilled),
                Read16(section + stats::kSpecialDamageHits), GameStats().DamageKind14KillsOrEscapes()};
    }
};

TEST_F(PedKillStatsTest, TheCurrentPlayersHitsAndKillsAreCounted) {
    enum eBy { kCurrent, kCurrentsCar, kOtherPlayer, kOtherPed };
    // Kinds 1 and 2 count as hits, fatal or not, and only from the current player himself. A kill
    // also counts when it is done with his car. Kinds 11 and 12 add to the blade count only when
    // they kill.
    const struct {
        const char* name;
        eBy by;
        int32_t model;
        int32_t kind;
        bool fatal;
        sCounts added;
    } cases[] = {
        {"shot", kCurrent, 0, 1, false, {1, 0, 0, 0, 0, 0}},
        {"minigun", kCurrent, 0, 2, false, {1, 0, 0, 0, 0, 0}},
        {"blow", kCurrent, 0, 0, false, {0, 0, 0, 0, 0, 0}},
        {"the other player's shot", kOtherPlayer, 0, 1, false, {0, 0, 0, 0, 0, 0}},
        {"shot dead", kCurrent, 0, 1, true, {1, 1, 0, 0, 0, 0}},
        {"model 1 shot dead", kCurrent, 1, 1, true, {1, 1, 1, 0, 0, 0}},
        {"marked ped shot dead", kCurrent, kMarkedModel, 1, true, {1, 1, 0, 1, 0, 0}},
        {"run down by the current player's car", kCurrentsCar, 0, 9, true, {0, 1, 0, 0, 0, 0}},
        {"shot dead by the other player", kOtherPlayer, 0, 1, true, {0, 0, 0, 0, 0, 0}},
        {"shot dead by a ped", kOtherPed, 0, 1, true, {0, 0, 0, 0, 0, 0}},
        {"struck dead", kCurrent, 0, 0, true, {0, 1, 0, 0, 0, 0}},
        {"cut down", kCurrent, 0, 11, true, {0, 1, 0, 0, 1, 0}},
        {"sawn down", kCurrent, 0, 12, true, {0, 1, 0, 0, 1, 0}},
        {"cut", kCurrent, 0, 11, false, {0, 0, 0, 0, 0, 0}},
        {"cut down by a ped", kOtherPed, 0, 11, true, {0, 0, 0, 0, 0, 0}},
    };
    cPlayer& current = Player();
    cPlayer& other = PlacePlayer(1, {Units(20), 0, 0});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        cTestCar* car = c.by == kCurrentsCar ? &PlayerCar() : nullptr;
        cEntity* attacker = c.by == kCurrent     ? static_cast<cEntity*>(&current)
                            : c.by == kCurrentsCar ? car
                            : c.by == kOtherPlayer ? static_cast<cEntity*>(&other)
                                                   : &MakePed({0, Units(6), 0});
        cTestPed& victim = MakePed({Units(3), 0, 0});
        ASSERT_TRUE(victim.SetPedType(1, c.model));
        // 5 health against a hit of 10 makes the death certain, while 127 leaves the victim well
        // alive.
        victim.SetHealth(c.fatal ? 5 : 127);
        const sCounts before = Counts();
        victim.OnDamaged(Hit(attacker, c.kind, 10));
        ASSERT_EQ(victim.IsAlive(), !c.fatal);
        const sCounts after = Counts();
        EXPECT_EQ(after.hits - before.hits, c.added.hits);
        EXPECT_EQ(after.killed - before.killed, c.added.killed);
        EXPECT_EQ(after.model1 - before.model1, c.added.model1);
        EXPECT_EQ(after.marked - before.marked, c.added.marked);
        EXPECT_EQ(after.bladeKills - before.bladeKills, c.added.bladeKills);
        EXPECT_EQ(after.kind14Deaths - before.kind14Deaths, 0u);
        // The player leaves the car again, so the cases after this one find him on foot.
        if (car != nullptr) current.SetVehicle(nullptr, false);
    }
}

TEST_F(PedKillStatsTest, APlayersDeathByKind14IsCountedOnItsOwn) {
    // The player's own filter keeps kind 14 from it, so the count is asked
    // of the kill's statistics directly.
    cPlayer& player = Player();
    cTestPed& ped = MakePed();
    const struct {
        const char* name;
        cPed* victim;
        int32_t kind;
        uint32_t added;
    } cases[] = {
        {"the player by kind 14", &player, 14, 1},
        {"the player by kind 13", &player, 13, 0},
        {"a ped by kind 14", &ped, 14, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const sCounts before = Counts();
        int32_t reaction = 0;
        // The victim is not harmed: CountKill only does the book-keeping, so the same two victims
        // can be used again.
        c.victim->CountKill(Hit(nullptr, c.kind, 10), reaction);
        const sCounts after = Counts();
        EXPECT_EQ(after.kind14Deaths - before.kind14Deaths, c.added);
        // Nobody is named as the attacker, so the ordinary count of killed peds must stand still
        // in all three cases.
        EXPECT_EQ(after.killed, before.killed);
    }
}

}  // namespace
