/*
 * Runs one safehouse at a time as a chain of states, each of which drops the callbacks of the one
 * before. Watch sets up the door marker of an owned house or the sign and buy point of one for
 * sale, and AwaitDoor then waits for the player. Entering goes through TryEnter, Inside, WalkOut
 * and the fade states to AwaitClear, which returns to Watch. Buying goes from CheckBuy through the
 * sale states and back to CheckBuy. The record given to Take is shared with its owner, and its
 * state field decides which branch runs.
 */
#include "missions/main/SafehouseHandler.h"

#include "engine/core/Game.h"
#include "engine/core/ProgressRecord.h"
#include "engine/renderer/Fonts.h"
#include "gui/minigames/touch/PlayerControl.h"
#include "missions/main/ContextHelp.h"
#include "missions/main/GarageManager.h"
#include "missions/main/MissionDirector.h"
#include "missions/main/MissionRecords.h"
#include "missions/main/MissionRestarter.h"
#include "missions/main/SafehouseManager.h"
#include "script/runtime/CameraCommands.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/HelpText.h"
#include "script/runtime/MapQueries.h"
#include "script/runtime/MarkerCommands.h"
#include "script/runtime/MissionControlCommands.h"
#include "script/runtime/MissionControlState.h"
#include "script/runtime/MissionEnd.h"
#include "script/runtime/OverlayManager.h"
#include "script/runtime/PdaScreenCommands.h"
#include "script/runtime/PickupCreation.h"
#include "script/runtime/PropCreation.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptProbe.h"
#include "script/runtime/TradeCommands.h"
#include "script/runtime/VehicleHandle.h"
#include "script/runtime/WorldProbes.h"

namespace {

constexpr int32_t kUnit = 4096;
constexpr int32_t kRetryFrames = 5;
constexpr int32_t kForSaleMissionRetry = 60;
constexpr int32_t kBuyRetryFrames = 10;
constexpr int32_t kSaleWaitFrames = 10;
constexpr int32_t kAfterSaleFrames = 30;
constexpr int32_t kDoorClearFrames = 2;
constexpr int32_t kAwaitClearFrames = 10;
constexpr int32_t kWalkOutFrames = 5;
constexpr int32_t kLongWalkOutFrames = 21;
constexpr int32_t kFadeOutFrames = 10;
constexpr int32_t kFadeInFrames = 30;
// How long the arrival's zone name stands before the last fade; long
// enough for the walk-on of safehouse 8.
constexpr int32_t kArrivalFrames = 60;
constexpr int32_t kMarkerRadius = 3 * kUnit;
constexpr int32_t kMarkerSpot = 10 * kUnit;
constexpr int32_t kContainTolerance = kUnit;
constexpr int32_t kClearRadius = 4 * kUnit;
constexpr int32_t kDoorAreaRadius = 30 * kUnit;
constexpr int32_t kDoorAreaValue = 10;
// In 20.12 units this is about 1.7 by 1.7 units in plan and 2 units high.
constexpr sFixedVector kEntryBox{6963, 6963, 8192};
constexpr int32_t kOutside = 7 * kUnit;
constexpr int32_t kGroundProbe = 4 * kUnit;
constexpr int32_t kKeptCarNear = 5 * kUnit;
constexpr int32_t kKeptCarBehind = 9 * kUnit;
constexpr int32_t kPickupHeight = 2 * kUnit;
constexpr int32_t kBuyPointOffset = kUnit;
constexpr int32_t kDoorTaskKind = 8;
constexpr int32_t kMarkerDoorKind = 5;
constexpr int32_t kMarkerBuyKind = 1;
constexpr int32_t kOwnedColour = 11;
constexpr int32_t kForSaleColour = 9;
constexpr int32_t kSaleSlot = 3;
constexpr int32_t kZoneFont = 3;
constexpr int32_t kZoneWidth = 0x400;
constexpr float kZoneScale = 1.25f;
constexpr int32_t kCameraDistance = 0;
// Safehouses 7 and 8 stand on floors the ground probe does not see.
constexpr int32_t kFlatFloorA = 7;
constexpr int32_t kFlatFloorB = 8;

const ScriptPlayer& Player() { return GetScriptPlayer(0); }

int64_t PlanDistanceSquared(const sFixedVector& a, const sFixedVector& b) {
    // The height is ignored. The sums are 64-bit because a gap of 12 units is 49152, whose square
    // of 2,415,919,104 no longer fits a signed 32-bit value.
    const int64_t dx = int64_t{a.x} - b.x;
    const int64_t dy = int64_t{a.y} - b.y;
    return dx * dx + dy * dy;
}

sFixedVector Offset(const sFixedVector& point, int32_t heading, int32_t along) {
    sFixedVector turned{0, 0, 0};
    // The turn takes its degrees in 20.12.
    RotatePointAroundZ({0, along, 0}, heading * kUnit, turned);
    return {point.x + turned.x, point.y + turned.y, point.z + turned.z};
}

// Ready for a scene: on foot, neither wasted nor busted.
bool IsPlayerReady() {
    const ScriptPlayer& player = Player();
    return player.IsFreeOnFoot() && !player.IsWastedOrBusted();
}

}  // namespace

