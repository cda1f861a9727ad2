/*
 * Runs a memory game: a random row of keys lights up one at a time and the player repeats it by
 * touch or with the stick and confirm. Each Update steps one state machine, from watch to showing
 * to input, then to armed, or to wrong and back to watch with a new row. Showing and input share
 * mStep and mSequence, so mStep must be back at 0 whenever one hands over to the other.
 * BuildScreen makes the key, progress and picture windows once, and play only switches their
 * visibility. The close button and the back button just set a flag, which the next Update turns
 * into the finish and the report to the task.
 */
#include "gui/minigames/BombPlantingApp.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "engine/audio/SoundEffects.h"
#include "engine/core/FrameCounters.h"
#include "engine/core/Game.h"
#include "engine/foundation/RandomStreams.h"
#include "engine/peds/Player.h"
#include "engine/renderer/SpriteManager.h"
#include "gui/controls/Pads.h"
#include "gui/pda/Pda.h"
#include "gui/pda/TaskBar.h"
#include "gui/window/SpriteWindow.h"
#include "script/runtime/HelpText.h"

namespace Gui {

namespace {

constexpr int32_t kSpriteLayer = 2;
constexpr int32_t kDrawAlways = 3;
constexpr int32_t kBackgroundX = 591;
constexpr int32_t kBackgroundY = 322;
constexpr int32_t kBackgroundSize = 1024;
constexpr int32_t kBackgroundHeight = 768;
constexpr uint32_t kBottomScreen = 1;
constexpr uint32_t kBackgroundLayer = 5;
constexpr int32_t kProgressX = 608;
constexpr int32_t kProgressY = 439;
// Each progress mark is shifted from the one before it: mark 2 stands at x 608 + 2 * 43 = 694 and
// y 439 - 2 * 24 = 391.
constexpr int32_t kProgressStepX = 43;
constexpr int32_t kProgressStepY = -24;
constexpr int32_t kPictureX = 606;
constexpr int32_t kPictureY = 363;
constexpr int32_t kArmedLightX = 1006;
constexpr int32_t kArmedLightY = 332;
constexpr int32_t kCloseX = 976;
constexpr int32_t kCloseXWide = 966;
constexpr int32_t kCloseY = 720;
constexpr int32_t kSlideFromX = 512;
// Long enough that the help text in practice stays up until DeInit clears it.
constexpr int32_t kHelpFrames = 999999999;
constexpr int32_t kKeyVolume = 127;
constexpr int32_t kResultVolume = 100;
constexpr int32_t kSoundPriority = 2;
constexpr int32_t kHelpLayoutX = 2;
constexpr int32_t kHelpLayoutY = 3;
constexpr int32_t kWatchFrames = 60;
// The test is "greater than", so the wrong state lasts 91 steps, its entry step included.
constexpr int32_t kWrongEnds = 90;
constexpr int32_t kArmedBlinkPeriod = 10;
// The blink counter runs from 0 to 9 and the light shows above 5, so it is lit for 6, 7, 8 and 9:
// four frames in ten.
constexpr int32_t kArmedLightOn = 5;
constexpr uint32_t kArmedPicturePeriod = 15;
constexpr uint32_t kArmedPictureOn = 7;
// 0.15 of a full stick deflection in 4.12.
constexpr int32_t kStickBand = 613;
constexpr uint16_t kConfirmBit = 1u << 0;
constexpr uint16_t kBackBit = 1u << 1;

}  // namespace

bool cBombPlantingApp::Init() {
    TaskBar().SetBackButtonVisible(false);
    const bool made = cMiniGameApp::Init();
    EnterFrame();
    // The frames have to be loaded before BuildScreen, which takes every sprite window's picture
    // from them.
    LoadSpriteFrames(mSprites, kSpriteSetName, 0);
    SetHelpTextLine(kHelpTextLine);
    ShowHelpTextWithCallback(kHelpText, kHelpFrames, true, true, kHelpLayoutX, kHelpLayoutY);

    if (Task() != nullptr) {
        mLayout = Param(0);
        // The length is forced into 1 to kMaxLength, so a parameter of 0 gives one step. Loops
        // over the progress marks and the sequence rely on this bound.
        mLength = static_cast<uint8_t>(std::clamp(Param(1), 1, kMaxLength));
        mRepeatIntroFrames = Param(2);
    } else {
        mLayout = 0;
        mLength = kDefaultLength;
    }
    // A layout out of the table builds neither background nor keys; only
    // the close button ends such a game.
    if (mLayout >= 0 && mLayout < kLayoutCount) {
        SetSlide(PackPoint(kSlideFromX, 0), PackPoint(0, 0));
        AddBgWindow(kBackgroundX, kBackgroundY, kBackgroundSize, kBackgroundHeight,
                    kLayouts[static_cast<size_t>(mLayout)].background, kBottomScreen, kBackgroundLayer);
    }
    BuildScreen();
    // The button hands over a plain static function, so OnClose has to look up the running app
    // itself.
    CreateQuitButton(IsAspectOver180() ? kCloseXWide : kCloseX, kCloseY, &OnClose);
    return made;
}

void cBombPlantingApp::DeInit() {
    FadeOutCloseButton();
    cPdaApp::DeInit();
    ClearHelp();
    mSprites.Release();
}

// Needs mLayout, mLength and the sprite frames set beforehand. Window ids are stored for the whole
// game, and later code reaches the windows only through those ids.
void cBombPlantingApp::BuildScreen() {
    const int32_t count = mSprites.Count();
    auto frame = [&](int32_t index) -> const sSpriteFrame* {
        // A set with fewer frames than expected gives a null frame here instead of a read past its
        // end.
        return index < count ? &mSprites.Frames()[index] : nullptr;
    };
    auto add = [&](int32_t index, int32_t x, int32_t y, bool shown) -> uint8_t {
        const uint8_t id = AddSpriteWindow(frame(index), x, y, kDrawAlways, 0, 0, 0);
        if (cSprite* sprite = SpriteOf(id)) SpriteManager().MoveToLayer(*sprite, kSpriteLayer);
        ShowWindow(id, shown);
        return id;
    };
    if (mLayout >= 0 && mLayout < kLayoutCount) {
        const sLayout& layout = kLayouts[static_cast<size_t>(mLayout)];
        for (int32_t r = 0; r < mRows; ++r) {
            for (int32_t c = 0; c < mColumns; ++c) {
                // The looks of one key are separate windows at the same spot. Only the normal one
                // starts visible, and ShowLook later swaps it with the lit or pressed one.
                auto& windows = mKeyWindows[static_cast<size_t>(r)][static_cast<size_t>(c)];
                const int32_t x = KeyX(r, c);
                const int32_t y = KeyY(r, c);
                windows[kNormalLook] = add(layout.normalFrame, x, y, true);
                windows[kLitLook] = add(layout.litFrame, x, y, false);
                windows[kCursorLook] = add(kCursorFrame, x, y, false);
                if (cSprite* cursor = SpriteOf(windows[kCursorLook])) {
                    cursor->pulsing = 1;
                    cursor->phase = 1.0f;
                }
                windows[kPressedLook] = add(kPressedFrame, x, y, false);
            }
        }
        // Set only once the key windows exist. Touch search, cursor and confirm all test it, so a
        // game without keys never uses ids that were not filled in.
        mKeysBuilt = 1;
    }
    for (int32_t k = 0; k < mLength; ++k) {
        mProgress[static_cast<size_t>(k)] =
            add(kProgressFrame, kProgressX + kProgressStepX * k, kProgressY + kProgressStepY * k, false);
    }
    mPictures[kWatchPicture] = add(kWatchFrame, kPictureX, kPictureY, false);
    mPictures[kYourTurnPicture] = add(kYourTurnFrame, kPictureX, kPictureY, false);
    mPictures[kWrongPicture] = add(kWrongPictureFrame, kPictureX, kPictureY, false);
    mPictures[kArmedPicture] = add(kArmedPictureFrame, kPictureX, kPictureY, false);
    mArmedLight = add(kArmedLightFrame, kArmedLightX, kArmedLightY, false);
}

void cBombPlantingApp::OnClose(GuiEvent* /*event*/) {
    // The cast gives null when the current app is another one, and the click is then ignored. Only
    // a flag is set, so the app is not finished from inside the button's event.
    if (auto* app = dynamic_cast<cBombPlantingApp*>(Pda().GetCurrentApp())) app->mCloseRequested = 1;
}

void cBombPlantingApp::Update() {
    // Nothing here clears the request, so Report is tried again on each further update until it
    // goes through.
    if (mCloseRequested != 0) {
        mFinished = 1;
        Report();
    }
    StepState();
    // Showing is left out because StepState counts the lit key itself there; counting here too
    // would halve its time and swap the lit look for the pressed one. The state is read after
    // StepState, so a key confirmed on this update gets its pressed look at once.
    if (mState == kInput || mState == kWrong || mState == kArmed) StepKeyLights();
    cPdaApp::Update();
}

// Tells the task at most once. While the player's screen fade is active it returns without marking
// the report as made, so a later call can still deliver it.
void cBombPlantingApp::Report() {
    if (mReported != 0) return;
    const cPlayer* player = PlayerTable().Current();
    if (player != nullptr && player->ScreenFade(0).IsActive()) return;
    // Marked before the callback runs, so a call coming back in here during the callback does not
    // fire it twice.
    mReported = 1;
    if (cGenericPlayerMiniGameTask* task = Task()) task->FireCallback();
}

// Only records the change. The new state's entry work runs in the next StepState, which sees
// mStateEntered at 0, and its frame count starts afresh.
void cBombPlantingApp::EnterState(int32_t state) {
    mState = state;
    mStateEntered = 0;
    mStateFrames = 0;
}

void cBombPlantingApp::StepState() {
    const bool entering = mStateEntered == 0;
    mStateEntered = 1;
    switch (mState) {
        case kWatch:
            if (entering) {
                ShowPicture(kWrongPicture, false);
                ShowPicture(kArmedPicture, false);
                ShowPicture(kYourTurnPicture, false);
                ShowPicture(kWatchPicture, true);
            }
            ++mStateFrames;
            // The conditional covers the whole expression: after the player has had a first turn,
            // a positive mRepeatIntroFrames replaces the usual 60. With 60 the state is left on
            // its 61st step.
            if (mFirstAttempt == 0 && mRepeatIntroFrames > 0 ? mStateFrames > mRepeatIntroFrames
                                                             : mStateFrames > kWatchFrames) {
                EnterState(kShowing);
            }
            break;
        case kShowing:
            if (entering) {
                ShowPicture(kWatchPicture, false);
                mUsed = {};
            }
            if (mStep >= mLength) break;
            // A negative row marks a step not drawn yet. One update draws and lights the key, the
            // following ones count its light, and only then does mStep move on, so keys never
            // overlap.
            if (mSequence[mStep].row < 0) {
                DrawKey();
            } else {
                const sKey key = mSequence[mStep];
                uint8_t& counter = mLightCounters[static_cast<size_t>(key.row)][static_cast<size_t>(key.column)];
                if (counter < UINT8_MAX) ++counter;
                if (counter >= kLitFrames) {
                    ShowLook(key.row, key.column, kNormalLook);
                    mLit[static_cast<size_t>(key.row)][static_cast<size_t>(key.column)] = 0;
                    ++mStep;
                    if (mStep >= mLength) {
                        // From here on mStep counts the player's correct presses instead of the
                        // keys shown.
                        mStep = 0;
                        EnterState(kInput);
                        ShowCursor(mCursor, cMainPad::IsControllerInUse());
                    }
                }
            }
            break;
        case kInput:
            if (entering) {
                mFirstAttempt = 0;
                ShowPicture(kWatchPicture, false);
                ShowPicture(kYourTurnPicture, true);
                HideAllProgress();
            }
            // The pad is read only in this state, so stick, confirm and back do nothing during the
            // other states, while the close button still works.
            UpdateController();
            break;
        case kWrong:
            HideAllCursors();
            HideAllProgress();
            // Blanking the steps makes the next showing draw new keys. With the old ones left in,
            // showing would count through them without lighting any.
            mSequence.fill(sKey{});
            if (entering) {
                ShowPicture(kYourTurnPicture, false);
                ShowPicture(kWrongPicture, true);
            }
            if (++mStateFrames > kWrongEnds) {
                mStep = 0;
                EnterState(kWatch);
            }
            break;
        case kArmed:
            mBlinkCounter = static_cast<uint8_t>((mBlinkCounter + 1) % kArmedBlinkPeriod);
            ShowWindow(mArmedLight, mBlinkCounter > kArmedLightOn);
            HideAllCursors();
            ShowPicture(kArmedPicture, ScriptFrameCounter() % kArmedPicturePeriod < kArmedPictureOn);
            ++mStateFrames;
            if (entering) {
                ShowPicture(kYourTurnPicture, false);
                HideAllProgress();
                // Set on the entry step and counted down from the next one, so the player sees the
                // armed screen for kReportDelay further steps before Report is called.
                mReportCountdown = kReportDelay;
            } else if (mReportCountdown > 0 && --mReportCountdown == 0) {
                Report();
            }
            // The armed game waits for its script to end it; it never
            // finishes by itself.
            break;
        default:
            break;
    }
}

// Draws again until it hits a key not used in this round, so no key occurs twice in a sequence.
// mUsed is cleared on entering the showing state; without that, later rounds would run out of free
// keys and this loop would not end.
void cBombPlantingApp::DrawKey() {
    // Six keys and at most five steps: a free key always remains.
    sKey key;
    do {
        key.row = static_cast<int8_t>(Random16B(mRows));
        key.column = static_cast<int8_t>(Random16B(mColumns));
    } while (mUsed[static_cast<size_t>(key.row)][static_cast<size_t>(key.column)] != 0);
    mUsed[static_cast<size_t>(key.row)][static_cast<size_t>(key.column)] = 1;
    mSequence[mStep] = key;
    ShowLook(key.row, key.column, kLitLook);
    mLit[static_cast<size_t>(key.row)][static_cast<size_t>(key.column)] = 1;
    mLightCounters[static_cast<size_t>(key.row)][static_cast<size_t>(key.column)] = 0;
    ShowProgress(mStep, true);
    PlaySoundEffectScaled(kKeySound, kKeyVolume, kSoundPriority, 0, KeyPitch(key.row, key.column), 0);
}

// Ages every key the player has pressed. A key keeps the pressed look until its counter reaches
// kLitFrames, then returns to normal and drops out of the loop.
void cBombPlantingApp::StepKeyLights() {
    for (int32_t r = 0; r < mRows; ++r) {
        for (int32_t c = 0; c < mColumns; ++c) {
            if (mLit[static_cast<size_t>(r)][static_cast<size_t>(c)] == 0) continue;
            uint8_t& counter = mLightCounters[static_cast<size_t>(r)][static_cast<size_t>(c)];
            // The counter stops at 255 rather than wrapping to 0, which would start the light
            // over.
            if (counter < UINT8_MAX) ++counter;
            ShowLook(r, c, kPressedLook);
            if (counter >= kLitFrames) {
                ShowLook(r, c, kNormalLook);
                mLit[static_cast<size_t>(r)][static_cast<size_t>(c)] = 0;
            }
        }
    }
}

void cBombPlantingApp::OnPress(GuiEvent& event) {
    cMiniGameApp::OnPress(event);
    if (mState != kInput) return;
    // The window's own position is added to the touch, since FindKeyAt compares with the same KeyX
    // and KeyY positions the keys were placed at.
    const sKey key = FindKeyAt(event.touch.x + X(), event.touch.y + Y());
    if (key.row >= 0) PressKey(key.row, key.column);
}

cBombPlantingApp::sKey cBombPlantingApp::FindKeyAt(int32_t x, int32_t y) const {
    if (mKeysBuilt == 0) return {};
    const float px = static_cast<float>(x);
    const float py = static_cast<float>(y);
    for (int32_t r = 0; r < mRows; ++r) {
        for (int32_t c = 0; c < mColumns; ++c) {
            const auto left = static_cast<float>(KeyX(r, c));
            const auto top = static_cast<float>(KeyY(r, c));
            // Both ends are exclusive, so a touch exactly on a key's edge hits nothing. A miss
            // returns the default key, whose negative row OnPress takes as no key.
            if (px > left && px < left + kKeySquare && py > top && py < top + kKeySquare) {
                return {static_cast<int8_t>(r), static_cast<int8_t>(c)};
            }
        }
    }
    return {};
}

// Shared by touch and confirm. It compares the key with the step that is due: with a length of 4,
// three right presses return early, the fourth raises mStep to 4 and arms the bomb, and any wrong
// press ends the attempt at once.
void cBombPlantingApp::PressKey(int32_t row, int32_t column) {
    ShowPicture(kYourTurnPicture, false);
    // Puts out the previous key, so fast presses do not leave two keys lit.
    SetAllKeysLit(false);
    const sKey pressed{static_cast<int8_t>(row), static_cast<int8_t>(column)};
    if (mStep < mLength && mSequence[mStep] == pressed) {
        PlaySoundEffectScaled(kKeySound, kKeyVolume, kSoundPriority, 0, KeyPitch(row, column), 0);
        ShowProgress(mStep, true);
        ++mStep;
        // Setting mLit with a zero counter is enough: StepKeyLights gives the key its pressed look
        // and later takes it away.
        mLit[static_cast<size_t>(row)][static_cast<size_t>(column)] = 1;
        mLightCounters[static_cast<size_t>(row)][static_cast<size_t>(column)] = 0;
        if (mStep < mLength) return;
        ShowLook(row, column, kLitLook);
        EnterState(kArmed);
        PlaySoundEffectScaled(kArmedSound, kResultVolume, 0, 0, 0, 0);
        mSuccess = 1;
        return;
    }
    mLit[static_cast<size_t>(row)][static_cast<size_t>(column)] = 1;
    mLightCounters[static_cast<size_t>(row)][static_cast<size_t>(column)] = 0;
    EnterState(kWrong);
    PlaySoundEffectScaled(kWrongSound, kResultVolume, kSoundPriority, 0, 0, 0);
}

void cBombPlantingApp::SetAllKeysLit(bool lit) {
    for (int32_t r = 0; r < mRows; ++r) {
        for (int32_t c = 0; c < mColumns; ++c) {
            ShowLook(r, c, lit ? kLitLook : kNormalLook);
            mLit[static_cast<size_t>(r)][static_cast<size_t>(c)] = lit ? 1 : 0;
        }
    }
}

// Moves the cursor one key per push of the stick, and does so when the stick comes back, not when
// it goes out. With x at 2000 and y at 300 the right latch is set; once x falls to 613 or less,
// the latch is taken and the cursor moves one column.
void cBombPlantingApp::UpdateController() {
    const int32_t x = cMainPad::LeftStickX();
    const int32_t y = cMainPad::LeftStickY();
    const int32_t ax = std::abs(x);
    const int32_t ay = std::abs(y);
    auto latch = [](uint8_t& set) {
        // All four are cleared first because the chosen latch is one of them. Rolling the stick
        // from right to down therefore leaves only the down move.
        sRightLatch = sLeftLatch = sUpLatch = sDownLatch = 0;
        set = 1;
    };
    if (x > kStickBand && ax > ay) {
        latch(sRightLatch);
    } else if (ax > ay && x < -kStickBand) {
        latch(sLeftLatch);
    } else if (ax < ay && y < -kStickBand) {
        latch(sUpLatch);
    } else if (ax < ay && y > kStickBand) {
        latch(sDownLatch);
    }
    bool left = false;
    bool right = false;
    bool up = false;
    bool down = false;
    if (ax <= kStickBand) {
        // The exchange reads and clears the latch together, so a resting stick does not repeat the
        // move.
        left = std::exchange(sLeftLatch, uint8_t{0}) != 0;
        right = std::exchange(sRightLatch, uint8_t{0}) != 0;
    }
    if (ay <= kStickBand) {
        up = std::exchange(sUpLatch, uint8_t{0}) != 0;
        down = std::exchange(sDownLatch, uint8_t{0}) != 0;
    }
    // The cursor is a single index counted row by row: with 3 columns, index 4 is row 1, column 1.
    // The tests below stop it at the edges, without wrapping round.
    const int32_t row = mCursor / mColumns;
    const int32_t column = mCursor % mColumns;
    int32_t next = mCursor;
    if (left && column > 0) {
        next = mCursor - 1;
    } else if (right && column < mColumns - 1) {
        next = mCursor + 1;
    } else if (up && row > 0) {
        next = mCursor - mColumns;
    } else if (down && row < mRows - 1) {
        next = mCursor + mColumns;
    }
    if (next != mCursor) {
        const bool shown = cMainPad::IsControllerInUse();
        ShowCursor(mCursor, false);
        mCursor = static_cast<uint8_t>(next);
        ShowCursor(mCursor, shown);
    }
    const cMainPad* pad = cMainPad::Get(0);
    const uint16_t pressed = pad != nullptr ? pad->State().justPressed : 0;
    // Read after the move, so a confirm on the same frame presses the key the cursor has just
    // reached.
    if ((pressed & kConfirmBit) != 0 && mKeysBuilt != 0) PressKey(mCursor / mColumns, mCursor % mColumns);
    if ((pressed & kBackBit) != 0) mCloseRequested = 1;
}

void cBombPlantingApp::ShowLook(int32_t row, int32_t column, eLook look) {
    const auto& windows = mKeyWindows[static_cast<size_t>(row)][static_cast<size_t>(column)];
    // The cursor is a mark over the key, left as it is.
    ShowWindow(windows[kLitLook], look == kLitLook);
    ShowWindow(windows[kNormalLook], look == kNormalLook);
    ShowWindow(windows[kPressedLook], look == kPressedLook);
}

// Gives null both when no child has this id and when the child is not a sprite window, so callers
// must test the result.
cSprite* cBombPlantingApp::SpriteOf(uint8_t id) const {
    const auto* window = dynamic_cast<const cSpriteWindow*>(GetChildById(id));
    return window != nullptr ? window->GetSprite() : nullptr;
}

void cBombPlantingApp::ShowWindow(uint8_t id, bool shown) {
    if (cWnd* window = GetChildById(id)) window->SetVisible(shown);
}

bool cBombPlantingApp::IsPictureShown(int32_t picture) const {
    if (picture < 0 || picture >= static_cast<int32_t>(mPictures.size())) return false;
    const cWnd* window = GetChildById(mPictures[static_cast<size_t>(picture)]);
    return window != nullptr && window->IsVisible();
}

void cBombPlantingApp::ShowProgress(int32_t index, bool shown) {
    // The bound is mLength because BuildScreen made no marks beyond it.
    if (index >= 0 && index < mLength) ShowWindow(mProgress[static_cast<size_t>(index)], shown);
}

void cBombPlantingApp::HideAllProgress() {
    for (int32_t k = 0; k < mLength; ++k) ShowProgress(k, false);
}

void cBombPlantingApp::ShowCursor(int32_t index, bool shown) {
    // Without keys the table holds no window ids from BuildScreen, so nothing may be looked up
    // through it.
    if (mKeysBuilt == 0) return;
    ShowWindow(mKeyWindows[static_cast<size_t>(index / mColumns)][static_cast<size_t>(index % mColumns)][kCursorLook],
               shown);
}

bool cBombPlantingApp::IsCursorShown(int32_t index) const {
    if (mKeysBuilt == 0 || index < 0 || index >= mRows * mColumns) return false;
    const cWnd* window =
        GetChildById(mKeyWindows[static_cast<size_t>(index / mColumns)][static_cast<size_t>(index % mColumns)][kCursorLook]);
    return window != nullptr && window->IsVisible();
}

void cBombPlantingApp::HideAllCursors() {
    for (int32_t i = 0; i < mRows * mColumns; ++i) ShowCursor(i, false);
}

}  // namespace Gui
