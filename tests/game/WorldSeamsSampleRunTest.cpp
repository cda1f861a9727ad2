// The world's objects and peds where they meet the rest of the game, in the
// game run on the sample data: the crates the player opens, the pickups'
// icons and the thrown things' models on screen, the shots and blows the
// peds and props feel, the respawn, the lucky lion's effects and the zone
// names.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/FrameCounters.h"
#include "engine/core/HelpBox.h"
#include "engine/core/ProcessLists.h"
#include "engine/core/SaveGame.h"
#include "engine/core/Zones.h"
#include "engine/foundation/FixedMath.h"
#include "engine/foundation/ResourceManager.h"
#include "engine/peds/MeleeWeapons.h"
#include "engine/peds/Ped.h"
#include "engine/peds/Player.h"
#include "engine/peds/PopulationSpawner.h"
#include "engine/peds/WeaponControl.h"
#include "engine/peds/WeaponEffects.h"
#include "engine/peds/WeaponInventory.h"
#include "engine/renderer/BaseCam.h"
#include "engine/renderer/LightBeams.h"
#include "engine/renderer/Model.h"
#include "engine/renderer/SpriteFrames.h"
#include "engine/renderer/SpriteManager.h"
#include "engine/renderer/Texture.h"
#include "engine/renderer/TimeCycle.h"
#include "engine/renderer/WaterCannons.h"
#include "engine/vehicles/Car.h"
#include "engine/world/ContainerController.h"
#include "engine/world/DynamicProp.h"
#include "engine/world/EntityPools.h"
#include "engine/world/Pickups.h"
#include "engine/world/Projectiles.h"
#include "engine/world/WeaponPickups.h"
#include "gui/controls/TouchControl.h"
#include "gui/controls/TouchLayer.h"
#include "gui/controls/TouchState.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/HelpText.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptSwitches.h"
#include "script/runtime/ZoneCommands.h"
#include "tests/game/SampleGameSession.h"

