/*
 * Small per-frame helpers that a mini-game's owner steps itself: they keep their own counters and
 * phases and act on windows they are handed. Those that change a picture go through WindowSprite,
 * which lets text and picture windows be treated alike and skips a window with no sprite. The
 * release tracker calls virtual hooks that the glow button fills in, and the result overlay splits
 * its work between Update, which moves the fades, and Draw, which places the windows and darkens
 * the screen.
 */
#include "gui/minigames/touch/GlowSprites.h"

#include <cassert>
#include <cmath>

#include "engine/audio/SoundEffects.h"
#include "engine/renderer/SpriteManager.h"
#include "gui/controls/TouchState.h"
#include "gui/pda/Pda.h"
#include "gui/window/SpriteWindow.h"
#include "gui/window/Wnd.h"

namespace Gui {

namespace {

constexpr float kTwoPi = 6.28318f;
constexpr int32_t kScreenWidth = 1024;
constexpr int32_t kScreenHeight = 768;
constexpr int32_t kPassCount = 7;
// The effect plays once, not looped.
constexpr int32_t kPlayOnce = 2;

// Adds the step and clamps at the target from the side the step comes
// from; true once the target is reached.
bool StepTowards(float& value, float step, float target) {
    // The test is strict, so landing exactly on the target counts as reached one step later. With
    // step 0.07 and target 0.75 the eleventh call makes 0.77, clamps it and answers true.
    value += step;
    const bool reached = step >= 0.0f ? value > target : value < target;
    if (reached) value = target;
    return reached;
}

// Rounds down for negative values too, where plain division rounds towards zero: -3 gives -2, not
// -1. That happens when a picture is larger than the screen.
int32_t FloorDiv2(int32_t value) { return value >= 0 ? value / 2 : -((-value + 1) / 2); }

}  // namespace

cSprite* WindowSprite(const cWnd* window) {
    if (window == nullptr) return nullptr;
    if (cSprite* text = window->TextSprite()) return text;
    if (const auto* spriteWindow = dynamic_cast<const cSpriteWindow*>(window)) return spriteWindow->GetSprite();
    return nullptr;
}

// Pulses copy this set in their constructor, so a change reaches those built afterwards and not
// the ones already running.
cGlowPulse::sDefaults& cGlowPulse::Defaults() {
    static sDefaults defaults;
    return defaults;
}

cGlowPulse::cGlowPulse()
    : step(Defaults().step), minimum(Defaults().minimum), maximum(Defaults().maximum), value(Defaults().maximum) {}

float cGlowPulse::Step() {
    // The sum is made unsigned so that it wraps at 65536, one full turn, without signed overflow.
    // The fourth power keeps the glow near its minimum for longer: at an eighth of a turn the
    // defaults give 0.5 + 0.5 * 0.25 = 0.625.
    phase = static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint16_t>(phase) + step));
    const float s = std::sin(static_cast<float>(phase) * kTwoPi / 65536.0f);
    const float s2 = s * s;
    value = minimum + (maximum - minimum) * s2 * s2;
    return value;
}

bool cOnRelease::Update() {
    switch (mState) {
        case 0: {
            // A finger down: slots of lifted touches that wait to be freed do not
            // count.
            const sTouchSlot* touch = TouchState().DownCount() != 0 ? TouchState().GetLatestTouch() : nullptr;
            if (touch == nullptr) {
                OnIdle();
                return false;
            }
            // The touch is chosen here alone, so a second finger is ignored until the state is
            // back at 0.
            mTouch = touch;
            if (Contains({static_cast<float>(touch->currentX), static_cast<float>(touch->currentY)})) {
                OnPressedInside();
                mState = 1;
            } else {
                OnOutside();
                mState = 2;
            }
            return false;
        }
        case 1:
            // The lift is tested before the position: what counts is where the finger was on the
            // previous call.
            if (mTouch->lifted != 0) return true;
            if (Contains({static_cast<float>(mTouch->currentX), static_cast<float>(mTouch->currentY)})) {
                OnPressedInside();
            } else {
                OnOutside();
                mState = 2;
            }
            return false;
        default:
            if (mTouch->lifted != 0) {
                OnIdle();
                mState = 0;
            } else if (Contains({static_cast<float>(mTouch->currentX), static_cast<float>(mTouch->currentY)})) {
                OnPressedInside();
                mState = 1;
            } else {
                OnOutside();
            }
            return false;
    }
}