cSafehouseHandler::cSafehouseHandler() { ScriptProbe().OnWorldProcess(mDoor); }

cSafehouseHandler::~cSafehouseHandler() {
    // The door walk must not call back into a handler that is going.
    mDoor.ClearCallbacks();
    mDoor.finished.Clear();
    mDoor.door.Reset();
    mDoor.ped.Reset();
}

// Clearing before the new state subscribes is what makes the states exclusive. Where two callbacks
// race for the same next state, the first to arrive removes the other, so callbacks have to be
// made after this call.
void cSafehouseHandler::BeginState(const char* name) {
    ClearCallbacks();
    EnterState(name);
}

void cSafehouseHandler::Take(sSafehouse& record) {
    // The record is held by pointer, so it must stay in place while the handler uses it. In
    // return, a purchase that changes its state is seen by the next IsForSale or IsOwned.
    mRecord = &record;
    mIndex = record.index;
    mEnteringAfterLoad = 0;
    mBusy = 0;
}

bool cSafehouseHandler::IsForSale() const { return mRecord != nullptr && mRecord->state == sSafehouse::kForSale; }

bool cSafehouseHandler::IsOwned() const { return mRecord != nullptr && mRecord->state == sSafehouse::kOwned; }

bool cSafehouseHandler::FacesDoor(int32_t heading, int32_t doorHeading) {
    // The player has to look against the door heading. With a door heading of 90 and a player
    // heading of 260 the difference is -10, which wraps to 350 and counts as 10 degrees off.
    int32_t difference = (heading - (doorHeading + 180)) % 360;
    if (difference < 0) difference += 360;
    return difference <= kFacingLimit || difference >= 360 - kFacingLimit;
}

sFixedVector cSafehouseHandler::BuyPoint(const sSafehouse& record) {
    return Offset(record.doorPoint, record.doorHeading, kBuyPointOffset);
}

void cSafehouseHandler::SetLockupDisabled(bool disabled) const {
    if (mRecord == nullptr || !mRecord->HasLockup()) return;
    GetGarageManager().SetLockupDisabled(mRecord->lockupPoint, disabled);
}

void cSafehouseHandler::Watch() {
    BeginState("cSafehouseHandler::Watch");
    if (mRecord == nullptr) return;
    if (IsForSale()) {
        SetLockupDisabled(true);
        // Watch runs again after each retry and each failed purchase check, so a sign that still
        // stands is reused and not created twice.
        if (!mSign.IsValid()) {
            const DynamicProp made = creation::CreateDynamicProp(kSignPropClass, 0);
            if (made.IsValid()) mSign.Assign(made);
        }
        if (mSign.IsValid()) {
            mSign.SetProofs(true, false, true, true, true, true, true, true, false);
            mSign.SetSolid(false);
            mSign.SetPosition(mRecord->signPoint);
            mSign.SetHeading(mRecord->signHeading);
        }
        // During a mission the house is not offered. AwaitDoor then comes back to Watch every 60
        // frames, and the buy point appears once the mission is over.
        if (!IsMissionRunning()) {
            ShowBuyPoint(true);
            ContextHelp().RequestCheck();
        }
    } else {
        SetLockupDisabled(false);
        // False means that the player already stands in the marker. Going on would make AwaitDoor
        // enter the house at once, so the marker is taken away and tried again every 5 frames
        // until he has stepped off.
        if (!ShowDoorMarker()) {
            mDoorMarker.Clear();
            mActive = 1;
            WaitFrames(kRetryFrames, MakeCallback(MVK_SCRIPT_FN(cSafehouseHandler::Watch)));
            return;
        }
    }
    mActive = 1;
    AwaitDoor();
}

