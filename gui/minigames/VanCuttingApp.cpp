/*
 * Runs a timed game in which a tool is led around a four-sided outline by drag, stick or direct
 * grab and burns a line into a bitmap picture. Each Update first moves the tool and burns the
 * stretch since the previous point, then moves the sparks, then steps the state. Cutting ends in
 * success when enough pixels of the picture are burnt, which drops the panel before the ending, or
 * in failure when the timer reaches zero. The bitmap itself is the record of progress. Outline
 * points and distances are fixed-point with 12 fraction bits, while window positions are whole
 * pixels.
 */
#include "gui/minigames/VanCuttingApp.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "engine/audio/AudioBaseOAL.h"
#include "engine/core/Game.h"
#include "engine/foundation/FixedMath.h"
#include "engine/foundation/RandomStreams.h"
#include "engine/renderer/GlInterface.h"
#include "engine/renderer/GlVertex.h"
#include "engine/renderer/SpriteManager.h"
#include "engine/renderer/TextTable.h"
#include "gui/controls/GameControllerState.h"
#include "gui/controls/TouchState.h"
#include "gui/minigames/touch/DepthMask.h"
#include "gui/minigames/touch/GlowSprites.h"
#include "gui/pda/Pda.h"
#include "gui/pda/TaskBar.h"
#include "gui/window/SpriteWindow.h"
#include "script/runtime/HelpText.h"

