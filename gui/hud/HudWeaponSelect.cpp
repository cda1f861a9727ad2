/*
 * Runs the weapon wheel as a state machine that Update advances: closed, opening, showing, open,
 * closing, fading back, closed. The windows are built in the owner when the opening fade ends and
 * removed after the closing delay; their ids are kept in members, where 0 means no window. The
 * game is paused when opening starts and resumed by CloseWith. A touch picks a weapon on release
 * through a deferred player action, while the stick selects in the inventory directly. A weapon
 * change while the wheel is up tears it down and rebuilds it without a fade.
 */
#include "gui/hud/HudWeaponSelect.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <numbers>

#include "engine/audio/SoundEffects.h"
#include "engine/audio/SoundManager.h"
#include "engine/audio/VehicleSounds.h"
#include "engine/audio/WavStream.h"
#include "engine/core/Game.h"
#include "engine/peds/Player.h"
#include "engine/peds/WeaponInfo.h"
#include "engine/peds/WeaponInventory.h"
#include "engine/renderer/Fonts.h"
#include "engine/renderer/SpriteManager.h"
#include "engine/renderer/TextTable.h"
#include "gui/controls/GameControllerState.h"
#include "gui/controls/PadControlMap.h"
#include "gui/controls/Pads.h"
#include "gui/controls/TouchState.h"
#include "gui/hud/HudApp.h"
#include "gui/hud/WeaponSelectAsks.h"
#include "gui/pda/Pda.h"
#include "gui/pda/PdaApp.h"
#include "gui/pda/ShortcutBar.h"
#include "gui/pda/TaskBar.h"
#include "gui/window/MessageBox.h"
#include "gui/window/SpriteWindow.h"
#include "gui/worldapps/EmailStore.h"
#include "script/runtime/PdaScriptCommands.h"

namespace {

// GetWeaponFrame answers this type from WeaponType24Frame before it reads either table, because
// its picture can be changed at run time.
constexpr int32_t kType24 = 24;
constexpr int32_t kTableTypes = 26;
constexpr int32_t kNone = -1;

// By weapon type 0-25; type 24's entry is never read.
constexpr std::array<int32_t, kTableTypes> kWheelFrames = {13, 21, 2,  28, 5,  22, 11, 9,  31, 20, 26, 25, 8,
                                                           0,  6,  18, 14, 24, 27, 30, 17, 19, 15, 23, kNone, 10};
// Indexed like kWheelFrames, but handed out when GetWeaponFrame is asked for the HUD icon instead
// of the wheel picture.
constexpr std::array<int32_t, kTableTypes> kHudIconFrames = {53, 60, 42, 67, 45, 61, 51, 49, 70, 59, 65, 64, 48,
                                                             40, 46, 57, 54, 63, 66, 69, 56, 58, 55, 62, kNone, 50};

constexpr const char* kHudSetName = "SS_Hud.bin";
constexpr const char* kWeaponSetName = "SS_Weapons.bin";

// A tile centre in design pixels. The index into kWheel is the tile's position; positions below
// kSpecialPosition double as inventory slot numbers, because BuildWheel passes the same number for
// both.
struct sWheelPoint {
    int32_t x;
    int32_t y;
};
// The tiles' centres: clockwise from the top, then the centre.
constexpr std::array<sWheelPoint, 9> kWheel = {{{512, 152},
                                                {647, 208},
                                                {704, 344},
                                                {647, 479},
                                                {512, 536},
                                                {376, 479},
                                                {320, 344},
                                                {376, 208},
                                                {512, 344}}};

// The layout is written for this size. HalfExtraWidth gives the margin that Draw and BuildButtons
// add at either side of it.
constexpr int32_t kDesignWidth = 1024;
constexpr int32_t kDesignHeight = 768;
constexpr int32_t kFullVolume = 127;

// How long a finger may rest on the weapon already in hand before the tile priorities start to
// follow it; see mMoved in Update.
constexpr uint32_t kSettleFrames = 10;
// The fade constants belong together: 8 steps of 0.125 take the owner's alpha through exactly 1,
// and 8 steps of 0.04375 take the cover to 0.35. Changing one alone ends a fade too early or too
// late.
constexpr uint32_t kFadeFrames = 8;
constexpr float kFadeStep = 0.125f;
constexpr uint32_t kClosingFrames = 2;
constexpr float kDimStep = 0.04375f;
constexpr float kFullDim = 0.35f;
constexpr int32_t kDimLayer = 3;
constexpr uint32_t kInputDelayFrames = 20;

// Tile draw priorities.
constexpr uint8_t kInFront = 7;
constexpr uint8_t kBehind = 8;
// Update does not re-sort a tile that has this priority.
constexpr uint8_t kPinned = 10;

// Sprite creation type 1: drawn while the game is paused too; 2 the mission
// quit sprite's, drawn unless paused and while paused.
constexpr int32_t kDrawAlways = 1;
constexpr int32_t kDrawPausedToo = 2;
constexpr int32_t kTextLayer = 1;
constexpr int32_t kButtonLayer = 2;
constexpr int32_t kHighlightLayer = 3;
constexpr float kDimmedAlpha = 0.25f;

// The tile's sprite, 64 x 80, widened by 16 a side and 6 downwards for the
// finger.
constexpr int32_t kTileWidth = 64;
constexpr int32_t kTileHeight = 80;
// Measured from the tile's centre: 64 / 2 + 16 = 48 to each side, 80 / 2 = 40 upwards and 40 + 6 =
// 46 downwards.
constexpr int32_t kFindHalfWidth = 48;
constexpr int32_t kFindAbove = 40;
constexpr int32_t kFindBelow = 46;

constexpr int32_t kHighlightFrame = 26;
constexpr int32_t kHighlightHalf = 44;
constexpr int32_t kSpecialFrame = 1;
constexpr int32_t kCloseFrame = 27;
constexpr int32_t kQuitFrame = 4;
constexpr int32_t kActivityFrameOther = 30;
constexpr int32_t kRadioPanelFrame = 7;
constexpr int32_t kRadioDialFrame = 19;
// Indexed by dial position, 0 to 11 for the stations and 12 for off, so the order has to follow
// the radio's.
constexpr std::array<int32_t, 13> kStationFrames = {20, 12, 9, 22, 17, 15, 21, 23, 8, 10, 13, 11, 16};

// The ammo texts: font 0, centred in a box under the tile.
constexpr int32_t kAmmoFont = 0;
constexpr int32_t kAmmoBoxWidth = 128;
constexpr int32_t kAmmoBoxHeight = 32;
constexpr int32_t kAmmoOffsetY = 23;
constexpr int32_t kSpecialAmmoOffsetY = 24;
constexpr float kTabletTextScale = 1.33f;
constexpr float kPhoneTextScale = 1.5f;
constexpr uint32_t kAlignCentre = 1;
constexpr uint32_t kAlignRight = 2;

constexpr int32_t kCloseX = 949;
constexpr int32_t kCloseY = 70;
constexpr int32_t kMoneyFont = 5;
constexpr int32_t kMoneyInset = 30;
constexpr int32_t kMoneyY = 100;
constexpr uint32_t kMoneyAnchor = 3;

constexpr float kActivityTextScale = 1.5f;
constexpr int32_t kActivityX = 62;
constexpr int32_t kActivityY = 77;
constexpr int32_t kActivityLabelX = 110;
constexpr int32_t kActivityLabelY = 69;
constexpr int32_t kLabelFont = 0;
constexpr int32_t kLabelBox = 256;
constexpr uint32_t kQuitLabelText = 281;
constexpr uint32_t kQuestionTitleText = 487;
constexpr uint32_t kQuitQuestionText = 871;
constexpr uint32_t kMissionQuitText = 904;

constexpr int32_t kRadioPanelX = 410;
constexpr int32_t kRadioPanelY = 684;
constexpr int32_t kRadioDialX = 520;
constexpr int32_t kRadioDialY = 648;
constexpr int32_t kStationX = 562;
constexpr int32_t kStationY = 658;
constexpr int32_t kRadioTop = 637;
constexpr int32_t kRadioBottom = 747;
constexpr int32_t kRadioPrevLeft = 345;
constexpr int32_t kRadioPrevRight = 427;
constexpr int32_t kRadioNextLeft = 429;
constexpr int32_t kRadioNextRight = 511;
constexpr int32_t kSwitchSlackX = 30;
constexpr int32_t kSwitchSlackY = 20;

// 0.69 in 4.12.
constexpr int32_t kStickDeadZone = 2826;
constexpr uint16_t kPadRight = 1u << 4;
constexpr uint16_t kPadLeft = 1u << 5;
constexpr int32_t kActionHoldWeapon = 12;
constexpr int32_t kActionPreviousWeapon = 40;
constexpr int32_t kActionNextWeapon = 41;
// The controller walk runs over the main slots 0..7.
constexpr int32_t kWalkSlots = 8;

// Turns a button number into its bit. The result is 16 bits wide, so n has to lie in 0 to 15.
constexpr uint16_t PadButton(int32_t n) { return static_cast<uint16_t>(1u << n); }

}  // namespace