void cSafehouseHandler::AwaitDoor() {
    BeginState("cSafehouseHandler::AwaitDoor");
    if (mRecord == nullptr) return;
    const ScriptPlayer& player = Player();
    if (mDoorMarker.IsValid()) {
        // The area callback is skipped for a player who is already inside, and the entry is tried
        // directly.
        if (mDoorMarker.ContainsEntity(player.GetEntity(), kContainTolerance)) {
            TryEnter();
            return;
        }
        player.OnEnterArea(mDoorMarker, MakeCallback(MVK_SCRIPT_FN(cSafehouseHandler::TryEnter)));
    }
    if (IsForSale()) {
        if (!IsMissionRunning()) {
            // When the marker could not be made, the wait uses the point where it would have
            // stood.
            const sFixedVector centre = mBuyMarker.IsValid() ? mBuyMarker.GetCentre() : BuyPoint(*mRecord);
            player.OnNearPoint(centre, kNearBuyPoint, MakeCallback(MVK_SCRIPT_FN(cSafehouseHandler::CheckBuy)));
        } else {
            WaitFrames(kForSaleMissionRetry, MakeCallback(MVK_SCRIPT_FN(cSafehouseHandler::Watch)));
        }
    }
    // This watch is set for owned and for-sale houses alike, so walking away ends the handler's
    // work in either case.
    player.OnFarFromPoint(mRecord->doorPoint, kFarFromDoor, MakeCallback(MVK_SCRIPT_FN(cSafehouseHandler::Leave)));
}

void cSafehouseHandler::TryEnter() {
    BeginState("cSafehouseHandler::TryEnter");
    if (mRecord == nullptr) return;
    const ScriptPlayer& player = Player();
    Area box;
    box.SetCentreSize(mDoorMarker.IsValid() ? mDoorMarker.GetCentre() : mRecord->doorPoint, kEntryBox);
    sOccupiedKinds kinds;
    kinds.vehicles = true;
    kinds.dummies = true;
    // After a load the player's heading does not matter, because he is placed by code and has not
    // walked up to the door.
    const bool facing = mEnteringAfterLoad != 0 || FacesDoor(player.GetHeading(), mRecord->doorHeading);
    const bool fit = !player.GetVehicle().IsValid() && !player.HasTask(kDoorTaskKind, false) && IsPlayerReady();
    // After a load the kept car often stands where the player parked it,
    // in the doorway: moved only after the doorway test, it would keep the
    // walk-out from ever happening. It goes first, to where it would go.
    if (mEnteringAfterLoad != 0 && fit) MoveKeptCarFromDoor();
    // A box that cannot be made (the positions pool full) holds nothing.
    const bool clear = !box.IsValid() || !box.IsOccupied(kinds);
    if (!fit || !facing || !clear) {
        // The wait also breaks the circle between the two states: AwaitDoor calls TryEnter
        // directly while the player stands in the marker, so a direct call back would recurse.
        WaitFrames(kRetryFrames, MakeCallback(MVK_SCRIPT_FN(cSafehouseHandler::AwaitDoor)));
        return;
    }
    // The result is ignored, since the call is here to create the marker if it does not exist yet.
    ShowDoorMarker();
    ClearScriptTexts();
    ClearObjective();
    if (mDoorMarker.IsValid()) ConfigureMarker(mDoorMarker, kOwnedColour, 0, kUnit, 3);
    TakePlayerControl(1, 0);
    // An entry after a load skips the save, the fade-out and the door walk. The player is put
    // outside and Inside runs directly.
    if (mEnteringAfterLoad != 0) {
        player.SetPosition(mRecord->doorPoint);
        player.SetHeading(mRecord->doorHeading - 180);
        PlaceOutside();
        Inside();
        return;
    }
    SaveMissionRecords(MissionDirector());
    SetCameraLineOfSightEnabled(false);
    QueuePlayerCameraMode(GetPlayer(0), 1);
    FadeOut(GetPlayer(0), kFadeOutFrames, {}, false, true);
    const int32_t y = IsAspectOver180() ? 153 : IsAspectOver134() ? 133 : 93;
    const int32_t x = IsAspectOver180() ? 14 : 8;
    SetTextScale(kZoneScale);
    ShowZoneName(x, y);
    SetTextScale(1.0f);
    const sSafehouseDoorProp prop = cSafehouseManager::DoorProp(mIndex);
    StartDoorWalk(prop.position, prop.heading, cDoorHandler::kEnter,
                  MakeCallback(MVK_SCRIPT_FN(cSafehouseHandler::Inside)), false);
    // Inside is reached by the end of the door walk or by this timer, whichever comes first. The
    // timer keeps a blocked walk from leaving the player without control behind a black screen.
    WaitFrames(kInsideFallbackFrames, MakeCallback(MVK_SCRIPT_FN(cSafehouseHandler::Inside)));
}