namespace {

constexpr int32_t kWidth = 256;
constexpr int32_t kHeight = 192;
constexpr int32_t Units(double v) { return static_cast<int32_t>(v * kFixedOne); }

constexpr uint32_t kPickupListMask = 1u << cBasePickup::kPickupList;
constexpr uint32_t kPropListMask = 1u << cDynamicProp::kPropList;
constexpr int32_t kBenchDefinition = 5;
constexpr int32_t kPistol = 5;
constexpr int32_t kGrenadeKind = 20;
constexpr int32_t kGrenadeWeapon = 20;
constexpr int32_t kCarModel = 2;
constexpr uint64_t kFinger = 1;

cWeakRef Ref(cWeakPtrTarget* target) {
    cWeakRef ref;
    ref.Assign(target);
    return ref;
}

sFixedVector Offset(const sFixedVector& at, double dx, double dy, double dz = 0) {
    return {at.x + Units(dx), at.y + Units(dy), at.z + Units(dz)};
}

// The heading that turns a ped at from to face to.
int32_t HeadingTowards(const sFixedVector& from, const sFixedVector& to) {
    return static_cast<uint16_t>(-FixedAtan2(from.x - to.x, to.y - from.y));
}

std::vector<cBasePickup*> Pickups() {
    std::vector<cBasePickup*> found;
    cProcessListIterator it;
    for (cEntity* entity = it.Begin(kPickupListMask); entity != nullptr; entity = it.Next()) {
        if (auto* pickup = dynamic_cast<cBasePickup*>(entity)) found.push_back(pickup);
    }
    return found;
}

// The prop of the definition nearest to the point; null when none.
cDynamicProp* NearestProp(int32_t definition, const sFixedVector& to) {
    cDynamicProp* nearest = nullptr;
    int64_t best = INT64_MAX;
    cProcessListIterator it;
    for (cEntity* entity = it.Begin(kPropListMask); entity != nullptr; entity = it.Next()) {
        auto* prop = dynamic_cast<cDynamicProp*>(entity);
        if (prop == nullptr || prop->GetDefinitionIndex() != definition) continue;
        const int64_t d = DistanceSquared(prop->GetPosition(), to);
        if (d < best) {
            best = d;
            nearest = prop;
        }
    }
    return nearest;
}

// Pixels whose colour moved by more than a trace of noise.
bool Differs(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, size_t i) {
    return std::abs(a[i] - b[i]) + std::abs(a[i + 1] - b[i + 1]) + std::abs(a[i + 2] - b[i + 2]) > 30;
}

class WorldSeamsTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(mSession.Prepare(kWidth, kHeight, error)) << error;
        ASSERT_TRUE(mSession.Start(error)) << error;
        RunFrames(30);
        mPlayer = PlayerTable().Get(0);
        ASSERT_NE(mPlayer, nullptr);
    }

    void RunFrames(int32_t frames) { mSession.RunFrames(frames); }
    std::vector<uint8_t> Pixels() { return mSession.ReadPixels(); }

    // The player stands there facing the heading, still.
    void Place(const sFixedVector& at, int32_t heading) {
        mPlayer->SetPosition(at);
        mPlayer->SetHeading(heading);
        mPlayer->SetVelocity({0, 0, 0});
    }

    // The view's pixel box, half a side of half, round a world point: where
    // the HUD sees it, in design units onto the view's pixels.
    struct sBox {
        int32_t left, top, right, bottom;
    };
    bool ScreenBox(const sFixedVector& point, int32_t half, sBox& box) const {
        int32_t x = 0;
        int32_t y = 0;
        if (!mPlayer->CamManager().WorldToScreen(point, x, y)) return false;
        const auto px = static_cast<int32_t>(static_cast<float>(x) * kWidth / 1024.0f);
        const auto py = static_cast<int32_t>(static_cast<float>(y) * kHeight / 768.0f);
        box = {std::max(px - half, 0), std::max(py - half, 0), std::min(px + half, kWidth - 1),
               std::min(py + half, kHeight - 1)};
        return box.left < box.right && box.top < box.bottom;
    }
    static size_t ChangedIn(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, const sBox& box) {
        size_t changed = 0;
        for (int32_t y = box.top; y <= box.bottom; ++y) {
            for (int32_t x = box.left; x <= box.right; ++x) {
                changed += Differs(a, b, (static_cast<size_t>(y) * kWidth + x) * 4);
            }
        }
        return changed;
    }

    // A finger on the on-screen action button where it is drawn, down for
    // a frame and lifted.
    void TapActionButton() {
        const sTouchControl& button = TouchControlLayer::Control(TouchControlLayer::kAction1);
        ASSERT_NE(button.sprite, nullptr) << "the action button is up";
        const int32_t x = button.sprite->x;
        const int32_t y = button.sprite->y;
        TouchState().OnTouchBegin(kFinger, x, y);
        RunFrames(1);
        TouchState().OnTouchEnd(kFinger, x, y);
        RunFrames(1);
    }

    // Opens the crate the player stands at: the prompt is up, he taps the
    // action button, and the opening runs its course.
    void TapAndOpen() {
        RunFrames(2);
        EXPECT_EQ(HelpBox().CurrentHelpText(), cBasePickup::kContainerPromptText) << "the prompt is up";
        TapActionButton();
        EXPECT_FALSE(ContainerController::IsIdle()) << "the opening runs";
        RunFrames(static_cast<int32_t>(ContainerController::kOpeningFrames) + 10);
        EXPECT_TRUE(ContainerController::IsIdle()) << "and ends";
    }

    cSampleGameSession mSession;
    cPlayer* mPlayer = nullptr;
};

// The frames drawn from the game's start, for the tests that read them.
class WorldSeamsFrameTest : public WorldSeamsTest {
protected:
    WorldSeamsFrameTest() { mSession.SetDrawing(eDrawing::kDrawn); }
};

