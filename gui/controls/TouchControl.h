#pragma once
// One on-screen touch control: a button picture with an optional icon, a
// square hit area around the picture (or an explicit rectangle), the touch
// that holds it this frame, a press counter, the result flags of the frame
// and an alpha that fades toward the idle or pressed value and can pulse.
// Every picture is a frame of the task bar's always-loaded set, drawn on
// sprite layer 3.
//
// A press runs idle -> armed (a touch began inside, or at once when the
// control need not be started on) -> held (flag 1 each frame) -> released
// (one frame of flag 2, 4, 0x1000 or 0x2000) -> idle.

#include <array>
#include <cstdint>

struct cSprite;
struct sButtonConfigEntry;
struct sSpriteFrame;
struct sTouchSlot;
class cTouchState;

// What every control's update reads of the frame.
struct sTouchControlFrame {
    cTouchState* touches = nullptr;
    // Half the virtual width beyond 1024: the whole screen runs from
    // -halfExtra to 1024 + halfExtra.
    int32_t halfExtra = 0;
    // The opacity setting 0-5; others leave the idle alpha as it was.
    int32_t opacitySetting = 3;
    // A game controller drives the game, or the touches are hidden: the
    // pictures are not shown.
    bool hidePictures = false;
};

struct sTouchControl {
    // Flags of a frame.
    static constexpr uint16_t kHeld = 0x1;
    static constexpr uint16_t kReleased = 0x2;  // a click on the control
    static constexpr uint16_t kDoubleTap = 0x4;  // always with kReleased
    static constexpr uint16_t kTripleTap = 0x1000;
    static constexpr uint16_t kTap = 0x2000;  // the click was a tap

    static constexpr int32_t kSpriteLayer = 3;
    // The idle alpha for the opacity settings 0-5.
    static constexpr std::array<float, 6> kOpacity = {0.0f, 0.17f, 0.34f, 0.5f, 0.67f, 0.84f};
    static constexpr int32_t kPhoneRadiusAt = 54;
    static constexpr int32_t kTabletRadiusAt = 45;

    sTouchSlot* touch = nullptr;
    // The touch lifted over the control this frame (a click), kept until the
    // next update so that the aim can read where it ended.
    const sTouchSlot* liftedTouch = nullptr;
    int32_t radius = 0;
    cSprite* sprite = nullptr;  // owned
    cSprite* icon = nullptr;    // owned
    int16_t iconOffsetX = 0;
    int16_t iconOffsetY = 0;
    int16_t pressFrames = 0;
    int16_t countdown = 0;
    uint16_t flags = 0;
    int16_t rectX = 0;
    int16_t rectY = 0;
    int16_t rectW = 0;
    int16_t rectH = 0;
    uint32_t claimTag = 0;
    float alphaScale = 1.0f;
    uint8_t wholeScreenRelease = 0;
    uint8_t useRect = 0;
    uint8_t armed = 0;
    uint8_t mustStartOn = 0;
    uint8_t startOrLatest = 0;
    uint8_t wasPressed = 0;
    uint8_t shown = 0;
    uint8_t settingsAlpha = 0;
    float idleAlpha = 0.0f;
    float pressedAlpha = 0.0f;
    float fadeRate = 0.0f;
    float pressFadeRate = 0.0f;
    uint8_t pulse = 0;
    uint8_t pulsePhase = 0;

    sTouchControl() = default;
    // Frees the pictures.
    ~sTouchControl();
    sTouchControl(const sTouchControl&) = delete;
    sTouchControl& operator=(const sTouchControl&) = delete;

    // The frame's picture at the entry's place: alpha = alpha scale x 0.25,
    // the idle alpha following the settings unless scriptMode, radius = the
    // entry's radius truncated, no touch, idle / pressed / fade / press-fade
    // 0.5, 0.9, 0.1, 0.4, shown, scale radius / 42 x 0.8. A null frame leaves
    // the control without a picture.
    void SetSprite(const sSpriteFrame* frame, const sButtonConfigEntry& entry, bool scriptMode);
    // The same at an explicit place, with radius 54 on phones and 45 on
    // tablets, alpha = alpha scale, and 0.8, 1.0, 0.1, 0.4.
    void SetSpriteAt(const sSpriteFrame* frame, int32_t x, int32_t y, bool scriptMode);
    // The icon at the picture's place plus (dx, dy) (at (dx, dy) without a
    // picture), alpha 0.
    void SetIcon(int32_t dx, int32_t dy, const sSpriteFrame* frame);
    // Another frame at the same place and alpha.
    void ReplaceSprite(const sSpriteFrame* frame);
    // Moves the picture to (x, y) and the icon with it.
    void MoveTo(int32_t x, int32_t y);
    // Frees both pictures and clears the flags and the touch: empty.
    void Free();
    // Picture, press state, flags, alphas and settings back to an empty
    // control's; the alpha scale is kept.
    void Clear();

    // The per-frame step; claimant is what the control's touch claims carry
    // (non-zero).
    void Update(uint32_t claimant, const sTouchControlFrame& frame);

    bool IsHeld() const { return (flags & kHeld) != 0; }
    bool IsFirstPressFrame() const { return IsHeld() && pressFrames == 1; }
    bool IsReleasedOn() const { return (flags & kReleased) != 0; }
    // The scale of the picture, radius / 42 x 0.8, as 4.12 rounded half away
    // from zero.
    int32_t BaseScale() const;
    // The hit area this frame.
    void HitArea(int32_t& x, int32_t& y, int32_t& w, int32_t& h) const;

private:
    // The picture and the starting values SetSprite and SetSpriteAt share.
    void Place(const sSpriteFrame* frame, int32_t x, int32_t y, float alpha, bool scriptMode, int32_t size,
               float idle, float pressed);
    void ApplyAlpha(float target, float rate);
};