void cSafehouseHandler::Inside() {
    BeginState("cSafehouseHandler::Inside");
    // The timer may have won while the walk is still going, so the door's callbacks are dropped
    // and its handles released before WalkOut uses the same door handler again.
    mDoor.ClearCallbacks();
    mDoor.door.Reset();
    if (mDoor.ped.IsValid()) {
        if (mDoor.ped.HasAltAnimations()) mDoor.ped.ClearTasks();
        mDoor.ped.SetCollisionMode(0);
        mDoor.ped.Reset();
    }
    // Live only when it leads elsewhere than this state, whose older
    // handles died as it began.
    if (mDoor.finished.IsLive()) mDoor.finished.Fire();
    mDoor.finished.Clear();
    cProgressRecord::SetCurrentSafehouse(static_cast<uint8_t>(mIndex));
    sMissionControlState& control = MissionControl();
    // A zero skips the stash screen for this visit and is then set to 1, so later visits open the
    // screen unless something sets it back to zero.
    if (control.safehouseMenu == 0) {
        control.safehouseMenu = 1;
        WalkOut();
        return;
    }
    ClearScriptTexts();
    int32_t style = mRecord != nullptr ? mRecord->style : 0;
    // Style 1 is held back until mission 947 has been reached, and such a house shows style 0
    // until then.
    if (style == 1 && !HasMission947BeenReached()) style = 0;
    // WalkOut is handed over as the callback, so the chain rests here for as long as the screen is
    // open.
    OpenStashScreen(MakeCallback(MVK_SCRIPT_FN(cSafehouseHandler::WalkOut)), style, mEnteringAfterLoad != 0);
}

void cSafehouseHandler::WalkOut() {
    BeginState("cSafehouseHandler::WalkOut");
    const sSafehouseDoorProp prop = cSafehouseManager::DoorProp(mIndex);
    mDoor.ped = Player();
    // The walk out reports to nobody. The frame count below moves the chain on, 21 frames for the
    // house with the long way out and 5 for the others.
    mDoor.finished.Clear();
    mDoor.Create(prop.position, prop.heading);
    mDoor.StartWalkThrough(cDoorHandler::kLeave, true);
    WaitFrames(mIndex == kLongWalkOut ? kLongWalkOutFrames : kWalkOutFrames,
               MakeCallback(MVK_SCRIPT_FN(cSafehouseHandler::OutsideFadeIn)));
}

void cSafehouseHandler::OutsideFadeIn() {
    BeginState("cSafehouseHandler::OutsideFadeIn");
    TakePlayerControl(1, 0);
    ClearDoorArea();
    // The camera first: the arrival may run at once and moves on.
    RestoreGameCamera(GetPlayer(0), kCameraDistance, 1, 180, 1);
    SetCameraLineOfSightEnabled(true);
    // The fade-in is asked for only when the screen is really dark; otherwise the arrival follows
    // at once.
    if (IsFadedOut(GetPlayer(0), true, false)) {
        FadeIn(GetPlayer(0), kFadeInFrames, MakeCallback(MVK_SCRIPT_FN(cSafehouseHandler::ShowArrival)), false, true);
    } else {
        ShowArrival();
    }
}