// The sample city's armour crate, and a crate with grenades: the player
// taps the prompt, the crate opens and what it held is his.
TEST_F(WorldSeamsTest, ACrateThePlayerTapsOpensAndWhatItHeldIsHis) {
    cBasePickup* crate = nullptr;
    for (cBasePickup* pickup : Pickups()) {
        if (pickup->GetKind() == kPickupArmour && pickup->IsInContainer()) crate = pickup;
    }
    ASSERT_NE(crate, nullptr) << "the plan puts armour in a crate";
    const cWeakRef held = Ref(crate);
    const sFixedVector at = crate->GetPosition();
    ASSERT_EQ(mPlayer->GetArmour(), 0);
    Place(Offset(at, 1.5, 0), crate->GetTurnAngle());
    EXPECT_FALSE(PickupManager().AreContainersLocked()) << "a game starts with its crates unlocked";
    // While a script keeps them locked: no prompt, and a tap opens nothing.
    SetContainersLocked(true);
    RunFrames(2);
    EXPECT_NE(HelpBox().CurrentHelpText(), cBasePickup::kContainerPromptText);
    TapActionButton();
    EXPECT_TRUE(ContainerController::IsIdle()) << "a locked crate stays shut";
    // The tap was a blow; it ends.
    RunFrames(60);
    // The script lets them go again.
    SetContainersLocked(false);
    TapAndOpen();
    EXPECT_EQ(mPlayer->GetArmour(), 127);
    EXPECT_EQ(held.Get<cEntity>(), nullptr) << "collected from its crate";
    const cDynamicProp* opened = NearestProp(cBasePickup::kOpenedContainerDefinition, at);
    ASSERT_NE(opened, nullptr);
    EXPECT_LT(DistanceSquared(opened->GetPosition(), at), int64_t{Units(0.5)} * Units(0.5)) << "open where it stood";

    // A crate's weapon is handed over by the opening.
    const sFixedVector spot = Offset(mPlayer->GetPosition(), 0, 6);
    cBasePickup* grenades = CreatePickupByKind(kGrenadeKind, spot, 5, cBasePickup::kNoTimer, 0);
    ASSERT_NE(grenades, nullptr);
    ASSERT_TRUE(grenades->CreateContainer(0));
    ASSERT_FALSE(mPlayer->GetWeaponInventory().HasWeapon(kGrenadeWeapon));
    Place(Offset(spot, 1.5, 0), grenades->GetTurnAngle());
    TapAndOpen();
    EXPECT_TRUE(mPlayer->GetWeaponInventory().HasWeapon(kGrenadeWeapon));
}

// A respawn drops the opening the player had started.
TEST_F(WorldSeamsTest, ARespawnDropsTheOpeningInProgress) {
    SetContainersLocked(false);
    const sFixedVector spot = Offset(mPlayer->GetPosition(), 0, 6);
    cBasePickup* crate = CreatePickupByKind(kPickupHealth, spot, 0, cBasePickup::kNoTimer, 0);
    ASSERT_NE(crate, nullptr);
    ASSERT_TRUE(crate->CreateContainer(0));
    Place(Offset(spot, 1.5, 0), crate->GetTurnAngle());
    RunFrames(2);
    TapActionButton();
    ASSERT_FALSE(ContainerController::IsIdle());
    mPlayer->RespawnAt(Offset(spot, 20, 0), true);
    EXPECT_TRUE(ContainerController::IsIdle());
    RunFrames(static_cast<int32_t>(ContainerController::kOpeningFrames) + 5);
    EXPECT_EQ(crate->GetState(), cBasePickup::kWaiting) << "the crate stays shut";
    EXPECT_NE(crate->GetContainer(), nullptr);
}

