// The ped's own state: what construction and Reset leave, health, damage
// scaling, and the body-set choice with its palettes.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/foundation/RandomStreams.h"
#include "engine/peds/Ped.h"
#include "engine/peds/PedInfo.h"
#include "tests/engine/core/EntityTestSupport.h"
#include "tests/engine/core/RecordBytes.h"

using namespace record_bytes;

namespace {

class cTestPed : public cPed {
public:
    cTestPed() : cPed(0, 0) {}
    void Render(const cBaseCam&) override {}
};

using PedTest = cEntityWorldTest;

constexpr uint64_t Bit(int32_t n) { return uint64_t{1} << n; }

TEST_F(PedTest, ConstructionStartsAFreshPedOfTypeOne) {
    SeedRandomStreams(0);
    auto* ped = new cTestPed;
    EXPECT_EQ(ped->GetPedType(), 1);
    EXPECT_EQ(ped->GetPedModel(), 0);
    const uint64_t flags = ped->PedFlags();
    for (const int32_t bit : {0, 7, 8, 9, 12, 17, 20, 29, 31}) EXPECT_TRUE(flags & Bit(bit)) << bit;
    for (const int32_t bit : {13, 14, 15, 16, 21, 22, 23, 28}) EXPECT_FALSE(flags & Bit(bit)) << bit;
    EXPECT_EQ(ped->PopulationSlot(), cPed::kNoPopulationSlot);
    EXPECT_EQ(ped->GetMaxSpeedIndex(), 3);
    EXPECT_TRUE(ped->ReactsToAttacks());
    EXPECT_EQ(ped->GetMoneyClass(), 0);
    EXPECT_LT(ped->GetTopFigureColour(), 10);
    // The sprites start the standing animations of the ped's body set.
    const int32_t base = ped->GetPedVariant() * 275;
    EXPECT_EQ(ped->UpperSprite().animation, base + 4);
    EXPECT_EQ(ped->LowerSprite().animation, base + 5);
    // Both body sets draw palettes of their own range, kept as the defaults.
    const int32_t paletteBase = ped->GetPedVariant() == 0 ? 30 : 0;
    EXPECT_GE(ped->LowerSprite().palette2, paletteBase);
    EXPECT_LT(ped->LowerSprite().palette2, paletteBase + 5);
    delete ped;
}

TEST_F(PedTest, BothBodySetsAreChosenAcrossPeds) {
    SeedRandomStreams(0);
    bool seen[2] = {false, false};
    for (int32_t i = 0; i < 40; ++i) {
        auto* ped = new cTestPed;
        seen[ped->GetPedVariant()] = true;
        delete ped;
    }
    EXPECT_TRUE(seen[0]);
    EXPECT_TRUE(seen[1]);
}

TEST_F(PedTest, ResetLeavesTheListedFlagsAndValues) {
    auto* ped = new cTestPed;
    ped->SetPedFlags(~uint64_t{0});
    ped->SetFightBackFlags(true, true);
    ped->SetHealth(3);
    ped->SetDamageMultiplier(10);
    ped->SetHitChance(7);
    ped->SetFireDelay(9);
    ped->SetStatusPercent(40);
    ped->Reset();

    const uint64_t flags = ped->PedFlags();
    for (const int32_t bit : {7, 8, 9, 12, 31}) EXPECT_TRUE(flags & Bit(bit)) << bit;
    for (const int32_t bit : {2, 3, 4, 5, 10, 11, 13, 14, 15, 16, 18, 19, 21, 24, 25, 26, 28, 30}) {
        EXPECT_FALSE(flags & Bit(bit)) << bit;
    }
    // Bits Reset does not name are kept.
    for (const int32_t bit : {0, 6, 17, 20, 22, 23, 27, 29}) EXPECT_TRUE(flags & Bit(bit)) << bit;
    EXPECT_EQ(ped->PopulationSlot(), cPed::kNoPopulationSlot);

    const uint16_t flags2 = ped->PedFlags2();
    for (const int32_t bit : {0, 1, 3, 5}) EXPECT_TRUE(flags2 & (1u << bit)) << bit;
    for (const int32_t bit : {2, 4, 6, 8}) EXPECT_FALSE(flags2 & (1u << bit)) << bit;

    EXPECT_EQ(ped->GetHealth(), 127);
    EXPECT_EQ(ped->GetArmour(), 0);
    EXPECT_EQ(ped->GetDamageMultiplier(), 100);
    EXPECT_EQ(ped->GetHitChance(), 100);
    EXPECT_EQ(ped->GetFireDelay(), 1);
    EXPECT_EQ(ped->GetStatusPercent(), 100);
    EXPECT_EQ(ped->GetViewScore(), 192);
    EXPECT_EQ(ped->GetDeadTimer(), 600);
    EXPECT_EQ(ped->GetSpeedIndex(), 0);
    EXPECT_EQ(ped->GetAimDirection().x, 0);
    EXPECT_EQ(ped->GetAimDirection().y, -4096);
    EXPECT_EQ(ped->GetAimDirection().z, 0);
    EXPECT_EQ(ped->CollisionFlags() & cPed::kCollisionFlags, cPed::kCollisionFlags);
    delete ped;
}

TEST_F(PedTest, SetHealthHoldsTheRangeAndZeroKillsOnlyTheLiving) {
    auto* ped = new cTestPed;
    ped->SetAlive();
    const struct {
        int32_t value;
        uint8_t stored;
    } cases[] = {{200, 127}, {127, 127}, {50, 50}, {1, 1}};
    for (const auto& c : cases) {
        ped->SetHealth(c.value);
        EXPECT_EQ(ped->GetHealth(), c.stored) << c.value;
        EXPECT_TRUE(ped->IsAlive()) << c.value;
    }
    ped->SetHealth(0);
    EXPECT_EQ(ped->GetHealth(), 0);
    EXPECT_FALSE(ped->IsAlive());

    // On a dead ped 0 runs no second death.
    const uint64_t flags = ped->PedFlags();
    const uint16_t flags2 = ped->PedFlags2();
    const uint8_t presence = ped->PresenceFlags();
    ped->SetHealth(0);
    EXPECT_EQ(ped->GetHealth(), 0);
    EXPECT_EQ(ped->PedFlags(), flags);
    EXPECT_EQ(ped->PedFlags2(), flags2);
    EXPECT_EQ(ped->PresenceFlags(), presence);
    delete ped;
}

TEST_F(PedTest, ScaleDamageRaisesWhatWouldRoundToNothing) {
    auto* ped = new cTestPed;
    const struct {
        uint8_t multiplier;
        int32_t amount;
        int32_t scaled;
    } cases[] = {
        {10, 3, 1}, {10, 0, 0}, {100, 0, 0}, {100, 50, 50}, {50, 3, 1}, {50, 7, 3}, {200, 7, 14}, {10, 10, 1},
    };
    for (const auto& c : cases) {
        ped->SetDamageMultiplier(c.multiplier);
        EXPECT_EQ(ped->ScaleDamage(c.amount), c.scaled) << int{c.multiplier} << " x " << c.amount;
    }
    delete ped;
}

TEST_F(PedTest, SmallSettersKeepTheirWords) {
    auto* ped = new cTestPed;
    // Status: whole steps of 20 per cent.
    const struct {
        int32_t value;
        int32_t read;
    } statuses[] = {{0, 0}, {19, 0}, {20, 20}, {59, 40}, {100, 100}, {140, 140}};
    for (const auto& c : statuses) {
        ped->SetStatusPercent(c.value);
        EXPECT_EQ(ped->GetStatusPercent(), c.read) << c.value;
    }
    // Fight-back flags are stored inverted.
    ped->SetFightBackFlags(true, false);
    EXPECT_EQ(ped->PedFlags2() & 3u, 2u);
    ped->SetFightBackFlags(false, true);
    EXPECT_EQ(ped->PedFlags2() & 3u, 1u);
    // A new fire delay lowers the running period's counter, never raises it.
    ped->SetFireDelay(1);
    EXPECT_EQ(ped->GetFireDelayCounter(), 0);
    ped->SetFireDelay(8);
    EXPECT_EQ(ped->GetFireDelay(), 8);
    EXPECT_EQ(ped->GetFireDelayCounter(), 0);
    // The top figure follows bit 6; mode 11 draws its colour, others name it.
    ped->SetTopFigureAllowed(true, 7);
    EXPECT_TRUE(ped->IsTopFigureShown());
    EXPECT_TRUE(ped->PedFlags() & cPed::kFlagDaytimeExtras);
    EXPECT_EQ(ped->GetTopFigureColour(), 7);
    ped->SetTopFigureAllowed(false, 11);
    EXPECT_FALSE(ped->IsTopFigureShown());
    EXPECT_FALSE(ped->PedFlags() & cPed::kFlagDaytimeExtras);
    EXPECT_LT(ped->GetTopFigureColour(), 10);
    delete ped;
}

TEST_F(PedTest, SelectIdleAnimPicksOneOfTwoIdlesOfTheBodySet) {
    auto* ped = new cTestPed;
    const int32_t base = ped->GetPedVariant() * 275;
    uint16_t animation = 0;
    // After Reset the choice is 2: neither idle's choice, so the first idle.
    ped->SelectIdleAnim(animation, false, false);
    EXPECT_EQ(animation, base + 233);
    bool seen[2] = {false, false};
    for (int32_t i = 0; i < 32; ++i) {
        animation = 0;
        ped->SelectIdleAnim(animation, true, false);
        ASSERT_LE(ped->GetAnimationChoice(), 1);
        seen[ped->GetAnimationChoice()] = true;
        EXPECT_EQ(animation, base + (ped->GetAnimationChoice() == 1 ? 243 : 233));
    }
    EXPECT_TRUE(seen[0] && seen[1]);
    // keep rerolls the choice but leaves the animation alone.
    animation = 5;
    ped->SelectIdleAnim(animation, true, true);
    EXPECT_EQ(animation, 5);
    delete ped;
}

// --- update rate ---

std::vector<int32_t> PhaseLoads() {
    std::vector<int32_t> loads;
    for (int32_t slot = 0; slot < cPed::kPhaseSlots; ++slot) loads.push_back(cPed::PhaseLoad(slot));
    return loads;
}

TEST_F(PedTest, PedsPickTheLeastLoadedPhase) {
    cPed::ResetPhaseCounters();
    cTestPed* peds[3] = {new cTestPed, new cTestPed, new cTestPed};
    EXPECT_EQ(PhaseLoads(), (std::vector<int32_t>{3, 3, 3, 3})) << "a new ped counts in every phase";
    for (int32_t i = 0; i < 3; ++i) {
        peds[i]->SetMode(2);
        peds[i]->RefreshUpdateRate();
        EXPECT_EQ(peds[i]->UpdateShift(), 2);
        EXPECT_EQ(peds[i]->UpdatePhase(), i) << i;
    }
    EXPECT_EQ(PhaseLoads(), (std::vector<int32_t>{1, 1, 1, 0}));
    // A rate that does not change moves nothing.
    peds[0]->RefreshUpdateRate();
    EXPECT_EQ(PhaseLoads(), (std::vector<int32_t>{1, 1, 1, 0}));
    // Every second frame: two slots, the emptier pair.
    peds[1]->SetMode(1);
    peds[1]->RefreshUpdateRate();
    EXPECT_EQ(peds[1]->UpdatePhase(), 1);
    EXPECT_EQ(PhaseLoads(), (std::vector<int32_t>{1, 1, 1, 1}));
    delete peds[0];
    EXPECT_EQ(PhaseLoads(), (std::vector<int32_t>{0, 1, 1, 1}));
    delete peds[1];
    delete peds[2];
    EXPECT_EQ(PhaseLoads(), (std::vector<int32_t>{0, 0, 0, 0}));
    // Peds that outlive a clearing of the counters leave them at 0.
    auto* old = new cTestPed;
    cPed::ResetPhaseCounters();
    delete old;
    EXPECT_EQ(PhaseLoads(), (std::vector<int32_t>{0, 0, 0, 0}));
}

class cDrivenVehicle : public cTestEntity {
public:
    cDrivenVehicle() : cTestEntity(41, 0, 3) {}
    cEntity* GetDriver() const override { return driver; }
    cEntity* driver = nullptr;
};

TEST_F(PedTest, ADriverTakesItsVehiclesRateAndGetsItsOwnBackOnLeaving) {
    cPed::ResetPhaseCounters();
    auto* vehicle = new cDrivenVehicle;
    vehicle->SetMode(2);
    vehicle->RefreshUpdateRate();
    auto* ped = new cTestPed;
    auto* passenger = new cTestPed;
    vehicle->driver = ped;
    ped->SetVehicle(vehicle, true);
    passenger->SetVehicle(vehicle, true);
    ped->RefreshUpdateRate();
    passenger->RefreshUpdateRate();
    EXPECT_EQ(ped->UpdateShift(), vehicle->UpdateShift());
    EXPECT_EQ(ped->UpdatePhase(), vehicle->UpdatePhase());
    EXPECT_EQ(passenger->UpdateShift(), 0) << "a passenger keeps its own rate";
    std::vector<int32_t> loads(cPed::kPhaseSlots, 1);
    ++loads[vehicle->UpdatePhase()];
    EXPECT_EQ(PhaseLoads(), loads);

    ped->SetVehicle(nullptr, true);
    ped->RefreshUpdateRate();
    EXPECT_EQ(ped->UpdateShift(), 0);
    EXPECT_EQ(PhaseLoads(), (std::vector<int32_t>{2, 2, 2, 2}));
    delete ped;
    delete passenger;
    delete vehicle;
}

// --- body sets on the ped-info fixture ---

// Type 1 with five models, model 0 with both look flags; type 10 with four;
// type 20 fills the other kinds.
std::vector<uint8_t> LookFixture() {
    constexpr size_t kEntries = 220;
    constexpr size_t kSets = kEntries + 53 * 32;
    constexpr size_t kResponses = kSets + 53 * 16;
    std::vector<uint8_t> bytes(kResponses + 6, 0);
    Put32(bytes, 4, kEntries);
    const struct {
        uint8_t type;
        uint8_t models;
    } types[] = {{1, 5}, {10, 4}, {20, 44}};
    int32_t kind = 0;
    for (const auto& t : types) {
        Put16(bytes, 8 + 4 * t.type, static_cast<uint16_t>(kind));
        Put16(bytes, 8 + 4 * t.type + 2, t.models);
        for (uint8_t m = 0; m < t.models; ++m, ++kind) {
            const size_t entry = kEntries + 32 * static_cast<size_t>(kind);
            Put32(bytes, entry, static_cast<uint32_t>(kSets + 16 * kind));
            Put32(bytes, entry + 4, static_cast<uint32_t>(kSets + 16 * kind + 8));
            Put32(bytes, entry + 8, static_cast<uint32_t>(kResponses));
            Put8(bytes, entry + 13, t.type);
            Put8(bytes, entry + 14, m);
            for (const size_t none : {15, 16, 20, 21}) Put8(bytes, entry + none, 255);
        }
    }
    Put8(bytes, kEntries + 25, 1);  // type 1 model 0: look 1
    Put8(bytes, kEntries + 26, 1);  // and look 0
    // Type 1 model 1: look 0, palettes 8 and 9, drops weapons, firing bytes.
    const size_t model1 = kEntries + 32;
    Put8(bytes, model1 + 24, 6);  // fire delay
    Put8(bytes, model1 + 26, 1);
    Put8(bytes, model1 + 27, 10);  // second palette byte
    Put8(bytes, model1 + 28, 9);  // first palette byte
    Put8(bytes, model1 + 29, 1);
    Put8(bytes, model1 + 30, 40);  // hit chance
    return bytes;
}

class PedVariantTest : public cEntityWorldTest {
protected:
    void SetUp() override {
        cEntityWorldTest::SetUp();
        std::string reason;
        ASSERT_TRUE(PedInfo().Build(LookFixture(), &reason)) << reason;
        SeedRandomStreams(0);
        mPed = new cTestPed;
    }
    void TearDown() override {
        delete mPed;
        PedInfo().Drop();
        cEntityWorldTest::TearDown();
    }