void cSafehouseHandler::ShowArrival() {
    BeginState("cSafehouseHandler::ShowArrival");
    ShowZoneName(8, 20);
    const ScriptPlayer& player = Player();
    if (mIndex == kWalkOnSafehouse) {
        // The target is taken from the player's own position and heading, so he walks straight
        // ahead from where the door left him.
        player.GoToOnFoot(player.GetOffsetPosition({0, kWalkOn, 0}), 0);
        player.SetForceWalk(true);
    }
    // The handle carries no argument: its receiver takes the player from
    // player 0 itself.
    mExitHandle.Fire();
    WaitFrames(kArrivalFrames, MakeCallback(MVK_SCRIPT_FN(cSafehouseHandler::FinishFade)));
}

void cSafehouseHandler::FinishFade() {
    BeginState("cSafehouseHandler::FinishFade");
    if (mIndex == kWalkOnSafehouse) Player().SetGroundSnap(true);
    ClearScriptTexts();
    // The load entry ends here. If the flag stayed set, the next visit would skip the facing test
    // and the door walk as well.
    mEnteringAfterLoad = 0;
    FadeIn(GetPlayer(0), kFadeInFrames, MakeCallback(MVK_SCRIPT_FN(cSafehouseHandler::GiveBackControl)), false, true);
}

void cSafehouseHandler::GiveBackControl() {
    BeginState("cSafehouseHandler::GiveBackControl");
    // The walk-on's pace lasts until the last fade is over.
    if (mIndex == kWalkOnSafehouse) Player().SetForceWalk(false);
    // Gives back the control that TryEnter took and OutsideFadeIn took again.
    RestorePlayerControl(1, 1);
    SetCameraLineOfSightEnabled(true);
    AwaitClear();
}

void cSafehouseHandler::AwaitClear() {
    BeginState("cSafehouseHandler::AwaitClear");
    if (mRecord == nullptr) return;
    const sFixedVector centre = mDoorMarker.IsValid() ? mDoorMarker.GetCentre() : mRecord->doorPoint;
    // The player has to be more than 4 units away, which is the marker radius of 3 units plus the
    // tolerance of 1. Watching the door sooner could find him still in the marker.
    if (PlanDistanceSquared(Player().GetPosition(), centre) <= int64_t{kClearRadius} * kClearRadius) {
        WaitFrames(kAwaitClearFrames, MakeCallback(MVK_SCRIPT_FN(cSafehouseHandler::AwaitClear)));
        return;
    }
    Watch();
}

void cSafehouseHandler::CheckBuy() {
    BeginState("cSafehouseHandler::CheckBuy");
    const ScriptPlayer& player = Player();
    // The player must be on foot inside the marker. A house that has been sold in the meantime
    // fails the first test and falls through to Watch.
    const bool onPoint = IsForSale() && mBuyMarker.IsValid() &&
                         mBuyMarker.ContainsEntity(player.GetEntity(), kContainTolerance) &&
                         !player.GetVehicle().IsValid();
    if (onPoint) {
        // One wanted level still allows the purchase, unless the player is evading. Otherwise the
        // help text stays up and the check repeats until he is clear or off the point.
        if (player.GetWantedLevel() > 1 || player.IsWantedEvading()) {
            ContextHelp().ShowHelp(kWantedHelp, true, 0, false);
            WaitFrames(kWantedRetryFrames, MakeCallback(MVK_SCRIPT_FN(cSafehouseHandler::CheckBuy)));
            return;
        }
        ShowBuyPoint(false);
    }
    // Reached when the player is no longer wanted or has left the point, so the warning goes in
    // both cases. Other help texts are left alone.
    if (GetCurrentHelpText() == kWantedHelp) ContextHelp().DismissHelp();
    if (onPoint) {
        BeginPurchase();
        return;
    }
    // Going back through Watch and not AwaitDoor rebuilds whatever suits the record now: the buy
    // point, or the door marker if the house has become owned.
    WaitFrames(kBuyRetryFrames, MakeCallback(MVK_SCRIPT_FN(cSafehouseHandler::Watch)));
}

void cSafehouseHandler::BeginPurchase() {
    BeginState("cSafehouseHandler::BeginPurchase");
    if (!IsPlayerReady()) {
        // A frame's wait: straight back into CheckBuy would come straight
        // back here while the player stands on the point.
        WaitFrames(kBuyRetryFrames, MakeCallback(MVK_SCRIPT_FN(cSafehouseHandler::CheckBuy)));
        return;
    }
    const ScriptPlayer& player = Player();
    SetPdaInputAllowed(false);
    player.SetControlLock(0, 1);
    player.SetIdle(0, true);
    // From here until AfterSale clears it, Leave does nothing, so the sale cannot lose its sign
    // and states halfway.
    mBusy = 1;
    ClearObjective();
    MissionDirector().ToggleEnvironmentOverlay(false);
    MissionRestarter().Cancel();
    WaitFrames(kRetryFrames, MakeCallback(MVK_SCRIPT_FN(cSafehouseHandler::AwaitSaleModule)));
}