// Every kind the factory makes (the lion draws its sparkles instead) shows
// its icon from the pickup sprite set: the pixels round it differ from the
// frame without it.
TEST_F(WorldSeamsFrameTest, EveryPickupKindShowsItsIconInTheFrame) {
    ASSERT_NE(PickupManager().Sprites(), nullptr) << "the set is loaded at the start";
    struct sKind {
        int32_t kind;
        int32_t amount;
    };
    std::vector<sKind> kinds = {{kPickupMoney, 50}, {kPickupMoney, 500}, {kPickupHealth, 0}, {kPickupArmour, 0},
                                {kPickupBribe, 0},  {kPickupRandomStuff, 0}, {kPickupGeneric, 10}};
    for (int32_t kind = kPickupFirstWeapon; kind <= kPickupLastWeapon; ++kind) kinds.push_back({kind, 10});
    kinds.push_back({kPickupNiteStick, 0});
    kinds.push_back({kPickupTazer, 10});
    // On the street beside the player, out of his reach (north of him the
    // street's buildings stand in the view).
    const sFixedVector at = Offset(mPlayer->GetPosition(), 4, 0);
    for (const sKind& entry : kinds) {
        SCOPED_TRACE(entry.kind);
        cBasePickup* pickup = CreatePickupByKind(entry.kind, at, entry.amount, cBasePickup::kNoTimer, 0);
        ASSERT_NE(pickup, nullptr);
        RunFrames(3);
        const std::vector<uint8_t> shown = Pixels();
        pickup->Delete(false);
        RunFrames(2);
        const std::vector<uint8_t> hidden = Pixels();
        ASSERT_EQ(shown.size(), hidden.size());
        sBox box{};
        ASSERT_TRUE(ScreenBox(Offset(at, 0, 0, 1), 10, box));
        EXPECT_GE(ChangedIn(shown, hidden, box), 8u) << "the icon at " << box.left << "," << box.top;
    }
}

// A grenade at the player's hand draws its own small model; the bottle and
// the rocket have theirs.
TEST_F(WorldSeamsFrameTest, AHeldGrenadeCoversUnderOnePercentOfTheFrame) {
    const int32_t models[] = {cBaseProjectile::kGrenadeModelId, cBaseProjectile::kMolotovModelId,
                              cBaseProjectile::kRocketModelId};
    for (const int32_t id : models) {
        SCOPED_TRACE(id);
        RequestModel(static_cast<uint32_t>(id));
        ResourceManager().Flush();
        const cModel* model = ModelResource(static_cast<uint32_t>(id));
        ASSERT_NE(model, nullptr) << "a model of the package";
        ASSERT_TRUE(model->IsReady());
        EXPECT_GT(model->View().MeshCount(), 0u);
    }

    const sFixedVector hand = Offset(mPlayer->GetPosition(), 0, 1, 1.5);
    auto* grenade = new cGrenade(mPlayer, hand, {0, 0, 0}, 3000, 1);
    ASSERT_NE(grenade, nullptr);
    ASSERT_TRUE(grenade->HasModel());
    const cWeakRef held = Ref(grenade);
    // Held still at the hand while the frames are taken.
    const auto hold = [&] {
        grenade->SetPosition(hand);
        grenade->SetVelocity({0, 0, 0});
    };
    for (int32_t frame = 0; frame < 10; ++frame) {
        hold();
        RunFrames(1);
    }
    ASSERT_NE(held.Get<cEntity>(), nullptr);
    EXPECT_TRUE(IsResourceReady(cBaseProjectile::kGrenadeModelId)) << "the sample's grenade";
    hold();
    RunFrames(1);
    const std::vector<uint8_t> shown = Pixels();
    grenade->Delete(true);
    RunFrames(1);
    const std::vector<uint8_t> hidden = Pixels();
    ASSERT_EQ(shown.size(), hidden.size());
    size_t changed = 0;
    for (size_t i = 0; i + 3 < shown.size(); i += 4) changed += Differs(shown, hidden, i);
    const size_t total = shown.size() / 4;
    EXPECT_GT(changed, 0u) << "the grenade shows";
    EXPECT_LT(changed * 100, total) << changed << " of " << total << " pixels";
}