namespace Gui {

// Only the two sprite sets are loaded here; the windows wait for the first opening. Slots start at
// -1, which WeaponInSlot answers with null, so a position without a tile is never usable.
cHudWeaponSelect::cHudWeaponSelect(uint8_t id, cPdaApp* owner, int32_t x, int32_t y, int32_t width, int32_t height)
    : cHudAdditionalElement(id, owner, x, y, width, height), mOriginX(x), mOriginY(y) {
    mPositionSlots.fill(-1);
    mTilePriorities.fill(kBehind);
    LoadSpriteFrames(mHudFrames, kHudSetName, 0);
    LoadSpriteFrames(mWeaponFrames, kWeaponSetName, 0);
}

// The windows the wheel built belong to the owner, which may be destroying
// its children at this very moment: only what the wheel holds itself goes.
// The HUD runs DeInit first when it drops the wheel.
cHudWeaponSelect::~cHudWeaponSelect() {
    DestroyMissionQuitSprite();
    mHudFrames.Release();
    mWeaponFrames.Release();
}

// ===== The frame =====

void cHudWeaponSelect::Update() {
    if (mState == kClosed) {
        mMoved = 0;
        // A request is taken up only while the wheel is closed; one raised in another state waits
        // until the wheel has closed. The coordinates do not matter, since the closed branch of
        // OnTouch ignores them.
        if (sOpenRequested != 0) {
            OnTouch(0, 0, false, true);
            sOpenRequested = 0;
        }
    }
    int32_t touched = kNoTile;
    if (const sTouchSlot* touch = TouchState().GetLatestTouch()) {
        touched = FindTile(touch->latestX - mOriginX, touch->latestY - mOriginY);
    }
    // Runs in each state, because with the wheel shut it lets the pad step the radio or the
    // weapon. It can also start closing the wheel, so the state is tested after it.
    UpdateController();

    if (mState == kOpen) {
        ++mFrameCount;
        // Decides when the tiles begin to follow the finger. A finger on the current weapon's tile
        // has to wait for the eleventh open frame; no finger on a tile, or a finger on another
        // weapon, counts at once. The flag then stays set until the wheel has closed.
        if (mFrameCount > kSettleFrames || touched == kNoTile ||
            (touched < kSpecialPosition && WeaponTypeAt(touched) != CurrentWeaponType())) {
            mMoved = 1;
        }
        if (PlayerVehicleHasRadio()) {
            const int32_t station = PlayingStation();
            // Catches station changes that did not come through StepStation.
            if (station >= 0 && station != mStation) ShowStation(station);
        }
        if (cMainPad::IsControllerInUse()) {
            const uint16_t pressed = JustPressedButtons();
            // Button 1 or 10 closes the wheel. No pick is passed on, since the stick has already
            // switched the weapon through SelectAt.
            if ((pressed & (PadButton(1) | PadButton(10))) != 0) CloseWith(false);
        }
    }

    switch (mState) {
        case kOpening:
            mDim = std::min(mDim + kDimStep, kFullDim);
            ++mFrameCount;
            // Goes from 0.875 in the first step to 0 in the eighth. The PDA and this element are
            // set back to full alpha afterwards, so that only the owner's fade remains.
            SetOwnerAlpha(1.0f - static_cast<float>(mFrameCount) * kFadeStep);
            Pda().SetAlpha(1.0f);
            cHudAdditionalElement::SetAlpha(1.0f);
            if (mFrameCount == kFadeFrames) {
                BuildWheel();
                mState = kShowing;
            }
            break;
        case kShowing:
            // The tiles were built hidden in the step before; they come into view together here.
            ShowWheel(true);
            mFrameCount = 0;
            mState = kOpen;
            break;
        case kClosing:
            // Two frames for the pick's sound and highlight before the wheel
            // goes.
            if (++mFrameCount <= kClosingFrames) break;
            TearDown();
            // TearDown has set mFrameCount back to 0, which the fade back counts from. After a
            // weapon change the wheel is rebuilt straight away instead, so it shows the new weapon
            // with the owner still faded out.
            if (mReopen != 0) {
                mReopen = 0;
                BuildWheel();
                mState = kShowing;
            } else {
                mState = kFadingBack;
            }
            break;
        case kFadingBack:
            mDim = std::max(mDim - kDimStep, 0.0f);
            ++mFrameCount;
            // The opening fade in reverse: the owner rises from 0.125 to 1 in eight steps while
            // the cover goes from 0.35 back to 0.
            SetOwnerAlpha(static_cast<float>(mFrameCount) * kFadeStep);
            if (mFrameCount == kFadeFrames) {
                RestoreMarker();
                // Touches left over from the wheel are dropped before the state says closed.
                TouchState().CancelAllTouches();
                mState = kClosed;
            }
            break;
        default:
            break;
    }

    if (mMoved != 0) {
        for (int32_t position = 0; position < kPositions; ++position) {
            uint8_t& priority = mTilePriorities[static_cast<size_t>(position)];
            // An empty position has nothing to sort, and a pinned tile keeps its place.
            if (TileId(position) == 0 || priority == kPinned) continue;
            priority = position == touched ? kInFront : kBehind;
        }
    }
}

// The darkening cover is drawn on one layer only and before the base class draws there, so it lies
// under what that layer adds. At full dim 0.35 * 255 gives 89, which is shifted into the colour's
// top byte as black with that alpha. The margin stretches the cover beyond the design width on
// both sides.
void cHudWeaponSelect::Draw(int32_t layer) {
    if (mState != kClosed && layer == kDimLayer) {
        const int32_t margin = HalfExtraWidth();
        const auto alpha = static_cast<uint32_t>(mDim * 255.0f) & 0xFFu;
        Pda().DrawBlackQuad(alpha << 24, -margin, 0, kDesignWidth + margin, kDesignHeight);
    }
    cHudAdditionalElement::Draw(layer);
}

void cHudWeaponSelect::OnPress(GuiEvent& event) {
    // Without the state test a press on a closed wheel would reach the branch of OnTouch that
    // opens it.
    if (mState == kOpen) OnTouch(event.touch.x, event.touch.y, false, false);
}

void cHudWeaponSelect::OnRelease(GuiEvent& event) {
    if (mState == kOpen) OnTouch(event.touch.x, event.touch.y, true, false);
}

// The windows are removed through the owner, so that happens before the base class is shut down.
// The destructor repeats part of this; the sprite's pointer is cleared here, which turns the
// second destruction into a no-op.
void cHudWeaponSelect::DeInit() {
    if (Pda().GetNextAppId() != cPda::kHudAppId) TouchState().CancelAllTouches();
    RemoveBuiltWindows();
    DestroyMissionQuitSprite();
    mHudFrames.Release();
    mWeaponFrames.Release();
    cHudAdditionalElement::DeInit();
}

// ===== Opening and closing =====

void cHudWeaponSelect::Close() {
    if (mState == kClosed) return;
    RestoreMarker();
    mState = kClosed;
    // A rebuild still pending from OnWeaponChanged must not carry over into the next opening.
    mReopen = 0;
    // No cover left over for the next opening, which darkens from nothing.
    mDim = 0.0f;
    ShowWheel(false);
    TearDown();
}

// Sends the wheel through the closing delay with mReopen set, so Update rebuilds it around the new
// weapon. The game stays paused, because CloseWith is not used. In the other states the notice is
// ignored: either nothing is built yet or the wheel is already going.
void cHudWeaponSelect::OnWeaponChanged() {
    if (mState != kOpen && mState != kShowing) return;
    mState = kClosing;
    mFrameCount = 0;
    mReopen = 1;
}

// Starts the closing delay, which counts from 0, and resumes the game now, not when the fade back
// ends. With fadeOwner the owner is made fully transparent first, so that the fade back raises it
// from nothing.
void cHudWeaponSelect::CloseWith(bool fadeOwner) {
    if (fadeOwner) SetOwnerAlpha(0.0f);
    mState = kClosing;
    mFrameCount = 0;
    Game().SetPaused(false, true);
}

void cHudWeaponSelect::RestoreMarker() {
    // The mail marker went with the wheel's opening (the marker's own rule);
    // it comes back with its shown display.
    GetEmailStore().ShowMarker();
}

void cHudWeaponSelect::SetOwnerAlpha(float alpha) {
    if (cPdaApp* owner = GetOwner()) owner->SetAlpha(alpha);
}

// ===== Touches =====

void cHudWeaponSelect::OnTouch(int32_t x, int32_t y, bool released, bool empty) {
    if (mState == kClosed) {
        if (released) return;
        mFrameCount = 0;
        PlaySoundEffect(kOpenSound, kFullVolume);
        mState = kOpening;
        Game().SetPaused(true, true);
        return;
    }
    if (mState != kOpen || empty) return;
    if (!released) {
        TouchTile(x, y, false);
        if (mState != kOpen) return;
        if (HitsButton(mCloseId, x, y, 0, 0)) {
            PlaySoundEffect(kPickSound, kFullVolume);
            CloseWith(true);
            return;
        }
        // The mission quit button is a bare sprite and not a child window, so it is tested by its
        // sprite. With a message box up it is left out, or a press meant for the box could ask the
        // question again.
        if (mMissionQuitSprite != nullptr && TaskBar().IsWeaponSelectLockActive() && !Pda().IsMessageBoxShown() &&
            HitsSprite(mMissionQuitSprite, x, y)) {
            PlaySoundEffect(kPickSound, kFullVolume);
            AskMissionQuit();
            return;
        }
        if (HitsButton(mActivityId, x, y, 0, 0)) {
            PressActivity(true);
            return;
        }
        if (HitsButton(mQuitId, x, y, 0, 0)) {
            PressActivity(false);
            return;
        }
        // Two touch strips share the rows 637 to 747: x from 345 to 427 steps down, 429 to 511
        // steps up, and 428 between them does neither.
        if (PlayerVehicleHasRadio() && y >= kRadioTop && y <= kRadioBottom) {
            if (x >= kRadioPrevLeft && x <= kRadioPrevRight) StepStation(false);
            if (x >= kRadioNextLeft && x <= kRadioNextRight) StepStation(true);
        }
        return;
    }
    TouchTile(x, y, true);
    // The release may have picked a weapon and started closing the wheel; the vehicle switch is
    // then not tried.
    if (mState != kOpen) return;
    if (HitsButton(VehicleSwitchId(), x, y, kSwitchSlackX, kSwitchSlackY)) ToggleVehicleSwitch();
}

// Handles one press or release on the tiles. The press moves the highlight and clicks; the weapon
// is chosen on release, from the tile under the finger at that moment. Releasing away from the
// tiles chooses nothing and returns the highlight to the current weapon.
void cHudWeaponSelect::TouchTile(int32_t x, int32_t y, bool released) {
    if (WeaponSelectAsks().IsWeaponSelectBlocked()) return;
    const int32_t position = FindTile(x, y);
    if (position == kNoTile) {
        if (released) MoveHighlight(CurrentPosition());
        return;
    }
    // The centre tile repeats the weapon in hand, so it is resolved through the current slot and
    // not through its position.
    const int32_t slot = position == kCentrePosition ? CurrentSlot() : PositionSlot(position);
    if (!IsUsable(slot)) {
        // Sounds on the press only, so that one tap on an unusable weapon is refused once.
        if (!released) PlaySoundEffect(kRefusedSound, kFullVolume);
        return;
    }
    if (!released) {
        MoveHighlight(position);
        PlaySoundEffect(kPickSound, kFullVolume);
        return;
    }
    for (int32_t p = 0; p < kPositions; ++p) mTilePriorities[static_cast<size_t>(p)] = kBehind;
    mTilePriorities[static_cast<size_t>(position)] = kInFront;
    // The choice is handed over as a weapon type, not a slot, and left for the PDA to carry out
    // later; the inventory is not changed here.
    Pda().SetDeferredPlayerAction(kSelectWeaponAction, WeaponTypeOfSlot(slot));
    CloseWith(false);
}

// The stick's way to select: at once and without closing the wheel. The caller has already checked
// that the position holds a usable weapon.
void cHudWeaponSelect::SelectAt(int32_t position) {
    if (WeaponSelectAsks().IsWeaponSelectBlocked()) return;
    const int32_t slot = position == kCentrePosition ? CurrentSlot() : PositionSlot(position);
    MoveHighlight(position);
    cWeaponInventory* inventory = Inventory();
    // The stick is read again in each Update, so holding it in one direction must not select the
    // same weapon over and over.
    if (inventory != nullptr && slot != CurrentSlot()) inventory->SelectWeapon(WeaponTypeOfSlot(slot));
}

void cHudWeaponSelect::PressActivity(bool activity) {
    PlaySoundEffect(kPickSound, kFullVolume);
    if (activity) {
        if (!HasHudActionCallback()) return;
        // The wheel is set closing and the input delay started before the script's callback runs,
        // so the callback meets a wheel that is already on its way out.
        CloseWith(false);
        Pda().SetInputDelay(kInputDelayFrames);
        FireHudActionCallback();
        return;
    }
    if (!HasHudQuitCallback()) return;
    // The address goes along as a plain number that OnQuitAnswer only compares. The box may be
    // answered after this wheel is gone, so it must not be used as a pointer.
    Pda().ShowMessage(kMessageBoxYesNo, MainText(kQuestionTitleText), MainText(kQuitQuestionText), &OnQuitAnswer,
                      reinterpret_cast<uintptr_t>(this));
}

void cHudWeaponSelect::OnQuitAnswer(uint64_t value) {
    const cMessageBox* box = TaskBar().MessageBox();
    // Only the left button confirms; another result leaves the wheel open as it was.
    if (box == nullptr || box->mResult != cMessageBox::kResultLeft) return;
    // Finds the wheel anew through the HUD and goes on only if it is the one that asked. An answer
    // arriving after the wheel was replaced does nothing.
    auto* wheel = dynamic_cast<cHudWeaponSelect*>(CurrentHudElement());
    if (wheel == nullptr || reinterpret_cast<uintptr_t>(wheel) != value) return;
    wheel->CloseWith(false);
    Pda().SetInputDelay(kInputDelayFrames);
    FireHudQuitCallback();
}

void cHudWeaponSelect::AskMissionQuit() {
    Pda().ShowMessage(kMessageBoxYesNo, MainText(kQuestionTitleText), MainText(kMissionQuitText), &OnMissionQuitAnswer,
                      reinterpret_cast<uintptr_t>(this));
}

void cHudWeaponSelect::OnMissionQuitAnswer(uint64_t value) {
    const cMessageBox* box = TaskBar().MessageBox();
    if (box == nullptr || box->mResult != cMessageBox::kResultLeft) return;
    auto* wheel = dynamic_cast<cHudWeaponSelect*>(CurrentHudElement());
    if (wheel == nullptr || reinterpret_cast<uintptr_t>(wheel) != value) return;
    // The wheel goes at once, then the mission ends as failed exactly as
    // from the HUD's pause menu (which also brings the HUD back in view).
    wheel->Close();
    cHudApp::OnQuitMissionAnswer(value);
}

void cHudWeaponSelect::ToggleVehicleSwitch() {
    // The vehicle switch needs the vehicle class table's switch flag, which
    // the vehicles do not carry yet; the button is therefore never built.
    PlaySoundEffect(kPickSound, kFullVolume);
    CloseWith(true);
}

// ===== The controller =====

void cHudWeaponSelect::UpdateController() {
    GameControllerState& pad = GetGameControllerState();
    // Cleared on every call and set again only with the wheel open and the pad in use, so the flag
    // cannot stay behind when the wheel closes.
    pad.weaponWheelOpen = 0;
    const bool inUse = cMainPad::IsControllerInUse();
    if (mState == kOpen) {
        // The close button is for fingers: it turns transparent while the pad is in use and
        // returns when it is not.
        if (cSpriteWindow* close = SpriteWindow(mCloseId)) close->SetAlpha(inUse ? 0.0f : 1.0f);
        if (!inUse) return;
        pad.weaponWheelOpen = 1;
        // Each axis is tested by itself, not the length of the deflection: a stick at (2000, 2000)
        // counts as resting although it is about 2828 from the centre.
        if (std::abs(pad.leftStickX) > kStickDeadZone || std::abs(pad.leftStickY) > kStickDeadZone) {
            const int32_t position = StickPosition(pad.leftStickX, pad.leftStickY);
            if (TileId(position) != 0 && IsUsable(PositionSlot(position))) SelectAt(position);
        }
        const uint16_t pressed = JustPressedButtons();
        if (PlayerVehicleHasRadio()) {
            if ((pressed & PadButton(8)) != 0) StepStation(true);
            if ((pressed & PadButton(9)) != 0) StepStation(false);
        } else if (VehicleSwitchId() != 0 && (pressed & (PadButton(8) | PadButton(9))) != 0) {
            ToggleVehicleSwitch();
            return;
        }
        if ((pressed & PadButton(11)) != 0) {
            if (mMissionQuitSprite != nullptr) AskMissionQuit();
            if (mActivityId != 0) {
                PressActivity(true);
            } else if (mQuitId != 0) {
                PressActivity(false);
            }
        }
        return;
    }
    if (!inUse) return;
    const cMainPad* main = cMainPad::Get(0);
    if (main == nullptr) return;
    // With a radio, left and right belong to the stations, and the weapon actions below are not
    // looked at.
    if (PlayerVehicleHasRadio()) {
        const uint16_t released = main->State().justReleased;
        if ((released & kPadRight) != 0) StepStation(true);
        if ((released & kPadLeft) != 0) StepStation(false);
        return;
    }
    const cPadControlMap& map = main->ControlMap();
    // While this action is held, the next and previous actions step nothing.
    if (map.IsHeld(kActionHoldWeapon)) return;
    if (map.IsJustReleased(kActionNextWeapon)) {
        StepToUsableSlot(true);
    } else if (map.IsJustReleased(kActionPreviousWeapon)) {
        StepToUsableSlot(false);
    }
}

int32_t cHudWeaponSelect::StickPosition(int32_t x, int32_t y) {
    // Counter-clockwise from the right with the screen's y downwards.
    double degrees = std::atan2(-static_cast<double>(y), static_cast<double>(x)) * 180.0 / std::numbers::pi;
    if (degrees < 0.0) degrees += 360.0;
    // The half sector of 22.5 centres the sectors, and the remainder folds the last half back onto
    // the first. Stick up gives 90 degrees, (90 + 22.5) / 45 = 2.5, sector 2, position 0 at the
    // top. At 350 degrees the quotient is 8.27, so 8 % 8 = 0 and position 2 on the right.
    const auto sector = static_cast<int32_t>((degrees + 22.5) / 45.0) % 8;
    // Sectors centred on 0, 45, ... 315 degrees.
    static constexpr std::array<int32_t, 8> kBySector = {2, 1, 0, 7, 6, 5, 4, 3};
    return kBySector[static_cast<size_t>(sector)];
}

void cHudWeaponSelect::StepToUsableSlot(bool next) {
    cWeaponInventory* inventory = Inventory();
    if (inventory == nullptr) return;
    int32_t slot = CurrentSlot();
    for (int32_t step = 0; step < kWalkSlots; ++step) {
        // Adding 7 and taking the remainder is a step back that never goes negative: from slot 0
        // it gives 7. Eight steps from a main slot end on that slot again, so the search stops
        // even if nothing else is usable.
        slot = (slot + (next ? 1 : kWalkSlots - 1)) % kWalkSlots;
        if (IsUsable(slot)) break;
    }
    if (!IsUsable(slot)) slot = CurrentSlot();
    inventory->SelectWeapon(WeaponTypeOfSlot(slot));
}

// ===== Building and tearing down =====

void cHudWeaponSelect::BuildWheel() {
    cTaskBar& bar = TaskBar();
    SetEnabledOf(bar.RadarButton(), false);
    SetEnabledOf(bar.MailButton(), false);
    SetEnabledOf(bar.PdaButton(), false);
    bar.SetVisible(false);
    bar.SetWeaponSelectLock(true);
    if (cShortcutBar* shortcuts = bar.ShortcutBar()) shortcuts->SetEnabled(0, false);

    mPositionSlots.fill(-1);
    const int32_t current = CurrentSlot();
    for (int32_t slot = 0; slot < kSpecialPosition; ++slot) BuildTile(slot, slot, slot == current);
    // The centre shows the current weapon a second time, under a position of its own.
    BuildTile(current, kCentrePosition, true);
    mHighlighted = CurrentPosition();
    BuildSpecial();
    BuildButtons();
    BuildRadioOrSwitch();
    // The text scale is shared state that the tile, special and button builders change; it is put
    // back once they are done.
    SetTextScale(1.0f);
    mFrameCount = 0;
}

// Builds up to three windows for a position, all hidden until ShowWheel. The highlight is made
// even for an empty slot; the tile needs a weapon with ammo; the ammo text also needs that ammo to
// be limited. A position without a tile keeps id 0, which hides it from FindTile and the stick.
void cHudWeaponSelect::BuildTile(int32_t slot, int32_t position, bool current) {
    cPdaApp* owner = GetOwner();
    const auto index = static_cast<size_t>(position);
    const sWheelPoint at = kWheel[index];
    const bool shownCurrent = current;
    if (owner != nullptr) {
        mHighlightIds[index] =
            owner->AddSpriteWindow(HudFrame(kHighlightFrame), at.x - kHighlightHalf, at.y - kHighlightHalf,
                                   kDrawAlways, 2 * kHighlightHalf, 2 * kHighlightHalf, kSpriteStyleNormal);
        if (cSpriteWindow* highlight = SpriteWindow(mHighlightIds[index])) {
            SetSpriteLayer(highlight, kHighlightLayer);
            highlight->SetAlpha(shownCurrent ? 1.0f : kDimmedAlpha);
            highlight->SetVisible(false);
        }
    }
    const cWeapon* weapon = WeaponInSlot(slot);
    if (weapon == nullptr || owner == nullptr) return;
    const int32_t ammo = weapon->GetAmmo();
    if (ammo == 0) return;
    const int32_t type = weapon->GetWeaponType();
    // A weapon that cannot be chosen now is still shown, but faint.
    const float alpha = IsUsable(slot) ? 1.0f : kDimmedAlpha;
    mTileIds[index] = owner->AddSpriteWindow(WeaponFrame(type), at.x, at.y, kDrawAlways, kTileWidth, kTileHeight,
                                             kSpriteStyleNormal);
    if (mTileIds[index] == 0) return;
    mPositionSlots[index] = static_cast<int8_t>(slot);
    mTilePriorities[index] = current ? kInFront : kBehind;
    if (cSpriteWindow* tile = SpriteWindow(mTileIds[index])) {
        tile->SetAlpha(alpha);
        tile->SetVisible(false);
    }
    if (ammo == cWeapon::kUnlimitedAmmo) return;
    const int32_t clip = weapon->GetClipCount();
    // Shows the clip and what is left beside it: 120 rounds with 30 in the clip read 30/90. The
    // characters are kept in a member array, so they outlast this call.
    FormatText(mAmmoTexts[index], clip, ammo - clip, true);
    SetTextScaleByDevice(kTabletTextScale, kPhoneTextScale);
    mAmmoIds[index] = owner->AddTextWindow(mAmmoTexts[index].data(), kAmmoFont, at.x - kAmmoBoxWidth / 2,
                                           at.y + kAmmoOffsetY, kDrawAlways, kAmmoBoxWidth, kAmmoBoxHeight,
                                           kAlignCentre, 0);
    if (cSpriteWindow* text = SpriteWindow(mAmmoIds[index])) {
        SetSpriteLayer(text, kTextLayer);
        text->SetAlpha(alpha);
        text->SetVisible(false);
    }
}

// Builds the tile for the weapon in the extra slot, where slot 0 means there is none. Its ids are
// kept apart from mTileIds, so FindTile does not find this tile. The ammo is one plain number,
// without a clip.
void cHudWeaponSelect::BuildSpecial() {
    cPdaApp* owner = GetOwner();
    cWeaponInventory* inventory = Inventory();
    if (owner == nullptr || inventory == nullptr || inventory->CurrentExtraSlot() == 0) return;
    const int32_t slot = inventory->CurrentExtraSlot();
    const cWeapon* weapon = WeaponInSlot(slot);
    if (weapon == nullptr) return;
    const int32_t type = weapon->GetWeaponType();
    const int32_t ammo = weapon->GetAmmo();
    if (!IsWeaponType(type) || ammo == 0) return;
    // The vehicle bomb's picture is placed a little off the wheel position; the frame drawn below
    // keeps to the position itself.
    const sWheelPoint at = type == cWeaponInventory::kVehicleBomb ? sWheelPoint{356, 200} : kWheel[kSpecialPosition];
    const float alpha = IsUsable(slot) ? 1.0f : kDimmedAlpha;
    mSpecialTileId =
        owner->AddSpriteWindow(WeaponFrame(type), at.x, at.y, kDrawAlways, kTileWidth, kTileHeight, kSpriteStyleNormal);
    if (cSpriteWindow* tile = SpriteWindow(mSpecialTileId)) {
        tile->SetAlpha(alpha);
        tile->SetVisible(false);
    }
    FormatText(mSpecialText, ammo, 0, false);
    SetTextScaleByDevice(kTabletTextScale, kPhoneTextScale);
    mSpecialAmmoId = owner->AddTextWindow(mSpecialText.data(), kAmmoFont, at.x - kAmmoBoxWidth / 2,
                                          at.y + kSpecialAmmoOffsetY, kDrawAlways, kAmmoBoxWidth, kAmmoBoxHeight,
                                          kAlignCentre, 0);
    if (cSpriteWindow* text = SpriteWindow(mSpecialAmmoId)) {
        SetSpriteLayer(text, kTextLayer);
        text->SetAlpha(alpha);
        text->SetVisible(false);
    }
    const sWheelPoint frameAt = kWheel[kSpecialPosition];
    mSpecialFrameId = owner->AddSpriteWindow(HudFrame(kSpecialFrame), frameAt.x, frameAt.y, kDrawAlways, kTileWidth,
                                             kTileHeight, kSpriteStyleNormal);
    // The frame is not hidden and ShowWheel does not touch it, so it is there one step before the
    // tile it surrounds.
    if (cSpriteWindow* frame = SpriteWindow(mSpecialFrameId)) SetSpriteLayer(frame, kHighlightLayer);
}

void cHudWeaponSelect::BuildButtons() {
    cPdaApp* owner = GetOwner();
    if (owner == nullptr) return;
    const int32_t margin = HalfExtraWidth();
    // The margin moves the close button out to the right edge of a wide screen; the activity
    // button and its label move left by the same amount.
    mCloseId = AddCentred(HudFrame(kCloseFrame), kCloseX + margin, kCloseY, kButtonLayer);
    if (cSpriteWindow* close = SpriteWindow(mCloseId)) close->SetAlpha(cMainPad::IsControllerInUse() ? 0.0f : 1.0f);

    const cPlayer* player = PlayerTable().Current();
    FormatText(mMoneyText, player != nullptr ? player->Cash() : 0, 0, false);
    mMoneyId = owner->AddTextWindow(mMoneyText.data(), kMoneyFont, margin - kMoneyInset, kMoneyY, kDrawAlways,
                                    kDesignWidth + margin, kDesignHeight, kAlignRight, kMoneyAnchor);
    if (cSpriteWindow* money = SpriteWindow(mMoneyId)) SetSpriteLayer(money, kTextLayer);

    SetTextScale(kActivityTextScale);
    const int32_t buttonX = kActivityX - margin;
    const int32_t labelX = kActivityLabelX - margin;
    const iWeaponSelectAsks& launcher = WeaponSelectAsks();
    int32_t frame = kActivityFrameOther;
    uint32_t label = 0;
    bool quit = false;
    // Mode 0 has a button only if the launcher offers quitting. Modes 1 to 3 pick their own
    // picture and label, for example frame 29 with text 279 for mode 2. A different mode still
    // gets a button, with the default picture and no label.
    switch (launcher.HudButtonMode()) {
        case 0:
            if (launcher.QuitButton()) {
                quit = true;
                frame = kQuitFrame;
                label = kQuitLabelText;
            }
            break;
        case 1:
            frame = 30;
            label = 280;
            break;
        case 2:
            frame = 29;
            label = 279;
            break;
        case 3:
            frame = 28;
            label = 278;
            break;
        default:
            break;
    }
    // Only one of mQuitId and mActivityId is set here, and which one it is tells the touch and pad
    // code which callback to use.
    if (launcher.HudButtonMode() != 0 || quit) {
        const uint8_t id = AddCentred(HudFrame(frame), buttonX, kActivityY, kButtonLayer);
        (quit ? mQuitId : mActivityId) = id;
        if (label != 0) mActivityLabelId = AddLabel(label, labelX, kActivityLabelY);
    }
    if (TaskBar().IsWeaponSelectLockActive()) {
        // Made directly with the sprite manager, so removing the owner's children does not destroy
        // it; DestroyMissionQuitSprite must. It stands where the activity button would.
        mMissionQuitSprite = SpriteManager().CreateSprite(HudFrame(kQuitFrame), nullptr, nullptr, nullptr, buttonX,
                                                          kActivityY, kDrawPausedToo, kSpriteStyleNormal, nullptr,
                                                          nullptr);
        if (mMissionQuitSprite != nullptr) mMissionQuitSprite->SetLayer(kTextLayer, true);
        // Both buttons share one place for a label, and one already made for the activity stays.
        if (mActivityLabelId == 0) mActivityLabelId = AddLabel(kQuitLabelText, labelX, kActivityLabelY);
    }
}

void cHudWeaponSelect::BuildRadioOrSwitch() {
    if (GetOwner() == nullptr || !PlayerVehicleHasRadio()) return;
    mRadioPanelId = AddCentred(HudFrame(kRadioPanelFrame), kRadioPanelX, kRadioPanelY, kButtonLayer);
    mRadioDialId = AddCentred(HudFrame(kRadioDialFrame), kRadioDialX, kRadioDialY, kHighlightLayer);
    // The indicators lie on top of one another; ShowStation leaves just one of them visible.
    for (int32_t station = 0; station < kStations; ++station) {
        const auto index = static_cast<size_t>(station);
        mStationIds[index] = AddCentred(HudFrame(kStationFrames[index]), kStationX, kStationY, kHighlightLayer);
    }
    // 255 is no dial position, so if no station is known yet the first one that Update sees counts
    // as a change.
    mStation = 255;
    ShowStation(PlayingStation());
}

// Sizes the window from the frame's own dimensions; a null frame gives a size of 0 by 0. Returns 0
// without an owner, which the lookups take as no window.
uint8_t cHudWeaponSelect::AddCentred(const sSpriteFrame* frame, int32_t x, int32_t y, int32_t layer) {
    cPdaApp* owner = GetOwner();
    if (owner == nullptr) return 0;
    const sFrameBox box = BoxOf(frame, x, y);
    const uint8_t id = owner->AddSpriteWindow(frame, x, y, kDrawAlways, box.w, box.h, kSpriteStyleNormal);
    if (cSpriteWindow* window = SpriteWindow(id)) SetSpriteLayer(window, layer);
    return id;
}

uint8_t cHudWeaponSelect::AddLabel(uint32_t textId, int32_t x, int32_t y) {
    cPdaApp* owner = GetOwner();
    const uint16_t* text = MainText(textId);
    if (owner == nullptr || text == nullptr) return 0;
    const uint8_t id = owner->AddTextWindow(text, kLabelFont, x, y, kDrawAlways, kLabelBox, kLabelBox, 0, 0);
    if (cSpriteWindow* label = SpriteWindow(id)) SetSpriteLayer(label, kTextLayer);
    return id;
}

// Gives the task bar back and removes what BuildWheel made. The frame counter is reset as well,
// because the state that follows counts its steps from 0.
void cHudWeaponSelect::TearDown() {
    cTaskBar& bar = TaskBar();
    SetEnabledOf(bar.RadarButton(), true);
    SetEnabledOf(bar.MailButton(), true);
    SetEnabledOf(bar.PdaButton(), true);
    bar.SetVisible(true);
    if (cShortcutBar* shortcuts = bar.ShortcutBar()) shortcuts->SetEnabled(1, false);
    RemoveBuiltWindows();
    DestroyMissionQuitSprite();
    mFrameCount = 0;
}

void cHudWeaponSelect::RemoveBuiltWindows() {
    for (uint8_t& id : mTileIds) RemoveWindow(id);
    for (uint8_t& id : mAmmoIds) RemoveWindow(id);
    for (uint8_t& id : mHighlightIds) RemoveWindow(id);
    for (uint8_t& id : mStationIds) RemoveWindow(id);
    // A new window id held outside the arrays has to be added to this list, or its window stays in
    // the owner after the wheel closes.
    for (uint8_t* id : {&mSpecialTileId, &mSpecialAmmoId, &mSpecialFrameId, &mCloseId, &mActivityId, &mQuitId,
                        &mVehicleOnId, &mVehicleOffId, &mMoneyId, &mActivityLabelId, &mVehicleLabelId,
                        &mRadioPanelId, &mRadioDialId}) {
        RemoveWindow(*id);
    }
    mPositionSlots.fill(-1);
    mTilePriorities.fill(kBehind);
    mStation = 255;
    mHighlighted = kNoTile;
}

// Takes the id by reference and zeroes it, so removing twice does nothing and a stale id cannot
// reach a later window with the same number.
void cHudWeaponSelect::RemoveWindow(uint8_t& id) {
    if (id != 0 && GetOwner() != nullptr) GetOwner()->RemoveChildById(id);
    id = 0;
}

void cHudWeaponSelect::DestroyMissionQuitSprite() {
    if (mMissionQuitSprite == nullptr) return;
    SpriteManager().DestroySprite(mMissionQuitSprite, false);
    mMissionQuitSprite = nullptr;
}

// Covers tiles, ammo texts, highlights and the special tile with its count. The buttons, the money
// and the radio are not switched here; they are visible from when they are built.
void cHudWeaponSelect::ShowWheel(bool visible) {
    for (int32_t position = 0; position < kPositions; ++position) {
        for (uint8_t id : {TileId(position), AmmoId(position), HighlightId(position)}) {
            if (cSpriteWindow* window = SpriteWindow(id)) window->SetVisible(visible);
        }
    }
    for (uint8_t id : {mSpecialTileId, mSpecialAmmoId}) {
        if (cSpriteWindow* window = SpriteWindow(id)) window->SetVisible(visible);
    }
}

// Each highlight stays in place; the chosen one is told apart by full alpha against 0.25. A
// position outside the wheel, such as kNoTile, dims them all.
void cHudWeaponSelect::MoveHighlight(int32_t position) {
    mHighlighted = position;
    for (int32_t p = 0; p < kPositions; ++p) {
        if (cSpriteWindow* highlight = SpriteWindow(HighlightId(p))) {
            highlight->SetAlpha(p == position ? 1.0f : kDimmedAlpha);
        }
    }
}

// ===== The radio =====

// The radio's dial (0..11 stations, 12 off): the vehicle's station byte
// takes a step only in the next player-vehicle sound step, which would
// show the station before a step for a frame.
int32_t cHudWeaponSelect::PlayingStation() const {
    return PlayerVehicleHasRadio() ? SoundManager().Radio().SelectedPosition() : -1;
}

void cHudWeaponSelect::ShowStation(int32_t station) {
    // Without a radio PlayingStation gives -1, which leaves the indicators as they are.
    if (station < 0 || station >= kStations) return;
    mStation = static_cast<uint8_t>(station);
    for (int32_t s = 0; s < kStations; ++s) {
        if (cSpriteWindow* indicator = SpriteWindow(StationId(s))) indicator->SetVisible(s == station);
    }
}

// Works with the wheel shut too: the indicator ids are then 0, and ShowStation merely notes the
// station.
void cHudWeaponSelect::StepStation(bool next) {
    if (!PlayerVehicleHasRadio()) return;
    const int32_t station = next ? RadioStationUp() : RadioStationDown();
    if (station >= 0 && station != mStation) {
        ShowStation(station);
        // The click belongs to the open panel; the pad steps a closed
        // wheel's radio with the radio's own sounds only.
        if (mState == kOpen) PlaySoundEffect(kPickSound, kFullVolume);
    }
}

// ===== Queries =====

int32_t cHudWeaponSelect::FindTile(int32_t x, int32_t y) const {
    for (int32_t position = 0; position < kPositions; ++position) {
        if (TileId(position) == 0) continue;
        const sWheelPoint at = kWheel[static_cast<size_t>(position)];
        // The edges are outside the area: the top tile at (512, 152) takes x from 465 to 559 and y
        // from 113 to 197. Where two areas would overlap, the lower position wins.
        if (x > at.x - kFindHalfWidth && x < at.x + kFindHalfWidth && y > at.y - kFindAbove && y < at.y + kFindBelow) {
            return position;
        }
    }
    return kNoTile;
}

cWeaponInventory* cHudWeaponSelect::Inventory() const {
    cPlayer* player = PlayerTable().Current();
    return player != nullptr ? &player->GetWeaponInventory() : nullptr;
}

const cWeapon* cHudWeaponSelect::WeaponInSlot(int32_t slot) const {
    const cWeaponInventory* inventory = Inventory();
    if (inventory == nullptr || slot < 0 || slot >= cWeaponInventory::kSlotCount) return nullptr;
    return inventory->GetWeaponInSlot(slot);
}

int32_t cHudWeaponSelect::WeaponTypeOfSlot(int32_t slot) const {
    const cWeapon* weapon = WeaponInSlot(slot);
    return weapon != nullptr ? weapon->GetWeaponType() : -1;
}

int32_t cHudWeaponSelect::WeaponTypeAt(int32_t position) const { return WeaponTypeOfSlot(PositionSlot(position)); }

int32_t cHudWeaponSelect::CurrentSlot() const {
    const cWeaponInventory* inventory = Inventory();
    return inventory != nullptr ? inventory->CurrentMainSlot() : 0;
}

int32_t cHudWeaponSelect::CurrentWeaponType() const { return WeaponTypeOfSlot(CurrentSlot()); }

int32_t cHudWeaponSelect::CurrentPosition() const {
    const int32_t slot = CurrentSlot();
    // A slot that has no place on the ring is highlighted in the centre.
    return slot < kSpecialPosition ? slot : kCentrePosition;
}

// Tells whether the weapon in a slot may be chosen now. A locked selection rules out the whole
// inventory. On foot a weapon in the slot is enough; in a vehicle its type's inventory slot, taken
// from the low byte, must be a seat slot. Ammo is not checked here, which is why BuildTile does
// that itself.
bool cHudWeaponSelect::IsUsable(int32_t slot) const {
    const cWeaponInventory* inventory = Inventory();
    const cWeapon* weapon = WeaponInSlot(slot);
    if (inventory == nullptr || weapon == nullptr || inventory->IsSelectionLocked()) return false;
    const cPlayer* player = PlayerTable().Current();
    if (player == nullptr || player->GetVehicle() == nullptr) return true;
    return cWeaponInventory::IsSeatSlot(GetWeaponInfo(weapon->GetWeaponType()).inventorySlot & 0xFF);
}

const sSpriteFrame* cHudWeaponSelect::HudFrame(int32_t index) const {
    return index >= 0 && index < mHudFrames.Count() ? &mHudFrames.Frames()[static_cast<size_t>(index)] : nullptr;
}

const sSpriteFrame* cHudWeaponSelect::WeaponFrame(int32_t type) const {
    const int32_t index = GetWeaponFrame(type, true);
    return index >= 0 && index < mWeaponFrames.Count() ? &mWeaponFrames.Frames()[static_cast<size_t>(index)] : nullptr;
}

// Looks the window up on each use instead of keeping a pointer, so one the owner has dropped gives
// null. Id 0, a missing owner and a child of another type give null as well, and callers have to
// test for it.
cSpriteWindow* cHudWeaponSelect::SpriteWindow(uint8_t id) const {
    if (id == 0 || GetOwner() == nullptr) return nullptr;
    return dynamic_cast<cSpriteWindow*>(GetOwner()->GetChildById(id));
}

bool cHudWeaponSelect::HitsButton(uint8_t id, int32_t x, int32_t y, int32_t dx, int32_t dy) const {
    const cSpriteWindow* window = SpriteWindow(id);
    // The offsets shift the tested area right and down and do not widen it: with dx 30, a touch at
    // x 130 is tested as 100.
    return window != nullptr && HitsSprite(window->GetSprite(), x - dx, y - dy);
}

bool cHudWeaponSelect::HitsSprite(const cSprite* sprite, int32_t x, int32_t y) {
    if (sprite == nullptr || sprite->frame == nullptr) return false;
    const sFrameBox box = BoxOf(sprite->frame, sprite->x, sprite->y);
    // The sprite's rectangle widened to 1.25 times about its centre.
    const int32_t cx = box.x + box.w / 2;
    const int32_t cy = box.y + box.h / 2;
    // Five eighths on each side of the centre make 1.25 times the size: a box 64 wide has a half
    // width of 40, so 80 in all. The left and top edges belong to the area, the right and bottom
    // ones do not.
    const int32_t halfW = box.w * 5 / 8;
    const int32_t halfH = box.h * 5 / 8;
    return x >= cx - halfW && x < cx + halfW && y >= cy - halfH && y < cy + halfH;
}

// Gives the top left corner and size of a frame whose pivot stands at x, y. One is added to each
// stored dimension, so a stored width of 63 makes a box of 64.
cHudWeaponSelect::sFrameBox cHudWeaponSelect::BoxOf(const sSpriteFrame* frame, int32_t x, int32_t y) {
    if (frame == nullptr) return {x, y, 0, 0};
    const int32_t w = frame->width + 1;
    const int32_t h = frame->height + 1;
    return {x - frame->pivotX, y - frame->pivotY, w, h};
}

void cHudWeaponSelect::SetSpriteLayer(cSpriteWindow* window, int32_t layer) {
    if (window != nullptr && window->GetSprite() != nullptr) window->GetSprite()->SetLayer(layer, true);
}

void cHudWeaponSelect::SetEnabledOf(cWnd* window, bool on) {
    if (window != nullptr) window->SetEnabled(on ? 1 : 0, false);
}

const uint16_t* cHudWeaponSelect::MainText(uint32_t id) {
    return cTextTable::GetEntry(GetMainTextTable(), id);
}

void cHudWeaponSelect::FormatText(tText& out, int32_t a, int32_t b, bool pair) {
    std::array<char, kTextLength> ascii{};
    if (pair) {
        std::snprintf(ascii.data(), ascii.size(), "%d/%d", a, b);
    } else {
        std::snprintf(ascii.data(), ascii.size(), "%d", a);
    }
    size_t i = 0;
    // Widens the characters one by one and stops an element early, so there is room for the
    // closing zero; a number too long for the buffer is cut off.
    for (; i + 1 < kTextLength && ascii[i] != 0; ++i) out[i] = static_cast<uint8_t>(ascii[i]);
    out[i] = 0;
}

uint16_t cHudWeaponSelect::JustPressedButtons() {
    const cMainPad* main = cMainPad::Get(0);
    return main != nullptr ? main->State().justPressed : 0;
}

uint8_t cHudWeaponSelect::TilePriority(int32_t position) const {
    return position >= 0 && position < kPositions ? mTilePriorities[static_cast<size_t>(position)] : 0;
}

// Chooses the picture for a weapon type. Busy hands replace the HUD icon whatever the weapon is,
// but not the wheel's picture. A type outside the tables gives kNone, which WeaponFrame turns into
// a null frame.
int32_t cHudWeaponSelect::GetWeaponFrame(int32_t type, bool wheel) {
    if (!wheel) {
        const cPlayer* player = PlayerTable().Current();
        if (player != nullptr && player->TouchFlags().handsBusy != 0) return kHandsBusyIconFrame;
    }
    if (type == kType24) return WeaponType24Frame();
    if (type < 0 || type >= kTableTypes) return kNone;
    return wheel ? kWheelFrames[static_cast<size_t>(type)] : kHudIconFrames[static_cast<size_t>(type)];
}

// Like the accessors below, it accepts positions outside the wheel, so a caller can pass kNoTile
// and get the answer for nothing there.
uint8_t cHudWeaponSelect::TileId(int32_t position) const {
    return position >= 0 && position < kPositions ? mTileIds[static_cast<size_t>(position)] : 0;
}
uint8_t cHudWeaponSelect::AmmoId(int32_t position) const {
    return position >= 0 && position < kPositions ? mAmmoIds[static_cast<size_t>(position)] : 0;
}
uint8_t cHudWeaponSelect::HighlightId(int32_t position) const {
    return position >= 0 && position < kPositions ? mHighlightIds[static_cast<size_t>(position)] : 0;
}
int32_t cHudWeaponSelect::PositionSlot(int32_t position) const {
    return position >= 0 && position < kPositions ? mPositionSlots[static_cast<size_t>(position)] : -1;
}
uint8_t cHudWeaponSelect::StationId(int32_t station) const {
    return station >= 0 && station < kStations ? mStationIds[static_cast<size_t>(station)] : 0;
}

}  // namespace Gui

// Returns a reference that can be written through. A new value applies to the wheel and the HUD
// icon alike, from the next lookup until it is changed again.
int32_t& WeaponType24Frame() {
    static int32_t frame = Gui::cHudWeaponSelect::kType24DefaultFrame;
    return frame;
}