void cSafehouseHandler::AwaitSaleModule() {
    BeginState("cSafehouseHandler::AwaitSaleModule");
    // The sale needs this slot empty. The request to take the environment overlay away is repeated
    // every 10 frames until the slot is free.
    if (GetOverlayManager().IsSlotUsed(kSaleSlot)) {
        MissionDirector().ToggleEnvironmentOverlay(false);
        WaitFrames(kSaleWaitFrames, MakeCallback(MVK_SCRIPT_FN(cSafehouseHandler::AwaitSaleModule)));
        return;
    }
    ToggleSafehouseSale(true);
    // AfterSale takes the absence of a running mission as the end of the sale, so it first asks
    // after 30 frames and not straight after the start.
    WaitFrames(kAfterSaleFrames, MakeCallback(MVK_SCRIPT_FN(cSafehouseHandler::AfterSale)));
}

void cSafehouseHandler::AfterSale() {
    BeginState("cSafehouseHandler::AfterSale");
    if (IsMissionRunning()) {
        WaitFrames(kAfterSaleFrames, MakeCallback(MVK_SCRIPT_FN(cSafehouseHandler::AfterSale)));
        return;
    }
    mBusy = 0;
    if (mRecord == nullptr) return;
    if (IsForSale()) {
        // The player did not buy. While he stands close to the door a new buy marker could hold
        // him at once and open the sale again, so the point comes back after he has moved more
        // than 4 units away.
        if (PlanDistanceSquared(Player().GetPosition(), mRecord->doorPoint) <= int64_t{kClearRadius} * kClearRadius) {
            WaitFrames(kDoorClearFrames, MakeCallback(MVK_SCRIPT_FN(cSafehouseHandler::AfterSale)));
            return;
        }
        ShowBuyPoint(true);
    } else if (mSign.IsValid()) {
        ShowBuyPoint(false);
        DeleteSign();
    }
    CheckBuy();
}

void cSafehouseHandler::Leave() {
    // The test comes before BeginState, so a refused call leaves the callbacks of the current sale
    // state alive.
    if (mBusy != 0) return;
    BeginState("cSafehouseHandler::Leave");
    if (mDoorMarker.IsValid()) mDoorMarker.Clear();
    DeleteSign();
    ShowBuyPoint(false);
    if (mSpareMarker.IsValid()) mSpareMarker.Clear();
    // 0xff stands for no safehouse, where Inside stores the index.
    cProgressRecord::SetCurrentSafehouse(0xff);
    mActive = 0;
}

void cSafehouseHandler::DeleteSign() {
    if (mSign.IsValid()) mSign.Delete(0);
    mSign.Reset();
}

void cSafehouseHandler::ShowBuyPoint(bool show) {
    if (!show) {
        if (mBuyMarker.IsValid()) mBuyMarker.Clear();
        if (mBuyPickup.IsValid()) mBuyPickup.Remove();
        mBuyPickup.Reset();
        return;
    }
    if (mRecord == nullptr) return;
    const sFixedVector point = BuyPoint(*mRecord);
    // The marker is made anew on each call, while the pickup below is kept if it still exists, so
    // repeated calls leave one of each.
    if (mBuyMarker.IsValid()) mBuyMarker.Clear();
    mBuyMarker = CreateMarkerAtPosition(point, kMarkerBuyKind, 1);
    if (mBuyMarker.IsValid()) {
        ConfigureMarker(mBuyMarker, kForSaleColour, 0, kUnit, 2);
        mBuyMarker.SetRadius(kMarkerRadius);
    }
    if (mSign.IsValid()) mSign.SetProofs(true, false, true, true, true, true, true, true, false);
    if (!mBuyPickup.IsValid()) {
        mBuyPickup = creation::CreateGenericPickup({point.x, point.y, point.z + kPickupHeight}, kBuyPickupKind,
                                                   creation::kUnlimitedQuantity, 0);
    }
}

