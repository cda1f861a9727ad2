/*
 * Shows a row of icons for the takedowns the player still needs and flies an icon from a killed
 * ped into the next empty one. A change of wanted state starts a tally that sizes the row; a kill
 * starts a flight, and its landing lights a slot until the row is full and blinks. Events that
 * arrive during a flight or the full-row blink wait in one queue, where an empty reference stands
 * for a tally whose count sits in mDeferred. Update must run once per frame, as the timing is
 * counted in calls. Slots light from the highest index down, so mRemaining is both the count left
 * and the index just above the next target.
 */
#include "gui/hud/TakedownHud.h"

#include <algorithm>
#include <limits>

#include "engine/core/ProcessClassRegistry.h"
#include "engine/core/ProcessLists.h"
#include "engine/peds/Ped.h"
#include "engine/peds/Player.h"
#include "engine/peds/Wanted.h"
#include "engine/renderer/BaseCam.h"
#include "engine/renderer/SpriteManager.h"
#include "engine/world/EntityPools.h"
#include "gui/hud/HudOverlay.h"
#include "gui/pda/TaskBar.h"
#include "gui/window/GuiMemory.h"

namespace Gui {

namespace {

// The widened view of the app projection, applied per sprite.
constexpr uint32_t kProjectionFlags = 8;
constexpr int32_t kDrawType = 0;
constexpr int32_t kIconPaletteRow = 13;
constexpr int32_t kGlowPaletteRow = 1;
// The glow's blink period was left open; 5 frames matches the stars.
constexpr uint8_t kGlowBlinkPeriod = 5;
// The sprite's blink byte: bit 7 while blinking.
constexpr uint8_t kSpriteBlinkOn = 0x80;

constexpr int32_t kOne = 4096;  // 4.12
// The flying icon starts at three times its size, shrinks to twice for the hover and reaches about
// its own size on landing. From 8192, fifteen steps of 273 leave 4097, so it is the frame limit
// that ends a full flight, not the scale test.
constexpr int32_t kHoverScale = 2 * kOne;
constexpr int32_t kStartScale = 3 * kOne;
constexpr int32_t kShrinkStep = 204;
constexpr int32_t kFlightShrinkStep = 273;
constexpr int32_t kFlightFrames = 15;
constexpr uint16_t kLastHoverFrame = 18;
constexpr uint16_t kLastFlightFrame = 33;

constexpr int32_t kCentreX = 512;
constexpr int32_t kCentreY = 384;
constexpr int32_t kMinX = 16;
constexpr int32_t kMaxX = 1008;
constexpr int32_t kMinY = 16;
constexpr int32_t kMaxY = 752;

// Parked off screen while a locked player hides the row.
constexpr int32_t kParkedIconX = 0;
constexpr int32_t kParkedIconY = -16;
constexpr int32_t kParkedGlowX = 9;
constexpr int32_t kParkedGlowY = -12;
constexpr int32_t kGlowOffsetX = 9;
constexpr int32_t kGlowOffsetY = 4;
constexpr int32_t kSlotPitchX = 40;
constexpr int32_t kRowPitchY = 24;
constexpr int32_t kRowY = 44;
constexpr int32_t kLoweredRowY = 69;

struct sTakedownHudRegistration {
    sTakedownHudRegistration() {
        RegisterProcessClass(cTakedownHud::kTypeId, kNoEntityPool, 0, "cTakedownHud");
    }
};
const sTakedownHudRegistration gRegistration;

cSprite* MakeSprite(int32_t frame, int32_t paletteRow) {
    cSprite* sprite = SpriteManager().CreateSprite(TaskBar().GetSharedSpriteFrame(frame), nullptr, nullptr,
                                                   nullptr, 0, 0, kDrawType, paletteRow, nullptr, nullptr);
    if (sprite != nullptr) sprite->anchorFlags = kProjectionFlags;
    return sprite;
}

void Show(cSprite* sprite, bool on) {
    if (sprite != nullptr) sprite->SetVisible(on);
}

bool IsBlinking(const cSprite* sprite) { return sprite != nullptr && (sprite->blink & kSpriteBlinkOn) != 0; }

void StopBlinking(cSprite* sprite) {
    if (sprite != nullptr) sprite->SetBlinking(false);
}

void Place(cSprite* sprite, int32_t x, int32_t y) {
    if (sprite != nullptr) sprite->SetPosition(x, y);
}

void ScaleTo(cSprite* sprite, int32_t scale) {
    if (sprite != nullptr) sprite->SetScaleXY(scale, scale);
}

// Truncated toward zero and kept within 16 bits, as sprite positions are.
int32_t ToSpriteCoordinate(float value) {
    const float limited = std::clamp(value, static_cast<float>(std::numeric_limits<int16_t>::min()),
                                     static_cast<float>(std::numeric_limits<int16_t>::max()));
    return static_cast<int32_t>(limited);
}

const cWanted* WantedOf(const cPlayer* player) { return player != nullptr ? &player->Wanted() : nullptr; }

}  // namespace

// As this operator is noexcept, a null block makes the new expression yield null without running
// the constructor.
void* cTakedownHud::operator new(std::size_t size) noexcept { return AllocGuiMemory(static_cast<uint32_t>(size)); }

void cTakedownHud::operator delete(void* block) noexcept { FreeGuiMemory(block); }

cTakedownHud::cTakedownHud() {
    for (int32_t i = 0; i < kSlotCount; ++i) mSlots[static_cast<size_t>(i)].index = static_cast<uint8_t>(i);
    ProcessLists().AddToProcessList(2, *this);
}

cTakedownHud::~cTakedownHud() {
    for (sSlot& slot : mSlots) {
        SpriteManager().DestroySprite(slot.emptyIcon, false);
        SpriteManager().DestroySprite(slot.litIcon, false);
        SpriteManager().DestroySprite(slot.glow, false);
    }
    SpriteManager().DestroySprite(mFlyingIcon, false);
    // Removal is asked for only while still listed, since the object may have left the process
    // list before it is destroyed.
    if (IsListed()) ProcessLists().RemoveFromProcessList(*this);
}

void cTakedownHud::CreateSprites() {
    for (sSlot& slot : mSlots) {
        slot.emptyIcon = MakeSprite(kSlotFrame, kIconPaletteRow);
        slot.litIcon = MakeSprite(kSlotFrame, kIconPaletteRow);
        slot.glow = MakeSprite(kGlowFrame, kGlowPaletteRow);
        ScaleTo(slot.glow, kOne);
        slot.shown = 0;
        // Slots start hidden and not in use; StartTally decides how many of them appear.
        HideSlot(slot);
    }
    Layout(PlayerTable().Current());
    mFlyingIcon = MakeSprite(kGlowFrame, kGlowPaletteRow);
    Show(mFlyingIcon, false);
    mFlyScale = kHoverScale;
    ScaleTo(mFlyingIcon, mFlyScale);
}

// A pending hide or quick finish belongs to what the reset ends, so they go
// with it: a pending hide left over would swallow the next showing.
void cTakedownHud::Reset() {
    for (cWeakRef& entry : mQueue) entry.Assign(nullptr);
    mFlyingPed.Assign(nullptr);
    mQueueLength = 0;
    mDeferredCount = 0;
    mHidePending = 0;
    mQuickFinish = 0;
    HideAll();
    Layout(PlayerTable().Current());
}

// Leaves the queue, the deferred counts and a pending hide as they are: UpdateAllLit calls this
// first and then looks at them. Reset clears them itself. A dead display stays dead.
void cTakedownHud::HideAll() {
    mRemaining = 0;
    mSlotsShown = 0;
    for (sSlot& slot : mSlots) {
        slot.shown = 0;
        slot.lit = 0;
        slot.blinkCountdown = 0;
        StopBlinking(slot.glow);
        HideSlot(slot);
    }
    Show(mFlyingIcon, false);
    if (mState != kDead) mState = kHidden;
}

void cTakedownHud::HideSlot(sSlot& slot) {
    Show(slot.emptyIcon, false);
    Show(slot.litIcon, false);
    Show(slot.glow, false);
}

void cTakedownHud::ShowSlot(sSlot& slot) {
    slot.shown = 1;
    Show(slot.emptyIcon, slot.lit == 0);
    Show(slot.litIcon, slot.lit != 0);
    // A blinking glow keeps its own phase.
    if (!IsBlinking(slot.glow)) Show(slot.glow, slot.lit != 0);
}

// Places only the slots in use, except when parking, which moves them all. The highest slot in use
// gets the left end of the top row, three to a row, so the row lights from left to right. With
// four in use, slot 3 sits at the left of the first row and slot 0 at k = 3, which is column 0 of
// the second row, 24 pixels lower.
void cTakedownHud::Layout(const cPlayer* player) {
    const uint32_t mode = HudOverlay::LockMode();
    if (player != nullptr && player->IsInputLocked() && (mode == 0 || mode == 2)) {
        for (sSlot& slot : mSlots) {
            Place(slot.emptyIcon, kParkedIconX, kParkedIconY);
            Place(slot.litIcon, kParkedIconX, kParkedIconY);
            Place(slot.glow, kParkedGlowX, kParkedGlowY);
        }
        return;
    }
    const int32_t rowY = (mode == 3 || mode == 4) ? kLoweredRowY : kRowY;
    const float x0 = HudOverlay::StarRowX();
    for (int32_t i = 0; i < mSlotsShown; ++i) {
        // Counted from the last slot in use.
        const int32_t k = mSlotsShown - 1 - i;
        const int32_t x = ToSpriteCoordinate(x0 + 2.0f + static_cast<float>(kSlotPitchX * (k % 3)));
        const int32_t y = rowY + kRowPitchY * (k / 3);
        sSlot& slot = mSlots[static_cast<size_t>(i)];
        Place(slot.emptyIcon, x, y);
        Place(slot.litIcon, x, y);
        Place(slot.glow, x + kGlowOffsetX, y + kGlowOffsetY);
    }
}

// During a flight or a timed full-row blink the change is put off: an empty reference goes into
// the queue and the count needed now into mDeferred, one for one. Both capacities are tested first
// so that neither gets an entry without the other. A blink that runs until stopped is cut short by
// starting the tally at once.
void cTakedownHud::OnWantedChanged() {
    if (mState == kDead) return;
    if ((mState == kFlyingIn || mState == kAllLit) && mSlots[0].blinkCountdown != kBlinkUntilStopped) {
        // Played once the animation is over, with the takedowns needed now.
        if (mQueueLength >= kQueueCapacity || mDeferredCount >= kDeferredCapacity) return;
        const cWanted* wanted = WantedOf(PlayerTable().Current());
        const int32_t needed = wanted != nullptr ? wanted->GetTakedownsNeeded() : 0;
        mQueue[mQueueLength++].Assign(nullptr);
        mDeferred[mDeferredCount++] = static_cast<uint8_t>(std::clamp(needed, 0, 255));
        return;
    }
    StartTally();
}

void cTakedownHud::StartTally() {
    cPlayer* player = PlayerTable().Current();
    cWanted* wanted = player != nullptr ? &player->Wanted() : nullptr;
    if (wanted != nullptr) wanted->RestartTakedownTimer();
    mRemaining = 0;
    int32_t needed = 0;
    // A deferred count wins over the present one, because it records what was needed when the
    // change came in. The rest move down so that the oldest stays at index 0.
    if (mDeferredCount > 0) {
        needed = mDeferred[0];
        std::copy(mDeferred.begin() + 1, mDeferred.begin() + mDeferredCount, mDeferred.begin());
        --mDeferredCount;
    } else if (wanted != nullptr) {
        needed = wanted->GetTakedownsNeeded();
    }
    needed = std::clamp(needed, 0, kSlotCount);
    for (int32_t i = 0; i < kSlotCount; ++i) {
        sSlot& slot = mSlots[static_cast<size_t>(i)];
        slot.lit = 0;
        slot.blinkCountdown = 0;
        StopBlinking(slot.glow);
        Show(slot.glow, false);
        // Slots below the needed count go back to empty, the others leave the row. Slots not yet
        // shown are only counted here; SetShown makes them visible.
        if (i < needed) {
            if (slot.shown != 0) {
                Show(slot.emptyIcon, true);
                Show(slot.litIcon, false);
            }
            ++mRemaining;
        } else {
            slot.shown = 0;
            HideSlot(slot);
        }
    }
    // Must be set before SetShown, whose showing and layout both go by mSlotsShown.
    mSlotsShown = mRemaining;
    SetShown(true);
    ServeQueue();
}

void cTakedownHud::OnPedKilled(cPed* ped) {
    if (mState == kFlyingIn || mState == kAllLit) {
        Enqueue(ped);
    } else if (mState == kHidden || mState == kShown) {
        StartFlyIn(ped);
    }
}

bool cTakedownHud::Enqueue(cPed* ped) {
    // A full queue drops the kill.
    if (mQueueLength >= kQueueCapacity) return false;
    mQueue[mQueueLength++].Assign(ped);
    return true;
}

// The state is read before it changes. A kill that arrives while the row is not shown gets a quick
// finish: its icon hovers, takes at most one flight step and lights nothing.
void cTakedownHud::StartFlyIn(cPed* ped) {
    mFlyingPed.Assign(ped);
    mQuickFinish = mState != kShown ? 1 : 0;
    mState = kFlyingIn;
    mFlyFrames = 0;
}

void cTakedownHud::SetShown(bool on) {
    if (mState == kDead) return;
    if (!on) {
        // Hiding now would cut off the animation, so the wish is kept and carried out by EndFlight
        // or UpdateAllLit.
        if (mState == kFlyingIn || mState == kAllLit) {
            mHidePending = 1;
            return;
        }
        for (sSlot& slot : mSlots) {
            slot.shown = 0;
            HideSlot(slot);
        }
        mState = kHidden;
        return;
    }
    // A show that meets a pending hide only cancels it; the row is not shown afresh and the queue
    // is not served.
    if (mHidePending != 0) {
        mHidePending = 0;
        return;
    }
    SetSlotsVisible(true);
    Layout(PlayerTable().Current());
    // Shown during a fly-in (a lock mode that shows the row), the display
    // stays in its flight: going back to shown would leave the icon on
    // screen where it is, never landing, and its kill would light nothing.
    // The queue waits for the landing too, which serves it in order.
    if (mState == kFlyingIn) return;
    mState = kShown;
    ServeQueue();
}

void cTakedownHud::SetSlotsVisible(bool on) {
    if (mSlotsShown == 0) return;
    for (int32_t i = 0; i < mSlotsShown; ++i) {
        sSlot& slot = mSlots[static_cast<size_t>(i)];
        if (on) {
            ShowSlot(slot);
        } else {
            slot.shown = 0;
            HideSlot(slot);
        }
    }
}

void cTakedownHud::Update(cPlayer* player) {
    // Glows tick first, so UpdateAllLit sees this frame's countdown.
    UpdateGlows();
    switch (mState) {
        case kHidden:
        case kShown: {
            Layout(player);
            const cWanted* wanted = WantedOf(player);
            const int32_t level = wanted != nullptr ? wanted->GetLevel() : 0;
            if (level <= 0 && mSlotsShown > 0) HideAll();
            break;
        }
        case kFlyingIn:
            Layout(player);
            UpdateFlyIn(player);
            break;
        case kAllLit:
            UpdateAllLit(player);
            break;
        default:
            break;
    }
}

// Only a positive countdown ticks down, so the blink-until-stopped value must not be positive.
// When a countdown runs out, the glow of a shown slot stays on steadily; that of a hidden slot
// goes dark.
void cTakedownHud::UpdateGlows() {
    for (sSlot& slot : mSlots) {
        if (!IsBlinking(slot.glow)) continue;
        if (slot.blinkCountdown > 0) --slot.blinkCountdown;
        if (slot.shown == 0 || slot.blinkCountdown == 0) {
            slot.blinkCountdown = 0;
            StopBlinking(slot.glow);
            Show(slot.glow, slot.shown != 0);
        }
    }
}

// Falls back to the screen centre when the ped, the player or the camera is gone. A projected
// point is held 16 pixels inside the 1024 x 768 screen, so a kill off screen shows its icon at the
// edge.
void cTakedownHud::ProjectedPosition(const cPlayer* player, int32_t& x, int32_t& y) const {
    x = kCentreX;
    y = kCentreY;
    const cPed* ped = mFlyingPed.Get<cPed>();
    if (ped == nullptr || player == nullptr || player->CamManager().GetCamera() == nullptr) return;
    player->CamManager().WorldToScreen(ped->GetPosition(), x, y);
    x = std::clamp(x, kMinX, kMaxX);
    y = std::clamp(y, kMinY, kMaxY);
}

// Runs in three phases told apart by scale and frame count. The icon shrinks from 12288 to 8192 in
// 21 calls, the last step cut to land exactly; then it hovers over the ped for 19 calls while
// mFlyFrames goes from 0 to 19; then it flies for 15 calls. The exact landing matters because the
// flight's set-up tests for equality with the hover scale.
void cTakedownHud::UpdateFlyIn(const cPlayer* player) {
    // Without an icon the flight ends at once, so the kill can still light its slot.
    if (mFlyingIcon == nullptr) {
        EndFlight();
        return;
    }
    int32_t x = 0;
    int32_t y = 0;
    // An invisible icon marks the first call of a flight, which is why EndFlight and HideAll hide
    // it.
    if (mFlyingIcon->visible == 0) {
        mFlyScale = kStartScale;
        ProjectedPosition(player, x, y);
        Place(mFlyingIcon, x, y);
        ScaleTo(mFlyingIcon, mFlyScale);
        Show(mFlyingIcon, true);
        mFlyFrames = 0;
    }
    if (mFlyScale > kHoverScale) {
        mFlyScale = static_cast<int16_t>(mFlyScale <= kHoverScale + kShrinkStep ? kHoverScale
                                                                                 : mFlyScale - kShrinkStep);
        ScaleTo(mFlyingIcon, mFlyScale);
        ProjectedPosition(player, x, y);
        Place(mFlyingIcon, x, y);
        return;
    }
    if (mFlyFrames <= kLastHoverFrame) {
        // With the ped gone the rest of the hover is skipped: the count jumps to 18 and then 19,
        // and the flight begins on the next call from where the icon is.
        if (mFlyingPed.Target() == nullptr) {
            mFlyFrames = kLastHoverFrame;
        } else {
            ProjectedPosition(player, x, y);
            Place(mFlyingIcon, x, y);
        }
        ++mFlyFrames;
        return;
    }
    // Nothing left to light: the icon has no slot to fly to.
    if (mRemaining == 0) {
        EndFlight();
        return;
    }
    // True on the first flight step only, as the scale drops right after. The target is read from
    // the empty icon, which keeps its position even while hidden.
    if (mFlyScale == kHoverScale) {
        const sSlot& target = mSlots[static_cast<size_t>(mRemaining - 1)];
        const int32_t targetX = target.emptyIcon != nullptr ? target.emptyIcon->x : kCentreX;
        const int32_t targetY = target.emptyIcon != nullptr ? target.emptyIcon->y : kCentreY;
        mFlyX = int32_t{mFlyingIcon->x} * kOne;
        mFlyY = int32_t{mFlyingIcon->y} * kOne;
        // The added half pixel makes the final division land on the target despite truncation.
        // From x 512 to 902 the step is (1597440 + 2048) / 15 = 106632, and fifteen steps end at
        // 3696632, which is 902 after dividing by 4096.
        mFlyStepX = ((targetX * kOne - mFlyX) + kOne / 2) / kFlightFrames;
        mFlyStepY = ((targetY * kOne - mFlyY) + kOne / 2) / kFlightFrames;
    }
    mFlyScale = static_cast<int16_t>(mFlyScale - kFlightShrinkStep);
    mFlyX += mFlyStepX;
    mFlyY += mFlyStepY;
    ScaleTo(mFlyingIcon, mFlyScale);
    Place(mFlyingIcon, mFlyX / kOne, mFlyY / kOne);
    ++mFlyFrames;
    if (mQuickFinish != 0 || mFlyScale <= kOne || mFlyFrames > kLastFlightFrame) EndFlight();
}

// The state goes to shown before the slot is filled, because FillNextSlot starts the full-row
// blink only from there. If that blink starts, the queue and a pending hide are left for later;
// otherwise a queued event goes first and the hide waits.
void cTakedownHud::EndFlight() {
    Show(mFlyingIcon, false);
    mFlyingPed.Assign(nullptr);
    mState = kShown;
    const bool quick = mQuickFinish != 0;
    if (!quick) FillNextSlot();
    if (!quick && mState != kShown) return;
    mQuickFinish = 0;
    if (mQueueLength > 0) {
        ServeQueue();
    } else if (mHidePending != 0) {
        mHidePending = 0;
        SetShown(false);
    }
}

void cTakedownHud::FillNextSlot() {
    if (mRemaining == 0) return;
    --mRemaining;
    sSlot& slot = mSlots[mRemaining];
    const cWanted* wanted = WantedOf(PlayerTable().Current());
    const bool lastStar = wanted != nullptr && wanted->IsLastStarLeft();
    // Set even for a slot that is not shown, so that ShowSlot brings it up lit later.
    slot.lit = 1;
    slot.blinkCountdown = lastStar ? kBlinkUntilStopped : kBlinkFrames;
    if (slot.shown != 0) {
        Show(slot.glow, true);
        if (slot.glow != nullptr) {
            slot.glow->SetBlinkPeriod(kGlowBlinkPeriod);
            slot.glow->SetBlinking(true);
        }
        Show(slot.emptyIcon, false);
        Show(slot.litIcon, true);
    }
    if (mRemaining > 0) return;
    if (mState == kShown) {
        OnAllFilled();
    } else {
        HideAll();
    }
}

// Slot 0 is the last to light, so its countdown is the newest; copying it to the other shown slots
// makes the whole row stop together.
void cTakedownHud::OnAllFilled() {
    const int16_t countdown = mSlots[0].blinkCountdown;
    for (sSlot& slot : mSlots) {
        if (slot.shown == 0) continue;
        slot.blinkCountdown = countdown;
        if (slot.glow != nullptr) {
            slot.glow->SetBlinkPeriod(kGlowBlinkPeriod);
            slot.glow->SetBlinking(true);
        }
    }
    mState = kAllLit;
}

void cTakedownHud::UpdateAllLit(const cPlayer* player) {
    const cWanted* wanted = WantedOf(player);
    const int16_t countdown = mSlots[0].blinkCountdown;
    const bool suspended = wanted == nullptr || wanted->State() == cWanted::kStateSuspended;
    const int32_t level = wanted != nullptr ? wanted->GetLevel() : 0;
    const bool lastStar = wanted != nullptr && wanted->IsLastStarLeft();
    // A blink without a time limit lasts only while the last star is left; a timed one does not
    // depend on the star.
    const bool keepsBlinking = lastStar || countdown != kBlinkUntilStopped;
    const bool headIsPed = mQueueLength == 0 || mQueue[0].Target() != nullptr;
    // The row normally goes when its countdown ends, the level reaches 2 or the wanted state is
    // suspended. A row of one slot may outlast its countdown, until a tally heads the queue or a
    // hide is pending. A row of three at countdown 0 is hidden on this call.
    const bool stays = (countdown != 0 && !suspended && level < 2 && keepsBlinking) ||
                       (mSlotsShown == 1 && !suspended && headIsPed && mHidePending == 0 && keepsBlinking);
    if (stays) return;
    HideAll();
    // Only an entry without a ped is served here, as it starts the next tally; a queued ped stays
    // in the queue.
    if (mQueueLength > 0 && mQueue[0].Target() == nullptr) ServeQueue();
    if (mHidePending != 0) {
        mHidePending = 0;
        SetShown(false);
    }
}

void cTakedownHud::ServeQueue() {
    if (mQueueLength == 0) return;
    // The reference is copied out before the shift overwrites index 0, and the vacated last entry
    // is cleared so it no longer refers to a ped.
    cWeakRef oldest = mQueue[0];
    for (int32_t i = 1; i < mQueueLength; ++i) mQueue[static_cast<size_t>(i - 1)] = mQueue[static_cast<size_t>(i)];
    mQueue[--mQueueLength].Assign(nullptr);
    cPed* ped = oldest.Get<cPed>();
    if (ped == nullptr) {
        // A deferred tally, or a ped that has gone since its kill.
        StartTally();
    } else if (mState == kFlyingIn || mState == kAllLit) {
        Enqueue(ped);
    } else {
        StartFlyIn(ped);
    }
}

// True only in the dark phase of the blink, when the glow is blinking but not visible. IsBlinking
// has already ruled out a null glow before it is read.
bool cTakedownHud::IsFirstSlotFlashing() const {
    const sSlot& first = mSlots[0];
    return mState > kHidden && first.shown != 0 && first.blinkCountdown != 0 && IsBlinking(first.glow) &&
           first.glow->visible == 0;
}

}  // namespace Gui
