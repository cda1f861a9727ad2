/*
 * Runs a bomb-defusing minigame in which the player unscrews a panel, tests the wires behind it
 * and cuts one. Update drives it through mStage: UpdateGrip turns finger or stick input into an
 * angle, TurnScrew turns that into counted turns and releases, and after the last release the
 * panel drops and the wires open for input. Touch and controller share mSelectedWire and the meter
 * state, from which UpdateNeedle moves the needle. Cutting ends in CutWire, which sets mDefused
 * and tells the task. Windows are held by id and looked up again at each use, with id 0 standing
 * for a window that is gone.
 */
#include "gui/minigames/BombDisposalApp.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "engine/audio/AudioBaseOAL.h"
#include "engine/audio/SoundEffects.h"
#include "engine/core/FrameCounters.h"
#include "engine/foundation/FixedMath.h"
#include "engine/foundation/RandomStreams.h"
#include "engine/peds/Player.h"
#include "engine/renderer/GlInterface.h"
#include "engine/renderer/GlVertex.h"
#include "engine/renderer/SpriteManager.h"
#include "gui/controls/Pads.h"
#include "gui/controls/TouchState.h"
#include "gui/minigames/touch/DepthMask.h"
#include "gui/pda/Pda.h"
#include "gui/pda/TaskBar.h"
#include "gui/window/SpriteWindow.h"
#include "script/runtime/HelpText.h"

