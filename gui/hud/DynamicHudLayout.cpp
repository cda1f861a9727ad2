/*
 * Each Update steps any pending mode change, then runs two passes over the boxes. The first
 * collects every box's size and x and adds up the height of those that stack; the second gives out
 * y positions and checks for taps. Two passes are needed because a centred, bottom or upward stack
 * can't start until its total height is known. RequestMode only records what is wanted, and
 * StepModeChange puts it into effect once all boxes are idle. The final stack position goes on to
 * the player's prompt text.
 */
#include "gui/hud/DynamicHudLayout.h"

#include "engine/ai/PromptText.h"
#include "engine/peds/Player.h"
#include "engine/vehicles/Vehicle.h"
#include "gui/controls/PadControlMap.h"
#include "gui/controls/Pads.h"
#include "gui/controls/TouchState.h"
#include "gui/hud/DynamicHudElement.h"
#include "gui/hud/HudOverlay.h"
#include "gui/pda/Pda.h"
#include "gui/pda/PdaApp.h"

namespace Gui {

namespace {

constexpr int32_t kDesignWidth = 1024;
constexpr int32_t kRightAlignEdge = 1006;
constexpr int32_t kScreenHeight = 768;
constexpr int32_t kTopGap = 8;
constexpr int32_t kFirstMiniGameApp = 60;
constexpr int32_t kLowerBandTop = 635;
constexpr int32_t kLowerBandHeight = 133;
// Pad actions of the controller's tap, and the stick's upward push (4.12,
// negative upward) that goes with the first on the twin-stick layouts.
constexpr int32_t kTapAction = 13;
constexpr int32_t kTapSecondAction = 38;
constexpr int32_t kStickUpward = -3603;
constexpr int32_t kHelpDeferredAction = 4;

// The element's own mode wins; the layout's mode counts only when the element has none. The two
// right alignments differ: for width 400 and margin 10, the element's own gives 1024 - 400 - 10 =
// 614, the layout's 1006 - 400 - 10 = 596. An unknown layout mode keeps the x of the last frame.
int32_t AlignedX(const cDynamicHudElement& element, int32_t layoutMode, int32_t width, int32_t x) {
    switch (element.GetHorizontalMode()) {
        case 3:
            return (kDesignWidth - width) / 2;
        case 2:
            return kDesignWidth - width - element.GetMargin();
        case 1:
            return element.GetMargin();
        default:
            break;
    }
    switch (layoutMode) {
        case 0:
            return element.GetDefaultX();
        case 1:
            return element.GetMargin();
        case 2:
            return kRightAlignEdge - width - element.GetMargin();
        case 3:
            return (kDesignWidth - width) / 2;
        default:
            return x;
    }
}

// Vehicle classes whose controls already use the tap's buttons.
constexpr int32_t kTapBlockingClasses[] = {8, 13};

bool InTapBlockingVehicle() {
    const cPlayer* player = PlayerTable().Current();
    const cEntity* entity = player != nullptr ? player->GetVehicle() : nullptr;
    // The type id must be checked before the cast below, since the entity is only known to be a
    // cEntity here.
    if (entity == nullptr || !IsVehicleTypeId(entity->GetTypeId())) return false;
    const int32_t vehicleClass = static_cast<const cVehicle*>(entity)->GetModelIndex(true);
    for (const int32_t blocking : kTapBlockingClasses) {
        if (vehicleClass == blocking) return true;
    }
    return false;
}

bool ControllerTaps() {
    if (!cMainPad::IsControllerInUse() || InTapBlockingVehicle()) return false;
    const cMainPad* pad = cMainPad::Get(0);
    if (pad == nullptr) return false;
    const cPadControlMap& map = pad->ControlMap();
    // The stick has to be pushed beyond about 88 percent of its upward range (3603 of 4096), so a
    // slight push with the action held is no tap.
    if (cMainPad::IsTwinStickLayout()) return map.IsHeld(kTapAction) && cMainPad::LeftStickY() < kStickUpward;
    return map.IsHeld(kTapAction) && map.IsHeld(kTapSecondAction);
}

}  // namespace

// The extra slot holds a closing null. The places start at zero, and mRebuild starts set, so the
// first Update makes the sprites.
cDynamicHudLayout::cDynamicHudLayout(std::span<cDynamicHudElement* const> elements, int32_t baseY)
    : mElements(std::make_unique<cDynamicHudElement*[]>(elements.size() + 1)),
      mCount(elements.size()),
      mPlaces(std::make_unique<sPlace[]>(elements.size())),
      mBaseY(baseY),
      mLastY(baseY) {
    for (size_t i = 0; i < mCount; ++i) mElements[i] = elements[i];
    mElements[mCount] = nullptr;
}

// Modes drop to 0 at once, without the closing animation, and a change under way is forgotten.
void cDynamicHudLayout::Restart() {
    mState = kSettled;
    mHorizontalMode = mVerticalMode = 0;
    mRequestedHorizontal = mRequestedVertical = 0;
    mLastY = mBaseY;
    mRebuild = 1;
}

// The request is stored in every state, but only a settled layout starts a change. A request made
// while the boxes are closing replaces the earlier one: ask for 1, then 2 before they are idle,
// and they reopen in 2.
void cDynamicHudLayout::RequestMode(int32_t horizontal, int32_t vertical) {
    mRequestedHorizontal = horizontal;
    mRequestedVertical = vertical;
    if (mState == kSettled && (horizontal != mHorizontalMode || vertical != mVerticalMode)) {
        mState = kChangeRequested;
    }
}

void cDynamicHudLayout::StepModeChange() {
    if (mState == kChangeRequested) {
        for (size_t i = 0; i < mCount; ++i) mElements[i]->Suspend();
        mState = kChanging;
        // Leaving here lets Process run once on the suspended boxes before they are first asked
        // whether they are idle.
        return;
    }
    if (mState != kChanging) return;
    // One box that is still busy holds back the switch for all, so no box moves to the new place
    // while another is still closing.
    for (size_t i = 0; i < mCount; ++i) {
        if (!mElements[i]->IsIdle()) return;
    }
    for (size_t i = 0; i < mCount; ++i) mElements[i]->Resume();
    // Update goes on to place the boxes in this same frame, so they already reopen under the new
    // modes.
    mHorizontalMode = mRequestedHorizontal;
    mVerticalMode = mRequestedVertical;
    mState = kSettled;
}

// In mode 1 the result is the bottom edge of the stack, in the others its top. Boxes of 40 and 60
// in mode 1 start at 108: the first lands at 68, the second at 8, which leaves the top gap. In
// mode 2 the same boxes start at 768 - 100 = 668.
int32_t cDynamicHudLayout::StackStart(int32_t stackHeight) const {
    switch (mVerticalMode) {
        case 1:
            if (Pda().GetCurrentAppId() >= kFirstMiniGameApp && HudOverlay::IsFirstStarShown()) {
                return mBaseY + stackHeight + kTopGap;
            }
            return stackHeight + kTopGap;
        case 2:
            return kScreenHeight - stackHeight;
        case 3:
            return (kScreenHeight - stackHeight) / 2;
        case 4:
            // The stack ends on the app's help line; with no current app it falls back to the base
            // y.
            if (const cPdaApp* app = Pda().GetCurrentApp()) return app->HelpTextLine() - stackHeight;
            return mBaseY;
        default:
            return mBaseY;
    }
}

bool cDynamicHudLayout::CheckTap(const sPlace& place) const {
    // Tag 0 only looks: the touch stays free for whatever else takes it.
    if (TouchState().ClaimLiftedTouchIn(place.x, place.y, place.width, place.height, 0, 0) != nullptr) return true;
    // The controller's tap has no position, so it counts for whichever box is being checked.
    if (!ControllerTaps()) return false;
    // The control layout keeps no per-action mode here (the pad control
    // map holds masks only), so no layout mode holds the deferred action
    // back: every controller tap on the shown help sets it.
    Pda().SetDeferredPlayerAction(kHelpDeferredAction, 0);
    return true;
}

void cDynamicHudLayout::Update(bool paused) {
    StepModeChange();

    int32_t stackHeight = 0;
    for (size_t i = 0; i < mCount; ++i) {
        cDynamicHudElement& element = *mElements[i];
        sPlace& place = mPlaces[i];
        if (mRebuild != 0) element.CreateSprites();
        element.Process(place.width, place.height, mHorizontalMode, paused);
        place.x = AlignedX(element, mHorizontalMode, place.width, place.x);
        // A box with its own vertical mode stands outside the stack and must not add to its
        // height.
        if (element.GetVerticalMode() == 0) stackHeight += place.height;
    }

    int32_t cursor = StackStart(stackHeight);
    // Only the top placement stacks upward from its start.
    const bool upward = mVerticalMode == 1;
    for (size_t i = 0; i < mCount; ++i) {
        cDynamicHudElement& element = *mElements[i];
        sPlace& place = mPlaces[i];
        switch (element.GetVerticalMode()) {
            case 1:
                place.y = mBaseY;
                break;
            case 2:
                place.y = kScreenHeight - place.height;
                break;
            case 3:
                place.y = (kScreenHeight - place.height) / 2;
                break;
            case 4:
                // Centred in the band from 635 to 768: a box 33 high gets (133 - 33) / 2 + 635 =
                // 685.
                place.y = (kLowerBandHeight - place.height) / 2 + kLowerBandTop;
                break;
            default:
                if (upward) {
                    place.y = cursor - place.height;
                    cursor = place.y;
                } else {
                    place.y = cursor;
                    cursor += place.height;
                }
                break;
        }
        element.Place(place.x, place.y, place.width, place.height);
        // The tap check comes last because it acts on input; a hidden box or a paused frame must
        // not reach it.
        if (element.IsShowing() && !paused && CheckTap(place)) element.Dismiss();
    }

    mRebuild = 0;
    // The far end of the stack: below the last box when stacking downward, the top of the last box
    // when stacking upward.
    mLastY = cursor;
    PlayerPromptText().SetTop(cursor);
}

}  // namespace Gui