namespace Gui {

namespace {

constexpr int32_t kScreenWidth = 1024;
constexpr int32_t kScreenHeight = 768;
constexpr int32_t kDrawAlways = 3;
constexpr int32_t kDrawFill = 1;
constexpr int32_t kScreenFit = 1;
constexpr uint32_t kBottomScreen = 1;
constexpr uint32_t kBackdropSlot = 5;
constexpr int32_t kBackdropWidth = 280;
constexpr int32_t kBackdropHeight = 263;
// DrawPost in the passes of sprite layers 2 and 4.
constexpr uint32_t kDrawLayerMask = (1u << 2) | (1u << 4);
constexpr int32_t kTimerFillLayer = 4;
constexpr int32_t kTimerFrameLayer = 5;
constexpr int32_t kHintLayer = 1;
constexpr int32_t kDecorationLayer = 3;
// The pass of sprite layer 2, where the time-out dims the screen.
constexpr int32_t kDimPass = 4;
constexpr uint8_t kDimAlpha = 180;
// The slide starts this far left of the resting place at 0. The picture bitmap is moved along with
// it by FollowSlide.
constexpr int32_t kSlideFromX = -400;

constexpr int32_t kTimeOutFont = 5;
constexpr int32_t kTimeOutY = 369;
constexpr int32_t kTimeOutHeight = 32;
constexpr uint32_t kCentred = 1;

constexpr int32_t kGrinderSound = 603;
constexpr int32_t kGrinderVolume = 80;
constexpr int32_t kGrinderPriority = 2;
constexpr int32_t kCentrePan = 64;
// StepTool reloads this count on each cutting frame and Update takes one off at its end, so the
// sound stops six updates after the last cutting one.
constexpr int8_t kGrinderHoldFrames = 7;

// Along-side steering is ten times the drag; near a corner a push into the
// outline carries the tool on by a fixed step.
constexpr int32_t kSteerFactor = 10;
constexpr int32_t kCornerZone = 8 * 4096;
constexpr int32_t kCornerStep = 5 * 4096;
constexpr int32_t kGrabJoinLimit = 10 * 4096;
// The grab box around the tool sprite, and the grab's pull to the cut
// point.
constexpr int32_t kGrabLeft = 140;
constexpr int32_t kGrabRight = 191;
constexpr int32_t kGrabUp = 140;
constexpr int32_t kGrabDown = 203;
constexpr int32_t kGrabPullX = 119;
// The cut joins two points only when they lie this close on both axes.
constexpr float kCutJoinLimit = 52.5f;
constexpr float kBrushOffset = 4.375f;
constexpr int32_t kBrushSize = 7;
constexpr int32_t kRampStep = 3;
// Offsets from the cut point, in picture pixels, to the position of the tool's window. They
// already include the way from picture to screen, so kPictureX and kPictureY are not added for the
// tool as they are for sparks and pulses.
constexpr float kToolSpriteDx = 120.75f;
constexpr float kToolSpriteDy = -14.75f;

// Sparks speed up by about 4.9 and 5.9 times a frame.
constexpr int64_t kSparkGrowthX = 20070;
constexpr int64_t kSparkGrowthY = 24166;
// Past these right and lower bounds a spark is removed; the left and upper bounds are 0.
constexpr int32_t kSparkLeftX = 400;
constexpr int32_t kSparkLeftY = 480;

// Alpha lost per frame: from 1 the panel is fully faded after 13 frames.
constexpr float kPanelFade = 0.08f;
constexpr int32_t kPanelStep = 4;

// A row with a negative frame is unused. The byte coordinates are relative to kDecorationDx and
// kDecorationDy.
struct sDecoration {
    int16_t frame;
    uint8_t x;
    uint8_t y;
};
constexpr std::array<sDecoration, 4> kDecorations{{{0, 122, 185}, {3, 71, 120}, {-1, 0, 0}, {-1, 0, 0}}};
constexpr int32_t kDecorationDx = 63;
constexpr int32_t kDecorationDy = 1;

int32_t Trunc(float value) { return static_cast<int32_t>(value); }
float Pixels(int32_t fixed) { return static_cast<float>(fixed) / 4096.0f; }

// Speeds run away within a few frames: the products are taken wide and the
// speeds held inside the 32-bit range, short of its lowest value so that
// they can still be negated.
int32_t GrowSpeed(int32_t speed, int64_t growth) {
    // The growth has 12 fraction bits, so the shift brings the product back to the speed's scale:
    // 1000 * 20070 >> 12 is 4899.
    const int64_t grown = (int64_t{speed} * growth) >> 12;
    constexpr int64_t kLimit = std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(std::clamp(grown, -kLimit, kLimit));
}

// The position is in whole pixels and the speed in 1/4096 pixel, so the fraction is dropped on
// each move and not carried over. From 100, a speed of 6144 gives 101 and a speed of -1 gives 99,
// as the shift rounds down. The result is held to the 16-bit range, which a grown speed would soon
// leave.
int32_t MoveBy(int32_t position, int32_t speed) {
    const int64_t moved = ((int64_t{position} << 12) + speed) >> 12;
    return static_cast<int32_t>(std::clamp<int64_t>(moved, std::numeric_limits<int16_t>::min(),
                                                    std::numeric_limits<int16_t>::max()));
}

// Left squared because it serves for comparisons alone, which saves the root. The 64-bit type is
// needed: 100 pixels are 409600 units, whose square is far beyond 32 bits.
int64_t DistanceSquared(cVanCuttingApp::sPoint12 a, cVanCuttingApp::sPoint12 b) {
    const int64_t dx = int64_t{a.x} - b.x;
    const int64_t dy = int64_t{a.y} - b.y;
    return dx * dx + dy * dy;
}

// The unit vector has 4096 for 1, hence the shift after the wide product. With a component of 2048
// and a distance of 40960 (10 pixels) the point moves 20480 (5 pixels) on that axis.
cVanCuttingApp::sPoint12 Along(cVanCuttingApp::sPoint12 start, cVanCuttingApp::sPoint12 unit, int32_t distance) {
    return {start.x + static_cast<int32_t>((int64_t{unit.x} * distance) >> 12),
            start.y + static_cast<int32_t>((int64_t{unit.y} * distance) >> 12)};
}

}  // namespace

// Draw hands these flags back to ApplyAppProjection after it has used a projection of its own.
cVanCuttingApp::cVanCuttingApp() : cMiniGameApp(kAppId, kChildCapacity) { SetProjectionFlags(kScreenFit); }

// Side k runs from corner k to corner k + 1. Sides are numbered 1 to 4, so the corner table has to
// reach entry 5, the end of side 4.
cVanCuttingApp::sSideGeometry cVanCuttingApp::Geometry(uint8_t side) {
    const sPoint12 start = kCorners[side];
    const sPoint12 end = kCorners[side + 1u];
    const sFixedVector d{end.x - start.x, end.y - start.y, 0};
    sFixedVector unit{};
    NormaliseVector2D(unit, d);
    // The root of squared 12-bit fractions is again a 12-bit fraction: differences of 12288 and
    // 16384 (3 and 4 pixels) give 20480 (5 pixels). mDistance is measured on the same scale.
    const auto length = static_cast<int32_t>(
        IntegerSqrt(static_cast<uint64_t>(int64_t{d.x} * d.x + int64_t{d.y} * d.y)));
    return {start, end, {unit.x, unit.y}, length};
}

// Reads back the bitmap that StepTool burns into. A pixel passed over twice counts once, so going
// back over a finished stretch gains nothing.
int32_t cVanCuttingApp::CountBurntPixels() {
    const Gfx2d::cBgManager& backgrounds = Gfx2d::BgManager();
    int32_t burnt = 0;
    for (int32_t y = 0; y < kPictureHeight; ++y) {
        for (int32_t x = 0; x < kPictureWidth; ++x) {
            if ((backgrounds.GetBmpPixel(kPictureSlot, x, y) & 0xFFu) == kBurntByte) ++burnt;
        }
    }
    return burnt;
}

// The division by 32 comes first and drops its remainder, so progress moves in lumps of 32 pixels:
// 3200 burnt pixels give 100 * 1800 >> 12, a level of 43.
bool cVanCuttingApp::IsCutDone(int32_t burnt) {
    const auto level = static_cast<uint8_t>(((burnt / 32) * 1800) >> 12);
    return level >= kCutDoneLevel;
}

int32_t cVanCuttingApp::TimerTop(uint16_t timer) {
    const float height = std::trunc(static_cast<float>(timer) / 2.55f * 1.75f - 18.0f);
    return 320 + static_cast<int32_t>(std::clamp(height, -32768.0f, 32767.0f));
}

// A window id of 0 marks a free slot; SpawnSpark and Update rely on the same rule.
int32_t cVanCuttingApp::LiveSparks() const {
    return static_cast<int32_t>(
        std::count_if(mSparks.begin(), mSparks.end(), [](const sSpark& spark) { return spark.windowId != 0; }));
}

// Returns 0 when no sprite was made. Callers store that id as it is and test the window or sprite
// for null when they use it.
uint8_t cVanCuttingApp::AddSprite(int32_t frame, int32_t x, int32_t y, int32_t drawType, int32_t layer, bool shown) {
    // Sprites here carry no draw priority of their own: within a layer they
    // draw in the order they were made, which is the table's order.
    // A set that is missing or short leaves the sprite out.
    if (frame < 0 || frame >= mSprites.Count()) return 0;
    const uint8_t id = AddSpriteWindow(&mSprites.Frames()[static_cast<size_t>(frame)], x, y, drawType, kScreenWidth,
                                       kScreenHeight, 0);
    cWnd* window = Child(id);
    if (cSprite* sprite = WindowSprite(window)) sprite->SetLayer(layer, true);
    if (window != nullptr) window->SetVisible(shown);
    return id;
}

// The result of the base Init is kept and returned at the end; the set-up below runs whatever it
// was.
bool cVanCuttingApp::Init() {
    const bool made = cMiniGameApp::Init();
    Pda().SetDrawPostMask(kDrawLayerMask);
    TaskBar().SetBackButtonVisible(false);
    EnterFrame();
    AddBgWindow(0, 0, kBackdropWidth, kBackdropHeight, kBackdropPicture, kBottomScreen, kBackdropSlot);
    Gfx2d::cBgManager& backgrounds = Gfx2d::BgManager();
    // This slot is the working surface of the game: StepTool draws the cut into it,
    // CountBurntPixels reads it and StepCutting overwrites it once the cut is done.
    mPictureId = AddBgBmpWindow(kPictureX, kPictureY, kPictureWidth, kPictureHeight, kBottomScreen, kPictureSlot,
                                kPictureName);
    backgrounds.SetBmpPosition(kPictureSlot, kPictureX, kPictureY);
    backgrounds.ShowBmpBg(kBottomScreen, kPictureSlot);

    // Has to come before the first AddSprite, which checks frame numbers against this set and
    // makes nothing from an empty one.
    LoadSpriteFrames(mSprites, kSpriteSetName, 0);
    SetSlide(PackPoint(kSlideFromX, 0), PackPoint(0, 0));

    mTimerBar = IsAspectOver190() ? kWideTimerBar : kTimerBar;
    mTimerFrameId = AddSprite(kFrameTimerFrame, Trunc(mTimerBar.barX - 21.0f), Trunc(mTimerBar.frameY), kDrawAlways,
                              kTimerFrameLayer, true);
    // The fill's draw type differs from the frame's so that the rectangle written by DrawPost
    // limits the fill while the frame shows whole.
    mTimerFillId = AddSprite(kFrameTimerFill, Trunc(mTimerBar.barX), Trunc(mTimerBar.fillY), kDrawFill,
                             kTimerFillLayer, true);
    // The sprites from here on, apart from the hint, share layer 0, so the order of these calls
    // decides which covers which. The panel and the opened van stay hidden until StepCutting finds
    // the cut done.
    mSparePictureId = AddSprite(kFrameSparePicture, kPictureX, kPictureY, kDrawAlways, 0, false);
    mPanelId = AddSprite(kFramePanel, kPanelX, kPanelY, kDrawAlways, 0, false);
    mOpenedVanId = AddSprite(kFrameOpenedVan, kPictureX, kPictureY, kDrawAlways, 0, false);
    mHintId = AddSprite(kFrameHint, 62, -4, kDrawAlways, kHintLayer, true);
    if (cSprite* hint = WindowSprite(HintWindow())) {
        hint->pulsing = 1;
        hint->phase = 1.0f;
    }
    mPulseIds[0] = AddSprite(kFramePulseA, 0, -9, kDrawAlways, 0, false);
    mPulseIds[1] = AddSprite(kFramePulseB, 0, -9, kDrawAlways, 0, false);
    mToolId = AddSprite(kFrameTool, -52, 105, kDrawAlways, 0, false);
    // Side 1 at distance 0 is corner 1, the point where PlaceToolAtStart puts the tool. The two
    // must agree or the tool would jump on the first steering step.
    mSide = 1;
    mDistance = 0;
    // Failure is the result until StepPanel replaces it with a pass.
    mResult = kResultFail;
    mEndDelay = kEndDelay;
    AddDecorations();

    ShowHelpTextWithCallback(kHelpText, 0, true, true, 2, 2);
    // Comes last because it positions the tool and pulse windows made above and sets the timer
    // running.
    PlaceToolAtStart();
    return made;
}

// Ids are stored at the index of their row, so a skipped row leaves its id untouched. The first
// row lands at 122 + 63 = 185 and 185 + 1 = 186.
void cVanCuttingApp::AddDecorations() {
    for (size_t i = 0; i < kDecorations.size(); ++i) {
        const sDecoration& row = kDecorations[i];
        if (row.frame < 0) continue;
        mDecorationIds[i] =
            AddSprite(row.frame, row.x + kDecorationDx, row.y + kDecorationDy, kDrawAlways, kDecorationLayer, true);
    }
}

void cVanCuttingApp::PlaceToolAtStart() {
    if (mState != kCutting) return;
    mToolPoint = kCorners[1];
    // With both points equal the first burnt stretch starts at the corner.
    mPreviousPoint = mToolPoint;
    const int32_t x = mToolPoint.x / kOne;
    const int32_t y = mToolPoint.y / kOne;
    if (cWnd* tool = ToolWindow()) tool->SetPosition(x, y);
    for (size_t i = 0; i < mPulseIds.size(); ++i) {
        cWnd* pulse = Child(mPulseIds[i]);
        if (pulse == nullptr) continue;
        pulse->SetPosition(x + 1, y - 7);
        pulse->SetVisible(i == 0);
        if (cSprite* sprite = WindowSprite(pulse)) {
            sprite->SetBlinking(true);
            sprite->SetBlinkPeriod(0);
        }
    }
    mTimerRunning = 1;
}

// Hides the hint while a finger is down and brings it back after a spell without touch. Stick
// movement does not hide it, as the caller passes the touch state alone.
void cVanCuttingApp::StepHint(bool touchDown) {
    cWnd* hint = HintWindow();
    cSprite* sprite = WindowSprite(hint);
    if (sprite == nullptr) return;
    if (touchDown) {
        sprite->pulsing = 0;
        sprite->phase = 1.0f;
        hint->SetVisible(false);
        mHintDelay = kHintDelay;
        return;
    }
    // The delay runs while the hint is hidden. It reappears once the count falls below 2, so a
    // delay of 30 would show it on the 29th frame without touch.
    if (sprite->visible != 0) return;
    if (mHintDelay > 0) --mHintDelay;
    if (mHintDelay < 2) {
        hint->SetVisible(true);
        sprite->pulsing = 1;
        sprite->phase = 1.0f;
    }
}

// Moves mDistance along the current side and changes mSide at the corners; it does not set
// mToolPoint. The drag acts as a speed, since it is applied again each frame: a drag of 100 adds
// 1000 units, about a quarter of a pixel per frame.
void cVanCuttingApp::SteerAlongSide(const sSideGeometry& side, int32_t mx, int32_t my) {
    // A mostly vertical side listens to the vertical part of the move and a flatter one to the
    // horizontal part. The sign is turned for sides that run up or left, so that the tool follows
    // the direction of the push.
    const bool upright = std::abs(side.unit.x) < std::abs(side.unit.y);
    int32_t step = 0;
    bool across = false;
    if (upright) {
        step = kSteerFactor * my;
        if (side.unit.y < 0) step = -step;
        // True when the push is stronger across the side than along it and in the one direction
        // meant for that side: right on side 1, left on the other upright one. A move of (30, 5)
        // on side 1 counts; no move at all does not, because the comparison is strict.
        across = mSide == 1 ? std::abs(my) < mx : std::abs(my) < -mx;
    } else {
        step = kSteerFactor * mx;
        if (side.unit.x < 0) step = -step;
        across = mSide == 4 ? std::abs(mx) < -my : std::abs(mx) < my;
    }
    if (across) {
        // Replaces the step from the drag near a corner. From just under 8 pixels, steps of 5 pass
        // the corner in two frames at most; further along the side the ordinary step stands.
        if (mDistance < kCornerZone) {
            step = -kCornerStep;
        } else if (mDistance > side.length - kCornerZone) {
            step = kCornerStep;
        }
    }
    mDistance += step;
    // Going back past the start enters the previous side at its end, and going past the end enters
    // the next side at its start. The overshoot is dropped, so the tool touches the corner itself
    // and the cut has no gap there.
    if (mDistance < 0) {
        mSide = mSide == 1 ? 4 : static_cast<uint8_t>(mSide - 1);
        mDistance = Geometry(mSide).length;
    } else if (mDistance > side.length) {
        mSide = mSide == 4 ? 1 : static_cast<uint8_t>(mSide + 1);
        mDistance = 0;
    }
}

// Puts the tool on the point of the outline nearest to the finger, by projecting the finger onto
// each side and keeping the closest result. It sets mToolPoint directly and leaves mSide and
// mDistance to the steering.
void cVanCuttingApp::GrabToOutline() {
    const cTouchState& touch = TouchState();
    // Taking off the offset stored when the grab began keeps the tool from jumping to the finger.
    const sPoint12 target{touch.X() * kOne - mGrabOffset.x - kGrabPullX * kOne, touch.Y() * kOne - mGrabOffset.y};
    sPoint12 best{};
    int64_t bestDistance = std::numeric_limits<int64_t>::max();
    int32_t bestSide = 1;
    for (uint8_t k = 1; k <= 4; ++k) {
        const sSideGeometry side = Geometry(k);
        const int64_t dot = int64_t{side.unit.x} * (int64_t{target.x} - side.start.x) +
                            int64_t{side.unit.y} * (int64_t{target.y} - side.start.y);
        // Both factors carry 12 fraction bits, so dividing by 4096 * 4096 gives pixels along the
        // side: a unit of 4096 and an offset of 40960 give 10. Values before 0 or past the length
        // are held to the side's ends below.
        const float t = static_cast<float>(dot) / 16777216.0f;
        sPoint12 nearest{};
        if (t < 0.0f) {
            nearest = side.start;
        } else if (t > Pixels(side.length)) {
            nearest = side.end;
        } else {
            nearest = Along(side.start, side.unit, static_cast<int32_t>(std::trunc(t * 4096.0f + 0.5f)));
        }
        const int64_t distance = DistanceSquared(nearest, target);
        // On a tie the lower side number wins, as at a corner shared by two sides.
        if (distance < bestDistance) {
            bestDistance = distance;
            best = nearest;
            bestSide = k;
        }
    }
    mToolPoint = best;
    if (bestSide != mGrabSide) {
        // Within ten pixels of a corner a change of side is an ordinary turn, so the previous
        // point is kept and the cut runs on around the corner.
        const bool clear = std::all_of(kCorners.begin() + 1, kCorners.begin() + 5, [&](const sPoint12& corner) {
            return DistanceSquared(corner, best) >= int64_t{kGrabJoinLimit} * kGrabJoinLimit;
        });
        // No cut line joins the jump to another side.
        if (clear) mPreviousPoint = best;
    }
    mGrabSide = bestSide;
}

// Does one frame of tool work in a fixed order: input, steering, final tool point, sprites and
// sound, then the burn, which needs both the new and the previous point. Outside the cutting state
// it just puts away the pulses and the hint, and the grinder count is no longer reloaded.
void cVanCuttingApp::StepTool() {
    if (mState != kCutting) {
        for (const uint8_t id : mPulseIds) {
            cWnd* pulse = Child(id);
            if (pulse == nullptr) continue;
            pulse->SetVisible(false);
            if (cSprite* sprite = WindowSprite(pulse)) sprite->SetBlinking(false);
        }
        if (cSprite* hint = WindowSprite(HintWindow())) {
            hint->pulsing = 0;
            hint->phase = 1.0f;
            HintWindow()->SetVisible(false);
        }
        return;
    }
    const uint8_t sideBefore = mSide;
    const sSideGeometry side = Geometry(mSide);
    const cTouchState& touch = TouchState();
    const GameControllerState& controller = GetGameControllerState();
    const bool touchDown = touch.DownCount() != 0;
    // The drag from the touch-down point, or the stick.
    sTouchVector move{};
    // A controller in use takes precedence over touch, here and for the grab below.
    if (controller.inUse != 0) {
        move = {controller.leftStickX, controller.leftStickY};
    } else if (touchDown) {
        move = touch.GetDragVector();
    }
    StepHint(touchDown);
    SteerAlongSide(side, move.x, move.y);

    if (mGrabbed != 0 && controller.inUse == 0) {
        GrabToOutline();
    } else {
        // The side the steering ended on, so that a corner passed this
        // frame puts the tool on the new side and not past the old one's
        // end.
        const sSideGeometry now = mSide == sideBefore ? side : Geometry(mSide);
        mToolPoint = Along(now.start, now.unit, mDistance);
    }

    const int32_t x = mToolPoint.x / kOne;
    const int32_t y = mToolPoint.y / kOne;
    // Sparks are children of the screen and not of the picture, so the picture's origin is added
    // to the cut point.
    for (int32_t i = 0; i < kSparksPerFrame; ++i) SpawnSpark(kPictureX + x, kPictureY + y);
    if (cWnd* tool = ToolWindow()) {
        tool->SetPosition(Trunc(Pixels(mToolPoint.x) + kToolSpriteDx), Trunc(Pixels(mToolPoint.y) + kToolSpriteDy));
    }
    for (size_t i = 0; i < mPulseIds.size(); ++i) {
        cWnd* pulse = Child(mPulseIds[i]);
        if (pulse == nullptr) continue;
        pulse->SetPosition(kPictureX + x + 1, kPictureY + y - 7);
        pulse->SetVisible(i == 0);
        if (cSprite* sprite = WindowSprite(pulse)) {
            sprite->SetBlinking(true);
            sprite->SetBlinkPeriod(0);
        }
    }

    if (mGrinderVoice == kNoVoice) {
        const int32_t voice = AudioEngine().PlaySound(kGrinderSound, kGrinderVolume, kGrinderPriority, 1, 0,
                                                      kCentrePan, 0, nullptr);
        // Any other answer leaves the voice unset, so the sound is requested again on the next
        // cutting frame.
        if (voice >= 0 && voice < kNoVoice) mGrinderVoice = voice;
    }
    mGrinderHold = kGrinderHoldFrames;

    const float px = Pixels(mToolPoint.x);
    const float py = Pixels(mToolPoint.y);
    const float qx = Pixels(mPreviousPoint.x);
    const float qy = Pixels(mPreviousPoint.y);
    // After a longer jump no line is drawn, which keeps a burn from crossing the middle of the
    // picture. The previous point still moves on below, so the next stretch starts from the new
    // place.
    if (std::abs(px - qx) < kCutJoinLimit && std::abs(py - qy) < kCutJoinLimit) {
        Gfx2d::BgManager().DrawBmpRampLine(kPictureSlot, Trunc(px - kBrushOffset), Trunc(py - kBrushOffset),
                                           Trunc(qx - kBrushOffset), Trunc(qy - kBrushOffset), kBurnRamp, 0,
                                           static_cast<int32_t>(kBurnRamp.size()) - 1, kRampStep, kBrushSize);
    }
    mPreviousPoint = mToolPoint;
}

// With no free slot the spark is simply dropped, which bounds the number of child windows.
void cVanCuttingApp::SpawnSpark(int32_t x, int32_t y) {
    const auto free = std::find_if(mSparks.begin(), mSparks.end(), [](const sSpark& s) { return s.windowId == 0; });
    if (free == mSparks.end()) return;
    const uint16_t r = Random16B(100);
    // For r from 0 to 99, frame 19 comes up 10 times in 100, frame 18 40 times and frame 17 50
    // times.
    const int32_t frame = r < 10 ? 19 : r < 50 ? 18 : 17;
    // If no sprite could be made the id is 0 and the slot stays free.
    free->windowId = AddSprite(frame, x, y, kDrawAlways, 0, true);
    // A draw below 8192 gives a sideways speed of up to one pixel either way. The vertical speed
    // starts at a quarter pixel and is never upward, so sparks fall.
    free->vx = static_cast<int32_t>(Random64B(8192)) - 4096;
    free->vy = static_cast<int32_t>(Random64B(15360)) + 1024;
}

// Returns false when the spark's window is gone or has left the area; Update then frees the slot.
bool cVanCuttingApp::StepSpark(sSpark& spark) {
    cWnd* window = Child(spark.windowId);
    if (window == nullptr) return false;
    const int32_t vx = GrowSpeed(spark.vx, kSparkGrowthX);
    const int32_t vy = GrowSpeed(spark.vy, kSparkGrowthY);
    cSprite* sprite = WindowSprite(window);
    if (sprite != nullptr) sprite->SetRotation(static_cast<uint16_t>(-FixedAtan2(-vx, vy)));
    // The move uses the old speed, while the rotation above and the next frame use the grown one.
    const int32_t x = MoveBy(window->X(), spark.vx);
    const int32_t y = MoveBy(window->Y(), spark.vy);
    window->SetPosition(x, y);
    spark.vx = vx;
    spark.vy = vy;
    const int32_t width = sprite != nullptr ? sprite->GetWidth() : 0;
    const int32_t height = sprite != nullptr ? sprite->height : 0;
    // The sprite's size is added for the left and upper bounds, so a spark goes once it is wholly
    // outside there.
    return !(y + height < 0 || y > kSparkLeftY || x > kSparkLeftX || x + width < 0);
}

void cVanCuttingApp::RemoveSpark(sSpark& spark) {
    if (spark.windowId != 0) RemoveChildById(spark.windowId);
    spark = {};
}

// StepTool comes before the state step so that pixels burnt in this frame count in this frame. The
// grab found by StepCutting therefore takes effect in the next one.
void cVanCuttingApp::Update() {
    cPdaApp::Update();
    StepTool();
    for (sSpark& spark : mSparks) {
        if (spark.windowId != 0 && !StepSpark(spark)) RemoveSpark(spark);
    }
    switch (mState) {
        case kCutting: StepCutting(); break;
        case kPanelFalling: StepPanel(); break;
        case kEnding: StepEnding(); break;
        default: break;
    }
    if (mGrinderHold > 0 && --mGrinderHold == 0) StopGrinder();
}

void cVanCuttingApp::StepCutting() {
    cWnd* tool = ToolWindow();
    if (tool != nullptr) tool->SetVisible(true);
    const cTouchState& touch = TouchState();
    const int32_t toolX = tool != nullptr ? tool->X() : 0;
    const int32_t toolY = tool != nullptr ? tool->Y() : 0;
    const int32_t tx = touch.X();
    const int32_t ty = touch.Y();
    // Tests where the finger is now, not where it went down, so sliding onto the tool also grabs
    // it and leaving the box lets go. With the tool at x 100 the box takes touches from -39 to
    // 290.
    if (touch.DownCount() != 0 && toolX - kGrabLeft < tx && tx < toolX + kGrabRight && toolY - kGrabUp < ty &&
        ty < toolY + kGrabDown) {
        // Stored on the first frame of a grab alone; renewing it each frame would cancel the
        // finger's movement.
        if (mGrabbed == 0) mGrabOffset = {(tx - toolX) * kOne, (ty - toolY) * kOne};
        mGrabbed = 1;
    } else {
        mGrabbed = 0;
        mGrabOffset = {};
    }
    if (mTimerRunning != 0) {
        --mTimer;
        // Tested first: the last pixels burnt in the last frame come too
        // late.
        if (mTimer == 0) {
            TimeOut();
            return;
        }
    }
    if (!IsCutDone(CountBurntPixels())) return;
    // Overwrites the picture together with the burnt line, and the opened van and the panel take
    // its place.
    Gfx2d::BgManager().FillBmpRect(kPictureSlot, 0, 0, 1000, 1000, 0, 0, 0, 0);
    if (cWnd* opened = OpenedVanWindow()) opened->SetVisible(true);
    if (cWnd* panel = PanelWindow()) panel->SetVisible(true);
    mState = kPanelFalling;
}

// Slides the panel down and to the left while it fades, then passes the game on to the ending with
// a pass.
void cVanCuttingApp::StepPanel() {
    cWnd* panel = PanelWindow();
    if (cWnd* tool = ToolWindow()) tool->SetVisible(false);
    // Without a panel window this stays true, so the game still reaches its ending.
    bool landed = true;
    if (panel != nullptr) {
        if (cSprite* sprite = WindowSprite(panel)) sprite->SetAlpha(std::max(0.0f, sprite->alpha - kPanelFade));
        const int32_t before = panel->Y();
        panel->SetPosition(panel->X() - kPanelStep, before + kPanelStep);
        // Judged by the height before the move, so the panel makes one more step after reaching
        // the limit.
        landed = before >= kPanelLastY;
    }
    if (!landed) return;
    if (panel != nullptr) panel->SetVisible(false);
    mEndDelay = kEndDelay;
    mResult = kResultPass;
    mState = kEnding;
}

void cVanCuttingApp::StepEnding() {
    // Finish is called once, on the frame the delay reaches 0; after that the first test fails. A
    // time-out uses the delay set in Init, a pass the one set again by StepPanel.
    if (mEndDelay > 0 && --mEndDelay == 0) Finish(mResult);
}

// Ends the game as failed. Without the text no window is made and Draw does not dim the screen,
// but the ending runs all the same.
void cVanCuttingApp::TimeOut() {
    if (cWnd* tool = ToolWindow()) tool->SetVisible(false);
    const uint16_t* text = cTextTable::GetEntry(GetMainTextTable(), kTimeOutText);
    // Drawn in the text's own colours: the window takes no colour of its
    // own.
    if (text != nullptr) {
        mTimeOutId = AddTextWindow(text, kTimeOutFont, 0, kTimeOutY, kDrawAlways, kScreenWidth, kTimeOutHeight,
                                   kCentred, 0);
    }
    ClearAllHelp();
    mResult = kResultFail;
    mState = kEnding;
}

// May be called with no sound playing, as DeInit does when the count has already stopped it.
void cVanCuttingApp::StopGrinder() {
    if (mGrinderVoice == kNoVoice) return;
    AudioEngine().StopVoice(mGrinderVoice, true);
    mGrinderVoice = kNoVoice;
}

void cVanCuttingApp::Draw(int32_t pass) {
    cMiniGameApp::Draw(pass);
    // The dimming depends on the time-out text's window, and comes after the base class has drawn
    // the pass so that it lies over it.
    if (pass != kDimPass || TimeOutWindow() == nullptr) return;
    cGlInterface& gl = GetGlInterface();
    gl.MatrixMode(kGlProjection);
    gl.LoadIdentity();
    gl.Ortho(0.0f, static_cast<float>(kScreenWidth), 0.0f, static_cast<float>(kScreenHeight), 0.0f, 1.0f);
    // The alpha goes in the top byte of the colour; 180 of 255 is about 70 percent black.
    Pda().DrawBlackQuad(uint32_t{kDimAlpha} << 24, 0, 0, kScreenWidth, kScreenHeight);
    // Puts back the app's own projection, which the passes drawn after this one need.
    Pda().ApplyAppProjection(ProjectionFlags(), ProjectionValue());
}

// Writes the same rectangle for whichever layer calls it; it narrows as mTimer runs down.
void cVanCuttingApp::DrawPost(int32_t /*layer*/) {
    // The timer fill shows only inside the rectangle its frames left give.
    const auto left = static_cast<int16_t>(Trunc(mTimerBar.barX - 21.0f));
    const auto right = static_cast<int16_t>(left + 60);
    const auto bottom = static_cast<int16_t>(302);
    const auto top = static_cast<int16_t>(TimerTop(mTimer));
    const std::array<cGlVtx2dPC, 4> quad{{
        {left, top, 255, 255, 255, 255},
        {right, top, 255, 255, 255, 255},
        {left, bottom, 255, 255, 255, 255},
        {right, bottom, 255, 255, 255, 255},
    }};
    WriteDepthMask(quad);
}

// The bitmap is placed through the background manager, so the slide has to be passed on to it by
// hand. The slide is horizontal, hence the fixed y.
void cVanCuttingApp::FollowSlide() {
    Gfx2d::BgManager().SetBmpPosition(kPictureSlot, SlideCurrent().x + kPictureX, kPictureY);
}

void cVanCuttingApp::OnStart() {
    SlideIn();
    FollowSlide();
}

void cVanCuttingApp::OnClosed() {
    SlideOut();
    if (PictureWindow() != nullptr) FollowSlide();
    if (cWnd* text = TimeOutWindow()) text->SetVisible(false);
}

// The sprite frames are released after the base class has removed the windows made from them.
void cVanCuttingApp::DeInit() {
    ClearAllHelp();
    StopGrinder();
    LeaveFrame();
    cMiniGameApp::DeInit();
    mSprites.Release();
    // The sparks and the picture went with the children.
    mSparks.fill({});
    // The windows behind these ids are gone, so the ids must not be used to look up a child again.
    mPictureId = 0;
    mTimeOutId = 0;
    SpriteManager().LoadDefaultPalette(1);
}

}  // namespace Gui
