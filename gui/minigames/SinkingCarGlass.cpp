/*
 * Moves and draws what lies on the glass and the hatch by adding sprite windows to the app and
 * keeping just their ids, where 0 means no window. A hit on the car window throws shards and
 * counts down to the next crack, and each crack gives one of two bubble emitters its new place.
 * The hatch turns angle changes into wheel rotation and counted turns until it opens. Both step
 * once per update, read the water level through a pointer they do not own, and make their sounds
 * more frequent and louder as it rises. Init must come before Step, and Release takes back the
 * windows they added.
 */
#include "gui/minigames/SinkingCarGlass.h"

#include <algorithm>
#include <cstdlib>

#include "engine/audio/AudioBaseOAL.h"
#include "engine/audio/SoundEffects.h"
#include "engine/core/FrameCounters.h"
#include "engine/foundation/FixedMath.h"
#include "engine/foundation/RandomStreams.h"
#include "engine/peds/Player.h"
#include "engine/renderer/BgManager.h"
#include "engine/renderer/SpriteManager.h"
#include "gui/controls/Pads.h"
#include "gui/minigames/SinkingCarApp.h"
#include "gui/window/BgWindow.h"
#include "gui/window/ContainerWnd.h"
#include "gui/window/SpriteWindow.h"
#include "platform/base/Clock.h"