// A pistol shot on foot: each ped about the player hears it once, and the
// shots that follow within 30 frames are not announced again.
TEST_F(WorldSeamsTest, AShotOnFootWarnsEachPedAroundOnceIn30Frames) {
    const sFixedVector at = mPlayer->GetPosition();
    std::vector<cWeakRef> near;
    const double offsets[][2] = {{4, 0}, {-8, 0}, {0, -12}};
    for (const auto& offset : offsets) {
        cPed* ped = CreatePopulationPed(mPlayer->Spawner(), 1, 0);
        ASSERT_NE(ped, nullptr);
        ped->SetPosition(Offset(at, offset[0], offset[1]));
        near.push_back(Ref(ped));
    }
    cPed* far = CreatePopulationPed(mPlayer->Spawner(), 1, 0);
    ASSERT_NE(far, nullptr);
    far->SetPosition(Offset(at, 0, -30));
    const cWeakRef farRef = Ref(far);
    ASSERT_EQ(mPlayer->GiveWeapon(kPistol, 200, true), 1);
    mPlayer->GetWeaponInventory().SelectWeapon(kPistol);
    const auto stimulus = [](const cWeakRef& ped) { return ped.Get<cPed>()->GetThreatStimulus(); };

    // Fires once, then the trigger goes again.
    const auto shoot = [&] {
        sWeaponControl control;
        control.SetTrigger(true);
        mPlayer->FireMainWeapon(control);
    };
    shoot();
    for (const cWeakRef& ped : near) {
        ASSERT_NE(ped.Get<cPed>(), nullptr);
        EXPECT_EQ(stimulus(ped).count, 1u);
        EXPECT_EQ(stimulus(ped).kind, cWeaponInventory::kGunfireKind);
        EXPECT_EQ(stimulus(ped).source.Get<cEntity>(), mPlayer);
    }
    ASSERT_NE(farRef.Get<cPed>(), nullptr);
    EXPECT_EQ(stimulus(farRef).count, 0u) << "30 units away";

    int32_t frame = 0;
    for (; frame < 90 && stimulus(near[0]).count == 1; ++frame) {
        RunFrames(1);
        shoot();
    }
    EXPECT_GE(frame, 29) << "not again within 30 frames";
    for (const cWeakRef& ped : near) EXPECT_EQ(stimulus(ped).count, 2u) << "after them, again";
}

// A blow on a bench sounds of the bench's material and smash kind, unless
// the blow smashed it.
TEST_F(WorldSeamsTest, ABlowOnAPropSoundsOfItsMaterialUnlessTheBlowSmashedIt) {
    class cRecordingBlow final : public cMeleeBasedWeapon {
    public:
        int32_t GetWeaponType() const override { return 0; }
        void Strike(cPed& /*ped*/, bool /*released*/) override {}
        void PlayFireSound(cPed& /*ped*/) override {}
        void OnHitProp(cPed& /*ped*/, int32_t material, int32_t smashKind) override {
            hits.emplace_back(material, smashKind);
        }
        std::vector<std::pair<int32_t, int32_t>> hits;
    } weapon;
    cDynamicProp* bench = NearestProp(kBenchDefinition, mPlayer->GetPosition());
    ASSERT_NE(bench, nullptr);
    const sFixedVector at = Offset(bench->GetPosition(), 0, -2);
    Place(at, HeadingTowards(at, bench->GetPosition()));
    sMeleeBlow blow;
    blow.range = Units(3);
    blow.propDamage = 1;
    MeleeStrike(weapon, *mPlayer, blow);
    ASSERT_EQ(weapon.hits.size(), 1u);
    EXPECT_EQ(weapon.hits[0].first, bench->GetMaterial());
    EXPECT_EQ(weapon.hits[0].second, bench->GetSmashKind());
    EXPECT_NE(weapon.hits[0], std::make_pair(0, 0)) << "the bench's own, not the plain surface";

    ASSERT_FALSE(bench->IsSmashed());
    blow.propDamage = 100;
    MeleeStrike(weapon, *mPlayer, blow);
    EXPECT_TRUE(bench->IsSmashed());
    EXPECT_EQ(weapon.hits.size(), 1u) << "the smash sounds instead";
}

// The player's shock strikes the props about him as well as the peds,
// once while the mark of the hit runs.
TEST_F(WorldSeamsTest, APlayersShockStrikesThePropsBesideHim) {
    cDynamicProp* bench = NearestProp(kBenchDefinition, mPlayer->GetPosition());
    ASSERT_NE(bench, nullptr);
    ASSERT_FALSE(bench->IsDisturbed());
    const sFixedVector at = Offset(bench->GetPosition(), 0, -1.5);
    Place(at, HeadingTowards(at, bench->GetPosition()));
    mPlayer->ApplyImpact(0, false);
    EXPECT_TRUE(bench->IsDisturbed()) << "struck";
    EXPECT_EQ(bench->GetHitByte(), cDynamicProp::kHitFrames);
    RunFrames(static_cast<int32_t>(cDynamicProp::kHitFrames));
    EXPECT_EQ(bench->GetHitByte(), 0) << "the mark runs down";
}

