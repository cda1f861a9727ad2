// A ped's weapons: what a gift adds, absorbs, replaces or refuses, which
// weapon a gift puts in hand, selection and cycling in both groups, the
// fall-back when the weapon in hand runs dry, vehicle seats, the weapons
// pool behind the slots and the HUD's weapon selector.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/core/SaveGame.h"
#include "engine/foundation/ByteOrder.h"
#include "engine/foundation/Pool.h"
#include "engine/peds/Ped.h"
#include "engine/peds/WeaponControl.h"
#include "engine/peds/WeaponInfo.h"
#include "engine/peds/WeaponInventory.h"
#include "engine/peds/Weapons.h"
#include "tests/engine/core/EntityTestSupport.h"
#include "tests/engine/core/HudRequestDoubles.h"

namespace {

// Checks one ped's weapon inventory by its visible results: the type and ammunition in a slot, the
// slot in hand in each group, the changed flag and the free count of the weapons pool. The tests
// stock the ped with gifts and then drive selection, vehicle mode, updates or removal. Gifts also
// move the hand, so their order is part of the setup, and tests that need another start select it
// explicitly. The weapons pool, the save record and the player table are reached through free
// functions outside the ped, so tests that fill or overwrite the first two put them back.
constexpr int32_t kNiteStick = 1;
constexpr int32_t kBat = 2;
constexpr int32_t kPistol = 5;
constexpr int32_t kEagle = 7;
constexpr int32_t kUzi = 8;
constexpr int32_t kShotgun = 10;
constexpr int32_t kAk47 = 13;
constexpr int32_t kRocketLauncher = 17;
constexpr int32_t kSniperRifle = 18;
constexpr int32_t kGrenades = 20;
constexpr int32_t kObjectThrower = 24;
constexpr int32_t kArmour = 26;
constexpr int32_t kEmpty = cWeaponInventory::kNoWeapon;
constexpr int32_t kMain = cWeaponInventory::kMainGroup;
constexpr int32_t kExtra = cWeaponInventory::kExtraGroup;

// An ammo of -1 asks for unlimited ammunition; 0 still gives the weapon, but dry, which the
// cycling and fall-back tests rely on.
struct sGift {
    int32_t type;
    int32_t ammo;
};

// The empty Render makes the class concrete, so that a ped can be created without drawing
// anything.
class cArmedPed : public cPed {
public:
    cArmedPed() : cPed(0, 0) {}
    void Render(const cBaseCam&) override {}
};

class WeaponInventoryTest : public cEntityWorldTest {
protected:
    // The ped is created after the base set-up and deleted before the base tear-down, so it exists
    // only while the base fixture's world does. Keep this nesting when adding more to either
    // method.
    void SetUp() override {
        cEntityWorldTest::SetUp();
        mPed = new cArmedPed;
    }
    void TearDown() override {
        delete mPed;
        cEntityWorldTest::TearDown();
    }

    cWeaponInventory& Weapons() { return mPed->GetWeaponInventory(); }
    static int32_t SlotOf(int32_t type) { return GetWeaponInfo(type).inventorySlot; }
    // This answers what lies in the slot that the given type belongs to, which may be another
    // type: with an eagle held, TypeIn(kPistol) answers kEagle. AmmoOf reads the same shared slot.
    int32_t TypeIn(int32_t type) { return Weapons().GetWeaponTypeInSlot(SlotOf(type)); }
    int32_t AmmoOf(int32_t type) { return Weapons().GetAmmoInSlot(SlotOf(type)); }
    // Each gift must be accepted with 1, so a refusal that a test expects has to call GiveWeapon
    // directly. A failed ASSERT here leaves this helper only; the calling test goes on.
    void GiveAll(const std::vector<sGift>& gifts) {
        for (const sGift& gift : gifts) ASSERT_EQ(Weapons().GiveWeapon(gift.type, gift.ammo), 1) << gift.type;
    }

