// The tazer: a cartridge on a wire, a victim kept shocked while the trigger
// is held and set alight by the sixth shock, the zero-damage record that
// lets it go, the charge that must come back, and victims busy with
// something else.

#include "engine/peds/Tazer.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "engine/ai/AITaskPool.h"
#include "engine/ai/Animation.h"
#include "engine/ai/TaskManager.h"
#include "engine/peds/WeaponInfo.h"
#include "tests/engine/audio/SoundManagerTestSupport.h"
#include "tests/engine/peds/LaunchTestSupport.h"
#include "engine/world/EntityPools.h"

namespace {

constexpr int32_t kTazer = 19;

class TazerTest : public LaunchWeaponTest {
protected:
    void SetUp() override {
        LaunchWeaponTest::SetUp();
        AITaskPool().Init();
        mVictim = Place<cTargetPed>({0, Units(4.0), 0});
        mTazer = Arm<cTazer>(*mShooter, kTazer, 1);
        ASSERT_NE(mTazer, nullptr);
    }

    // The ped's own control record, as its fire handling passes it.
    sWeaponControl& Own() { return mShooter->GetWeaponControl(); }
    void Hold(bool held) { Own().held = held ? 1 : 0; }
    void Pull() { mTazer->Use(*mShooter, Inventory(), Own()); }
    void Update() { mTazer->Update(*mShooter); }

    // Fired with the trigger held and the cartridge caught the victim.
    void Wire() {
        Hold(true);
        Pull();
        ASSERT_EQ(mTazer->Phase(), cTazer::kPhaseFlying);
        ASSERT_NE(mTazer->GetCartridge(), nullptr);
        mTazer->SetVictim(*mTazer->GetCartridge(), mVictim);
        Update();
        ASSERT_EQ(mTazer->Phase(), cTazer::kPhaseWired);
        mVictim->damages.clear();
    }

    static void ExpectTazerRecord(const sDamageInfo& damage, const cEntity* attacker, int32_t amount,
                                  int32_t reaction) {
        EXPECT_EQ(damage.attacker, attacker);
        EXPECT_EQ(damage.amount, amount);
        EXPECT_EQ(damage.damageKind, 3);
        EXPECT_EQ(damage.reaction, reaction);
        EXPECT_EQ(damage.deathReaction, reaction);
        EXPECT_EQ(damage.weaponType, kTazer);
        EXPECT_EQ(damage.direction.x | damage.direction.y | damage.direction.z, 0);
    }