bool cSpriteWithGlow_OnRelease::Contains(sPointF point) const {
    const cSprite* sprite = WindowSprite(mButton);
    if (sprite == nullptr) return false;
    const auto x = static_cast<int32_t>(point.x);
    const auto y = static_cast<int32_t>(point.y);
    // The place comes from the window and the size from its sprite, so without a sprite the button
    // can't be hit.
    const int32_t left = mButton->X();
    const int32_t top = mButton->Y();
    return x >= left && x < left + sprite->GetWidth() && y >= top && y < top + sprite->height;
}

void cSpriteWithGlow_OnRelease::OnPressedInside() {
    // The pulse isn't stepped while the glow is hidden, so it later resumes from the phase where
    // it stopped.
    if (cSprite* glow = WindowSprite(mGlow)) glow->SetVisible(false);
}

void cSpriteWithGlow_OnRelease::SetGlow(bool on) {
    if (on) {
        ShowGlow();
    } else if (cSprite* glow = WindowSprite(mGlow)) {
        glow->SetVisible(false);
    }
}

void cSpriteWithGlow_OnRelease::ShowGlow() {
    cSprite* glow = WindowSprite(mGlow);
    if (glow == nullptr) return;
    glow->SetVisible(true);
    // Each call advances the pulse, whether it comes from the tracker or from SetGlow.
    glow->SetAlpha(mPulse.Step());
}

void cMiniGameResultTextHelper::SetSpritesVisible(bool on) const {
    for (const cWnd* window : {mFirst, mSecond}) {
        if (cSprite* sprite = WindowSprite(window)) sprite->SetVisible(on);
    }
}

void cMiniGameResultTextHelper::SetSpritesAlpha() const {
    for (const cWnd* window : {mFirst, mSecond}) {
        if (cSprite* sprite = WindowSprite(window)) sprite->SetAlpha(mTextAlpha);
    }
}

void cMiniGameResultTextHelper::SetLayer(int32_t layer) {
    mLayer = layer;
    for (const cWnd* window : {mFirst, mSecond}) {
        if (cSprite* sprite = WindowSprite(window)) sprite->SetLayer(layer, true);
    }
}

// Call it before the darkening ends, since the sprites are shown just once, at that change of
// state. The positions recorded here are the ones Draw works from, so a window moved afterwards is
// put back at the next pass 0.
void cMiniGameResultTextHelper::SetWindows(cWnd* first, cWnd* second) {
    mFirst = first;
    mSecond = second;
    SetSpritesVisible(false);
    SetSpritesAlpha();
    SetLayer(mLayer);
    if (first != nullptr) {
        mFirstX = first->X();
        mFirstY = first->Y();
    }
    if (second != nullptr) {
        mSecondX = second->X();
        mSecondY = second->Y();
    }
}

void cMiniGameResultTextHelper::ShowCentred(cWnd* window, bool centre) {
    // The overlay shows text sprites; for a picture the frame's own size
    // stands in for the text's.
    if (centre && window != nullptr) {
        if (const cSprite* sprite = WindowSprite(window)) {
            window->SetPosition(FloorDiv2(kScreenWidth - sprite->GetWidth()),
                                FloorDiv2(kScreenHeight - static_cast<int32_t>(sprite->height)));
        }
    }
    // The move has to come first, because SetWindows records the position.
    SetWindows(window, nullptr);
}

bool cMiniGameResultTextHelper::Update() {
    switch (mState) {
        case kDarkening:
            if (StepTowards(mBackdropAlpha, backdropStep, backdropTarget)) {
                SetSpritesVisible(true);
                mState = kFadingIn;
            }
            break;
        case kFadingIn:
            if (StepTowards(mTextAlpha, textStep, textTarget)) mState = kHolding;
            break;
        case kHolding:
            // The count ends below zero, so 20 hold frames take 21 calls.
            if (--mHoldFrames < 0) mState = kDone;
            break;
        default:
            break;
    }
    SetSpritesAlpha();
    return mState == kDone;
}

void cMiniGameResultTextHelper::Draw(int32_t pass, int16_t offsetX, int16_t offsetY) {
    if (pass == 0) {
        // Starting from the recorded position keeps the offset from adding up over the frames.
        if (mFirst != nullptr) mFirst->SetPosition(mFirstX - offsetX, mFirstY - offsetY);
        if (mSecond != nullptr) mSecond->SetPosition(mSecondX - offsetX, mSecondY - offsetY);
    }
    // Passes run against the layer numbers: layer 2 is matched in pass 4. The backdrop stays after
    // the overlay is done.
    if (mState != kIdle && kPassCount - 1 - pass == mLayer) {
        // The alpha goes in the top byte: 0.75 * 255 is cut to 191, giving 0xBF000000.
        const auto alpha = static_cast<uint32_t>(static_cast<uint8_t>(mBackdropAlpha * 255.0f));
        Pda().DrawBlackQuad(alpha << 24, 0, 0, kScreenWidth, kScreenHeight);
    }
}