// A player busted while he burns comes back at the police station without
// the fire.
TEST_F(WorldSeamsTest, ABustedBurningPlayerRespawnsNotBurning) {
    mPlayer->SetOnFire(nullptr);
    ASSERT_TRUE(mPlayer->IsOnFire());
    mPlayer->Bust();
    ASSERT_TRUE(mPlayer->IsRespawnSequenceRunning());
    int32_t frame = 0;
    for (; frame < 600 && mPlayer->IsRespawnSequenceRunning(); ++frame) RunFrames(1);
    ASSERT_FALSE(mPlayer->IsRespawnSequenceRunning()) << "the sequence ends";
    EXPECT_FALSE(mPlayer->IsOnFire());
    RunFrames(30);
    EXPECT_FALSE(mPlayer->IsOnFire());
    EXPECT_TRUE(mPlayer->IsAlive());
}

// A lion in play stands as a statue: near the viewer it asks the renderer
// for its beam and the time cycle for override 5; collected, it starts its
// water stream and asks for override 7, blended.
TEST_F(WorldSeamsTest, ALionStatueAsksForItsBeamAndTheOverridesInOrder) {
    constexpr uint8_t kNumber = 9;
    reinterpret_cast<int8_t&>(GetSaveCodeData()[savegame::kLuckyLionA - kSaveCodeOffset]) = kNumber;
    const sFixedVector spot = Offset(mPlayer->GetPosition(), 0, 6);
    auto* lion = static_cast<cPickupLuckLion*>(CreatePickupByKind(kPickupLuckLion, spot, kNumber, -1, 0));
    ASSERT_NE(lion, nullptr);
    ASSERT_NE(lion->GetStatue(), nullptr) << "in play";
    const cWeakRef held = Ref(lion);
    EXPECT_FALSE(TimeCycle().IsOverridden());
    RunFrames(4);

    const cLightBeams::sBeam* beam = LightBeams().Find(*lion);
    ASSERT_NE(beam, nullptr) << "the beam is asked for";
    EXPECT_EQ(beam->to.x, lion->GetPosition().x);
    EXPECT_EQ(beam->to.z, lion->GetPosition().z);
    EXPECT_EQ(beam->from.z - beam->to.z, cPickupLuckLion::kBeamHeight) << "from 30 units above";
    EXPECT_EQ(TimeCycle().GetOverride(), cPickupLuckLion::kNearOverride);
    EXPECT_FALSE(TimeCycle().IsOverrideBlended());

    // Into its catch box: the collection runs thirty steps.
    Place(Offset(spot, 1, 0), 0);
    RunFrames(5);
    EXPECT_NE(WaterCannons().FindByOwner(lion->StreamOwnerId()), nullptr) << "the burst's stream";
    EXPECT_EQ(TimeCycle().GetOverride(), cPickupLuckLion::kNearOverride) << "not yet collected";
    for (int32_t frame = 0; frame < 60 && held.Get<cEntity>() != nullptr; ++frame) RunFrames(1);
    EXPECT_EQ(held.Get<cEntity>(), nullptr) << "collected";
    EXPECT_EQ(TimeCycle().GetOverride(), cPickupLuckLion::kCollectedOverride);
    EXPECT_TRUE(TimeCycle().IsOverrideBlended());
}