    cTestPed* mPed = nullptr;
};

TEST_F(PedVariantTest, PoliceAndModelsThreeAndFourAndFixedLooksNeverChange) {
    const struct {
        int32_t type;
        int32_t model;
    } kinds[] = {{10, 0}, {10, 1}, {10, 2}, {10, 3}, {1, 3}, {1, 4}, {1, 0}};
    for (const auto& k : kinds) {
        ASSERT_TRUE(mPed->SetPedType(k.type, k.model));
        for (const bool want1 : {false, true}) {
            const int32_t variant = mPed->GetPedVariant();
            const sPedSpritePart upper = mPed->UpperSprite();
            const sPedSpritePart lower = mPed->LowerSprite();
            EXPECT_FALSE(mPed->ChooseVariant(want1)) << k.type << "/" << k.model << " " << want1;
            EXPECT_EQ(mPed->GetPedVariant(), variant);
            EXPECT_EQ(mPed->UpperSprite().palette, upper.palette);
            EXPECT_EQ(mPed->LowerSprite().palette2, lower.palette2);
        }
    }
}

TEST_F(PedVariantTest, SetPedTypeDressesByTypeThenByRecord) {
    const struct {
        int32_t type;
        int32_t model;
        int32_t variant;
        uint8_t upper;
        uint8_t lower2;
    } cases[] = {
        // The record's palette bytes, less one, over the look-0 palettes.
        {1, 1, 0, 8, 9},
        {1, 3, 1, 13, 13},
        {1, 4, 1, 14, 14},
        {10, 0, 1, 16, 16},
        {10, 1, 1, 18, 18},
        {10, 2, 1, 12, 12},
        {10, 3, 1, 17, 17},
        {20, 0, 1, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + "/" + std::to_string(c.model));
        mPed->SetPalettes(0, 0, true);
        mPed->SetPedFlags(mPed->PedFlags() | cPed::kFlagDaytimeExtras);
        ASSERT_TRUE(mPed->SetPedType(c.type, c.model));
        EXPECT_EQ(mPed->GetPedVariant(), c.variant);
        EXPECT_EQ(mPed->UpperSprite().palette, c.upper);
        EXPECT_EQ(mPed->LowerSprite().palette2, c.lower2);
        EXPECT_EQ((mPed->PedFlags() & cPed::kFlagDaytimeExtras) == 0, c.type == 10);
    }
    ASSERT_TRUE(mPed->SetPedType(1, 1));
    EXPECT_EQ(mPed->GetHitChance(), 40);
    EXPECT_EQ(mPed->GetFireDelay(), 6);
    EXPECT_TRUE(mPed->PedFlags() & cPed::kFlagDropsWeapons);
    ASSERT_TRUE(mPed->SetPedType(1, 2));
    EXPECT_FALSE(mPed->PedFlags() & cPed::kFlagDropsWeapons);
    // Look 1 takes body set 1 and no daytime extras.
    ASSERT_TRUE(mPed->SetPedType(1, 0));
    EXPECT_EQ(mPed->GetPedVariant(), 1);
    EXPECT_FALSE(mPed->PedFlags() & cPed::kFlagDaytimeExtras);
}

TEST_F(PedVariantTest, EachBodySetDrawsItsOwnPalettes) {
    ASSERT_TRUE(mPed->SetPedType(1, 2));
    for (int32_t round = 0; round < 10; ++round) {
        ASSERT_TRUE(mPed->ChooseVariant(false));
        EXPECT_EQ(mPed->GetPedVariant(), 0);
        for (const uint8_t p : {mPed->UpperSprite().palette, mPed->LowerSprite().palette2}) {
            EXPECT_GE(p, 30);
            EXPECT_LE(p, 34);
        }
        // Leaving the variant-0 palettes for body set 1 draws from 0..4.
        ASSERT_TRUE(mPed->ChooseVariant(true));
        EXPECT_EQ(mPed->GetPedVariant(), 1);
        for (const uint8_t p : {mPed->UpperSprite().palette, mPed->LowerSprite().palette2}) EXPECT_LE(p, 4);
    }
    // Body set 1 keeps palettes outside 30..34.
    mPed->SetPalettes(12, 13, true);
    ASSERT_TRUE(mPed->ChooseVariant(true));
    EXPECT_EQ(mPed->LowerSprite().palette, 12);
    EXPECT_EQ(mPed->LowerSprite().palette2, 13);
}

TEST_F(PedVariantTest, SetPalettesAndRestorePalettes) {
    mPed->SetPalettes(7, 9, true);
    mPed->SetPalettes(20, 21, false);
    EXPECT_EQ(mPed->UpperSprite().palette, 20);
    EXPECT_EQ(mPed->UpperSprite().palette2, 20);
    EXPECT_EQ(mPed->LowerSprite().palette, 20);
    EXPECT_EQ(mPed->LowerSprite().palette2, 21);
    mPed->RestorePalettes();
    EXPECT_EQ(mPed->UpperSprite().palette, 7);
    EXPECT_EQ(mPed->UpperSprite().palette2, 7);
    EXPECT_EQ(mPed->LowerSprite().palette, 7);
    EXPECT_EQ(mPed->LowerSprite().palette2, 9);
}

}  // namespace
