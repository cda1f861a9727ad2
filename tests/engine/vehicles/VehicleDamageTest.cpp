// Vehicle damage: the scaling and its police and ram rules, the crime the
// damage reports, the burning and the fuse, takedowns, the wreck and the
// repairs.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <vector>

#include <array>
#include <cstring>
#include <optional>

#include "engine/ai/AITaskPool.h"
#include "engine/foundation/RandomStreams.h"
#include "engine/peds/Player.h"
#include "engine/renderer/BaseCam.h"
#include "engine/vehicles/Car.h"
#include "engine/vehicles/LooseParts.h"
#include "engine/vehicles/Vehicle.h"
#include "engine/vehicles/VehicleInfo.h"
#include "engine/world/CollisionWorld.h"
#include "engine/world/Contact.h"
#include "engine/world/Fire.h"
#include "tests/engine/core/EntityTestSupport.h"
#include "tests/engine/vehicles/OverheadCam.h"
#include "tests/engine/renderer/ModelTestSupport.h"
#include "tests/engine/vehicles/FivePartModelTest.h"
#include "tests/engine/vehicles/VehicleModelRig.h"
#include "tests/engine/vehicles/VehicleRecordBytes.h"

namespace {

// Checks how a vehicle's health, fires, timers and flags, and the player's wanted points, change
// under damage, ramming, water, wrecking and repairs. The main fixture puts one player at a fixed
// spot and makes vehicles there; a test hits a vehicle with a small damage record, or steps its
// burning frame by frame, then reads the state back. Table-driven tests that touch a vehicle make
// a fresh one per row, so fire or ram state from one row can't leak into the next. A second
// fixture uses a five-part car model to count detached parts.
class cDamageVehicle : public cVehicle {
public:
    explicit cDamageVehicle(int32_t typeId = 45) : cVehicle(4, 0, typeId) {}
    void Render(const cBaseCam&) override {}
};

// Parked with its engine off.
class cParkedVehicle : public cDamageVehicle {
public:
    // The alarm tests need this override, because a vehicle whose engine runs stays silent even
    // when its alarm is forced.
    bool IsEngineRunning() const override { return false; }
};

constexpr int32_t kPolice = 10;

// Fills in the attacker, amount and kind and leaves the other fields as sDamageInfo sets them.
// Tests that need a fuel hit or a significant hit set that field on the result. The source may be
// null, for damage that nobody caused.
sDamageInfo Hit(cEntity* source, int32_t amount, int32_t kind) {
    sDamageInfo damage;
    damage.attacker = source;
    damage.amount = amount;
    damage.damageKind = kind;
    return damage;
}

class VehicleDamageTest : public cEntityWorldTest {
protected:
    // The base world comes up first, then the pools, then the player. Vehicle switches are shared
    // between tests, so they are reset here in case an earlier test turned one off.
    void SetUp() override {
        cEntityWorldTest::SetUp();
        CreateCameraPool();
        AITaskPool().Init();
        ResetVehicleSwitches();
        mPlayer = CreatePlayer(0);
        ASSERT_NE(mPlayer, nullptr);
        mPlayer->SetPosition(mAt);
    }

    void TearDown() override {
        // The player lets go of its vehicle before the vehicles are deleted, so it doesn't keep a
        // pointer to a deleted car while it is destroyed. The null check matters because gtest
        // still runs TearDown after a fatal failure in SetUp.
        if (mPlayer != nullptr) mPlayer->SetVehicle(nullptr, false);
        for (cVehicle* vehicle : mMade) delete vehicle;
        DestroyPlayers();
        cEntityWorldTest::TearDown();
    }

    // The fixture owns the result through mMade and deletes it in TearDown, so a test must not
    // delete it. Vehicles are all placed at mAt, on top of each other and of the player, unless a
    // test moves them.
    cDamageVehicle* Make(int32_t typeId = 45) {
        auto* vehicle = new cDamageVehicle(typeId);
        vehicle->SetPosition(mAt);
        vehicle->SetAlive();
        mMade.push_back(vehicle);
        return vehicle;
    }
    // A police car: its driver type is the police one while nobody sits in it.
    cDamageVehicle* MakePolice() {
        cDamageVehicle* vehicle = Make();
        vehicle->SetDefaultPeds(kPolice, 0);
        return vehicle;
    }
    // The player at the wheel of a vehicle of its own.
    cDamageVehicle* PlayersCar() {
        cDamageVehicle* car = Make();
        // Seating takes both sides: the car's seat table gets the player in seat 0, marked as
        // seated, and the player gets the car as its vehicle. With one side left out, the two
        // would disagree about who drives.
        car->Seats().Occupy(mPlayer, 0);
        car->Seats().SetSeated(0, true);
        mPlayer->SetVehicle(car, false);
        return car;
    }
    void SeeWithPlayersCamera() { SeeFromAbove(*mPlayer, mAt); }