namespace Gui {

namespace {

// One in 20.12 fixed point. Stick travel, needle position and normalised vectors use this scale,
// so a shift right by 12 gives whole pixels.
constexpr int32_t kOne = 4096;
constexpr int32_t kDrawAlways = 3;
constexpr int32_t kBackgroundX = 577;
constexpr int32_t kBackgroundY = 351;
constexpr uint32_t kBottomScreen = 1;
constexpr uint32_t kCasingPicture = 3;
constexpr uint32_t kBackdropPicture = 5;
constexpr uint32_t kCasingLayer = 5;
constexpr uint32_t kBackdropLayer = 1;
constexpr int32_t kSlideFromX = 446;
// Slot 7 before the sprites of layers 2 to 5, slot 30 before the pictures
// of layers 4 and 5.
constexpr uint32_t kMaskLayers = 60;
// A bit per layer: 48 is 16 + 32, bits 4 and 5, while the 60 above is 4 + 8 + 16 + 32, bits 2 to
// 5.
constexpr uint32_t kMaskPictureLayers = 48;
// Nearly a billion frames, so in practice a help text stays up until ClearHelp removes it.
constexpr int32_t kHelpFrames = 999999999;
constexpr int32_t kHelpLayoutX = 2;
constexpr int32_t kHelpLayoutY = 3;
constexpr int32_t kPriority = 2;
// The blink shows and hides for 20 frames each: the sprite turns over once
// its counter passes the period, two draws later.
constexpr uint8_t kLightBlinkPeriod = 18;
constexpr int32_t kLightFrame = 1;
constexpr int32_t kDefusedLightFrame = 2;
constexpr int32_t kPanelFrame = 3;
constexpr int32_t kTerminalFrame = 4;
constexpr int32_t kMeterFrame = 29;
constexpr int32_t kNeedleFrame = 31;
constexpr int32_t kScrewdriverFrame = 0;
constexpr int32_t kNeedleX = 759;
constexpr int32_t kNeedleY = 552;
constexpr std::array<int32_t, 3> kWireFrames{32, 41, 40};
constexpr std::array<int32_t, 3> kCutWireFrames{9, 11, 10};
constexpr std::array<int32_t, 3> kHighlightFrames{36, 38, 37};
constexpr std::array<int32_t, 3> kWireX{761, 901, 1041};
constexpr int32_t kWireY = 677;
constexpr std::array<std::array<int16_t, 2>, 6> kTerminals{
    {{761, 673}, {899, 673}, {1039, 673}, {757, 803}, {899, 803}, {1041, 803}}};
// Left-hand (screws 1 and 3) and right-hand frames of a screw.
constexpr std::array<int32_t, 2> kScrewFrame{24, 19};
constexpr std::array<std::array<int32_t, 4>, 2> kHandFrameNumbers{{{25, 26, 27, 28}, {20, 21, 22, 23}}};
// 0.15 and 0.88 of the stick's travel, 0.8 of a grip's reach.
constexpr int32_t kStickRest = 614;
constexpr int32_t kStickPushed = 3604;
constexpr int32_t kGripReach = 3277;
constexpr int32_t kPanStep = 8;
constexpr int32_t kStrokeLength = 40;
constexpr uint16_t kConfirmBit = 1u << 0;

// One row per screw, read when that screw comes loose. The four moves add up to (-105, -97), which
// is where the view rests for the wires.
struct sRelease {
    int16_t panX;
    int16_t panY;
    int16_t delay;
    int16_t driverX;
    int16_t driverY;
};
// After each screw: the view's move, its delay and where the screwdriver
// goes (from the next screw's centre); the last one hides it.
constexpr std::array<sRelease, 4> kReleases{{
    {-245, 0, 30, 16, 28},
    {245, -175, 30, 44, 28},
    {-245, 0, 30, 16, 28},
    {140, 78, 30, 0, 0},
}};

bool InRange(int32_t v, int32_t low, int32_t high) { return v >= low && v <= high; }

// Counting screws from 0, screws 0 and 2 give 0 and screws 1 and 3 give 1. The result picks the
// row in kScrewFrame and kHandFrameNumbers.
int32_t Hand(int32_t screw) { return screw & 1; }

}  // namespace

bool cBombDisposalApp::Init() {
    const bool made = cMiniGameApp::Init();
    LoadSpriteFrames(mSprites, kSpriteSetName, 0);
    SetSlide(PackPoint(kSlideFromX, 0), PackPoint(0, 0));
    AddBgWindow(kBackgroundX, kBackgroundY, 1024, 768, kCasingPicture, kBottomScreen, kCasingLayer);
    mBackdrop = AddBgWindow(kBackgroundX, kBackgroundY, 1024, 768, kBackdropPicture, kBottomScreen, kBackdropLayer);
    Pda().SetDrawPostMask(kMaskLayers);
    Pda().SetCustomPassMask(kMaskPictureLayers);
    PutTaskBarAway();
    BuildScreen();

    mLiveWire = static_cast<int32_t>(Random64B(3));
    // Readings are needle travel in 20.12 pixels. The live wire gets 440832 to 499522, about 107
    // to 122 pixels; the other two get 88109 to 205634, about 21 to 50. The ranges lie far enough
    // apart that the live wire swings the needle more than twice as far as either of the others.
    mReadings[static_cast<size_t>(mLiveWire)] = static_cast<int32_t>(Random64B(58691)) + 440832;
    int32_t other = 0;
    do {
        other = static_cast<int32_t>(Random64B(3));
    } while (other == mLiveWire);
    mReadings[static_cast<size_t>(other)] = static_cast<int32_t>(Random64B(117526)) + 88109;
    // The three indices add up to 3, so the remaining one is what is left: live 2 and other 0 give
    // 1.
    const int32_t last = 3 - mLiveWire - other;
    mReadings[static_cast<size_t>(last)] = static_cast<int32_t>(Random64B(117526)) + 88109;

    SetHelpTextLine(kHelpTextLine);
    ShowHelpTextWithCallback(kScrewsHelp, kHelpFrames, true, true, kHelpLayoutX, kHelpLayoutY);
    return made;
}

void cBombDisposalApp::DeInit() {
    // 255 means no hum is playing. The hum is stopped here because UpdateNeedle, which otherwise
    // stops it, no longer runs once the app is closed.
    if (mHumVoice != 255) {
        StopSoundEffect(mHumVoice);
        mHumVoice = 255;
    }
    cMiniGameApp::DeInit();
    BringTaskBarBack();
    ClearHelp();
    // Released last, since BuildScreen and SetFrame hand the sprites pointers into this set.
    mSprites.Release();
}

void cBombDisposalApp::BuildScreen() {
    const int32_t count = mSprites.Count();
    auto add = [&](int32_t frame, int32_t x, int32_t y, int32_t layer, bool shown) -> uint8_t {
        // A frame number past the end of the set still makes a window, only without a picture, so
        // the stored ids stay usable.
        const uint8_t id = AddSpriteWindow(frame < count ? &mSprites.Frames()[frame] : nullptr, x, y, kDrawAlways, 0, 0, 0);
        if (cSprite* sprite = SpriteOf(id)) SpriteManager().MoveToLayer(*sprite, layer);
        ShowWindow(id, shown);
        return id;
    };
    for (int32_t w = 0; w < kWireCount; ++w) mWires[w] = add(kWireFrames[w], kWireX[w], kWireY, 4, true);
    for (size_t t = 0; t < kTerminals.size(); ++t) mTerminals[t] = add(kTerminalFrame, kTerminals[t][0], kTerminals[t][1], 4, true);
    mMeter = add(kMeterFrame, 728, 472, 2, false);
    mNeedle = add(kNeedleFrame, kNeedleX, kNeedleY, 2, false);
    mLight = add(kLightFrame, 1018, 661, 4, true);
    if (cSprite* light = SpriteOf(mLight)) {
        light->SetBlinkPeriod(kLightBlinkPeriod);
        light->SetBlinking(true);
    }
    // Layer 3 puts the panel between the wires, terminals and light on layer 4 and the screws on
    // layer 2. The wires are visible from the start and are uncovered by the panel falling,
    // whereas the meter and needle stay hidden until it has gone.
    mPanel = add(kPanelFrame, 688, 547, 3, true);
    for (int32_t s = 0; s < kScrewCount; ++s) {
        mScrews[s] = add(kScrewFrame[Hand(s)], kScrewCentres[s][0], kScrewCentres[s][1], 2, true);
        if (cSprite* sprite = SpriteOf(mScrews[s])) sprite->SetEdgeOffsets(2, 0, 0, 0);
    }
    for (int32_t hand = 0; hand < 2; ++hand) {
        for (int32_t f = 0; f < kHandFrames; ++f) {
            // There is one set of turning frames per hand, not per screw. The position given here
            // fits only the first two screws; ShowHandFrame and the release in TurnScrew move the
            // frames to the screw being worked on.
            const uint8_t id = add(kHandFrameNumbers[hand][f], kScrewCentres[hand][0], kScrewCentres[hand][1], 0, false);
            mScrewFrames[static_cast<size_t>(hand * kHandFrames + f)] = id;
            if (cSprite* sprite = SpriteOf(id)) sprite->SetEdgeOffsets(2, 0, -2, -2);
        }
    }
    mScrewdriver = add(kScrewdriverFrame, 725, 553, 2, true);
    if (cSprite* sprite = SpriteOf(mScrewdriver)) sprite->SetEdgeOffsets(4, 4, -4, -3);
    for (int32_t w = 0; w < kWireCount; ++w) {
        mHighlights[w] = add(kHighlightFrames[w], kWireX[w] - 9, kWireY - 9, 2, false);
        if (cSprite* sprite = SpriteOf(mHighlights[w])) {
            sprite->pulsing = 1;
            sprite->phase = 1.0f;
        }
    }
    HideScrewFrames();
}

void cBombDisposalApp::HideScrewFrames() {
    for (uint8_t id : mScrewFrames) ShowWindow(id, false);
}

uint8_t cBombDisposalApp::HandFrame(int32_t screw, eHandFrame frame) const {
    return mScrewFrames[static_cast<size_t>(Hand(screw) * kHandFrames + frame)];
}

void cBombDisposalApp::ShowHandFrame(int32_t screw, eHandFrame frame) {
    ShowWindow(mScrews[static_cast<size_t>(screw)], false);
    // The range covers the turning frames. At most one of them is left visible, and the screw's
    // own sprite, hidden above, does not come back afterwards.
    for (int32_t f = kFirstTurn; f <= kSecondTurnB; ++f) {
        const uint8_t id = HandFrame(screw, static_cast<eHandFrame>(f));
        if (f == frame) {
            PlaceWindow(id, kScrewCentres[static_cast<size_t>(screw)][0], kScrewCentres[static_cast<size_t>(screw)][1]);
        }
        ShowWindow(id, f == frame);
    }
}

void cBombDisposalApp::Update() {
    cPdaApp::Update();
    UpdateController();
    UpdatePan();

    const cSprite* light = SpriteOf(mLight);
    const bool lightOn = light != nullptr && light->visible != 0 && GetChildById(mLight)->IsVisible();
    // mLightSeen holds the light's state at the last update, so the beep sounds once as the light
    // comes on and not throughout the lit half of the blink.
    if (lightOn && mLightSeen == 0) PlaySoundEffectScaled(kBeepSound, 40, kPriority, 0, 0, 0);
    mLightSeen = lightOn ? 1 : 0;

    // DetectCutStroke sets the request at the end of an update, so a stroke cuts at the start of
    // the next one, and the rest of that update is skipped.
    if (mCutRequest != 0) {
        mCutRequest = 0;
        CutWire(WireIndex());
        return;
    }
    if (mMeterState != kMeterRest) UpdateNeedle();
    UpdateFallingScrews();

    switch (mStage) {
        case kScrews:
            UpdateGrip();
            // True only on the release of the last screw. Its fall starts on the next update, so
            // the counter is cleared here for screw and panel to start together.
            if (TurnScrew()) {
                mFallCounter = 0;
                mStage = kPanelFalling;
                HideScrewFrames();
            }
            break;
        case kPanelFalling:
            if (cWnd* panel = GetChildById(mPanel)) {
                // The counter is not raised here but by UpdateFallingScrews, while the last screw
                // is in the air. The panel thus speeds up by 12 per update against the screw's 3.
                // Once the screw has landed the counter stands still and the panel goes on at a
                // steady speed.
                panel->SetPosition(panel->X(), panel->Y() + 12 * mFallCounter);
                if (panel->Y() >= kPanelGoneY) {
                    panel->SetVisible(false);
                    mPanel = 0;
                    mFallCounter = 0;
                    mStage = kPanelGone;
                    ClearHelp();
                    ShowHelpTextWithCallback(kWiresHelp, kHelpFrames, true, true, kHelpLayoutX, kHelpLayoutY);
                    ShowWindow(mMeter, true);
                    ShowWindow(mNeedle, true);
                }
            }
            break;
        case kPanelGone:
            // This stage lasts one update. UpdateTouch below already sees kWires in the same
            // update.
            mStage = kWires;
            if (cWnd* needle = GetChildById(mNeedle)) needle->SetPosition(kNeedleX, needle->Y());
            break;
        default:
            break;
    }
    UpdateTouch();
}

void cBombDisposalApp::UpdateFallingScrews() {
    for (int32_t s = 0; s < kScrewCount; ++s) {
        // A screw falls from its release until its id is cleared on landing; both conditions are
        // needed because a cleared id also marks it as finished.
        if (mScrews[static_cast<size_t>(s)] == 0 || mReleased[static_cast<size_t>(s)] == 0) continue;
        cWnd* frame = GetChildById(HandFrame(s, kFalling));
        if (frame == nullptr) continue;
        // The step grows by 3 with each update. The falls add up as 3 x (0 + 1 + ... + 12) = 234,
        // so a screw passes the limit of 224 on its 13th update.
        frame->SetPosition(frame->X(), frame->Y() + 3 * mFallCounter);
        frame->SetVisible(true);
        ++mFallCounter;
        if (frame->Y() > kScrewCentres[static_cast<size_t>(s)][1] + 224) {
            PlaySoundEffectScaled(kLandSound, 127, kPriority, 0, 0, 0);
            frame->SetVisible(false);
            mScrews[static_cast<size_t>(s)] = 0;
            // The last screw keeps its speed for the panel.
            if (s < kScrewCount - 1) mFallCounter = 0;
        }
    }
}

void cBombDisposalApp::UpdatePan() {
    if (mPanX == 0 && mPanY == 0) return;
    if (mPanDelay > 0) {
        --mPanDelay;
        return;
    }
    // At most 8 pixels per axis and update, with the last step taking the remainder: -245 takes 30
    // steps of 8 and one of 5, so 31 updates after the delay. The axes end independently.
    const int32_t dx = std::clamp<int32_t>(mPanX, -kPanStep, kPanStep);
    const int32_t dy = std::clamp<int32_t>(mPanY, -kPanStep, kPanStep);
    // The backdrop stays still on the screen while the rest moves.
    SetPosition(X() + dx, Y() + dy);
    mPanX = static_cast<int16_t>(mPanX - dx);
    mPanY = static_cast<int16_t>(mPanY - dy);
    // The backdrop is a child and moves with this window, so it is shifted back by the same
    // amount.
    if (cWnd* backdrop = GetChildById(mBackdrop)) backdrop->SetPosition(backdrop->X() - dx, backdrop->Y() - dy);
}

void cBombDisposalApp::UpdateGrip() {
    bool input = false;
    int32_t vx = 0;
    int32_t vy = 0;
    // A finger on the screen plays by touch even while the keys or a
    // controller hold the pad: its touch hands control back.
    const bool isTouch = TouchState().ActiveCount() != 0;
    if (cMainPad::IsControllerInUse() && !isTouch) {
        // After a change of screw the stick is ignored for 75 updates. That outlasts the view's
        // longest move, 30 updates of delay and 31 of motion, so a stick still circling from the
        // last screw does not start on the next one too early.
        if (mCurrentScrew != sLastScrewSeen) {
            sLastScrewSeen = mCurrentScrew;
            sHoldOff = 75;
        }
        const int32_t sx = cMainPad::LeftStickX();
        const int32_t sy = cMainPad::LeftStickY();
        if (sHoldOff <= 0 && (std::abs(sx) > kStickRest || std::abs(sy) > kStickRest)) {
            sTurnSum += 0.5f * GetStickRotation().step;
            vx = sx;
            vy = sy;
            input = true;
        }
    } else if (isTouch && mCurrentScrew < kScrewCount) {
        const auto& centre = kScrewCentres[mCurrentScrew];
        // Whole pixels are scaled to 20.12 to match the stick's values. The offsets 25 and 5 are
        // added to the screw's stored position to get the point the finger turns around.
        vx = (TouchState().X() - (X() + centre[0] + 25)) * kOne;
        vy = (TouchState().Y() - (Y() + centre[1] + 5)) * kOne;
        input = true;
    }
    if (!input) {
        mGrip = 0;
    } else if (vx != 0 || vy != 0) {
        const double length = std::hypot(static_cast<double>(vx), static_cast<double>(vy));
        sFixedVector v{vx, vy, 0};
        NormaliseVector2D(v, v);
        const int32_t minusX = -v.x;
        const auto angle = static_cast<uint16_t>(-FixedAtan2(minusX, v.y));
        // Once gripped, the angle follows any input, even with the stick back below the grip's
        // reach; only losing the input ends the grip. To start one, the stick needs 0.8 of its
        // travel. A finger's offset is a whole number of pixels, at least 4096 when not zero, so
        // any finger off the exact centre grips.
        if (mGrip != 0) {
            mGripAngle = angle;
        } else if (length >= (isTouch ? 0.8 * kOne : kGripReach)) {
            mGrip = 1;
            mGripAngle = angle;
            // Setting both angles alike makes the first difference zero; otherwise the screw would
            // jump by the angle between the old grip and the new.
            mPreviousGripAngle = angle;
            mGrippedScrew = mCurrentScrew;
            mHasGrippedScrew = 1;
            // The screw's own sprite never turns: every grip starts at 0.
            mScrewAngle = 0;
        }
    }
    if (sHoldOff > 0) --sHoldOff;
}

bool cBombDisposalApp::TurnScrew() {
    if (mCurrentScrew >= kScrewCount) return false;
    const int32_t screw = mCurrentScrew;
    const bool gripped = mHasGrippedScrew != 0;
    const int32_t c = gripped ? mScrewAngle : 0;
    // The turn count belongs to the screw and survives letting go, while the angle restarts at 0
    // with each grip. A turn completed in one grip therefore still counts in the next.
    int8_t& n = mTurns[static_cast<size_t>(screw)];
    const int8_t before = n;
    // Angles are 16 bits, 65536 to a full turn, and the casts keep the difference right across the
    // wrap: from 65500 to 100 the difference is -65400, which becomes 136 as an unsigned 16-bit
    // value.
    int32_t e = static_cast<int16_t>(c + static_cast<uint16_t>(mGripAngle - mPreviousGripAngle));

    // Loosening runs the angle up from 0 to 32767, on from -32768 and back to 0. The frames
    // therefore show in the last quarter of the first turn, then in the second and third quarters
    // of the second turn.
    if (n == 0 && InRange(c, -16383, -1)) ShowHandFrame(screw, kFirstTurn);
    if (n == 1 && InRange(c, 16385, 32767)) ShowHandFrame(screw, kSecondTurnA);
    if (n == 1 && InRange(c, -32768, -16385)) ShowHandFrame(screw, kSecondTurnB);

    // A turn is counted when the angle passes zero: -200 plus a step of 300 gives 100 and adds
    // one, and the reverse takes one off. Limiting both sides to a quarter turn keeps the wrap
    // from 32767 to -32768, half a turn away, from counting.
    if (InRange(c, -16383, -1) && InRange(e, 1, 16383)) {
        PlaySoundEffectScaled(kTurnSound, 80, kPriority, 0, 0, 0);
        ++n;
    } else if (InRange(c, 1, 16383) && InRange(e, -16383, -1)) {
        PlaySoundEffectScaled(kTurnSound, 80, kPriority, 0, 0, 0);
        --n;
    }
    // Seated: the screw turns no further clockwise than where it sits.
    if (n < 1 && before != 1 && c >= 0 && InRange(e, -16383, -1)) {
        e = 0;
        n = 0;
    }

    // Two counted turns free the screw, and so does enough stick rotation summed in UpdateGrip.
    // The sum is cleared so that it does not carry over to the next screw.
    if (n >= 2 || sTurnSum < -5.0f) {
        sTurnSum = 0.0f;
        PlaySoundEffectScaled(kReleaseSound, 100, kPriority, 0, 0, 0);
        mGrip = 0;
        mHasGrippedScrew = 0;
        mGrippedScrew = 0;
        mScrewAngle = 0;
        n = 0;
        mReleased[static_cast<size_t>(screw)] = 1;
        mScrewdriverAlpha = 1.0f;
        mAlphaHold = 0;
        HideScrewFrames();
        ShowWindow(mScrews[static_cast<size_t>(screw)], false);
        PlaceWindow(HandFrame(screw, kFalling), kScrewCentres[static_cast<size_t>(screw)][0],
                    kScrewCentres[static_cast<size_t>(screw)][1]);
        const sRelease& next = kReleases[static_cast<size_t>(screw)];
        mPanX = next.panX;
        mPanY = next.panY;
        mPanDelay = next.delay;
        mCurrentScrew = static_cast<uint8_t>(screw + 1);
        if (mCurrentScrew < kScrewCount) {
            const auto& centre = kScrewCentres[mCurrentScrew];
            PlaceWindow(mScrewdriver, centre[0] + next.driverX, centre[1] + next.driverY);
        } else {
            ShowWindow(mScrewdriver, false);
        }
        if (cSprite* driver = SpriteOf(mScrewdriver)) driver->SetRotation(0);
        if (cWnd* driver = GetChildById(mScrewdriver)) driver->SetAlpha(mScrewdriverAlpha);
        // The grip is already dropped, but the angles must match here as well, or the next screw
        // would receive this last step.
        mPreviousGripAngle = mGripAngle;
        return std::all_of(mReleased.begin(), mReleased.end(), [](uint8_t r) { return r != 0; });
    }

    if (gripped) {
        mScrewAngle = static_cast<int16_t>(e);
        if (cSprite* driver = SpriteOf(mScrewdriver)) driver->SetRotation(static_cast<uint16_t>(e));
    }
    float step = 1.0f / 14.0f;
    // The screwdriver fades while it turns and for 30 updates after, by 0.1 per update down to
    // 0.5, which takes 5 updates. It then returns to 1 in about 7 steps of 1/14.
    if (mGripAngle != mPreviousGripAngle) {
        mAlphaHold = 30;
        step = -0.1f;
    } else if (mAlphaHold > 0) {
        --mAlphaHold;
        step = -0.1f;
    }
    mScrewdriverAlpha = std::clamp(mScrewdriverAlpha + step, 0.5f, 1.0f);
    if (cWnd* driver = GetChildById(mScrewdriver)) driver->SetAlpha(mScrewdriverAlpha);
    mPreviousGripAngle = mGripAngle;
    return false;
}

void cBombDisposalApp::UpdateTouch() {
    const cTouchState& touch = TouchState();
    const bool down = touch.ActiveCount() != 0;
    const bool lifted = !down && mTouchDownLastFrame != 0;
    mTouchDownLastFrame = down ? 1 : 0;
    // Runs before the selection below, and on every update, so that it sees the lift that disarms
    // a stroke.
    DetectCutStroke(down, lifted, touch.X(), touch.Y());
    if (mStage != kWires) return;
    if (mSelectedWire < 0) mSelectedWire = 0;
    ShowHighlights();
    if (down) {
        for (int32_t w = 0; w < kWireCount; ++w) {
            const sWndRect r = WireRect(w);
            if (touch.X() >= r.x - 10 && touch.X() <= r.x + r.w + 20 && touch.Y() >= r.y - 20 &&
                touch.Y() <= r.y + r.h + 20) {
                if (w == mSelectedWire) {
                    StartTest();
                } else {
                    // Choosing another wire only sends the needle back. If the finger stays down,
                    // the next update finds the wire already selected and starts its test.
                    mSelectedWire = static_cast<int8_t>(w);
                    mMeterState = kMeterReturning;
                }
                break;
            }
        }
    }
    // Lifting the finger ends the test. From rest this is harmless, as UpdateNeedle puts the state
    // straight back to rest.
    if (lifted) mMeterState = kMeterReturning;
}

void cBombDisposalApp::DetectCutStroke(bool down, bool lifted, int32_t x, int32_t y) {
    if (mStage != kWires) return;
    if (down && mStrokeArmed == 0) {
        // The start point stays fixed until the finger lifts, so a slow stroke counts by its total
        // length and not by its speed.
        mStrokeArmed = 1;
        mStrokeStartX = static_cast<int16_t>(x);
        mStrokeStartY = static_cast<int16_t>(y);
        return;
    }
    if (lifted || !down) {
        mStrokeArmed = 0;
        return;
    }
    const int32_t dx = x - mStrokeStartX;
    const int32_t dy = y - mStrokeStartY;
    // A cut must run more sideways than up or down and be longer than 40 pixels; comparing squares
    // avoids a root.
    if (std::abs(dy) >= std::abs(dx) || dx * dx + dy * dy <= kStrokeLength * kStrokeLength) return;
    const int32_t low = std::min<int32_t>(mStrokeStartX, x);
    const int32_t high = std::max<int32_t>(mStrokeStartX, x);
    for (int32_t w = 0; w < kWireCount; ++w) {
        const sWndRect r = WireRect(w);
        // The stroke must begin beyond one edge of the wire and reach past the other, in either
        // direction. From x 750 to 800 it crosses a wire spanning 761 to 791, but from 770 it
        // would not. If several wires are crossed, the lowest index is cut.
        if (low < r.x && r.x < high && low < r.x + r.w && r.x + r.w < high) {
            mSelectedWire = static_cast<int8_t>(w);
            mCutRequest = 1;
            return;
        }
    }
}

void cBombDisposalApp::UpdateController() {
    if (!cMainPad::IsControllerInUse()) return;
    // Only pushes made among the wires choose one: the stick's circling
    // over the screws is no choice. A push is spent once the stick is
    // back, whether or not the selection could follow it, so a push past
    // either end does not come back with the next push the other way.
    if (mStage != kWires) return;
    const int32_t x = cMainPad::LeftStickX();
    if (x < -kStickPushed) sLeftLatch = 1;
    if (x > kStickPushed) sRightLatch = 1;
    if (mSelectedWire < 0) mSelectedWire = 0;
    if (std::abs(x) <= kStickRest) {
        if (std::exchange(sLeftLatch, uint8_t{0}) != 0 && mSelectedWire > 0) {
            --mSelectedWire;
            StartTest();
        }
        if (std::exchange(sRightLatch, uint8_t{0}) != 0 && mSelectedWire < kWireCount - 1) {
            ++mSelectedWire;
            StartTest();
        }
    }
    ShowHighlights();
    const cMainPad* pad = cMainPad::Get(0);
    if (pad != nullptr && (pad->State().justPressed & kConfirmBit) != 0) CutWire(WireIndex());
}

void cBombDisposalApp::ShowHighlights() {
    for (int32_t w = 0; w < kWireCount; ++w) ShowWindow(mHighlights[static_cast<size_t>(w)], w == WireIndex());
}

void cBombDisposalApp::StartTest() {
    // A running test is left alone, so a held finger can call this on every update without
    // restarting the needle. When the controller moves on during a test, the needle swings over to
    // the new wire, because the reading is looked up on each update.
    if (mMeterState != kMeterRest && mMeterState != kMeterReturning) return;
    mMeterState = kMeterTesting;
    mNeedlePosition = kNeedleRest;
    mJitterAmplitude = 3276;
    ShowHighlights();
}

void cBombDisposalApp::UpdateNeedle() {
    cWnd* needle = GetChildById(mNeedle);
    if (mMeterState != kMeterTesting) {
        if (mHumVoice != 255) {
            StopSoundEffect(mHumVoice);
            mHumVoice = 255;
        }
        if (mMeterState == kMeterReturning && needle != nullptr) {
            // The needle window returns by 3 pixels per update and is set exactly on its rest
            // position at the end, so it never overshoots.
            const int32_t x = needle->X() - 3;
            if (x <= kNeedleX) {
                needle->SetPosition(kNeedleX, needle->Y());
                mMeterState = kMeterRest;
            } else {
                needle->SetPosition(x, needle->Y());
            }
        }
        return;
    }
    if (ScriptFrameCounter() % 15 == 0) {
        // The tremble is the amplitude times -20 to 19, at first about 16 pixels either way. Every
        // 15 frames the amplitude drops by a quarter, from 3276 to 2457 and so on, until it stays
        // at 183, less than one pixel of tremble.
        mJitter = mJitterAmplitude * (static_cast<int32_t>(Random64B(40)) - 20);
        if (mJitterAmplitude >= 206) mJitterAmplitude = mJitterAmplitude * 3 / 4;
    }
    // Half the distance still to go, measured from the needle's rest to the wire's reading plus
    // the tremble.
    const int32_t s = (mReadings[static_cast<size_t>(WireIndex())] + mJitter - (mNeedlePosition - kNeedleRest)) / 2;
    // A damped spring: 15938355 / 2^24 is 0.95, so the new speed is 0.95 x (speed + 3.12 x s). The
    // products exceed 32 bits, hence the 64-bit sums.
    const int64_t spring = (int64_t{s} * 12784 + int64_t{mNeedleVelocity} * 4096) * 15938355;
    // The speed limit of 409600 moves the needle 409600 x 136 / 4096 = 13600, or about 3.3 pixels
    // per update, so even a high reading builds up gradually.
    mNeedleVelocity = static_cast<int32_t>(std::clamp<int64_t>(spring >> 36, -409600, 409600));
    mNeedlePosition += (mNeedleVelocity * 136) >> 12;
    const int32_t x = std::clamp(mNeedlePosition, kNeedleRest, kNeedleEnd) >> 12;
    if (needle != nullptr) needle->SetPosition(x, needle->Y());

    if (mHumVoice == 255) {
        const int32_t voice = PlaySoundEffectScaled(kHumSound, 127, kPriority, 1, 0, 0);
        // A failed start is stored as 255, so the next update of the test tries again.
        mHumVoice = voice >= 0 ? voice : 255;
    }
    const int32_t base = AudioEngine().GetSampleRate(kHumSound, false);
    if (mHumVoice != 255 && base != 0) {
        // Whole pixels of the swing count; the hum rises as it swings out.
        const float t = std::floor(static_cast<float>(x) - 759.75f) / 143.5f;
        AudioEngine().SetVoiceFrequency(mHumVoice, base + 250 - static_cast<int32_t>(500.0f * t));
    }
}

void cBombDisposalApp::CutWire(int32_t wire) {
    if (wire < 0 || wire >= kWireCount) return;
    PlaySoundEffectScaled(kCutSound, 127, kPriority, 0, 0, 0);
    SetFrame(mWires[static_cast<size_t>(wire)], kCutWireFrames[static_cast<size_t>(wire)]);
    mCut[static_cast<size_t>(wire)] = 1;
    if (wire == mLiveWire) {
        mDefused = 1;
        if (cSprite* light = SpriteOf(mLight)) {
            // Blinking may have stopped in its dark half, so the sprite has to be made visible
            // explicitly.
            light->SetBlinking(false);
            light->visible = 1;
        }
        ShowWindow(mLight, true);
        SetFrame(mLight, kDefusedLightFrame);
    } else {
        mDefused = 0;
    }
    // The callback fires at most once. While the player's screen fade is active nothing is
    // reported and the flag stays clear.
    if (mReported != 0) return;
    const cPlayer* player = PlayerTable().Current();
    if (player != nullptr && player->ScreenFade(0).IsActive()) return;
    mReported = 1;
    if (cGenericPlayerMiniGameTask* task = Task()) task->FireCallback();
}

// The same mask is written from both hooks, once for the sprite layers and once for the picture
// layers that Init chose through the two masks.
void cBombDisposalApp::DrawPost(int32_t /*layer*/) { DrawMask(); }

void cBombDisposalApp::DrawCustomPass(int32_t /*layer*/, const std::array<float, 16>& /*matrix*/) { DrawMask(); }

void cBombDisposalApp::DrawMask() const {
    // The strip is shifted by the current slide so that the mask travels with the screen as it
    // slides in.
    const auto s = static_cast<int16_t>(SlideCurrent().x);
    std::array<cGlVtx2dPC, 4> strip{};
    for (size_t i = 0; i < kMaskStrip.size(); ++i) {
        strip[i] = {static_cast<int16_t>(kMaskStrip[i][0] + s), kMaskStrip[i][1], 255, 0, 0, 255};
    }
    WriteDepthMask(strip);
}

int32_t cBombDisposalApp::NeedleX() const {
    const cWnd* needle = GetChildById(mNeedle);
    return needle != nullptr ? needle->GetAbsoluteRect().x : 0;
}

bool cBombDisposalApp::IsPanelShown() const {
    const cWnd* panel = GetChildById(mPanel);
    return panel != nullptr && panel->IsVisible();
}

bool cBombDisposalApp::IsMeterShown() const {
    const cWnd* meter = GetChildById(mMeter);
    return meter != nullptr && meter->IsVisible();
}

sWndRect cBombDisposalApp::WireRect(int32_t wire) const {
    const cWnd* window = GetChildById(mWires[static_cast<size_t>(wire)]);
    const cSprite* sprite = SpriteOf(mWires[static_cast<size_t>(wire)]);
    if (window == nullptr) return {};
    const sWndRect at = window->GetAbsoluteRect();
    const sSpriteFrame* frame = sprite != nullptr ? sprite->frame : nullptr;
    // Set frames hold their width and height less one.
    return {at.x, at.y, frame != nullptr ? frame->width + 1 : 0, frame != nullptr ? frame->height + 1 : 0};
}

void cBombDisposalApp::ShowWindow(uint8_t id, bool shown) {
    if (cWnd* window = GetChildById(id)) window->SetVisible(shown);
}

void cBombDisposalApp::PlaceWindow(uint8_t id, int32_t x, int32_t y) {
    if (cWnd* window = GetChildById(id)) window->SetPosition(x, y);
}

void cBombDisposalApp::SetFrame(uint8_t id, int32_t frame) {
    if (frame < 0 || frame >= mSprites.Count()) return;
    if (cSprite* sprite = SpriteOf(id)) sprite->SetFrame(&mSprites.Frames()[frame]);
}

cSprite* cBombDisposalApp::SpriteOf(uint8_t id) const {
    // The cast gives null for an unknown id and for a child that is not a sprite window, which is
    // why callers test the result.
    const auto* window = dynamic_cast<const cSpriteWindow*>(GetChildById(id));
    return window != nullptr ? window->GetSprite() : nullptr;
}

}  // namespace Gui