// A player who fires from a vehicle he may aim from, with no target: the
// vehicle's open top sends the shot out ahead, else out of its left.
TEST_F(WorldSeamsTest, AShotFromAVehicleWithoutATargetLeavesByItsOpenTopAhead) {
    ASSERT_EQ(mPlayer->GiveWeapon(kPistol, 200, true), 1);
    cCar* car = cCar::Create(kCarModel);
    ASSERT_NE(car, nullptr);
    car->SetPosition(Offset(mPlayer->GetPosition(), 6, 0));
    ASSERT_TRUE(car->PutPedInSeat(*mPlayer, 0, 0));
    mPlayer->SetVehicleAimAllowed(true);
    RunFrames(2);
    for (const bool open : {true, false}) {
        SCOPED_TRACE(open);
        car->SetOpenTop(open);
        RunFrames(20);
        const int32_t before = MuzzleFlashCount();
        sWeaponControl control;
        control.SetTrigger(true);
        mPlayer->FireMainWeapon(control);
        ASSERT_GT(MuzzleFlashCount(), before) << "a shot";
        const sFixedVector muzzle = GetMuzzleFlash(MuzzleFlashCount() - 1).position;
        const sFixedVector local = Sub(muzzle, car->GetPosition());
        const int64_t ahead = (int64_t{local.x} * car->GetForward().x + int64_t{local.y} * car->GetForward().y) >> 12;
        const int64_t across = (int64_t{local.x} * car->GetRight().x + int64_t{local.y} * car->GetRight().y) >> 12;
        if (open) {
            EXPECT_GE(ahead, car->GetHalfExtents().y - Units(0.1)) << "out at the front";
        } else {
            EXPECT_LE(across, -car->GetHalfExtents().x + Units(0.1)) << "out of the left";
        }
    }
}

// A district's name shows when the player enters it, though something else
// asked for his zone first in the same frame (a ped made for him rolls its
// money from it).
TEST_F(WorldSeamsTest, ADistrictsNameShowsThoughAnotherAskedForThePlayersZoneFirst) {
    // The districts' names, as the zone set-up of the main script gives them.
    const std::pair<const char*, uint16_t> districts[] = {
        {"DWNTOWN", 149}, {"INDUST", 166}, {"DST01", 145}, {"DST02", 146}, {"DST03", 147},
        {"DST04", 148},   {"DST35", 181}};
    for (const auto& [name, textId] : districts) SetNavigationZoneValues(name, textId, 1, 0);
    RunFrames(2);
    const uint16_t here = NavigationZones().GetTextForPlayer(0);
    // Along the start's street into the next district (0: no district).
    sFixedVector there = mPlayer->GetPosition();
    uint16_t text = here;
    for (int32_t step = 1; step <= 160 && (text == here || text == 0); ++step) {
        there = Offset(mPlayer->GetPosition(), (step % 2 == 0 ? 5.0 : -5.0) * (step / 2 + 1), 0);
        text = NavigationZones().GetTextAtPoint(there);
    }
    ASSERT_NE(text, here) << "another district lies along the street";
    ASSERT_NE(text, 0);
    RunFrames(2);
    const uint32_t markers = MarkerTextCount();
    mPlayer->SetPosition(there);
    cPed* ped = CreatePopulationPed(mPlayer->Spawner(), 1, 0);
    ASSERT_NE(ped, nullptr);
    ped->SetPosition(Offset(there, 3, 0));
    RunFrames(1);
    EXPECT_GT(MarkerTextCount(), markers);
    EXPECT_EQ(LastMarkerText(), text);
}

// The scene clear takes a grenade away without its explosion.
TEST_F(WorldSeamsTest, TheSceneClearTakesAGrenadeAwayWithoutItsExplosion) {
    const sFixedVector at = Offset(mPlayer->GetPosition(), 0, 3, 1);
    auto* grenade = new cGrenade(mPlayer, at, {0, 0, 0}, 3000, 1);
    ASSERT_NE(grenade, nullptr);
    const cWeakRef held = Ref(grenade);
    RunFrames(1);
    const uint32_t freeExplosions = EntityPool(kExplosionPool).FreeCount();
    ScriptPlayer::ClearAreaForScene(mPlayer->GetPosition(), Units(20));
    RunFrames(1);
    EXPECT_EQ(held.Get<cEntity>(), nullptr);
    EXPECT_EQ(EntityPool(kExplosionPool).FreeCount(), freeExplosions) << "no explosion";
}

}  // namespace