    cArmedPed* mPed = nullptr;
};

TEST_F(WeaponInventoryTest, AFreshInventoryHoldsOnlyTheFistInHandAndNoExtraWeapon) {
    EXPECT_EQ(Weapons().GetCurrentWeaponType(), cWeaponInventory::kFist);
    EXPECT_EQ(Weapons().CurrentMainSlot(), 0);
    EXPECT_EQ(Weapons().CurrentExtraSlot(), 0);
    EXPECT_EQ(Weapons().GetAmmoInSlot(0), cWeaponInventory::kUnlimitedAmmo);
    // The fist sits in slot 0, so the other slots count from 1 and kSlotCount itself is a valid
    // slot number, hence the inclusive bound.
    for (int32_t slot = 1; slot <= cWeaponInventory::kSlotCount; ++slot) {
        EXPECT_EQ(Weapons().GetWeaponTypeInSlot(slot), kEmpty) << slot;
    }
    // A new inventory already counts as changed; tests that look for a later change call
    // ClearChanged first.
    EXPECT_TRUE(Weapons().IsChanged());
    EXPECT_EQ(WeaponPool().FreeCount(), WeaponPool().Capacity()) << "the fist is the inventory's own";
}

// Pistol and eagle share a slot, as do bat and nite stick, so a gift meets whatever the slot
// holds. A lesser gift becomes ammunition for the better weapon (10 + 8 = 18), while a better one
// is refused unless replace is set or the held weapon is dry. Totals stop at the maximum: 990 + 50
// ends at 999.
TEST_F(WeaponInventoryTest, GiftsAreAddedAbsorbedReplacedOrRefusedBySlot) {
    const struct {
        const char* what;
        std::vector<sGift> held;
        sGift gift;
        bool replace;
        int32_t result;
        int32_t typeInSlot;
        int32_t ammoInSlot;
    } cases[] = {
        {"a pistol to an eagle holder adds to the eagle", {{kEagle, 10}}, {kPistol, 8}, false, 1, kEagle, 18},
        {"the eagle to a pistol holder with ammunition", {{kPistol, 10}}, {kEagle, 6}, false, 0, kPistol, 10},
        {"the eagle replaces the pistol, ammunition carried over", {{kPistol, 10}}, {kEagle, 6}, true, 1, kEagle, 16},
        {"a dry lesser weapon gives way", {{kPistol, 0}}, {kEagle, 6}, false, 1, kEagle, 6},
        {"the same type tops up to its maximum", {{kUzi, 990}}, {kUzi, 50}, false, 1, kUzi, 999},
        {"the same type at its maximum", {{kUzi, 999}}, {kUzi, 1}, false, 0, kUzi, 999},
        {"the same type, with replace, only tops up", {{kUzi, 10}}, {kUzi, 5}, true, 1, kUzi, 15},
        {"a melee weapon already held", {{kBat, -1}}, {kBat, -1}, false, 0, kBat, -1},
        {"another melee weapon of the slot", {{kBat, -1}}, {kNiteStick, -1}, false, 0, kBat, -1},
        {"a negative count is unlimited", {}, {kShotgun, -1}, false, 1, kShotgun, -1},
        {"a first gift beyond the maximum", {}, {kAk47, 5000}, false, 1, kAk47, 999},
        {"an unlimited gift with a carry-over", {{kPistol, 10}}, {kEagle, -1}, true, 1, kEagle, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Without the reset, weapons from the case before would still fill the slots and change
        // how the next gift is treated.
        Weapons().Reset();
        GiveAll(c.held);
        EXPECT_EQ(Weapons().GiveWeapon(c.gift.type, c.gift.ammo, c.replace), c.result);
        // The slot is looked up by the gift's type, so after a pistol is absorbed by an eagle this
        // reads kEagle, and after a refused eagle it reads kPistol.
        EXPECT_EQ(TypeIn(c.gift.type), c.typeInSlot);
        EXPECT_EQ(AmmoOf(c.gift.type), c.ammoInSlot);
    }
    Weapons().Reset();
    EXPECT_EQ(WeaponPool().FreeCount(), WeaponPool().Capacity()) << "the reset gave every weapon back";
}

TEST_F(WeaponInventoryTest, TypesOutsideTheTableAreRefusedAndTheShopGoodsMakeNoWeapon) {
    for (const int32_t type : {-1, 28, 29, 40}) {
        EXPECT_EQ(Weapons().GiveWeapon(type, 5), 0) << type;
        // Selecting a type outside the table must leave the hand alone, just as giving it leaves
        // the slots alone.
        Weapons().SelectWeapon(type);
        EXPECT_EQ(Weapons().GetCurrentWeaponType(), cWeaponInventory::kFist) << type;
        EXPECT_FALSE(Weapons().HasLesserWeaponInSlot(type)) << type;
    }
    // Body armour and the shop upgrade have no weapon class.
    EXPECT_EQ(Weapons().GiveWeapon(kArmour, 0), 1);
    // The gift was answered with 1 although no weapon object came of it, so a result of 1 does not
    // prove that a slot was filled.
    EXPECT_EQ(Weapons().GetWeaponTypeInSlot(10), kEmpty);
    EXPECT_EQ(Weapons().CurrentExtraSlot(), 0);
}

TEST_F(WeaponInventoryTest, AFullWeaponsPoolRefusesTheGiftAndChangesNothing) {
    GiveAll({{kPistol, 10}});
    // The loop below drains the pool until Alloc answers null. The raw elements are kept because
    // no weapon owns them and the test has to free them itself.
    std::vector<void*> taken;
    while (void* element = WeaponPool().Alloc()) taken.push_back(element);

    // The uzi's slot is empty, so this gift needs a new element and fails. The slot, the weapon in
    // hand and the pistol's ammunition must come out as they were.
    EXPECT_EQ(Weapons().GiveWeapon(kUzi, 50), 0);
    EXPECT_EQ(Weapons().GetWeaponTypeInSlot(4), kEmpty);
    EXPECT_EQ(Weapons().GetCurrentWeaponType(), kPistol);
    EXPECT_EQ(Weapons().GiveObjectThrower(5), 0);
    // Ammunition for a weapon already held needs no new element.
    EXPECT_EQ(Weapons().GiveWeapon(kPistol, 5), 1);
    EXPECT_EQ(AmmoOf(kPistol), 15);
    // Replacing frees the old weapon's element first.
    EXPECT_EQ(Weapons().GiveWeapon(kEagle, 6, true), 1);
    EXPECT_EQ(TypeIn(kEagle), kEagle);

    // The elements go back before the tear-down, or the pool would stay short for whoever uses it
    // next.
    for (void* element : taken) WeaponPool().Free(element);
}

// The comparison is by slot, not by strength: the uzi in slot 4 stays in hand when a pistol for
// slot 2 arrives. The two groups each have a hand of their own, so the grenades in slot 8 do not
// displace the uzi.
TEST_F(WeaponInventoryTest, AGiftInAHigherSlotComesToHandUnlessDeferredOrSuppressed) {
    GiveAll({{kUzi, 50}});
    EXPECT_EQ(Weapons().GetCurrentWeaponType(), kUzi);
    GiveAll({{kPistol, 17}});
    EXPECT_EQ(Weapons().GetCurrentWeaponType(), kUzi) << "a lower slot stays in the pocket";
    // The first round adds a new weapon and the second only tops it up, 3 + 3 = 6. Neither path
    // may bring the launcher to hand.
    for (const int32_t round : {1, 2}) {
        GiveAll({{kRocketLauncher, 3}});
        EXPECT_EQ(Weapons().GetCurrentWeaponType(), kUzi) << "the rocket launcher never comes by itself " << round;
    }
    EXPECT_EQ(AmmoOf(kRocketLauncher), 6);
    // Thrown weapons come to the extra group's hand.
    GiveAll({{kGrenades, 5}});
    EXPECT_EQ(Weapons().CurrentExtraSlot(), 8);
    EXPECT_EQ(Weapons().GetCurrentWeaponType(), kUzi);

    // The first argument suppresses the main group and the second the extra group. Only the
    // automatic switch is affected: SelectWeapon still takes the sniper rifle below.
    Weapons().SetAutoSwitchSuppressed(true, false);
    GiveAll({{kSniperRifle, 5}});
    EXPECT_EQ(Weapons().GetCurrentWeaponType(), kUzi);
    EXPECT_EQ(Weapons().OnFootSlot(), 0) << "a suppressed gift is not remembered either";
    Weapons().SelectWeapon(kSniperRifle);
    EXPECT_EQ(Weapons().GetCurrentWeaponType(), kSniperRifle);
    Weapons().SelectWeapon(kAk47);
    EXPECT_EQ(Weapons().GetCurrentWeaponType(), kSniperRifle) << "a type not held is not selected";
    // Suppression of the extra group is on now, yet the object thrower still moves the hand from
    // slot 8 to 9.
    Weapons().SetAutoSwitchSuppressed(false, true);
    GiveAll({{kObjectThrower, 5}});
    EXPECT_EQ(Weapons().CurrentExtraSlot(), 9) << "the object thrower is always taken up";
}

TEST_F(WeaponInventoryTest, InAVehicleAGiftWaitsForTheWalkUnlessItIsASeatWeapon) {
    const sWeaponControl control;
    // The last argument asks for a seat weapon to be selected as well. Nothing is held yet, so the
    // hand ends on the fist in slot 0.
    Weapons().SetVehicleMode(1, control, true);
    ASSERT_EQ(Weapons().CurrentMainSlot(), 0);
    GiveAll({{kAk47, 30}});
    EXPECT_EQ(Weapons().GetCurrentWeaponType(), cWeaponInventory::kFist);
    // The rifle cannot be used from the seat, so its slot is only noted as the one to take up on
    // foot. The seat gifts that follow must not overwrite this note, which the last check depends
    // on.
    EXPECT_EQ(Weapons().OnFootSlot(), SlotOf(kAk47));
    GiveAll({{kPistol, 17}});
    EXPECT_EQ(Weapons().GetCurrentWeaponType(), kPistol) << "a seat weapon while none is in hand";
    EXPECT_EQ(Weapons().GetVehicleSlot(), SlotOf(kPistol));
    GiveAll({{kUzi, 50}});
    EXPECT_EQ(Weapons().GetCurrentWeaponType(), kUzi) << "a higher seat weapon is not deferred";

    Weapons().SetVehicleMode(0, control, true);
    EXPECT_EQ(Weapons().GetVehicleMode(), 0);
    EXPECT_EQ(Weapons().GetCurrentWeaponType(), kAk47) << "the remembered gift on leaving";
}

// The weapon a seat puts in hand, by what is held: a submachine gun first,
// else the pistol, else the fist.
struct sSeatWeaponCase {
    const char* what;
    std::vector<sGift> held;
    int32_t seatType;
};

// Two tests share this table, so vehicle mode and the forced scene are held to the same order of
// choice. It is built on the first call and stays alive, which makes the returned reference safe
// to keep. Each case includes the rifle, so that a walking weapon is in hand beforehand.
const std::vector<sSeatWeaponCase>& SeatWeaponCases() {
    static const std::vector<sSeatWeaponCase> cases = {
        {"the submachine gun first", {{kPistol, 17}, {kUzi, 50}, {kAk47, 30}}, kUzi},
        {"else the pistol", {{kPistol, 17}, {kAk47, 30}}, kPistol},
        {"else the fist", {{kAk47, 30}}, cWeaponInventory::kFist},
    };
    return cases;
}

TEST_F(WeaponInventoryTest, VehicleModeTakesTheSeatWeaponAndGivesTheWalkingOneBack) {
    const sWeaponControl control;
    for (const sSeatWeaponCase& c : SeatWeaponCases()) {
        SCOPED_TRACE(c.what);
        Weapons().Reset();
        GiveAll(c.held);
        ASSERT_EQ(Weapons().GetCurrentWeaponType(), kAk47);
        // With select false the rifle stays in hand, but the walking slot is recorded all the
        // same.
        Weapons().SetVehicleMode(1, control, false);
        EXPECT_EQ(Weapons().GetCurrentWeaponType(), kAk47) << "without select only the mode";
        EXPECT_EQ(Weapons().OnFootSlot(), SlotOf(kAk47));
        // Going back to mode 0 first makes the next call a real entry from on foot, not a repeat
        // of mode 1.
        Weapons().SetVehicleMode(0, control, false);
        Weapons().SetVehicleMode(1, control, true);
        EXPECT_EQ(Weapons().GetVehicleMode(), 1);
        EXPECT_EQ(Weapons().GetCurrentWeaponType(), c.seatType);
        EXPECT_EQ(Weapons().GetVehicleSlot(), SlotOf(c.seatType));
        // The seat weapon is in hand at this point. If a repeated entry recorded the hand again,
        // the walking slot would become the seat's and the rifle would not return.
        Weapons().SetVehicleMode(1, control, true);
        EXPECT_EQ(Weapons().OnFootSlot(), SlotOf(kAk47)) << "entering again keeps the walking slot";
        Weapons().SetVehicleMode(0, control, true);
        EXPECT_EQ(Weapons().GetCurrentWeaponType(), kAk47);
    }
    // A walking weapon lost on the way: the highest with ammunition.
    Weapons().Reset();
    GiveAll({{kPistol, 17}, {kAk47, 30}});
    Weapons().SetVehicleMode(1, control, true);
    // The rifle's slot is the remembered one, not the one in hand, so leaving the vehicle finds
    // the memory pointing at an empty slot and has to choose anew.
    Weapons().RemoveWeapon(SlotOf(kAk47), false);
    Weapons().SetVehicleMode(0, control, true);
    EXPECT_EQ(Weapons().GetCurrentWeaponType(), kPistol);
}

TEST_F(WeaponInventoryTest, AScriptedSceneForcesTheSeatWeaponInHand) {
    for (const sSeatWeaponCase& c : SeatWeaponCases()) {
        SCOPED_TRACE(c.what);
        Weapons().Reset();
        GiveAll(c.held);
        // The gifts have set the changed flag, so it is cleared to show that the forced switch
        // raises it again.
        Weapons().ClearChanged();
        Weapons().ForceDriveByWeapon();
        EXPECT_EQ(Weapons().GetCurrentWeaponType(), c.seatType);
        EXPECT_TRUE(Weapons().IsChanged());
    }
    // In vehicle mode a pistol in hand stays.
    Weapons().Reset();
    GiveAll({{kPistol, 17}, {kUzi, 50}});
    // Only the mode is set here, so the pistol can then be selected by hand. On foot the same two
    // weapons would give the uzi, as the first seat case shows.
    Weapons().SetVehicleMode(1, sWeaponControl{}, false);
    Weapons().SelectWeapon(kPistol);
    Weapons().ForceDriveByWeapon();
    EXPECT_EQ(Weapons().GetCurrentWeaponType(), kPistol);
}

TEST_F(WeaponInventoryTest, TheAutoSwitchFollowsTheSavedSetting) {
    // This points into the shared save record, not a copy; the settings word is read and written
    // as 32 bits in little-endian order.
    uint8_t* settings = SaveGameRecord().bytes + savegame::kSettings;
    const uint32_t saved = ReadLittleEndian32(settings);
    for (const bool switchOn : {true, false}) {
        SCOPED_TRACE(switchOn);
        WriteLittleEndian32(settings, switchOn ? savegame::kSettingAimSwitch : 0u);
        // Both groups start suppressed, so the results below can only come from
        // ApplyAutoSwitchSetting: the main group follows the setting and the extra group is
        // released either way.
        Weapons().SetAutoSwitchSuppressed(true, true);
        Weapons().ApplyAutoSwitchSetting();
        EXPECT_EQ(Weapons().IsAutoSwitchSuppressed(kMain), !switchOn);
        EXPECT_FALSE(Weapons().IsAutoSwitchSuppressed(kExtra));
    }
    // The record outlives this test, so the settings word gets its old value back.
    WriteLittleEndian32(settings, saved);
}

TEST_F(WeaponInventoryTest, MainCyclingSkipsEmptyAndDrySlotsAndWraps) {
    GiveAll({{kPistol, 17}, {kShotgun, 0}, {kUzi, 50}, {kSniperRifle, 5}});
    Weapons().SelectWeapon(cWeaponInventory::kFist);
    // The shotgun is held with 0 rounds and is passed over, while the fist is a regular stop in
    // the circle. The last forward step leaves the pistol in hand, which is where the backward run
    // begins.
    const int32_t forward[] = {kPistol, kUzi, kSniperRifle, cWeaponInventory::kFist, kPistol};
    for (const int32_t expected : forward) {
        Weapons().SelectNextWeapon(kMain);
        EXPECT_EQ(Weapons().GetCurrentWeaponType(), expected);
    }
    const int32_t backward[] = {cWeaponInventory::kFist, kSniperRifle, kUzi, kPistol};
    for (const int32_t expected : backward) {
        Weapons().SelectPreviousWeapon(kMain);
        EXPECT_EQ(Weapons().GetCurrentWeaponType(), expected);
    }
}

TEST_F(WeaponInventoryTest, ExtraCyclingRunsThroughNoneEightAndNineButNeverTen) {
    GiveAll({{kGrenades, 5}, {kObjectThrower, 5}, {kArmour, 0}});
    // The gifts have already moved the extra hand, so it is put back to none for a known start.
    Weapons().SetExtraSlot(0);
    // Slot 0 stands for no extra weapon and takes part in the circle: 0, 8, 9, then 0 again. The
    // backward run starts from the 8 reached last.
    const uint8_t forward[] = {8, 9, 0, 8};
    for (const uint8_t expected : forward) {
        Weapons().SelectNextWeapon(kExtra);
        EXPECT_EQ(Weapons().CurrentExtraSlot(), expected);
    }
    const uint8_t backward[] = {0, 9, 8, 0};
    for (const uint8_t expected : backward) {
        Weapons().SelectPreviousWeapon(kExtra);
        EXPECT_EQ(Weapons().CurrentExtraSlot(), expected);
    }
    // A dry candidate is passed over; none is always taken.
    Weapons().RemoveWeapon(8, false);
    GiveAll({{kGrenades, 0}});
    Weapons().SetExtraSlot(0);
    Weapons().SelectNextWeapon(kExtra);
    EXPECT_EQ(Weapons().CurrentExtraSlot(), 9);
    Weapons().SelectNextWeapon(kExtra);
    EXPECT_EQ(Weapons().CurrentExtraSlot(), 0);
}

TEST_F(WeaponInventoryTest, ALockedSelectionChangesNothing) {
    GiveAll({{kPistol, 17}, {kUzi, 50}, {kGrenades, 5}});
    Weapons().SetSelectionLocked(true);
    Weapons().SelectWeapon(kPistol);
    Weapons().SelectNextWeapon(kMain);
    Weapons().SelectPreviousWeapon(kMain);
    Weapons().SelectPreviousWeapon(kExtra);
    // The gift is still accepted and stored while locked; just the move to hand is held back, so
    // the uzi stays although the rifle's slot is higher.
    GiveAll({{kSniperRifle, 5}});
    EXPECT_EQ(Weapons().GetCurrentWeaponType(), kUzi);
    EXPECT_EQ(Weapons().CurrentExtraSlot(), 8);

    // The reset still empties the slots but leaves the selection alone.
    Weapons().Reset();
    EXPECT_EQ(Weapons().GetCurrentWeaponType(), cWeaponInventory::kFist);
    EXPECT_FALSE(Weapons().HasWeapon(kUzi));
    Weapons().SetSelectionLocked(false);
}

TEST_F(WeaponInventoryTest, ADryWeaponFallsBackToTheHighestWithAmmunitionButNeverTheRocketLauncher) {
    GiveAll({{kPistol, 17}, {kAk47, 30}, {kRocketLauncher, 3}, {kSniperRifle, 0}});
    // The dry rifle has to be chosen explicitly, which shows that SelectWeapon does not ask for
    // ammunition.
    Weapons().SelectWeapon(kSniperRifle);
    ASSERT_EQ(Weapons().GetCurrentWeaponType(), kSniperRifle);
    sWeaponControl control;

    // Three updates see the same dry rifle: trigger held, selection locked, then neither. Only the
    // last may switch, and it goes down from slot 7 past the loaded launcher to the rifle in slot
    // 5.
    control.SetTrigger(true);
    Weapons().Update(*mPed, control);
    EXPECT_EQ(Weapons().GetCurrentWeaponType(), kSniperRifle) << "not while the trigger is held";
    control.SetTrigger(false);
    Weapons().SetSelectionLocked(true);
    Weapons().Update(*mPed, control);
    EXPECT_EQ(Weapons().GetCurrentWeaponType(), kSniperRifle) << "not while the selection is locked";
    Weapons().SetSelectionLocked(false);
    Weapons().ClearChanged();
    Weapons().Update(*mPed, control);
    EXPECT_EQ(Weapons().GetCurrentWeaponType(), kAk47) << "the rocket launcher in slot 6 is stepped over";
    EXPECT_TRUE(Weapons().IsChanged());
}

TEST_F(WeaponInventoryTest, ADryExtraWeaponStepsBackInItsGroup) {
    GiveAll({{kGrenades, 5}, {kObjectThrower, 0}});
    // The object thrower is taken up even with no ammunition, which puts the dry weapon in hand
    // for the update below.
    ASSERT_EQ(Weapons().CurrentExtraSlot(), 9);
    const sWeaponControl control;
    Weapons().Update(*mPed, control);
    EXPECT_EQ(Weapons().CurrentExtraSlot(), 8);
}

TEST_F(WeaponInventoryTest, UnlimitedAmmunitionNeverRunsOut) {
    GiveAll({{kPistol, -1}});
    sWeaponControl control;
    control.SetTrigger(true);
    // At an interval of 20 and 2 units an update, the pistol cools for most of these frames, so
    // true from UseWeapon means that the use was accepted, not that a shot was fired.
    for (int32_t frame = 0; frame < 200; ++frame) {
        EXPECT_TRUE(Weapons().UseWeapon(*mPed, kMain, control)) << frame;
        Weapons().Update(*mPed, control);
    }
    Weapons().BeginReload(kMain);
    EXPECT_EQ(AmmoOf(kPistol), cWeaponInventory::kUnlimitedAmmo);
    EXPECT_EQ(Weapons().GetCurrentWeaponType(), kPistol);
}

TEST_F(WeaponInventoryTest, RemovingTheWeaponInHandReselectsOnlyWhenAsked) {
    GiveAll({{kPistol, 17}, {kUzi, 50}, {kGrenades, 5}});
    // The second argument asks for a new selection when the weapon in hand goes. Without it the
    // current slot is left pointing at an empty place.
    Weapons().RemoveWeapon(SlotOf(kUzi), false);
    EXPECT_EQ(Weapons().CurrentMainSlot(), SlotOf(kUzi)) << "the emptied slot stays current";
    EXPECT_EQ(Weapons().GetCurrentWeaponType(), cWeaponInventory::kFist) << "the fist answers for it";
    GiveAll({{kUzi, 50}});
    Weapons().RemoveWeapon(SlotOf(kUzi), true);
    EXPECT_EQ(Weapons().GetCurrentWeaponType(), kPistol);
    Weapons().RemoveWeapon(0, true);
    EXPECT_EQ(Weapons().GetWeaponTypeInSlot(0), cWeaponInventory::kFist) << "the fist is never removed";

    // This clears both groups: the grenades were still in the extra hand and their pool element
    // has to come back too.
    Weapons().RemoveAllWeapons();
    EXPECT_EQ(Weapons().GetCurrentWeaponType(), cWeaponInventory::kFist);
    EXPECT_EQ(Weapons().CurrentExtraSlot(), 0);
    EXPECT_EQ(WeaponPool().FreeCount(), WeaponPool().Capacity());
}

TEST_F(WeaponInventoryTest, QueriesOfLesserWeaponsSeatWeaponsAndSpread) {
    GiveAll({{kPistol, 0}, {kAk47, 30}});
    // The pistol counts as lesser even with 0 rounds, since the query looks at rank and not at
    // ammunition. A weapon of the same type is not lesser.
    EXPECT_TRUE(Weapons().HasLesserWeaponInSlot(kEagle));
    EXPECT_FALSE(Weapons().HasLesserWeaponInSlot(kPistol));
    EXPECT_FALSE(Weapons().HasLesserWeaponInSlot(kUzi)) << "an empty slot";
    EXPECT_FALSE(Weapons().HasLesserWeaponInSlot(kBat)) << "melee slots do not count";
    EXPECT_TRUE(Weapons().HasDriveByWeapon(false));
    EXPECT_FALSE(Weapons().HasDriveByWeapon(true)) << "the pistol is dry";

    Weapons().SetAccuracyModifier(100);
    // The rifle's spreads in movement states 1..3.
    const int16_t spreads[] = {100, 100 + 182, 100 + 910, 100 + 1820};
    for (int32_t state = 0; state < 4; ++state) EXPECT_EQ(Weapons().GetMovementSpread(state), spreads[state]) << state;
}

TEST_F(WeaponInventoryTest, TheHudHearsOfAChangeToTheCurrentPlayersInventoryOnly) {
    cPlayer* player = CreatePlayer(0);
    ASSERT_NE(player, nullptr);
    PlayerTable().SetCurrentIndex(0);
    // The screen is declared before its registration, so the registration is destroyed first and
    // does not outlast the object it refers to.
    cRecordingHudScreen hudScreen;
    const cSeamRegistration<iHudScreen> registration(hudScreen);

    const struct {
        const char* what;
        cWeaponInventory* inventory;
        bool told;
    } cases[] = {
        {"the current player's", &player->GetWeaponInventory(), true},
        {"another ped's", &Weapons(), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.inventory->Reset();
        // The counter is cleared after the reset, so that only the gift can raise it. The check
        // asks whether the HUD was told, not how often.
        hudScreen.weaponChanges = 0;
        ASSERT_EQ(c.inventory->GiveWeapon(kShotgun, 5), 1);
        EXPECT_EQ(hudScreen.weaponChanges != 0, c.told);
    }
}

}  // namespace