void cConvexRegion::SetPoints(std::span<const sPointF> points) {
    if (points.size() + 1 > mStorage.size()) {
        assert(false && "convex region: more points than its storage holds");
        mCount = 0;
        return;
    }
    mCount = static_cast<uint32_t>(points.size());
    for (size_t i = 0; i < points.size(); ++i) mStorage[i] = points[i];
    // The repeated first point lets Contains read i + 1 for the last edge; a triangle therefore
    // needs storage for four.
    if (!points.empty()) mStorage[points.size()] = points[0];
}

bool cConvexRegion::Contains(sPointF p) const {
    for (uint32_t i = 0; i < mCount; ++i) {
        const sPointF a = mStorage[i];
        const sPointF b = mStorage[i + 1];
        // A cross product, positive on the inner side when the points run clockwise on the screen
        // (y down), as in (0,0), (10,0), (10,10).
        const float e = (b.x - a.x) * (p.y - a.y) - (p.x - a.x) * (b.y - a.y);
        if (e < 0.0f) return false;
    }
    return true;
}

void cSegmentMover::Init(sPointF from, sPointF to, float speed) {
    start = from;
    end = to;
    t = 0.0f;
    const float length = std::hypot(to.x - from.x, to.y - from.y);
    // Speed becomes a share of the length: 5 units on a segment of 200 give 0.025, or 40 steps
    // from end to end.
    dt = length > 0.0f ? speed / length : 0.0f;
}

void cSegmentMover::Step() {
    t += dt;
    // The whole turns at once: a fast mover wraps many times in a step.
    if (t > 1.0f) {
        // 2.3 becomes 0.3, while a whole number such as 2.0 becomes 1.0, so the point stands on
        // the end rather than jumping to the start.
        t -= std::floor(t);
        if (t == 0.0f) t = 1.0f;
    }
}

sPointF cSegmentMover::GetPosition() const {
    return {start.x + (end.x - start.x) * t, start.y + (end.y - start.y) * t};
}

void cStepSound::Init(int32_t soundId, int32_t soundVolume, int32_t soundPriority, float soundStep) {
    id = soundId;
    volume = soundVolume;
    priority = soundPriority;
    step = soundStep;
}

void cStepSound::Update(float value) {
    // Rounding down keeps the steps equally wide across zero: with step 10, 9 is in step 0 and -1
    // in step -1. A jump over several steps plays one sound. The step must not be zero.
    const auto index = static_cast<int32_t>(std::floor(value / step));
    if (index == lastIndex) return;
    if (id != kSilent) PlaySoundEffectScaled(id, volume, priority, kPlayOnce, 0, 0);
    // Kept up to date while silent as well, so setting an id later doesn't sound for a step
    // already entered.
    lastIndex = index;
}

void cMultiSprite::Init(uint32_t capacity) {
    mEntries = std::make_unique<sEntry[]>(capacity);
    mCapacity = capacity;
    mCount = 0;
}

void cMultiSprite::Add(cWnd* window, int32_t x, int32_t y) {
    if (mCount >= mCapacity) {
        assert(false && "multi-sprite: more windows than its capacity");
        return;
    }
    // Adding doesn't move the window; its offset takes effect at the next SetPosition.
    mEntries[mCount++] = {window, x, y};
}

void cMultiSprite::SetPosition(int32_t x, int32_t y) {
    for (uint32_t i = 0; i < mCount; ++i) {
        if (mEntries[i].window != nullptr) mEntries[i].window->SetPosition(x + mEntries[i].x, y + mEntries[i].y);
    }
    mX = x;
    mY = y;
}

void cMultiSprite::SetLayer(int32_t layer) {
    for (uint32_t i = 0; i < mCount; ++i) {
        if (cSprite* sprite = WindowSprite(mEntries[i].window)) sprite->SetLayer(layer, true);
    }
}

void cMultiSprite::SetVisible(bool on) {
    for (uint32_t i = 0; i < mCount; ++i) {
        if (cSprite* sprite = WindowSprite(mEntries[i].window)) sprite->SetVisible(on);
    }
}

cWnd* cMultiSprite::GetWindow(uint32_t index) const { return index < mCount ? mEntries[index].window : nullptr; }

uint16_t RadiansToAngle16(float radians) {
    // The signed cast comes first because converting a negative float straight to an unsigned type
    // is undefined. A quarter turn, 1.5708, gives -16384 and, masked, 49152.
    return static_cast<uint16_t>(static_cast<int32_t>(radians / -kTwoPi * 65536.0f) & 0xFFFF);
}

}  // namespace Gui
