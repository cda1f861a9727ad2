#pragma once
// Small tools several mini-games share: a pulsing glow value, a
// press-and-release tracker with a glowing button, the end-of-game result
// overlay (the screen darkens, a pass or fail picture fades in, holds, and
// the overlay reports done), a convex polygon, a point running along a
// segment, a sound that ticks whenever a value enters a new step, a group of
// windows moved and shown together and the radians-to-16-bit-angle
// conversion. None of them owns a window or a sprite: the owning app makes
// and destroys those. Game thread only.

#include <cstdint>
#include <memory>
#include <span>

struct cSprite;
struct sTouchSlot;

namespace Gui {

class cWnd;

// The sprite a window shows: its text sprite when it has one, else the
// sprite of a sprite window; null otherwise.
cSprite* WindowSprite(const cWnd* window);

// A 2D point of the layout space (y down).
struct sPointF {
    float x = 0.0f;
    float y = 0.0f;
};

struct cGlowPulse {
    // The one writable set every pulse copies when it is built.
    struct sDefaults {
        uint16_t step = 2000;
        float minimum = 0.5f;
        float maximum = 1.0f;
    };
    static sDefaults& Defaults();

    cGlowPulse();
    // The phase moves on a step; minimum at phase 0, maximum at a quarter
    // turn, twice per turn.
    float Step();

    int16_t phase = 0;
    uint16_t step;
    float minimum;
    float maximum;
    float value;
};

// Follows the newest touch from its touch-down: each frame it says whether
// the finger is on the region, and Update answers true on the frame a touch
// held inside is lifted (also one that came onto the region after starting
// outside).
class cOnRelease {
public:
    virtual ~cOnRelease() = default;
    virtual bool Contains(sPointF point) const = 0;
    virtual void OnPressedInside() {}
    virtual void OnOutside() {}
    virtual void OnIdle() {}

    // Once a frame. After a true the tracker stays pressed inside, so it
    // answers true again until the owner moves on.
    bool Update();
    int32_t State() const { return mState; }

private:
    int32_t mState = 0;  // 0 idle, 1 pressed inside, 2 pressed outside
    const sTouchSlot* mTouch = nullptr;
};

// A button whose glow pulses while it is not held and vanishes under the
// finger.
class cSpriteWithGlow_OnRelease : public cOnRelease {
public:
    cSpriteWithGlow_OnRelease() = default;
    void SetWindows(cWnd* button, cWnd* glow) {
        mButton = button;
        mGlow = glow;
    }
    // Off hides the glow; on shows it pulsing.
    void SetGlow(bool on);

    bool Contains(sPointF point) const override;
    void OnPressedInside() override;
    void OnOutside() override { ShowGlow(); }
    void OnIdle() override { ShowGlow(); }

    const cGlowPulse& Pulse() const { return mPulse; }

private:
    void ShowGlow();

    cWnd* mButton = nullptr;
    cWnd* mGlow = nullptr;
    cGlowPulse mPulse;
};

// The result overlay: Start, then Update once a frame until it answers
// true; Draw from the owner's draw slot lays the dark backdrop under the
// overlay's layer.
class cMiniGameResultTextHelper {
public:
    static constexpr int32_t kIdle = 0;
    static constexpr int32_t kDarkening = 1;
    static constexpr int32_t kFadingIn = 2;
    static constexpr int32_t kHolding = 3;
    static constexpr int32_t kDone = 4;

    cMiniGameResultTextHelper() = default;
    virtual ~cMiniGameResultTextHelper() = default;

    void SetLayer(int32_t layer);
    void SetHoldFrames(int32_t frames) { mHoldFrames = frames; }
    // Either may be null; their sprites are hidden until the backdrop is
    // dark.
    void SetWindows(cWnd* first, cWnd* second);
    // With centre set the window first moves to the middle of the screen.
    void ShowCentred(cWnd* window, bool centre);
    void Start() { mState = kDarkening; }
    bool Update();
    // pass 0 to 6; offset shifts the whole screen.
    void Draw(int32_t pass, int16_t offsetX, int16_t offsetY);

    int32_t State() const { return mState; }
    float BackdropAlpha() const { return mBackdropAlpha; }
    float TextAlpha() const { return mTextAlpha; }

    // The tuning an owner may change before Start.
    float backdropTarget = 0.75f;
    float backdropStep = 0.07f;
    float textTarget = 1.0f;
    float textStep = 0.1f;

private:
    void SetSpritesVisible(bool on) const;
    void SetSpritesAlpha() const;

    int32_t mState = kIdle;
    float mBackdropAlpha = 0.0f;
    float mTextAlpha = 0.0f;
    cWnd* mFirst = nullptr;
    cWnd* mSecond = nullptr;
    int32_t mFirstX = 0;
    int32_t mFirstY = 0;
    int32_t mSecondX = 0;
    int32_t mSecondY = 0;
    int32_t mHoldFrames = 20;
    int32_t mLayer = 2;
};

// A convex polygon over storage its owner sizes for its largest shape
// (count + 1 points, the last repeating the first). The inside lies on the
// positive side of every edge; points on an edge are inside.
class cConvexRegion {
public:
    explicit cConvexRegion(std::span<sPointF> storage) : mStorage(storage) {}
    // Refused (asserted in debug) when n + 1 points do not fit: the shape
    // is then empty.
    void SetPoints(std::span<const sPointF> points);
    bool Contains(sPointF point) const;
    uint32_t Count() const { return mCount; }

private:
    std::span<sPointF> mStorage;
    uint32_t mCount = 0;
};

struct cSegmentMover {
    // speed in layout units per step. A segment of length 0 stands still.
    void Init(sPointF from, sPointF to, float speed);
    void Step();
    void Reset() { t = 0.0f; }
    sPointF GetPosition() const;

    sPointF start;
    sPointF end;
    float t = 0.0f;
    float dt = 0.0f;
};

struct cStepSound {
    static constexpr int32_t kSilent = -1;
    void Init(int32_t soundId, int32_t soundVolume, int32_t soundPriority, float soundStep);
    // Plays once whenever the value enters another step.
    void Update(float value);

    int32_t id = kSilent;
    int32_t volume = 0;
    int32_t priority = 0;
    float step = 1.0f;
    int32_t lastIndex = 0;
};

// Windows that move, change layer and show together, each at its offset.
class cMultiSprite {
public:
    cMultiSprite() = default;
    // The entries' storage; a later Init starts over empty.
    void Init(uint32_t capacity);
    // Refused (asserted in debug) past the capacity.
    void Add(cWnd* window, int32_t x, int32_t y);
    void AddOffset(cWnd* window, const int32_t (&offset)[2]) { Add(window, offset[0], offset[1]); }
    void SetPosition(int32_t x, int32_t y);
    void SetLayer(int32_t layer);
    void SetVisible(bool on);
    cWnd* GetWindow(uint32_t index) const;
    uint32_t Count() const { return mCount; }
    int32_t X() const { return mX; }
    int32_t Y() const { return mY; }

private:
    struct sEntry {
        cWnd* window = nullptr;
        int32_t x = 0;
        int32_t y = 0;
    };
    uint32_t mCapacity = 0;
    uint32_t mCount = 0;
    std::unique_ptr<sEntry[]> mEntries;
    int32_t mX = 0;
    int32_t mY = 0;
};

// Radians to the 16-bit angle, positive radians turning clockwise.
uint16_t RadiansToAngle16(float radians);

}  // namespace Gui
