// Melee blows: what a blow reaches (every ped in reach and in front, the car
// or prop at the strike point), what each receives, the sword's delayed
// blow, the chainsaw's sawing and the clubs' reactions.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/audio/AudioBase.h"
#include "engine/audio/SoundManager.h"
#include "engine/peds/MeleeWeapons.h"
#include "engine/peds/Player.h"
#include "engine/peds/PlayerListener.h"
#include "engine/peds/WeaponInfo.h"
#include "engine/peds/WeaponInventory.h"
#include "engine/world/CollisionWorld.h"
#include "tests/engine/peds/PlayerTestSupport.h"
#include "tests/engine/audio/SoundManagerTestSupport.h"
#include "tests/engine/peds/WeaponTestSupport.h"

namespace {

// Swings melee weapons at peds, cars and props that record the damage they receive, and checks who
// was hit, with what values, and which sounds or script events followed. Swing arms the attacker
// and calls Use; a blow lands within Use except for the sword's, which waits for later updates. A
// weapon that has been used stays busy, so Rest updates it back to ready before the next blow.
// mControl is shared by the swings of a test, which sets its blank and released fields between
// them. The numbers below are weapon types.
constexpr int32_t kFist = 0;
constexpr int32_t kNiteStick = 1;
constexpr int32_t kBat = 2;
constexpr int32_t kSword = 3;
constexpr int32_t kChainsaw = 4;

// Every sight line is blocked.
class cBlindWorld : public cCollisionWorld {
   public:
    // The appended contact is left unfilled: the result alone tells the caller that the line is
    // blocked. The flags are kept so that a test can see which kind of test was asked for.
    bool TestSegmentAgainstWorld(sCollisionQuery& query, const sFixedVector&, const sFixedVector&,
                                 uint32_t flags) override {
        query.Clear();
        query.Append();
        lastFlags = flags;
        return true;
    }
    uint32_t lastFlags = 0;
};

class MeleeWeaponTest : public WeaponWorldTest {
   protected:
    void TearDown() override {
        // A test sets a world that is a local of its own and is gone by now, so the pointer is
        // dropped before the base teardown can use it.
        SetCollisionWorld(nullptr);
        WeaponWorldTest::TearDown();
    }

    cTargetPed* PedAt(double x, double y) { return Place<cTargetPed>({Units(x), Units(y), 0}); }

    // The weapon in the attacker's hand (the fist needs no gift).
    cMeleeBasedWeapon& Arm(cPed& attacker, int32_t type) {
        // Tests call this again for a weapon already in hand to get back the one just swung,
        // mostly to pass it to Rest.
        cWeaponInventory& weapons = attacker.GetWeaponInventory();
        if (type != kFist) weapons.GiveWeapon(type, -1, true);
        weapons.SelectWeapon(type);
        auto* weapon = dynamic_cast<cMeleeBasedWeapon*>(weapons.GetGroupWeapon(cWeaponInventory::kMainGroup));
        EXPECT_NE(weapon, nullptr);
        EXPECT_EQ(weapon->GetWeaponType(), type);
        return *weapon;
    }

    // Melee weapons have no clip to make ready: they cool down.
    void Rest(cWeapon& weapon, cPed& attacker) {
        // The loop stops after 100 updates, so a weapon that never cools down fails the check
        // below instead of hanging the test.
        for (int32_t i = 0; i < 100 && weapon.GetState() != cWeapon::kStateReady; ++i) weapon.Update(attacker);
        ASSERT_EQ(weapon.GetState(), cWeapon::kStateReady);
    }