bool cSafehouseHandler::ShowDoorMarker() {
    if (mRecord == nullptr) return false;
    if (!mDoorMarker.IsValid()) {
        const sFixedVector& door = mRecord->doorPoint;
        mDoorMarker = CreateMarkerAtPosition(door, kMarkerDoorKind, 1);
        if (mDoorMarker.IsValid()) {
            // The marker's heading is worked out from two points, the door and a spot 10 units
            // away on the side opposite the door heading.
            const sFixedVector spot = Offset(door, mRecord->doorHeading - 180, kMarkerSpot);
            mDoorMarker.SetHeading(GetHeadingBetweenPoints(spot, door));
            mDoorMarker.SetRadius(kMarkerRadius);
            ConfigureMarker(mDoorMarker, kOwnedColour, 0, kUnit, 2);
        }
    }
    // True also when no marker could be made. Watch then goes on without one instead of retrying
    // for ever.
    return !mDoorMarker.IsValid() || !mDoorMarker.ContainsEntity(Player().GetEntity(), kContainTolerance);
}

void cSafehouseHandler::PlaceOutside() {
    const ScriptPlayer& player = Player();
    player.SetPosition(mRecord->doorPoint);
    player.SetHeading(mRecord->doorHeading);
    // The negative distance puts the player 7 units from the door point, against the door heading.
    sFixedVector outside = Offset(mRecord->doorPoint, mRecord->doorHeading, -kOutside);
    if (mIndex == kFlatFloorA || mIndex == kFlatFloorB) {
        // The height is fixed at 0, and snapping is turned off so the ground probe cannot move him
        // from it.
        outside.z = 0;
        player.SetGroundSnap(false);
    } else {
        // The probe starts 4 units above the height of the door point, and its result becomes the
        // player's height.
        outside.z = GetGroundHeight({outside.x, outside.y, outside.z + kGroundProbe});
    }
    player.AbortTasks();
    player.SetPosition(outside);
}

void cSafehouseHandler::MoveKeptCarFromDoor() {
    const Vehicle& car = GetGarageManager().KeptCar();
    if (!car.IsValid()) return;
    const sFixedVector centre = mDoorMarker.IsValid() ? mDoorMarker.GetCentre() : mRecord->doorPoint;
    const sFixedVector at = car.GetPosition();
    // A kept car more than 5 units away in plan does not block the doorway and stays where it was
    // parked.
    if (PlanDistanceSquared(at, centre) > int64_t{kKeptCarNear} * kKeptCarNear) return;
    // 9 units behind the player as PlaceOutside leaves him (on the door
    // heading, 7 units behind the door point).
    const sFixedVector behind = Offset(mRecord->doorPoint, mRecord->doorHeading, -(kOutside + kKeptCarBehind));
    // The two distances add up to 16 units. With a door at (0, 0) and heading 0 the car goes to y
    // = -65536, and its own height is kept.
    car.SetPosition({behind.x, behind.y, at.z});
}

void cSafehouseHandler::ClearDoorArea() const {
    if (mRecord == nullptr) return;
    Area area;
    area.SetCentreRadius(mRecord->doorPoint, kDoorAreaRadius);
    // An area that could not be made is skipped, and the walk out goes on without the clearing.
    if (area.IsValid()) area.ClearWithValue(kDoorAreaValue, true, true, false, false, true);
}

void cSafehouseHandler::StartDoorWalk(const sFixedVector& position, int32_t heading, int32_t direction,
                                      const sCallbackHandle& done, bool snap) {
    mDoor.Create(position, heading);
    // This drops the callbacks of the door handler, not those of this state. The receiver and the
    // walker are set before the walk starts, so it finds both in place.
    mDoor.ClearCallbacks();
    mDoor.finished = done;
    mDoor.ped = Player();
    mDoor.StartWalkThrough(direction, snap);
}

void cSafehouseHandler::ShowZoneName(int32_t x, int32_t y) const {
    const int32_t zone = GetNavigationZone(Player().GetPosition());
    // The zone number doubles as the text number. Outside the named zones, or when the text is
    // missing, nothing is shown.
    const uint16_t* name = zone != 0 ? GetText(static_cast<uint16_t>(zone)) : nullptr;
    if (name != nullptr) ShowScriptText(name, x, y, kZoneFont, kZoneWidth, kZoneTextFrames);
}