    const sFixedVector mAt{25 * kFixedOne, 25 * kFixedOne, 0};
    cPlayer* mPlayer = nullptr;
    std::vector<cVehicle*> mMade;
};

// Kinds 0 to 2, 7 and 10 to 12 count as player weapons and give crime 17; the other rows give 16.
// The rows at 31, 32, below zero and at the int limits guard the range check: a lookup by bit
// shift is undefined for a negative count or one as wide as the type, and could give such a kind
// the answer of a valid one.
TEST_F(VehicleDamageTest, EveryDamageKindOutside0To12ReportsTheOtherDamageCrime) {
    const struct {
        int32_t kind;
        int32_t crime;
        bool playerWeapon;
    } cases[] = {
        {0, 17, true},          {1, 17, true},          {2, 17, true},   {3, 16, false},  {4, 16, false},
        {6, 16, false},         {7, 17, true},          {8, 16, false},  {9, 16, false},  {10, 17, true},
        {11, 17, true},         {12, 17, true},         {13, 16, false}, {15, 16, false}, {31, 16, false},
        {32, 16, false},        {-1, 16, false},        {-13, 16, false}, {INT_MIN, 16, false},
        {INT_MAX, 16, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(cVehicle::CrimeOfDamageKind(c.kind), c.crime) << c.kind;
        EXPECT_EQ(cVehicle::IsPlayerWeaponKind(c.kind), c.playerWeapon) << c.kind;
    }

    // Through the damage steps: a negative kind from the ram player reports
    // as kind 13 does, and it is no player weapon (the car is not destroyed).
    const struct {
        int32_t kind;
    } hits[] = {{13}, {-1}, {INT_MIN}};
    for (const auto& h : hits) {
        cDamageVehicle* police = MakePolice();
        police->StartRamState(0);
        // The copy is taken anew for each hit, because the player's points carry over from one row
        // to the next. Reporting the crime on the copy gives the points to expect without writing
        // the scoring rules into the test.
        cWanted expected = mPlayer->Wanted();
        expected.ReportCrime(cVehicle::kCrimeOtherDamage, police->GetPosition());
        // 500 is more than full health, so the police car survives only because the ram state
        // holds it and the kind is not a player weapon.
        police->TakeDamage(Hit(mPlayer, 500, h.kind));
        EXPECT_EQ(mPlayer->Wanted().Points(), expected.Points()) << h.kind;
        EXPECT_TRUE(police->IsAlive()) << h.kind;
        EXPECT_EQ(police->GetHealth(), cVehicle::kRamHoldHealth) << h.kind;
    }
}

TEST_F(VehicleDamageTest, APlayersVehicleIsHeldAt30AndExplodesWhenItsBurnTimerRunsOut) {
    cDamageVehicle* car = PlayersCar();
    ASSERT_TRUE(car->IsPlayersVehicle());
    cEntity* other = Make();
    // Both hits are far larger than full health, yet each leaves the car at 30. The second has no
    // attacker, so the hold doesn't depend on who did the damage.
    car->TakeDamage(Hit(other, 1000, 6));
    EXPECT_EQ(car->GetHealth(), cVehicle::kBurningHealth);
    car->TakeDamage(Hit(nullptr, 1000, 8));
    EXPECT_EQ(car->GetHealth(), cVehicle::kBurningHealth);
    EXPECT_EQ(car->GetBurnTimer(), cVehicle::kBurnFrames);

    // 480 frames at 2 a frame; it catches fire on the first.
    int32_t frames = 0;
    // The limit of 1000 ends the loop if the timer never runs out. After 239 frames 478 of the 480
    // are used and 2 are left, so health still reads 30; frame 240 takes the last 2 and health
    // drops to 0.
    while (car->GetHealth() != 0 && frames < 1000) {
        car->UpdateBurning();
        ++frames;
        if (frames == 1) {
            EXPECT_TRUE(car->IsOnFire());
        }
        if (frames == 239) {
            EXPECT_EQ(car->GetHealth(), cVehicle::kBurningHealth);
        }
    }
    EXPECT_EQ(frames, 240);
    EXPECT_EQ(car->GetHealth(), 0);
    // The player's own update wrecks it.
    EXPECT_TRUE(car->IsAlive());
}

// The amount of 200 is ignored, but the rest of the damage path still runs: attacker and kind are
// recorded and the crime reaches the player's wanted points. No fuse is lit.
TEST_F(VehicleDamageTest, KindFourTakesNoHealthButNoticesAndReports) {
    cDamageVehicle* police = MakePolice();
    const uint32_t before = mPlayer->Wanted().Points();
    police->TakeDamage(Hit(mPlayer, 200, cVehicle::kDamageNone));
    EXPECT_EQ(police->GetHealth(), cVehicle::kFullHealth);
    EXPECT_EQ(police->GetLastDamagedBy(), mPlayer);
    EXPECT_EQ(police->GetLastDamageType(), cVehicle::kDamageNone);
    EXPECT_GT(mPlayer->Wanted().Points(), before);
    EXPECT_EQ(police->GetFuseTimer(), 0);
    EXPECT_TRUE(police->IsAlive());
}

// The attacker passed in is the player's car, not the player, so the scaling has to find the
// driver through the vehicle. From 255, a hit of 100 would take about 370 and stops at 31; from
// 60, a hit of 20 would take 73 and stops there too. An ordinary car simply loses the amount: 255
// - 20 = 235.
TEST_F(VehicleDamageTest, APoliceCarRammedByThePlayerTakes37TimesButNotBelow31) {
    cDamageVehicle* rammer = PlayersCar();
    const struct {
        const char* name;
        int32_t health;
        int32_t amount;
        bool police;
        int32_t expected;
    } cases[] = {
        // 20 x 3.7 = 74, rounded down.
        {"3.7 times", 255, 20, true, 255 - 73},
        {"held at 31", 255, 100, true, 31},
        {"held at 31 from lower", 60, 20, true, 31},
        {"another car takes the amount", 255, 20, false, 235},
    };
    for (const auto& c : cases) {
        cDamageVehicle* car = c.police ? MakePolice() : Make();
        car->SetHealth(c.health);
        car->TakeDamage(Hit(rammer, c.amount, cVehicle::kDamageCollision));
        EXPECT_EQ(car->GetHealth(), c.expected) << c.name;
    }
}

// The ram state starts at health 100, and a hit of 5000 brings both the health and the ram health
// to 80 instead of wrecking the car. Kinds 0 and 1 from the player are player weapons, so they
// pass the hold and destroy it.
TEST_F(VehicleDamageTest, AVehicleInTheRamStateIsHeldAt80UnlessAPlayerWeaponHitsIt) {
    const struct {
        const char* name;
        bool byPlayer;
        int32_t kind;
        bool destroyed;
    } cases[] = {
        {"explosive prop hit", false, 6, false},
        {"collision", false, 8, false},
        {"the ram player's bullet", true, 1, true},
        {"the ram player's fists", true, 0, true},
    };
    for (const auto& c : cases) {
        cDamageVehicle* police = MakePolice();
        police->SetHealth(100);
        police->StartRamState(0);
        // The cast is needed because the two arms are pointers to unrelated derived classes, and
        // the conditional operator can't find their common base by itself.
        police->TakeDamage(Hit(c.byPlayer ? static_cast<cEntity*>(mPlayer) : Make(), 5000, c.kind));
        EXPECT_EQ(!police->IsAlive(), c.destroyed) << c.name;
        if (!c.destroyed) {
            EXPECT_EQ(police->GetHealth(), cVehicle::kRamHoldHealth) << c.name;
            EXPECT_EQ(police->GetRamHealth(), cVehicle::kRamHoldHealth) << c.name;
        }
    }
}

TEST_F(VehicleDamageTest, ARammedVehicleFallingFarBelowItsRamHealthIsTakenDownWhenTheCameraSeesIt) {
    cDamageVehicle* rammer = PlayersCar();
    // A takedown also needs a wanted player, so the level is set once before the rows; without it
    // the first row would fail too.
    mPlayer->Wanted().SetLevel(2, false, true);
    const struct {
        const char* name;
        bool onScreen;
        bool seen;
        int32_t amount;
        bool takenDown;
    } cases[] = {
        {"seen, a fall of 111", true, true, 30, true},
        {"a fall of 74", true, true, 20, false},
        {"off screen", false, true, 30, false},
        {"not seen", true, false, 30, false},
    };
    for (const auto& c : cases) {
        cDamageVehicle* police = MakePolice();
        // The car is moved 400 units away while the camera still looks at mAt. Its on-screen flag
        // stays set in this row, which shows that the flag alone is not enough and the camera must
        // really see it.
        if (!c.seen) police->SetPosition({mAt.x + 400 * kFixedOne, mAt.y, 0});
        police->SetOnScreen(c.onScreen);
        SeeWithPlayersCamera();
        // From 200, a hit of 30 takes about 111 and a hit of 20 about 74. Both results stay above
        // the ram hold of 80, so the hold doesn't shorten the fall being measured.
        police->SetHealth(200);
        police->StartRamState(0);
        sDamageInfo hit = Hit(rammer, c.amount, cVehicle::kDamageCollision);
        hit.significant = 1;
        police->TakeDamage(hit);
        EXPECT_EQ(police->IsTakenDown(), c.takenDown) << c.name;
        if (c.takenDown) {
            // A takedown ends the ram state, so its timer and its health go back to 0.
            EXPECT_EQ(police->GetRamTimer(), 0) << c.name;
            EXPECT_EQ(police->GetRamHealth(), 0) << c.name;
        }
    }
}

TEST_F(VehicleDamageTest, IntoTheWaterARammedPoliceCarIsTakenDownAndTheModelTakesTheWaterState) {
    mPlayer->Wanted().SetLevel(2, false, true);
    cDamageVehicle* police = MakePolice();
    police->SetOnScreen(true);
    SeeWithPlayersCamera();
    // The ram state must be running before the car enters the water, since entering the water is
    // what triggers the takedown. The second car below skips this step and is not taken down.
    police->StartRamState(0);
    police->SetInWater(true);
    EXPECT_TRUE(police->IsTakenDown());
    EXPECT_TRUE(police->RenderModel().IsInWater());
    police->SetInWater(false);
    EXPECT_FALSE(police->RenderModel().IsInWater());

    // Not rammed, nothing is taken down; the model follows the water all
    // the same, and a refresh gives it the water state again.
    cDamageVehicle* car = MakePolice();
    car->SetOnScreen(true);
    car->SetInWater(true);
    EXPECT_FALSE(car->IsTakenDown());
    // Puts the model out of step with the vehicle on purpose. The refresh must then take the water
    // state from the vehicle, not keep what the model last had.
    car->RenderModel().SetWaterState(false, 0);
    car->RefreshModelState();
    EXPECT_TRUE(car->RenderModel().IsInWater());
}

// The conditions are added one at a time. The pretend-cop flag stands in for a wanted level, and a
// second takedown of the same car is refused. The boat has both the ram state and the flag and is
// still refused, so the vehicle's type counts as well.
TEST_F(VehicleDamageTest, ATakedownIsRefusedWithoutTheRamStateOrAWantedLevel) {
    cDamageVehicle* police = MakePolice();
    EXPECT_FALSE(police->Takedown(true)) << "not rammed";
    police->StartRamState(0);
    EXPECT_FALSE(police->Takedown(true)) << "the player is not wanted";
    police->SetPretendCop(1);
    EXPECT_TRUE(police->Takedown(true));
    EXPECT_FALSE(police->Takedown(true)) << "already taken down";
    cDamageVehicle* boat = Make(41);
    boat->SetPretendCop(1);
    boat->StartRamState(0);
    EXPECT_FALSE(boat->Takedown(true));
}

TEST_F(VehicleDamageTest, TheRamStateStartsOnceAndKeepsItsHealth) {
    cDamageVehicle* police = MakePolice();
    police->SetHealth(150);
    police->StartRamState(1);
    EXPECT_EQ(police->GetRamTimer(), cVehicle::kRamFrames);
    EXPECT_EQ(police->GetRamHealth(), 150);
    EXPECT_EQ(police->GetRamPlayerIndex(), 1);
    // With the second argument true, the new health is written to the ram health too, so both move
    // from 150 to 120.
    police->SetHealth(120, true);
    EXPECT_EQ(police->GetRamHealth(), 120);
    police->StartRamState(0);
    EXPECT_EQ(police->GetRamHealth(), 120) << "a second ram keeps the ram health";
    cDamageVehicle* copy = Make();
    copy->SetHealth(90);
    copy->CopyRamStateFrom(*police);
    EXPECT_EQ(copy->GetRamTimer(), cVehicle::kRamFrames);
    // The index is 0, not the 1 of the first ram: a second ram keeps the ram health but takes over
    // the player index. The copy gets the timer and the index from the source, while its ram
    // health comes from its own health of 90.
    EXPECT_EQ(copy->GetRamPlayerIndex(), 0);
    EXPECT_EQ(copy->GetRamHealth(), 90);
}

TEST_F(VehicleDamageTest, SetHealthOnAWreckLeavesItDead) {
    cDamageVehicle* car = Make();
    // Setting health to 0 wrecks the vehicle at once, with the burnt colour and the wreck's burn
    // timer. Setting it back to 255 changes the number but does not bring the vehicle back to
    // life, so code must ask IsAlive and not judge by health.
    car->SetHealth(0);
    EXPECT_FALSE(car->IsAlive());
    EXPECT_EQ(car->GetColour(), cVehicle::kBurntColour);
    EXPECT_EQ(car->GetBurnTimer(), cVehicle::kWreckBurnFrames);
    EXPECT_TRUE(car->IsBurningWreck());
    car->SetHealth(255);
    EXPECT_EQ(car->GetHealth(), cVehicle::kFullHealth);
    EXPECT_FALSE(car->IsAlive());
    EXPECT_FALSE(car->Wreck()) << "a wreck is wrecked once";
    car->TakeDamage(Hit(nullptr, 10, 6));
    EXPECT_EQ(car->GetHealth(), cVehicle::kFullHealth) << "damage to a wreck is ignored";
}

TEST_F(VehicleDamageTest, AResprayTakesTheNextPaintAndAWreckInViewBurnsUnderASmokeColumn) {
    // The paint is the model instance's colour: + 1, from 24 (and from
    // the burnt 25) back to 0.
    const struct {
        uint8_t colour;
        uint8_t resprayed;
    } cases[] = {{0, 1}, {5, 6}, {23, 24}, {24, 0}, {cVehicle::kBurntColour, 0}};
    for (const auto& c : cases) {
        cDamageVehicle* car = Make();
        car->SetColour(c.colour);
        car->Respray();
        EXPECT_EQ(car->GetColour(), c.resprayed) << int{c.colour};
        // The vehicle's colour and the model's variant must change together, or the car would be
        // drawn in its old paint.
        EXPECT_EQ(car->RenderModel().GetVariant(), c.resprayed);
    }

    cDamageVehicle* wreck = Make();
    wreck->SetOnScreen(true);
    ASSERT_TRUE(wreck->Wreck());
    EXPECT_EQ(wreck->RenderModel().GetVariant(), cVehicle::kBurntColour);
    const cEntity* smoke = wreck->GetSmokeEffect();
    ASSERT_NE(smoke, nullptr);
    EXPECT_EQ(smoke->GetTypeId(), 58);
    EXPECT_TRUE(smoke->IsAttachedTo(*wreck));
}

// The water map's cell under every point holds water or ground; the
// deck a vehicle stands on (the point's height) makes no difference.
class cCellWorld : public cCollisionWorld {
public:
    explicit cCellWorld(bool water) : mWater(water) {}
    sContact GetGroundAt(const sFixedVector& position, uint32_t) override {
        sContact contact;
        contact.point = {position.x, position.y, 0};
        contact.normal = {0, 0, kFixedOne};
        contact.inWater = mWater ? 1 : 0;
        contact.surface = mWater ? sContact::kSurfaceWater : sContact::kSurfaceSolid;
        return contact;
    }

private:
    bool mWater;
};

TEST_F(VehicleDamageTest, AWreckInViewOverAWaterCellBurnsWithoutFiresOrSmokeBelowIt) {
    // The world is a local of the loop, so the global pointer must be cleared when the test ends.
    // A destructor does this even when ASSERT_NE returns early, before TearDown deletes the
    // vehicles.
    struct sWorldGuard {
        ~sWorldGuard() { SetCollisionWorld(nullptr); }
    } guard;
    for (const bool water : {false, true}) {
        cCellWorld world(water);
        SetCollisionWorld(&world);
        cDamageVehicle* wreck = Make();
        wreck->SetOnScreen(true);
        EXPECT_TRUE(wreck->Wreck());
        EXPECT_TRUE(wreck->IsOnFire()) << "water cell " << water;
        EXPECT_EQ(wreck->GetSmokeEffect() != nullptr, !water) << "water cell " << water;
        // Set on fire it burns its short fire either way; the wreck's own
        // long fire comes only over ground.
        ASSERT_NE(wreck->GetFire(), nullptr);
        EXPECT_EQ(wreck->GetFire()->GetLifetime(), water ? 300 : cVehicle::kWreckBurnFrames) << "water cell " << water;
        EXPECT_EQ(wreck->GetSecondFire() != nullptr, !water) << "water cell " << water;
    }
}

TEST_F(VehicleDamageTest, AFuelHitExplodesAnOnScreenVehicle15FramesAfterItsFuse) {
    cDamageVehicle* car = Make();
    car->SetOnScreen(true);
    sDamageInfo hit = Hit(nullptr, 1, 1);
    // The fuel hit lights the fuse; the damage of 1 would hardly matter by itself.
    hit.fuelHit = 1;
    car->TakeDamage(hit);
    EXPECT_EQ(car->GetFuseTimer(), cVehicle::kFuseFrames);
    EXPECT_EQ(car->GetFuseGuard(), cVehicle::kFuseGuardFrames);
    // Eight updates use up the fuse. The car then drops to health 30 with a burn timer of 30 and
    // the explode-now flag set.
    for (int32_t frame = 1; frame <= 8; ++frame) car->UpdateBurning();
    EXPECT_EQ(car->GetHealth(), cVehicle::kBurningHealth);
    EXPECT_EQ(car->GetBurnTimer(), cVehicle::kBurningHealth);
    EXPECT_TRUE(car->GetFlagB(cVehicle::kFlagBExplodeNow));
    // At 2 a frame the timer of 30 lasts 15 frames. The car is therefore still alive after 14
    // updates and is wrecked by the next one.
    for (int32_t frame = 1; frame < 15; ++frame) car->UpdateBurning();
    EXPECT_TRUE(car->IsAlive());
    car->UpdateBurning();
    EXPECT_FALSE(car->IsAlive());
    EXPECT_EQ(car->GetHealth(), 0);

    // The guard keeps a second fuel hit from lighting it again.
    cDamageVehicle* guarded = Make();
    guarded->TakeDamage(hit);
    for (int32_t frame = 0; frame < 8; ++frame) guarded->UpdateBurning();
    // The full repair undoes the first explosion's effects on health, so the fuse guard is what
    // keeps the second hit from lighting the fuse.
    guarded->SetDamageLevel(0);
    guarded->TakeDamage(hit);
    EXPECT_EQ(guarded->GetFuseTimer(), 0);
}

// Level 0 restores full health, and level 1 raises health to at least 35 and leaves 100 alone;
// both put the fire out. Level 2 adds 12 and leaves the fire burning, but only if the sum fits:
// 243 becomes 255, while 244 would become 256 and stays 244 instead of being capped.
TEST_F(VehicleDamageTest, RepairsPutOutFiresAndRaiseHealth) {
    const struct {
        int32_t level;
        int32_t health;
        int32_t expected;
        bool onFire;
    } cases[] = {
        {0, 20, 255, false}, {1, 20, 35, false}, {1, 34, 35, false}, {1, 100, 100, false},
        {2, 20, 32, true},   {2, 243, 255, true}, {2, 244, 244, true},
    };
    for (const auto& c : cases) {
        cDamageVehicle* car = Make();
        car->SetHealth(c.health);
        car->CreateFire(true, 300);
        car->SetDamageLevel(c.level);
        EXPECT_EQ(car->GetHealth(), c.expected) << c.level << " " << c.health;
        EXPECT_EQ(car->IsOnFire(), c.onFire) << c.level << " " << c.health;
    }
}

// The flag given to CreateFire picks the slot: true makes the main fire and false the second, each
// with its own lifetime. The main fire names the car itself as its igniter. Categories 0 to 6
// cover both sides of the large range of 4 and 5.
TEST_F(VehicleDamageTest, FiresRideAheadOfTheCentreAndAreLargeForCategories4And5) {
    for (uint16_t category = 0; category <= 6; ++category) {
        cDamageVehicle* car = Make();
        car->SetVehicleCategory(category);
        car->CreateFire(true, 120);
        car->CreateFire(false, 90);
        cFire* main = car->GetFire();
        ASSERT_NE(main, nullptr);
        const bool large = category == 4 || category == 5;
        EXPECT_EQ(main->GetFireType(), large ? cFire::kTypeVehicleLarge : cFire::kTypeVehicle) << category;
        EXPECT_EQ(main->GetLifetime(), 120);
        EXPECT_EQ(main->GetIgniter(), car);
        EXPECT_NE(car->GetSecondFire(), nullptr);
        car->ExtinguishAll();
        EXPECT_FALSE(car->IsOnFire());
    }
}

// Model 4 fills the armour to 127, and model 8 adds 20 health, from 100 to 120. Armour is set back
// to 0 before the second entry so that a repeated bonus would show.
TEST_F(VehicleDamageTest, TheFirstEntryBonusComesOnceAndOnlyWhileTheSwitchIsOn) {
    cDamageVehicle* armoured = Make();
    armoured->SetModel(4);
    mPlayer->SetArmour(0);
    armoured->GiveFirstEntryBonus(*mPlayer);
    EXPECT_EQ(mPlayer->GetArmour(), 127);
    mPlayer->SetArmour(0);
    armoured->GiveFirstEntryBonus(*mPlayer);
    EXPECT_EQ(mPlayer->GetArmour(), 0) << "only the first time";

    cDamageVehicle* ambulance = Make();
    ambulance->SetModel(8);
    mPlayer->SetHealth(100);
    ambulance->GiveFirstEntryBonus(*mPlayer);
    EXPECT_EQ(mPlayer->GetHealth(), 120);

    SetFirstEntryBonusEnabled(false);
    // A new vehicle is needed here: the first ambulance has already given its bonus, so it would
    // give nothing even with the switch on.
    cDamageVehicle* other = Make();
    other->SetModel(8);
    other->GiveFirstEntryBonus(*mPlayer);
    EXPECT_EQ(mPlayer->GetHealth(), 120);
    EXPECT_TRUE(other->GetFlagB(5));
}

// The mark makes an impact set off the alarm, the quiet flag holds it back, and force overrides
// the quiet flag. The damage flash serves as the sign of the alarm: 255 when it goes off, 0 when
// it doesn't.
TEST_F(VehicleDamageTest, AnImpactSetsOffTheAlarmOfAMarkedParkedVehicle) {
    const struct {
        const char* name;
        bool marked;
        bool quiet;
        bool force;
        bool alarm;
    } cases[] = {
        {"marked", true, false, false, true},
        {"not marked", false, false, false, false},
        {"kept quiet", true, true, false, false},
        {"kept quiet, forced", true, true, true, true},
    };
    for (const auto& c : cases) {
        auto* car = new cParkedVehicle;
        car->SetAlive();
        mMade.push_back(car);
        car->SetAlarmKind(1);
        if (c.marked) car->Mark();
        car->SetFlagB(cVehicle::kFlagBNoDamageEvent, c.quiet);
        car->NotifyDamage(c.force);
        EXPECT_EQ(car->GetDamageFlash(), c.alarm ? 255 : 0) << c.name;
        car->Unmark();
    }
}

TEST_F(VehicleDamageTest, TheAlarmSoundsOnAHotWireLevelOrForcedButNeverWithTheEngineOn) {
    const struct {
        const char* name;
        bool engineOn;
        uint32_t level;
        bool forced;
        bool alarm;
    } cases[] = {
        {"level 2", false, 2, false, true},
        {"no level", false, 0, false, false},
        {"no level, forced", false, 0, true, true},
        {"engine on, forced", true, 1, true, false},
    };
    for (const auto& c : cases) {
        cDamageVehicle* car = c.engineOn ? Make() : new cParkedVehicle;
        // Make() has already put its vehicle in mMade, so only the parked one is added here.
        // Adding both would delete the first kind twice in TearDown.
        if (!c.engineOn) mMade.push_back(car);
        car->SetAlive();
        car->SetAlarmKind(c.level);
        car->SoundAlarm(c.forced);
        EXPECT_EQ(car->GetDamageFlash(), c.alarm ? 255 : 0) << c.name;
    }
}

// Asking the wrong vehicle returns false and leaves the player with its own car. A successful
// removal empties the seat, so asking the same car again returns false.
TEST_F(VehicleDamageTest, RemovingAnOccupantTakesOnlyAPedWithASeat) {
    cDamageVehicle* car = PlayersCar();
    cDamageVehicle* other = Make();
    EXPECT_FALSE(other->RemoveOccupant(*mPlayer));
    EXPECT_EQ(mPlayer->GetVehicle(), car);
    EXPECT_TRUE(car->RemoveOccupant(*mPlayer));
    EXPECT_EQ(car->GetOccupant(0), nullptr);
    EXPECT_EQ(car->Seats().GetSeatOf(mPlayer), cSeats::kNoSeat);
    EXPECT_FALSE(car->RemoveOccupant(*mPlayer)) << "out already";
}

// Entering the ram state needs a wanted player, a police car as the target and a player driving
// the other vehicle. Each refused call lacks one of these, and the same police car is used again
// at the end to show that the refusals left it unchanged.
TEST_F(VehicleDamageTest, APoliceCarRammedByAWantedPlayerEntersTheRamState) {
    cDamageVehicle* rammer = PlayersCar();
    cDamageVehicle* police = MakePolice();
    police->OnRammedBy(*rammer);
    EXPECT_EQ(police->GetRamTimer(), 0) << "the player is not wanted";
    mPlayer->Wanted().SetLevel(1, false, true);
    cDamageVehicle* civilian = Make();
    civilian->OnRammedBy(*rammer);
    EXPECT_EQ(civilian->GetRamTimer(), 0) << "not a police car";
    police->OnRammedBy(*Make());
    EXPECT_EQ(police->GetRamTimer(), 0) << "no player drives the other";
    police->OnRammedBy(*rammer);
    EXPECT_EQ(police->GetRamTimer(), cVehicle::kRamFrames);
    EXPECT_EQ(police->GetRamHealth(), cVehicle::kFullHealth);
}

// The crime is reported only when the fire starts. Setting a burning car alight again adds no
// points, so repeated calls can't raise the wanted level.
TEST_F(VehicleDamageTest, SettingAVehicleAlightByAPlayerIsACrime) {
    cDamageVehicle* car = Make();
    cWanted expected = mPlayer->Wanted();
    expected.ReportCrime(cVehicle::kCrimeArson, car->GetPosition());
    car->SetOnFire(mPlayer);
    EXPECT_TRUE(car->IsOnFire());
    EXPECT_EQ(car->GetFire()->GetLifetime(), 300);
    EXPECT_EQ(mPlayer->Wanted().Points(), expected.Points());
    const uint32_t points = mPlayer->Wanted().Points();
    car->SetOnFire(mPlayer);
    EXPECT_EQ(mPlayer->Wanted().Points(), points) << "already on fire";
}

TEST_F(VehicleDamageTest, AHardCollisionWithTheWorldDamagesTheVehicle) {
    // The last rows are the most a contact can carry, on a light body and on
    // the heaviest: the impact is held in range, not wrapped.
    const struct {
        int32_t mass;
        int32_t impulse;
        bool damaged;
        bool hardImpact;
    } cases[] = {{4096, 0, false, false},
                 {4096, 6764000, true, true},
                 {4096, INT32_MIN, true, true},
                 {INT32_MAX, INT32_MAX, true, true}};
    for (const auto& c : cases) {
        cDamageVehicle* car = Make();
        car->SetMass(c.mass);
        car->SetHealth(255);
        sContact contact;
        contact.force = {0, 0, c.impulse};
        car->OnContact(contact);
        EXPECT_EQ(car->GetHealth() < 255, c.damaged) << c.impulse;
        EXPECT_EQ(car->HasHitBody(), c.hardImpact) << c.impulse;
    }
}

class VehicleDamagePartsTest : public cFivePartModelTest {
protected:
    static constexpr int32_t kCarModel = kModel;

    void TearDown() override {
        // The car goes before the base fixture takes down the model it was made from. If a test
        // fails before creating one, mCar is still null and the delete does nothing.
        delete mCar;
        cFivePartModelTest::TearDown();
    }
    int32_t FlownOff() const { return cFivePartModelTest::FlownOff(*mCar); }

    cCar* mCar = nullptr;
};

TEST_F(VehicleDamagePartsTest, SetHealth255OnAWreckRestoresItsPartsButLeavesItDead) {
    mCar = cCar::Create(kCarModel);
    ASSERT_NE(mCar, nullptr);
    mCar->SetAlive();
    // Parts 1 and 4 come off before the wreck, and the count after it is still 2, so wrecking adds
    // no loose parts of its own. Full health then brings the count to 0 although the car stays
    // dead.
    ASSERT_TRUE(mCar->DetachPart(1, 16384));
    ASSERT_TRUE(mCar->DetachPart(4, 16384));
    ASSERT_TRUE(mCar->Wreck());
    EXPECT_EQ(FlownOff(), 2);
    mCar->SetHealth(255);
    EXPECT_EQ(FlownOff(), 0);
    EXPECT_FALSE(mCar->IsAlive());
    EXPECT_EQ(mCar->GetHealth(), cVehicle::kFullHealth);
}

}  // namespace