    void Swing(cPed& attacker, int32_t type) {
        Arm(attacker, type).Use(attacker, attacker.GetWeaponInventory(), mControl);
    }
};

// Reach and direction are separate conditions, and the five peds are placed to tell them apart. A
// single swing strikes everyone who meets both, not just the nearest.
TEST_F(MeleeWeaponTest, ABlowHitsEveryPedInReachAndInFront) {
    cTargetPed* ahead = PedAt(0.0, 3.0);
    cTargetPed* aside = PedAt(1.5, 3.0);
    cTargetPed* behind = PedAt(0.0, -2.0);
    cTargetPed* far = PedAt(0.0, 6.0);
    // This ped is about 3.04 away, nearer than the one aside at about 3.35, but some 80 degrees
    // off the facing against 27. It is the angle that spares it.
    cTargetPed* wide = PedAt(3.0, 0.5);
    Swing(*mShooter, kFist);

    for (const cTargetPed* hit : {ahead, aside}) {
        ASSERT_EQ(hit->damages.size(), 1u);
        const sDamageInfo& damage = hit->damages[0];
        EXPECT_EQ(damage.attacker, mShooter);
        EXPECT_EQ(damage.amount, GetWeaponInfo(kFist).damage);
        EXPECT_EQ(damage.damageKind, 0);
        EXPECT_EQ(damage.reaction, GetWeaponInfo(kFist).hitReaction);
        EXPECT_EQ(damage.deathReaction, 2);
        EXPECT_EQ(damage.weaponType, kFist);
        // For a ped the direction carries its position and is not scaled to unit length: (0, 3.0)
        // for the one ahead. Cars and props get a unit vector instead.
        EXPECT_EQ(damage.direction.x, hit->GetPosition().x);
        EXPECT_EQ(damage.direction.y, hit->GetPosition().y);
    }
    for (const cTargetPed* missed : {behind, far, wide}) EXPECT_TRUE(missed->damages.empty());
    // The cries share a cool-down: one victim cries out.
    const int32_t cries = (FindEntitySound(ahead->SoundSlot(), cPedSounds::kPainDefinition) != nullptr ? 1 : 0) +
                          (FindEntitySound(aside->SoundSlot(), cPedSounds::kPainDefinition) != nullptr ? 1 : 0);
    EXPECT_EQ(cries, 1);
    EXPECT_NE(FindEntitySound(mShooter->SoundSlot(), 35), nullptr) << "the fist's hit";
}

// A blank swing runs the weapon's cycle without striking, so it still leaves the weapon busy.
TEST_F(MeleeWeaponTest, ABlankSwingOrABusyWeaponStrikesNothing) {
    cTargetPed* ahead = PedAt(0.0, 3.0);
    mControl.blank = 1;
    cMeleeBasedWeapon& fist = Arm(*mShooter, kFist);
    fist.Use(*mShooter, Inventory(), mControl);
    EXPECT_EQ(fist.GetState(), cWeapon::kStateFired);
    EXPECT_TRUE(ahead->damages.empty());

    mControl.blank = 0;
    // There is no Rest in between on purpose: blank is off now, so only the unfinished swing can
    // hold this blow back.
    fist.Use(*mShooter, Inventory(), mControl);
    EXPECT_TRUE(ahead->damages.empty()) << "still swinging";
}

// The victim stands 3.0 ahead, well within reach, so the blocked line alone stops the player's
// blow.
TEST_F(MeleeWeaponTest, ThePlayersBlowNeedsASightLineAPedsDoesNot) {
    cBlindWorld blind;
    SetCollisionWorld(&blind);
    cPlayer& player = PlacePlayer(0, {Units(20.0), 0, 0});
    player.SetHeading(0);
    player.SetAlive();
    player.SetEnabled(true);
    cTargetPed* victim = PedAt(20.0, 3.0);
    Swing(player, kFist);
    EXPECT_TRUE(victim->damages.empty());
    EXPECT_EQ(blind.lastFlags, 0x80000200u);

    // The ped strikes the same victim from 3.5 away in the same blocked world, and the blow lands.
    mShooter->SetPosition({Units(20.0), Units(-0.5), 0});
    Swing(*mShooter, kFist);
    EXPECT_EQ(victim->damages.size(), 1u);
}

// The scripts hear the player's landed blows by the move his upper body
// plays: the flying kick, the roundhouse, any other move a punch; once a
// blow, whatever it reaches. A miss, or another ped's blow, says nothing.
TEST_F(MeleeWeaponTest, ThePlayersLandedBlowPostsTheWordOfItsMove) {
    cPlayer& player = PlacePlayer(0, {Units(20.0), 0, 0});
    player.SetHeading(0);
    player.SetAlive();
    player.SetEnabled(true);
    cRecordingHandler handler;
    for (const uint8_t word : {kPlayerEventBodyContact413, kPlayerEventBodyContact407, kPlayerEventBodyContact}) {
        ASSERT_TRUE(player.SubscribePlayerEvent(word, handler.Handle(word)));
    }
    // Two peds in reach, so that a word posted per victim would show up as two calls.
    cTargetPed* first = PedAt(20.0, 3.0);
    PedAt(20.5, 3.0);
    struct sCase {
        const char* name;
        uint16_t move;
        uint32_t word;
    };
    const sCase cases[] = {
        {"flying kick", 413, kPlayerEventBodyContact413},
        {"roundhouse", 407, kPlayerEventBodyContact407},
        {"punch", 4, kPlayerEventBodyContact},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        handler.calls.clear();
        // The word is chosen from the animation playing when the blow lands, so it has to be set
        // before the swing.
        player.UpperSprite().animation = c.move;
        Swing(player, kFist);
        // A posted event reaches its handler only when events are dispatched, so the calls are
        // read after this.
        DispatchEvents();
        EXPECT_EQ(first->damages.size(), 1u);
        EXPECT_EQ(handler.calls, std::vector<uint32_t>{c.word}) << "one word for a blow that hit two";
        first->damages.clear();
        // Without the rest the next row's swing would meet a busy fist and strike nobody.
        Rest(Arm(player, kFist), player);
        // Each word re-armed as a script re-arms it after its call.
        ASSERT_TRUE(player.SubscribePlayerEvent(c.word, handler.Handle(c.word)));
    }

    // Nothing in reach: no word.
    handler.calls.clear();
    player.SetPosition({Units(60.0), Units(60.0), 0});
    // All three words are armed again by now, so an empty record means that none was posted, not
    // that nobody was listening.
    Swing(player, kFist);
    DispatchEvents();
    EXPECT_TRUE(handler.calls.empty());

    // Another ped's blow that lands is no word of the player's.
    const cTargetPed* victim = PedAt(0.0, 3.0);
    Swing(*mShooter, kFist);
    DispatchEvents();
    // The blow must really land, or the silence checked next would prove nothing.
    EXPECT_EQ(victim->damages.size(), 1u);
    EXPECT_TRUE(handler.calls.empty());
}

// A vehicle is struck only if the point in front of the attacker falls on it: 3.0 ahead is hit,
// 6.5 is not. Each struck one takes damage, but only the wheeled one also gets the knock.
TEST_F(MeleeWeaponTest, ABlowDentsTheCarAtTheStrikePointAndKnocksWheeledOnes) {
    struct sCase {
        const char* name;
        int32_t typeId;
        double y;
        bool hit;
        bool impact;
    };
    const sCase cases[] = {
        {"wheeled car ahead", 45, 3.0, true, true},
        {"boat ahead", 41, 3.0, true, false},
        {"car beyond the strike point", 45, 6.5, false, false},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        cTargetCar* car = PlaceCar({0, Units(c.y), 0}, c.typeId);
        // The bat's sound from the row before would otherwise satisfy this row's check.
        SoundManager().StopEntitySounds(mShooter->SoundSlot(), true);
        Swing(*mShooter, kBat);
        ASSERT_EQ(car->damages.size(), c.hit ? 1u : 0u);
        EXPECT_EQ(car->hitReactions, c.impact ? 1u : 0u);
        if (c.hit) {
            const sDamageInfo& damage = car->damages[0];
            EXPECT_EQ(damage.amount, 3);
            EXPECT_EQ(damage.reaction, 3);
            EXPECT_EQ(damage.deathReaction, 3);
            EXPECT_EQ(damage.weaponType, kBat);
            EXPECT_EQ(damage.direction.y, kFixedOne);
            EXPECT_NE(FindEntitySound(mShooter->SoundSlot(), 81), nullptr) << "the bat on metal";
        }
        if (c.impact) {
            EXPECT_EQ(car->lastHitVector.y, kFixedOne) << "ahead, in the car's frame";
        }
        // The car stays in the world, so it is moved far off to keep the next row's blow from
        // reaching it.
        car->SetPosition({Units(60.0), Units(60.0), 0});
        Rest(Arm(*mShooter, kBat), *mShooter);
    }
}

TEST_F(MeleeWeaponTest, ABlowBreaksThePropAtTheStrikePoint) {
    cTargetProp* prop = Place<cTargetProp>({Units(0.5), Units(2.5), 0});
    // The half extents make the prop cover x from 0 to 1.0 and y from 2.0 to 3.0, straight ahead
    // of the attacker.
    prop->SetHalfExtents({Units(0.5), Units(0.5), Units(1.0)});
    Swing(*mShooter, kSword);
    // The sword strikes only when its countdown runs out, so the inventory is updated that many
    // times; here the weapon is driven through the inventory instead of directly.
    for (int32_t i = 0; i < cSword::kStrikeDelay; ++i) Inventory().Update(*mShooter, mControl);
    ASSERT_EQ(prop->damages.size(), 1u);
    const sDamageInfo& damage = prop->damages[0];
    // The sword does 10 to a prop, with damage kind 0, where a ped takes 300 with kind 11.
    EXPECT_EQ(damage.amount, 10);
    EXPECT_EQ(damage.damageKind, 0);
    EXPECT_EQ(damage.reaction, 0);
    EXPECT_EQ(damage.weaponType, kSword);
    EXPECT_EQ(damage.direction.z, 0);
    // The prop lies at (0.5, 2.5), about 2.55 away, so the unit vector is near (0.2, 0.98).
    EXPECT_GT(damage.direction.y, damage.direction.x) << "a horizontal unit vector towards the prop";
    EXPECT_NE(FindEntitySound(mShooter->SoundSlot(), cPedSounds::kWeaponTableDefinition), nullptr)
        << "the surface's answer";
}

// Use only starts the countdown. With a delay of 7, updates 1 to 6 must leave the victim unhurt,
// the 7th strikes, and the 8th must not strike again.
TEST_F(MeleeWeaponTest, TheSwordsBlowLandsSevenUpdatesAfterTheSwing) {
    cTargetPed* victim = PedAt(0.0, 3.0);
    auto& sword = static_cast<cSword&>(Arm(*mShooter, kSword));
    sword.Use(*mShooter, Inventory(), mControl);
    EXPECT_EQ(sword.StrikeCountdown(), cSword::kStrikeDelay);
    for (int32_t update = 1; update < cSword::kStrikeDelay; ++update) {
        sword.Update(*mShooter);
        ASSERT_TRUE(victim->damages.empty()) << update;
    }
    sword.Update(*mShooter);
    ASSERT_EQ(victim->damages.size(), 1u);
    EXPECT_EQ(victim->damages[0].amount, 300);
    EXPECT_EQ(victim->damages[0].damageKind, 11);
    EXPECT_EQ(victim->damages[0].weaponType, kSword);
    sword.Update(*mShooter);
    EXPECT_EQ(victim->damages.size(), 1u) << "one blow per swing";
}

// The saw ties itself to its victim: the first cut marks the ped as being sawn, later cuts find it
// by that mark, and a use with the trigger released clears it.
TEST_F(MeleeWeaponTest, TheChainsawSawsAVictimUntilTheTriggerIsReleased) {
    cTargetPed* victim = PedAt(0.0, 2.0);
    victim->SetHealth(100);
    auto& saw = static_cast<cChainsaw&>(Arm(*mShooter, kChainsaw));
    saw.Use(*mShooter, Inventory(), mControl);
    ASSERT_EQ(victim->damages.size(), 1u);
    EXPECT_EQ(victim->damages[0].amount, 200);
    EXPECT_EQ(victim->damages[0].damageKind, 12);
    EXPECT_EQ(victim->damages[0].reaction, GetWeaponInfo(kChainsaw).hitReaction);
    EXPECT_EQ(victim->damages[0].deathReaction, GetWeaponInfo(kChainsaw).hitReaction);
    EXPECT_TRUE(victim->IsBeingSawn());
    // The cut is worth 200 against a health of 100, yet the victim is left with 10.
    EXPECT_EQ(victim->GetHealth(), 10);
    EXPECT_EQ(saw.SawCount(), 2) << "the reaction is asked for the death reaction too";

    // A victim being sawn is hit wherever it stands, and harder.
    victim->SetPosition({0, Units(-2.0), 0});
    Rest(saw, *mShooter);
    saw.Use(*mShooter, Inventory(), mControl);
    ASSERT_EQ(victim->damages.size(), 2u);
    EXPECT_EQ(victim->damages[1].amount, 300);

    // Released, the saw lets go.
    victim->SetPosition({0, Units(2.0), 0});
    Rest(saw, *mShooter);
    // Letting go takes a use of its own: it hits once more, now with reaction 1, and then clears
    // the mark and the count.
    mControl.released = 1;
    saw.Use(*mShooter, Inventory(), mControl);
    ASSERT_EQ(victim->damages.size(), 3u);
    EXPECT_EQ(victim->damages[2].reaction, 1);
    EXPECT_FALSE(victim->IsBeingSawn());
    EXPECT_EQ(saw.SawCount(), 0);
}

TEST_F(MeleeWeaponTest, TheChainsawsEngineIdlesStartsWithTheSwingAndRunsDown) {
    // The lengths come from the effects bank's index: whatever it holds for
    // the idling and running samples (nothing when no bank is loaded).
    const int32_t idling = cAudioBase::SampleSize(405, 0);
    const int32_t running = cAudioBase::SampleSize(406, 0);
    auto& saw = static_cast<cChainsaw&>(Arm(*mShooter, kChainsaw));
    const uint16_t voice = mShooter->SoundSlot();
    saw.Update(*mShooter);
    const sSoundSlot* idle = FindEntitySound(voice, 33);
    ASSERT_NE(idle, nullptr) << "idling";
    EXPECT_EQ(idle->volume, 100);
    EXPECT_EQ(idle->wantedFrequency, idling + 300);

    // The swing starts the engine at full level: no running sound until it
    // has fallen to 126, 32 a frame.
    saw.Use(*mShooter, Inventory(), mControl);
    // The idling sound is removed so that what is found next comes from the one update after the
    // swing.
    SoundManager().StopEntitySounds(voice, true);
    saw.Update(*mShooter);
    const sSoundSlot* start = FindEntitySound(voice, 31);
    ASSERT_NE(start, nullptr) << "starting";
    EXPECT_EQ(start->volume, 127);
    EXPECT_EQ(FindEntitySound(voice, 30), nullptr) << "no running sound yet";

    // Held on: the running sound, louder as the level falls.
    for (int32_t frame = 0; frame < 6; ++frame) {
        // The saw must be ready before each use or the trigger would have no effect, and the
        // updates that takes also let the starting level fall.
        Rest(saw, *mShooter);
        saw.Use(*mShooter, Inventory(), mControl);
        saw.Update(*mShooter);
    }
    const sSoundSlot* run = FindEntitySound(voice, 30);
    ASSERT_NE(run, nullptr) << "running";
    EXPECT_GT(run->volume, 0);
    EXPECT_EQ(run->wantedFrequency, running);
}

// Asking a club for its hit reaction is more than a query: it may also throw a rider off his bike.
// The test therefore calls GetHitReaction directly, without a swing. The nightstick does either
// only to a weak victim, the bat does both even at full health, and the fist gives its reaction
// but leaves the rider seated.
TEST_F(MeleeWeaponTest, ClubsFloorWeakVictimsAndKnockRidersOffBikes) {
    struct sCase {
        const char* name;
        int32_t weapon;
        int32_t health;
        bool onBike;
        int32_t reaction;
        bool knockedOff;
    };
    const sCase cases[] = {
        {"nightstick on a strong ped", kNiteStick, 100, false, 0, false},
        {"nightstick on a weak ped", kNiteStick, 20, false, GetWeaponInfo(kNiteStick).hitReaction, false},
        {"nightstick on a strong rider", kNiteStick, 100, true, 0, false},
        {"nightstick on a weak rider", kNiteStick, 15, true, GetWeaponInfo(kNiteStick).hitReaction, true},
        {"bat on a rider", kBat, 100, true, GetWeaponInfo(kBat).hitReaction, true},
        {"fist on a rider", kFist, 100, true, GetWeaponInfo(kFist).hitReaction, false},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        cTargetPed* victim = PedAt(0.0, 3.0);
        victim->SetHealth(c.health);
        cTargetCar* bike = nullptr;
        if (c.onBike) {
            bike = PlaceCar({Units(40.0), Units(40.0), 0}, 46);
            // The seat and the ped each record the ride, so both sides are set up.
            bike->Seats().Occupy(victim, 0);
            bike->Seats().SetSeated(0, true);
            victim->SetVehicle(bike, false);
            // The bike stands far away at (40, 40), so the rider is put back in front of the
            // attacker after mounting.
            victim->SetPosition({0, Units(3.0), 0});
        }
        const int32_t reaction = Arm(*mShooter, c.weapon).GetHitReaction(*mShooter, *victim, false);
        EXPECT_EQ(reaction, c.reaction);
        if (bike != nullptr) {
            // A rider who was knocked off no longer has a vehicle; one who kept his seat still
            // does.
            EXPECT_EQ(victim->GetVehicle() == nullptr, c.knockedOff);
        }
        // Takes a rider who kept his seat off the bike and clears the spot for the next row's
        // victim.
        victim->SetVehicle(nullptr, false);
        victim->SetPosition({Units(-40.0), Units(40.0), 0});
    }
}

}  // namespace