    cTargetPed* mVictim = nullptr;
    cTazer* mTazer = nullptr;
};

TEST_F(TazerTest, TheTazerFiresAgainOnlyOnceItsWireIsReleasedAndItIsCharged) {
    Hold(true);
    Pull();
    ASSERT_EQ(Projectiles().size(), 1u);
    const cBaseProjectile& cartridge = *Projectiles()[0];
    EXPECT_EQ(cartridge.GetTypeId(), cTazerCartridge::kTypeId);
    EXPECT_EQ(cartridge.GetPosition().z, Units(2.0));
    EXPECT_EQ(cartridge.GetVelocity().y, 10240 * 30) << "2.5 a frame";
    EXPECT_EQ(mTazer->GetCartridge(), &cartridge);
    EXPECT_NE(FindEntitySound(mShooter->SoundSlot(), 100), nullptr);

    // Ready again while the cartridge still flies on its wire: no second.
    EXPECT_GT(UpdatesUntilReady(*mTazer, *mShooter), 0);
    EXPECT_EQ(mTazer->Phase(), cTazer::kPhaseFlying);
    EXPECT_TRUE(mTazer->IsWireDrawn());
    Pull();
    EXPECT_EQ(Projectiles().size(), 1u);

    // Let go: the wire is released, and the tazer fires again.
    Hold(false);
    Update();
    EXPECT_EQ(mTazer->Phase(), cTazer::kPhaseIdle);
    EXPECT_EQ(mTazer->GetCartridge(), nullptr);
    Hold(true);
    Pull();
    EXPECT_EQ(Projectiles().size(), 2u);
    Hold(false);
    UpdatesUntilReady(*mTazer, *mShooter);

    // Spent to its last point of charge it refuses; a frame idle brings a
    // point back.
    mTazer->Recharge(-200);
    EXPECT_EQ(mTazer->Charge(), 1);
    Pull();
    EXPECT_EQ(Projectiles().size(), 2u);
    EXPECT_EQ(mTazer->GetState(), cWeapon::kStateReady);
    Update();
    EXPECT_EQ(mTazer->Charge(), 2);
    Pull();
    EXPECT_EQ(Projectiles().size(), 3u);
    mTazer->Recharge(500);
    EXPECT_EQ(mTazer->Charge(), cTazer::kFullCharge);
}

TEST_F(TazerTest, HoldingTheTriggerKeepsTheVictimShockedAndTheSixthShockSetsItOnFire) {
    const int32_t damage = GetWeaponInfo(kTazer).damage;
    // Each cartridge counts its own shocks: the next victim burns at its
    // own sixth.
    for (const bool next : {false, true}) {
        SCOPED_TRACE(next ? "the next cartridge, at another ped" : "the first cartridge");
        if (next) {
            Hold(false);
            Update();
            ASSERT_EQ(mTazer->Phase(), cTazer::kPhaseIdle);
            UpdatesUntilReady(*mTazer, *mShooter);
            mVictim = Place<cTargetPed>({Units(1.0), Units(4.0), 0});
        }
        ASSERT_NO_FATAL_FAILURE(Wire());
        for (int32_t shock = 1; shock <= 8; ++shock) {
            SCOPED_TRACE(shock);
            Update();
            ASSERT_EQ(mVictim->damages.size(), static_cast<size_t>(shock));
            ExpectTazerRecord(mVictim->damages.back(), mShooter, damage, 6);
            EXPECT_EQ(mTazer->ShockCount(), std::min(shock, cTazer::kMaxShocks));
            EXPECT_EQ(mVictim->IsOnFire(), shock >= 6);
            EXPECT_TRUE(mTazer->IsWireDrawn());
        }
        EXPECT_NE(FindEntitySound(mVictim->SoundSlot(), 9), nullptr) << "the buzz on the victim";
        EXPECT_EQ(mTazer->Phase(), cTazer::kPhaseWired);
    }
}

TEST_F(TazerTest, ReleasingTheVictimSendsAZeroDamageTazerRecord) {
    const struct {
        const char* name;
        bool held;
        double victimY;
        int8_t charge;
    } cases[] = {
        {"trigger released", false, 4.0, cTazer::kFullCharge},
        {"beyond the range and a unit", true, 14.5, cTazer::kFullCharge},
        {"charge spent", true, 4.0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        mVictim->SetPosition({0, Units(4.0), 0});
        ASSERT_NO_FATAL_FAILURE(Wire());
        mTazer->Recharge(c.charge - mTazer->Charge());
        Hold(c.held);
        mVictim->SetPosition({0, Units(c.victimY), 0});
        Update();
        ASSERT_EQ(mVictim->damages.size(), 1u);
        ExpectTazerRecord(mVictim->damages[0], mShooter, 0, 1);
        EXPECT_EQ(mTazer->Phase(), cTazer::kPhaseIdle);
        EXPECT_EQ(mTazer->GetVictim(), nullptr);
        EXPECT_EQ(mTazer->GetCartridge(), nullptr);
        UpdatesUntilReady(*mTazer, *mShooter);
    }

    // Within reach, at exactly the range plus a unit, it holds.
    ASSERT_NO_FATAL_FAILURE(Wire());
    mVictim->SetPosition({0, GetWeaponInfo(kTazer).range + Units(1.0), 0});
    Update();
    ASSERT_EQ(mVictim->damages.size(), 1u);
    EXPECT_EQ(mVictim->damages[0].amount, GetWeaponInfo(kTazer).damage);
}

TEST_F(TazerTest, AVictimBusyWithAnotherTaskCracklesInsteadOfTakingShocks) {
    const struct {
        const char* name;
        int32_t animation;  // -1 a daze, 0 no task
        bool shocked;
    } cases[] = {
        {"no task", 0, true},
        {"dazed", -1, true},
        {"in the shock's own reaction", 6, true},
        {"knocked down", 1, false},
    };
    for (const auto& c : cases) {
        for (const bool leftBehind : {false, true}) {
            SCOPED_TRACE(c.name);
            SCOPED_TRACE(leftBehind ? "left behind" : "let go");
            cTargetPed& victim = *Place<cTargetPed>({Units(2.0), Units(4.0), 0});
            mVictim = &victim;
            if (c.animation < 0) {
                victim.MakeDazed(30, mShooter);
                ASSERT_TRUE(victim.IsDazed());
            } else if (c.animation != 0) {
                auto* task = new cAnimation(static_cast<uint16_t>(c.animation), &victim, {0, kFixedOne, 0}, 20, 0);
                ASSERT_NE(task, nullptr);
                ASSERT_TRUE(victim.GiveTask(task, cTaskManager::kOverrideSlot, true));
            }
            ASSERT_NO_FATAL_FAILURE(Wire());
            Update();
            EXPECT_EQ(victim.damages.size(), c.shocked ? 1u : 0u);
            EXPECT_EQ(FindEntitySound(victim.SoundSlot(), 103) != nullptr, !c.shocked) << "the crackle";
            EXPECT_TRUE(mTazer->IsWireDrawn());
            EXPECT_EQ(mTazer->Phase(), cTazer::kPhaseWired) << "the wire holds either way";
            // Let go of, or beyond the range and a unit, a busy victim is
            // released as a stunned one is.
            victim.damages.clear();
            if (leftBehind) {
                victim.SetPosition({Units(2.0), Units(15.5), 0});
            } else {
                Hold(false);
            }
            Update();
            EXPECT_EQ(mTazer->Phase(), cTazer::kPhaseIdle);
            ASSERT_EQ(victim.damages.size(), 1u);
            EXPECT_EQ(victim.damages[0].amount, 0);
            Hold(false);
            UpdatesUntilReady(*mTazer, *mShooter);
        }
    }
}

TEST_F(TazerTest, TheWireLetsGoOfACartridgeThatIsGoneOrNeverFlew) {
    // Gone in flight.
    Hold(true);
    Pull();
    ASSERT_EQ(Projectiles().size(), 1u);
    Projectiles()[0]->Delete(true);
    Update();
    EXPECT_EQ(mTazer->Phase(), cTazer::kPhaseIdle);

    // A full Object pool fires no cartridge: the use cycles and the wire
    // lets go at the next update.
    UpdatesUntilReady(*mTazer, *mShooter);
    std::vector<void*> taken;
    cPool& objects = EntityPool(kObjectPool);
    for (void* element = objects.Alloc(); element != nullptr; element = objects.Alloc()) taken.push_back(element);
    Pull();
    EXPECT_EQ(mTazer->GetState(), cWeapon::kStateFired);
    EXPECT_EQ(mTazer->GetCartridge(), nullptr);
    Update();
    EXPECT_EQ(mTazer->Phase(), cTazer::kPhaseIdle);
    for (void* element : taken) objects.Free(element);

    // The victim gone while wired.
    UpdatesUntilReady(*mTazer, *mShooter);
    ASSERT_NO_FATAL_FAILURE(Wire());
    std::erase(mEntities, mVictim);
    delete mVictim;
    mVictim = nullptr;
    Update();
    EXPECT_EQ(mTazer->Phase(), cTazer::kPhaseIdle);
    EXPECT_EQ(mTazer->GetVictim(), nullptr);
}

TEST_F(TazerTest, OnlyItsOwnCartridgeInFlightWiresAVictim) {
    Hold(true);
    Pull();
    ASSERT_NE(mTazer->GetCartridge(), nullptr);
    cEntity& first = *mTazer->GetCartridge();
    // Another's cartridge, or its own once let go, catches nobody for it.
    auto* stray = new cTazerCartridge(mShooter, {0, Units(1.0), Units(2.0)}, {0, 100, 0});
    mTazer->SetVictim(*stray, mVictim);
    EXPECT_EQ(mTazer->GetVictim(), nullptr);
    Hold(false);
    Update();
    ASSERT_EQ(mTazer->Phase(), cTazer::kPhaseIdle);
    mTazer->SetVictim(first, mVictim);
    EXPECT_EQ(mTazer->GetVictim(), nullptr);

    // Through the cartridge's own contact with a ped that can be tazed.
    UpdatesUntilReady(*mTazer, *mShooter);
    Hold(true);
    Pull();
    auto* cartridge = static_cast<cTazerCartridge*>(mTazer->GetCartridge());
    ASSERT_NE(cartridge, nullptr);
    mVictim->SetPedFlags2(1u << 5);
    sContact contact;
    contact.other.Assign(mVictim);
    contact.normal = {0, -4096, 0};
    cartridge->OnContact(contact);
    EXPECT_EQ(mTazer->GetVictim(), mVictim);
    Update();
    EXPECT_EQ(mTazer->Phase(), cTazer::kPhaseWired);
}

}  // namespace