namespace Gui {

namespace {

// One in 4.12 fixed point. Positions, speeds and scales named without a unit are in this form,
// while sprite windows are placed in whole pixels.
constexpr int32_t kOne = 4096;
constexpr int32_t kSpriteDrawAlways = 3;
constexpr int32_t kSpriteSize = 64;
constexpr int32_t kFullVolume = 127;
// Where the bubbles and shards live: beyond it they go.
constexpr int32_t kAreaLeft = -32;
constexpr int32_t kAreaRight = 1056;
constexpr int32_t kAreaTop = -32;
constexpr int32_t kAreaBottom = 800;
constexpr int32_t kMiddleX = 512 * kOne;
constexpr int32_t kMiddleY = 384 * kOne;
// Bubble factors per step: 4075/4096 keeps about 99.5% of the sideways distance to the middle,
// 3891/4096 about 95% of the vertical distance.
constexpr int32_t kDriftX = 4075;
constexpr int32_t kDriftY = 3891;
constexpr int32_t kShrink = 3891;
constexpr int32_t kBubbleSoundChance = 50;
constexpr int32_t kBubbleVolumeFall = 97;

// In 4.12: shards start within a box 10 pixels wide, at a scale of 0.3, with a speed from 15 to
// just under 20 pixels per step.
constexpr int32_t kShardSpread = 40960;
constexpr int32_t kShardScale = 1228;
constexpr int32_t kShardLayer = 5;
constexpr int32_t kShardSpeedRange = 20480;
constexpr int32_t kShardSpeedLeast = 61440;
constexpr int32_t kCrackLayer = 4;
constexpr int32_t kMarkerPaletteRow = 2;
constexpr int32_t kMarkerLayer = 4;
// Sixteen-bit angles where 0x4000 is a quarter turn, taken by crack index so that neighbouring
// cracks do not look alike.
constexpr std::array<uint16_t, 6> kCrackRotations{0xC000, 0x4000, 0x8000, 0xC000, 0x4000, 0x8000};
constexpr int32_t kMaxSmallCracks = 2;

constexpr int32_t kSwayRest = 819;
constexpr int32_t kSwayLimit = 3072;
constexpr int32_t kPadTapX = 200;
constexpr int32_t kPadTapWidth = 170;
constexpr int32_t kPadTapY = 600;
constexpr int32_t kPadTapHeight = 62;
constexpr int32_t kPadFadeFrames = 2;

// The creak and the breaths quicken and swell as the water rises.
constexpr int32_t kWaterCap = 4055;
constexpr int64_t kCreakGap = 700;
constexpr int64_t kCreakGapFall = 350;
constexpr int32_t kCreakVolume = 90;
constexpr int32_t kCreakVolumeRise = 37;
constexpr int32_t kCreakPriority = 5;
constexpr int64_t kBreathInGap = 2000;
constexpr int64_t kBreathInGapFall = 1100;
constexpr int64_t kBreathOutGap = 600;
constexpr int64_t kBreathOutGapFall = 200;
constexpr int32_t kBreathVolume = 20;
constexpr int32_t kBreathVolumeRise = 107;

constexpr int32_t kHatchLayer = 2;
constexpr int32_t kOpenHatchLayer = 3;
// Wheel angles are 16-bit, 65536 to the turn, so a stick step is about 49 degrees. It must stay
// below kQuarter, or a step could jump over the band in which a turn is counted.
constexpr int32_t kStickTurn = 9000;
constexpr int32_t kQuarter = 0x3FFF;
constexpr int32_t kWrapTurn = 0xC000;

// The shift rounds down, also below zero, so -1 becomes -1 and not 0. Dividing by kOne would round
// towards zero instead.
int32_t Whole(int32_t fixed) { return fixed >> 12; }

bool InArea(int32_t x, int32_t y) { return x >= kAreaLeft && x <= kAreaRight && y >= kAreaTop && y <= kAreaBottom; }

// n 0 would hand back a raw draw: an empty range gives 0.
int32_t Draw64B(int32_t n) { return n > 0 ? static_cast<int32_t>(Random64B(static_cast<uint32_t>(n))) : 0; }

// Each use looks the window up anew by its id. The result is null for id 0, for a missing app and
// for a child that is not a sprite window, so callers have to test it.
cSpriteWindow* SpriteWindowOf(const cContainerWnd* app, uint8_t id) {
    return app != nullptr && id != 0 ? dynamic_cast<cSpriteWindow*>(app->GetChildById(id)) : nullptr;
}

cSprite* SpriteOf(const cContainerWnd* app, uint8_t id) {
    cSpriteWindow* window = SpriteWindowOf(app, id);
    return window != nullptr ? window->GetSprite() : nullptr;
}

// A sprite window of the frame at (x, y) in the sprite layer; 0 when the
// set has no such frame or the app no room.
uint8_t AddSpriteTo(cContainerWnd* app, std::span<const sSpriteFrame> frames, int32_t frame, int32_t x, int32_t y,
                    int32_t layer, uint8_t paletteRow) {
    if (app == nullptr || frame < 0 || static_cast<size_t>(frame) >= frames.size()) return 0;
    const uint8_t id = app->AddSpriteWindow(&frames[static_cast<size_t>(frame)], x, y, kSpriteDrawAlways, kSpriteSize,
                                            kSpriteSize, paletteRow);
    // The layer is not among the arguments of AddSpriteWindow, so the sprite is moved there
    // afterwards. With id 0 the lookup gives null and nothing is moved.
    if (cSprite* sprite = SpriteOf(app, id)) SpriteManager().MoveToLayer(*sprite, layer);
    return id;
}

// Clears the caller's id as well, so a second call does nothing. The cleared id is also what marks
// a shard slot as free and stops a bubble's Step.
void RemoveFrom(cContainerWnd* app, uint8_t& id) {
    if (app != nullptr && id != 0) app->RemoveChildById(id);
    id = 0;
}

// A missing level counts as dry. The cap keeps the gaps and volumes in range should the level run
// past the top: a creak gap ends at 354 ms and its volume at 126.
int32_t Water(const int32_t* level) { return level != nullptr ? std::min(*level, kWaterCap) : 0; }

int32_t PlaySound(int32_t sound, int32_t volume, int32_t priority) {
    return PlaySoundEffectScaled(sound, volume, priority, 0, 0, 0);
}

// The creak of the car or the tank, once its time has come.
void Creak(int32_t water, int64_t& next) {
    const int64_t now = SinkingCarClockMs();
    if (now <= next) return;
    // Counted from now and not from the old due time, so a long pause brings one creak and no
    // burst to catch up. At water 2048 the gap is 700 - 175 = 525 ms.
    next = now + kCreakGap - kCreakGapFall * water / kOne;
    PlaySound(cSinkingCarWindow::kCreakSound, kCreakVolume + water * kCreakVolumeRise / kOne, kCreakPriority);
}

}  // namespace

int64_t SinkingCarClockMs() { return static_cast<int64_t>(GetClockSeconds() * 1000.0); }

// --- bubbles ---

cSpriteWindow* cBubble::Window() const { return SpriteWindowOf(mApp, mWindow); }

// Takes whole pixels and keeps them in 4.12. When no window can be added the id stays 0 and the
// bubble remains dead, without a sound.
void cBubble::Spawn(int32_t x, int32_t y, std::span<const sSpriteFrame> frames) {
    mX = x * kOne;
    mY = y * kOne;
    mScale = static_cast<int16_t>(kOne);
    mWindow = AddSpriteTo(mApp, frames, 0, x, y, kLayer, 0);
    if (mWindow == 0) return;
    if (cSprite* sprite = SpriteOf(mApp, mWindow)) sprite->SetScaleClamped(kOne);
    // The offset starts between -1 and just under 1 pixel on each axis, and the same value serves
    // as the first speed.
    mWobbleX = static_cast<int32_t>(Random64B(2 * kOne)) - kOne;
    mWobbleY = static_cast<int32_t>(Random64B(2 * kOne)) - kOne;
    mWobbleSpeedX = mWobbleX;
    mWobbleSpeedY = mWobbleY;
    // Draws 51 to 99 pass, so 49 bubbles in 100 make a sound. The volume falls with the water: at
    // level 2048 it is 127 - 48 = 79.
    if (static_cast<int32_t>(Random64B(100)) > kBubbleSoundChance) {
        const int32_t sound = kSounds[Random64B(kSounds.size())];
        const int32_t water = mWaterLevel != nullptr ? *mWaterLevel : 0;
        PlaySound(sound, kFullVolume - water * kBubbleVolumeFall / kOne, kSoundPriority);
    }
}

void cBubble::Step() {
    if (mWindow == 0) return;
    const int32_t half = mScale / 2;
    const int32_t pull = kOne - half;
    // A spring with a fixed pull towards offset 0, damped by half the scale. At full size pull and
    // half are both 2048, so offset 1000 with speed 1000 gives (1000 - 2048) / 2 = -524 and the
    // offset becomes 476. A smaller bubble is pulled harder but damped more.
    const auto wobble = [pull, half](int32_t offset, int32_t speed) {
        const int32_t pulled = offset > 0 ? speed - pull : speed + pull;
        return static_cast<int32_t>((int64_t{pulled} * half) >> 12);
    };
    mWobbleSpeedX = wobble(mWobbleX, mWobbleSpeedX);
    mWobbleSpeedY = wobble(mWobbleY, mWobbleSpeedY);
    mWobbleX += mWobbleSpeedX;
    mWobbleY += mWobbleSpeedY;

    // Both axes close in on the screen's middle: a bubble 300 pixels below it is about 285 below
    // after one step. The product needs 64 bits, since 512 pixels in 4.12 times 4075 is over eight
    // thousand million.
    mX = kMiddleX + static_cast<int32_t>(int64_t{mX - kMiddleX} * kDriftX / kOne);
    mY = kMiddleY + static_cast<int32_t>(int64_t{mY - kMiddleY} * kDriftY / kOne);

    if (cSpriteWindow* window = Window()) {
        // The wobble is added for display only. It never enters mX and mY, so it can't build up in
        // the drift or push a bubble out of the area.
        window->SetPosition(Whole(mX + mWobbleX), Whole(mY + mWobbleY));
        if (cSprite* sprite = window->GetSprite()) sprite->SetScaleClamped(mScale);
    }
    // Shrinks after drawing, so the new size shows on the next step: 4096, 3891, 3696 and so on,
    // until it falls below kDeathScale.
    if (mScale >= 1) mScale = static_cast<int16_t>(int32_t{mScale} * kShrink / kOne);
    if (mScale < kDeathScale || !InArea(Whole(mX), Whole(mY))) Kill();
}

void cBubble::Kill() { RemoveFrom(mApp, mWindow); }

void cBubbleEmitter::Set(int32_t x, int32_t y, int32_t areaWidth, int32_t areaHeight, int32_t bubbles,
                         uint16_t period, const int32_t* waterLevel, cContainerWnd* app) {
    MoveTo(x, y);
    mAreaWidth = areaWidth * kOne;
    mAreaHeight = areaHeight * kOne;
    // Clamped before it is narrowed, so -1 gives no bubbles rather than 255. The period below is
    // at least 1, which means one chance to spawn per step.
    mCount = static_cast<uint8_t>(std::clamp(bubbles, 0, kMaxBubbles));
    mPeriod = std::max<uint16_t>(period, 1);
    mFrameCounter = 0;
    for (cBubble& bubble : mBubbles) bubble.Bind(waterLevel, app);
}

// Steps the live bubbles and starts at most one new bubble per period, in the first dead slot.
// With period 8 the chance comes on every eighth step; when all slots are taken it lapses and is
// not saved up.
void cBubbleEmitter::Step(std::span<const sSpriteFrame> frames) {
    bool wrap = false;
    if (++mFrameCounter >= mPeriod) {
        mFrameCounter = 0;
        wrap = true;
    }
    for (int32_t i = 0; i < mCount; ++i) {
        cBubble& bubble = mBubbles[static_cast<size_t>(i)];
        if (bubble.IsAlive()) {
            bubble.Step();
        } else if (wrap && !frames.empty()) {
            bubble.Spawn(Whole(mX) + Draw64B(Whole(mAreaWidth)), Whole(mY) + Draw64B(Whole(mAreaHeight)), frames);
            // Uses up this period's chance, even when Spawn found no room for a window.
            wrap = false;
        }
    }
}

void cBubbleEmitter::Release() {
    for (cBubble& bubble : mBubbles) bubble.Kill();
}

int32_t cBubbleEmitter::LiveCount() const {
    return static_cast<int32_t>(std::count_if(mBubbles.begin(), mBubbles.begin() + mCount,
                                              [](const cBubble& bubble) { return bubble.IsAlive(); }));
}

// --- the window ---

const cSinkingCarWindow::sLayout& cSinkingCarWindow::Layout(int32_t type) {
    // Each row holds the marker's frame and offset, then two rectangles, a wide one and a narrower
    // one directly below it, that together follow the glass.
    static constexpr std::array<sLayout, 4> kLayouts{{
        {4, 67, 121, {185, 620, 240, 325}, {300, 525, 325, 420}},
        {3, 58, 125, {190, 630, 240, 375}, {330, 505, 375, 430}},
        {6, 69, 118, {200, 650, 240, 360}, {330, 650, 360, 410}},
        {5, 121, 83, {235, 600, 240, 320}, {350, 560, 320, 360}},
    }};
    // An unknown type borrows row 0 here, so the marker always has a layout, while IsInArea turns
    // such a type down.
    return kLayouts[static_cast<size_t>(type >= 0 && type <= 3 ? type : 0)];
}

bool cSinkingCarWindow::IsInArea(int32_t type, int32_t baseX, int32_t baseY, int32_t x, int32_t y) {
    if (type < 0 || type > 3) return false;
    const sLayout& layout = Layout(type);
    // The rectangles are written for a base of (100, 100) and move with the window: at base x 110,
    // type 0's upper one spans 195 to 630. Points exactly on an edge are outside.
    const int32_t left = baseX - 100;
    const int32_t top = baseY - 100;
    const auto inside = [&](const sRect& r) {
        return x > left + r.x1 && x < left + r.x2 && y > top + r.y1 && y < top + r.y2;
    };
    return inside(layout.a) || inside(layout.b);
}

void cSinkingCarWindow::Init(std::span<const sSpriteFrame> frames, cBgWindow* background, const int32_t* waterLevel,
                             cSinkingCarApp* app, int32_t type) {
    mApp = app;
    mFrames = frames;
    mBackground = background;
    mWaterLevel = waterLevel;
    // Drawn anew per game, with a floor of 4 cracks. The tap count below has a floor of 1, so the
    // next crack always needs a hit.
    mCracksNeeded = static_cast<int8_t>(Random16B(4) + 4);
    mTapsToNextCrack = static_cast<uint8_t>(Random16B(1) + 1);
    // Both emitters wait at (0, 0) until MakeCrack moves them, and Step does not run them before
    // their first crack.
    for (cBubbleEmitter& emitter : mEmitters) emitter.Set(0, 0, 5, 5, 10, 8, waterLevel, app);
    const sLayout& layout = Layout(type);
    mMarker = AddSprite(layout.markerFrame, kBaseX + layout.markerX, kBaseY + layout.markerY, kMarkerLayer,
                        kMarkerPaletteRow);
    if (cSprite* marker = SpriteOf(mApp, mMarker)) marker->pulsing = 1;
}

uint8_t cSinkingCarWindow::AddSprite(int32_t frame, int32_t x, int32_t y, int32_t layer, uint8_t paletteRow) {
    return AddSpriteTo(mApp, mFrames, frame, x, y, layer, paletteRow);
}

void cSinkingCarWindow::RemoveWindow(uint8_t& id) { RemoveFrom(mApp, id); }

cSpriteWindow* cSinkingCarWindow::WindowById(uint8_t id) const { return SpriteWindowOf(mApp, id); }
cSpriteWindow* cSinkingCarWindow::Marker() const { return WindowById(mMarker); }

int32_t cSinkingCarWindow::LiveShards() const {
    return static_cast<int32_t>(std::count_if(mShardWindows.begin(), mShardWindows.end(),
                                              [](uint8_t id) { return id != 0; }));
}

// Handles a tap or a pad press. The marker goes away whatever the outcome, then a tap during a
// shake is dropped, a miss only shakes and sounds, and a hit throws shards and may make a crack.
void cSinkingCarWindow::Hit(int32_t x, int32_t y, int32_t type) {
    if (cSprite* marker = SpriteOf(mApp, mMarker)) {
        marker->pulsing = 0;
        marker->SetVisible(false);
    }
    mMarkerTimer = 0;
    // The shake doubles as a lock: until Step has counted it down, further taps bring no sound,
    // shards or progress. A miss sets it too, so wild tapping is slowed as well.
    if (mShakeCounter != 0) return;
    mShakeCounter = kShakeFrames;
    if (!IsInArea(type, Whole(mBaseX), Whole(mBaseY), x, y)) {
        const bool known = type >= 0 && type <= 3;
        PlaySound(known ? kMissSound : kMissSoundOtherType, kFullVolume, 2);
        return;
    }
    // Asks for a full set, but shards still flying keep their slots, so fewer may appear.
    for (int32_t i = 0; i < kMaxShards; ++i) SpawnShard(x, y);
    // Tested first because the counter is unsigned and 0 would wrap to 255. From 2, this hit only
    // sounds and the next one cracks the glass; from 1, it cracks now.
    if (mTapsToNextCrack > 0) --mTapsToNextCrack;
    if (mTapsToNextCrack > 0) {
        PlaySound(kTapSounds[Random64B(100) > 50 ? 1 : 0], kFullVolume, 2);
        return;
    }
    MakeCrack(x, y);
}

void cSinkingCarWindow::MakeCrack(int32_t x, int32_t y) {
    const int32_t index = mCracks;
    if (index < kMaxCracks) {
        const auto i = static_cast<size_t>(index);
        // Kept relative to the base without the shake, so that Step can carry the crack along as
        // the window sways.
        mCrackOffsetX[i] = (x - Whole(mBaseX)) * kOne;
        mCrackOffsetY[i] = (y - Whole(mBaseY)) * kOne;
        // The last crack but one is always small: with 5 needed, that is index 3. Others are small
        // by chance, as long as the small count allows it.
        const bool small = index == mCracksNeeded - 2 || (mSmallCracks <= kMaxSmallCracks && Random16B(3) != 0);
        if (small) ++mSmallCracks;
        mCrackWindows[i] = AddSprite(small ? kSmallCrackFrame : kLargeCrackFrame, x, y, kCrackLayer, 0);
        if (cSprite* crack = SpriteOf(mApp, mCrackWindows[i]); crack != nullptr && i < kCrackRotations.size()) {
            crack->SetRotation(kCrackRotations[i]);
        }
        // Even cracks move emitter 0 and odd ones emitter 1, so bubbles rise from the two latest
        // cracks.
        mEmitters[i % 2].MoveTo(x, y);
    }
    // Counts on even when there was no slot to show the crack, because the progress towards
    // mCracksNeeded must not stall.
    ++mCracks;
    mTapsToNextCrack = static_cast<uint8_t>(Random16B(1) + 1);
    // The second test also keeps the index within kCrackSounds: past its end the last crack's
    // sound is played.
    const bool last = mCracks == mCracksNeeded || index >= static_cast<int32_t>(kCrackSounds.size());
    PlaySound(last ? kLastCrackSound : kCrackSounds[static_cast<size_t>(index)], kFullVolume, 2);
}

// Puts one shard in the first free slot and gives up quietly when there is none.
void cSinkingCarWindow::SpawnShard(int32_t x, int32_t y) {
    const auto* slot = std::find(mShardWindows.begin(), mShardWindows.end(), uint8_t{0});
    if (slot == mShardWindows.end()) return;
    const auto i = static_cast<size_t>(slot - mShardWindows.begin());
    const int32_t px = Whole(x * kOne + static_cast<int32_t>(Random64B(kShardSpread)) - kShardSpread / 2);
    const int32_t py = Whole(y * kOne + static_cast<int32_t>(Random64B(kShardSpread)) - kShardSpread / 2);
    mShardWindows[i] = AddSprite(kShardFrame, px, py, kShardLayer, 0);
    if (mShardWindows[i] == 0) return;
    if (cSprite* shard = SpriteOf(mApp, mShardWindows[i])) shard->SetScaleClamped(kShardScale);
    // A random direction on the full circle. The sine a quarter turn further on is the cosine, so
    // the speed is the same in every direction.
    const auto angle = static_cast<int32_t>(Random64B(65536));
    const int32_t speed = static_cast<int32_t>(Random64B(kShardSpeedRange)) + kShardSpeedLeast;
    mShardSpeedX[i] = static_cast<int32_t>((int64_t{speed} * FixedSin(angle)) >> 12);
    mShardSpeedY[i] = static_cast<int32_t>((int64_t{speed} * FixedSin(angle + 0x4000)) >> 12);
    mShardLife[i] = kShardLife;
}

// Slows each shard by 5% per step and moves it from its window's own whole-pixel position. A shard
// goes when its life runs out, it leaves the area or its window is gone, which frees the slot.
void cSinkingCarWindow::UpdateShards() {
    for (size_t i = 0; i < mShardWindows.size(); ++i) {
        if (mShardWindows[i] == 0) continue;
        --mShardLife[i];
        mShardSpeedX[i] = static_cast<int32_t>(int64_t{mShardSpeedX[i]} * kShrink / kOne);
        mShardSpeedY[i] = static_cast<int32_t>(int64_t{mShardSpeedY[i]} * kShrink / kOne);
        cSpriteWindow* window = WindowById(mShardWindows[i]);
        const int32_t x = window != nullptr ? window->X() + Whole(mShardSpeedX[i]) : 0;
        const int32_t y = window != nullptr ? window->Y() + Whole(mShardSpeedY[i]) : 0;
        if (window != nullptr && mShardLife[i] > 0 && InArea(x, y)) {
            window->SetPosition(x, y);
        } else {
            RemoveWindow(mShardWindows[i]);
        }
    }
}

// Turns left and right presses into taps, but only in alternation: left, left, right makes two
// taps. Holding the opposite direction blocks a press.
void cSinkingCarWindow::ReadPad(int32_t type) {
    const cMainPad* pad = cMainPad::Get(0);
    if (pad == nullptr || mApp == nullptr) return;
    const uint16_t held = pad->State().held;
    const uint16_t pressed = pad->State().justPressed;
    bool tapped = false;
    if ((pressed & kPadLeft) != 0 && (held & kPadRight) == 0 && mLastPadDirection != kPadLeft) {
        mLastPadDirection = kPadLeft;
        tapped = true;
    } else if ((pressed & kPadRight) != 0 && (held & kPadLeft) == 0 && mLastPadDirection != kPadRight) {
        mLastPadDirection = kPadRight;
        tapped = true;
    }
    // Tested after the direction is stored, so a press made outside play still counts as the last
    // direction.
    if (!tapped || mApp->GameState() != cSinkingCarApp::kPlaying) return;
    // The pad has no point of its own, so one is drawn from x 200 to 369 and y 600 to 661. It goes
    // through Hit and is bound by the shake lock like any other tap.
    Hit(kPadTapX + static_cast<int32_t>(Random64B(kPadTapWidth)), kPadTapY + static_cast<int32_t>(Random64B(kPadTapHeight)),
        type);
    if (IsBroken()) mApp->StartEscape(kPadFadeFrames);
}

// The pad is read first so that its hit shakes the window in the same step. Positions are set
// before the sway is added, so the sway shows one step later.
void cSinkingCarWindow::Step(int32_t type) {
    ReadPad(type);
    UpdateShards();
    if (cSprite* marker = SpriteOf(mApp, mMarker); marker != nullptr && mMarkerTimer > 0 && marker->visible == 0) {
        marker->SetVisible(true);
        marker->pulsing = 1;
    }
    if (mShakeCounter >= 1) {
        const int32_t s = mShakeCounter;
        // The reach shrinks with the counter: at 5 the offset runs from -5 to 4, at 1 from -1 to
        // 0. The range is at least 2, so the draw never gets 0.
        mShakeX = static_cast<int32_t>(Random64B(static_cast<uint32_t>(2 * s))) - s;
        mShakeY = static_cast<int32_t>(Random64B(static_cast<uint32_t>(2 * s))) - s;
        --mShakeCounter;
    } else {
        mShakeX = 0;
        mShakeY = 0;
    }
    const int32_t x = Whole(mBaseX) + mShakeX;
    const int32_t y = Whole(mBaseY) + mShakeY;
    if (mBackground != nullptr) {
        // Scrolling moves the view and not the picture, hence the minus signs. Cracks and marker
        // below use the same x and y, or they would slide over the glass.
        if (Gfx2d::cBg* layer = mBackground->Layer()) layer->SetScroll(-x, -y);
    }
    for (size_t i = 0; i < mCrackWindows.size(); ++i) {
        if (cSpriteWindow* crack = WindowById(mCrackWindows[i])) {
            crack->SetPosition(x + Whole(mCrackOffsetX[i]), y + Whole(mCrackOffsetY[i]));
        }
    }
    if (cSpriteWindow* marker = Marker()) {
        const sLayout& layout = Layout(type);
        marker->SetPosition(x + layout.markerX, y + layout.markerY);
    }
    if (mCracks >= 1) mEmitters[0].Step(mFrames);
    if (mCracks >= 2) mEmitters[1].Step(mFrames);

    // Pushes on two frames out of every four. The push is always towards the base position and
    // hardly damped, so the window keeps swinging around it, at no more than 0.75 pixels per step.
    if ((FrameCounter() & 2u) != 0) {
        // A fifth of a pixel, enlarged by a random share of up to half, so the swing does not look
        // regular.
        const auto push = [] { return (static_cast<int32_t>(Random64A(2048)) + kOne) * kSwayRest / kOne; };
        const int32_t hx = push();
        mSwaySpeedX += mBaseX <= kBaseX * kOne ? hx : -hx;
        const int32_t hy = push();
        mSwaySpeedY += mBaseY <= kBaseY * kOne ? hy : -hy;
        mSwaySpeedX = std::clamp(mSwaySpeedX, -kSwayLimit, kSwayLimit);
        mSwaySpeedY = std::clamp(mSwaySpeedY, -kSwayLimit, kSwayLimit);
    }
    mBaseX += mSwaySpeedX;
    mBaseY += mSwaySpeedY;

    const int32_t water = Water(mWaterLevel);
    Creak(water, mNextCreakMs);
    PlayBreathSound(water, SinkingCarClockMs());
}

// Breathes in and out by turns. The gap set here follows the sound being started: dry, 2000 ms
// after a breath in and 600 after one out; at water 2048, 1450 and 500.
void cSinkingCarWindow::PlayBreathSound(int32_t water, int64_t now) {
    if (mBreathingOn == 0 || now <= mNextBreathMs) return;
    const bool in = mBreathPhase == 0;
    const auto& sounds = in ? kBreathsIn : kBreathsOut;
    mNextBreathMs = now + (in ? kBreathInGap - kBreathInGapFall * water / kOne
                              : kBreathOutGap - kBreathOutGapFall * water / kOne);
    PlaySound(sounds[Random64B(sounds.size())], kBreathVolume + water * kBreathVolumeRise / kOne, 2);
    mBreathPhase ^= 1;
}

void cSinkingCarWindow::Release() {
    for (uint8_t& id : mCrackWindows) RemoveWindow(id);
    for (cBubbleEmitter& emitter : mEmitters) emitter.Release();
    for (uint8_t& id : mShardWindows) RemoveWindow(id);
    RemoveWindow(mMarker);
}

// --- the hatch ---

void cSinkingCarHatch::Init(std::span<const sSpriteFrame> frames, uint8_t closedHatch, uint8_t openHatch,
                            const int32_t* waterLevel, cSinkingCarApp* app) {
    // The two hatch pictures are known by id only and are shown or hidden here, never removed. The
    // wheel and hint windows are this object's own, and Release removes them.
    mFrames = frames;
    mClosedHatch = closedHatch;
    mOpenHatch = openHatch;
    mWaterLevel = waterLevel;
    mApp = app;
    mWheelWindow = AddSpriteTo(mApp, mFrames, kWheelFrame, kWheelX, kWheelY, kHatchLayer, 0);
    mHintWindow = AddSpriteTo(mApp, mFrames, kHintFrame, kWheelX, kWheelY, kHatchLayer, 0);
}

cSpriteWindow* cSinkingCarHatch::HintWindow() const { return SpriteWindowOf(mApp, mHintWindow); }

// Once the hatch is open a request to show the hint hides it instead, so TurnWheel can go on
// asking.
void cSinkingCarHatch::ShowHint(bool show) {
    if (cSprite* hint = SpriteOf(mApp, mHintWindow)) hint->SetVisible(show && mOpened == 0);
}

void cSinkingCarHatch::Step() {
    mPending = 0;
    // TurnWheel has to stand first in the condition: it moves the wheel and the ratchet on every
    // step, not just when the other tests hold.
    if (TurnWheel() && (mTurnCount >= kTurnsToOpen || mTurnCount <= -kTurnsToOpen) && mOpened == 0) Open();
    Creak(Water(mWaterLevel), mNextCreakMs);
}

// Applies one step of rotation and returns whether the wheel passed zero, which is where full
// turns are counted.
bool cSinkingCarHatch::TurnWheel() {
    // The 16-bit difference takes the short way round: from 65000 to 500 is +1036, not -64500. A
    // negative stick step then replaces it with a fixed turn upwards.
    int32_t delta = static_cast<int16_t>(static_cast<uint16_t>(mTargetAngle - mPreviousAngle));
    if (mApp != nullptr && mApp->GetStickRotation().step < 0.0f) delta = kStickTurn;
    const int16_t oldAngle = mWheelAngle;
    const auto next = static_cast<int16_t>(static_cast<uint16_t>(oldAngle + delta));
    // Shows whether the 16-bit angle wrapped: 30000 + 9000 becomes -26536, a raw step of -56536,
    // which counts as a wrap and is accepted.
    const int32_t rawStep = next - oldAngle;
    // Only up: a step down of less than three quarters of a turn is a step
    // back, a larger one the wrap through the top.
    const bool accepted = delta >= 0 && !(rawStep < 0 && rawStep > -kWrapTurn);
    int16_t angle = oldAngle;
    if (accepted) angle = next;
    // Refused steps are reported as well, so the hint can react to a wheel turned the wrong way.
    if (const cTurnHint::eChange change = mTurnHint.Step(accepted, delta); change != cTurnHint::eChange::kNone) {
        ShowHint(change == cTurnHint::eChange::kShow);
    }
    bool turned = false;
    // Passing zero upwards takes one off the count, so -5000 to 4000 is a turn and the hatch opens
    // at -kTurnsToOpen. Leaving exactly 0 counts but landing on it does not, so no turn is counted
    // twice.
    if (oldAngle >= -kQuarter && oldAngle <= 0 && angle >= 1 && angle <= kQuarter) {
        if (mTurnCount > -kTurnLimit) --mTurnCount;
        turned = true;
    } else if (oldAngle >= 0 && oldAngle <= kQuarter && angle >= -kQuarter && angle <= -1) {
        if (mTurnCount < kTurnLimit) ++mTurnCount;
        turned = true;
    }
    mRatchet.Update(oldAngle, angle);
    mWheelAngle = angle;
    // Stored even when the step was refused, so a turn back is forgotten and not added to a later
    // step.
    mPreviousAngle = mTargetAngle;
    if (cSprite* wheel = SpriteOf(mApp, mWheelWindow)) wheel->SetRotation(static_cast<uint16_t>(angle));
    return turned;
}

// mOpened is set first because ShowHint reads it. The open frame takes over the wheel's id, so
// Release removes whichever of the two is there.
void cSinkingCarHatch::Open() {
    mOpened = 1;
    RemoveFrom(mApp, mWheelWindow);
    mWheelWindow = AddSpriteTo(mApp, mFrames, kOpenFrame, kWheelX, kWheelY, kOpenHatchLayer, 0);
    if (mApp != nullptr) {
        if (cWnd* open = mApp->GetChildById(mOpenHatch)) open->SetVisible(true);
        if (cWnd* closed = mApp->GetChildById(mClosedHatch)) closed->SetVisible(false);
    }
    ShowHint(false);
}

void cSinkingCarHatch::Release() {
    mRatchet.Stop();
    RemoveFrom(mApp, mWheelWindow);
    RemoveFrom(mApp, mHintWindow);
}

}  // namespace Gui
