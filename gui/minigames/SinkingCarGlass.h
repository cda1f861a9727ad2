#pragma once
// The pieces of the sinking car's screen: rising bubbles and their
// emitters, the car window the player smashes (its cracks, flying shards,
// sway, creaks and breathing) and the tank's hatch wheel, turned one way
// only until the hatch opens. Each reads the screen's water level (0 to
// 4096) through a pointer and draws through sprite windows of the screen.
// Game thread only.

#include <array>
#include <cstdint>
#include <span>

#include "gui/minigames/touch/RatchetSound.h"
#include "gui/minigames/touch/TurnHint.h"

struct sSpriteFrame;

namespace Gui {

class cBgWindow;
class cContainerWnd;
class cSinkingCarApp;
class cSpriteWindow;

// Clock readings of the creaks and breaths: whole milliseconds in 64 bits,
// so that they never wrap.
int64_t SinkingCarClockMs();

// One bubble: it wobbles, drifts towards the middle of the screen and
// shrinks until it is gone.
class cBubble {
public:
    static constexpr int32_t kDeathScale = 820;  // 0.2 in 4.12
    static constexpr int32_t kLayer = 3;
    static constexpr std::array<int32_t, 5> kSounds{345, 346, 347, 348, 349};
    static constexpr int32_t kSoundPriority = 8;

    void Bind(const int32_t* waterLevel, cContainerWnd* app) {
        mWaterLevel = waterLevel;
        mApp = app;
    }
    // At (x, y) in whole pixels, frame 0 of the set; nothing without one.
    void Spawn(int32_t x, int32_t y, std::span<const sSpriteFrame> frames);
    void Step();
    // The sprite window goes; the bubble is free again.
    void Kill();

    bool IsAlive() const { return mWindow != 0; }
    // 4.12.
    int32_t X() const { return mX; }
    int32_t Y() const { return mY; }
    int16_t Scale() const { return mScale; }
    cSpriteWindow* Window() const;

private:
    int32_t mX = 0;
    int32_t mY = 0;
    int32_t mWobbleX = 0;
    int32_t mWobbleY = 0;
    int32_t mWobbleSpeedX = 0;
    int32_t mWobbleSpeedY = 0;
    int16_t mScale = 0;
    uint8_t mWindow = 0;
    const int32_t* mWaterLevel = nullptr;
    cContainerWnd* mApp = nullptr;
};

// Up to kMaxBubbles bubbles, one spawned every period frames at a random
// point of its area.
class cBubbleEmitter {
public:
    static constexpr int32_t kMaxBubbles = 10;

    // Position and area in whole pixels; every bubble starts free.
    void Set(int32_t x, int32_t y, int32_t areaWidth, int32_t areaHeight, int32_t bubbles, uint16_t period,
             const int32_t* waterLevel, cContainerWnd* app);
    void MoveTo(int32_t x, int32_t y) {
        mX = x * 4096;
        mY = y * 4096;
    }
    // An empty set spawns nothing.
    void Step(std::span<const sSpriteFrame> frames);
    // Every live bubble's window goes.
    void Release();

    int32_t BubbleCount() const { return mCount; }
    const cBubble& Bubble(int32_t i) const { return mBubbles[static_cast<size_t>(i)]; }
    int32_t LiveCount() const;
    int32_t X() const { return mX; }
    int32_t Y() const { return mY; }

private:
    int32_t mX = 0;
    int32_t mY = 0;
    int32_t mAreaWidth = 0;
    int32_t mAreaHeight = 0;
    std::array<cBubble, kMaxBubbles> mBubbles{};
    uint16_t mPeriod = 1;
    uint8_t mCount = 0;
    uint8_t mFrameCounter = 0;
};

// The car window: every counted tap throws glass and makes a crack until
// the cracks needed are made. Window types 0 to 3 have their own hit areas
// and markers; the app hands any other car type in as 0.
class cSinkingCarWindow {
public:
    static constexpr int32_t kMaxCracks = 7;
    static constexpr int32_t kMaxShards = 8;
    static constexpr int32_t kShardLife = 6;
    static constexpr int32_t kShakeFrames = 3;
    static constexpr int32_t kBaseX = -40;
    static constexpr int32_t kBaseY = 388;
    static constexpr int32_t kMissSound = 754;
    static constexpr int32_t kMissSoundOtherType = 605;
    static constexpr int32_t kLastCrackSound = 578;
    static constexpr std::array<int32_t, 6> kCrackSounds{575, 576, 577, 575, 576, 577};
    static constexpr std::array<int32_t, 2> kTapSounds{579, 580};
    static constexpr int32_t kCreakSound = 710;
    static constexpr std::array<int32_t, 4> kBreathsIn{462, 463, 464, 465};
    static constexpr std::array<int32_t, 4> kBreathsOut{559, 560, 561, 562};
    // The controller's two taps: the shoulder buttons, pressed in turn.
    static constexpr uint16_t kPadRight = 0x100;
    static constexpr uint16_t kPadLeft = 0x200;

    // Frames of the app's sprite set.
    static constexpr int32_t kShardFrame = 0;
    static constexpr int32_t kSmallCrackFrame = 1;
    static constexpr int32_t kLargeCrackFrame = 2;

    struct sRect {
        int32_t x1, x2, y1, y2;
    };
    struct sLayout {
        int32_t markerFrame;
        int32_t markerX, markerY;
        sRect a;
        sRect b;
    };
    static const sLayout& Layout(int32_t type);
    // Inside the type's area (open rectangles around the base); false for
    // a type outside 0 to 3.
    static bool IsInArea(int32_t type, int32_t baseX, int32_t baseY, int32_t x, int32_t y);

    cSinkingCarWindow() = default;
    cSinkingCarWindow(const cSinkingCarWindow&) = delete;
    cSinkingCarWindow& operator=(const cSinkingCarWindow&) = delete;

    void Init(std::span<const sSpriteFrame> frames, cBgWindow* background, const int32_t* waterLevel,
              cSinkingCarApp* app, int32_t type);
    void Step(int32_t type);
    // A tap at the screen point (pixels).
    void Hit(int32_t x, int32_t y, int32_t type);
    void Release();

    int8_t Cracks() const { return mCracks; }
    int8_t CracksNeeded() const { return mCracksNeeded; }
    bool IsBroken() const { return mCracks >= mCracksNeeded; }
    bool IsBreathing() const { return mBreathingOn != 0; }
    void SetBreathing(bool on) { mBreathingOn = on ? 1 : 0; }
    // 4.12.
    int32_t LiveShards() const;
    int32_t ShardLife(int32_t i) const { return mShardLife[static_cast<size_t>(i)]; }
    cSpriteWindow* Marker() const;
    const cBubbleEmitter& Emitter(int32_t i) const { return mEmitters[static_cast<size_t>(i)]; }
    int64_t NextBreathMs() const { return mNextBreathMs; }
    // The next breath once the clock reading (SinkingCarClockMs) has passed
    // its time; water capped as the step caps it.
    void PlayBreathSound(int32_t water, int64_t now);

private:
    void ReadPad(int32_t type);
    void SpawnShard(int32_t x, int32_t y);
    void UpdateShards();
    void MakeCrack(int32_t x, int32_t y);
    cSpriteWindow* WindowById(uint8_t id) const;
    uint8_t AddSprite(int32_t frame, int32_t x, int32_t y, int32_t layer, uint8_t paletteRow);
    void RemoveWindow(uint8_t& id);

    cSinkingCarApp* mApp = nullptr;
    std::span<const sSpriteFrame> mFrames;
    std::array<uint8_t, kMaxCracks> mCrackWindows{};
    std::array<int32_t, kMaxCracks> mCrackOffsetX{};
    std::array<int32_t, kMaxCracks> mCrackOffsetY{};
    std::array<cBubbleEmitter, 2> mEmitters{};
    std::array<uint8_t, kMaxShards> mShardWindows{};
    std::array<int32_t, kMaxShards> mShardSpeedX{};
    std::array<int32_t, kMaxShards> mShardSpeedY{};
    std::array<uint8_t, kMaxShards> mShardLife{};
    uint8_t mMarker = 0;
    int32_t mMarkerTimer = 4096;
    cBgWindow* mBackground = nullptr;
    int32_t mSwaySpeedX = 4096;
    int32_t mSwaySpeedY = 0;
    int32_t mBaseX = kBaseX * 4096;
    int32_t mBaseY = kBaseY * 4096;
    int32_t mShakeX = 0;
    int32_t mShakeY = 0;
    int8_t mShakeCounter = 0;
    int8_t mCracks = 0;
    int8_t mCracksNeeded = 4;
    uint8_t mTapsToNextCrack = 1;
    uint8_t mSmallCracks = 0;
    int64_t mNextCreakMs = 0;
    int64_t mNextBreathMs = 0;
    uint8_t mBreathPhase = 0;
    const int32_t* mWaterLevel = nullptr;
    uint8_t mBreathingOn = 1;
    uint16_t mLastPadDirection = 0;
};

// The tank's hatch: its wheel follows the finger one way only; three full
// turns open the hatch.
class cSinkingCarHatch {
public:
    static constexpr int32_t kWheelX = 308;
    static constexpr int32_t kWheelY = 600;
    static constexpr int32_t kHintFrame = 7;
    static constexpr int32_t kWheelFrame = 8;
    static constexpr int32_t kOpenFrame = 9;
    static constexpr int32_t kTurnsToOpen = 3;
    static constexpr int16_t kTurnLimit = 29999;

    cSinkingCarHatch() = default;
    cSinkingCarHatch(const cSinkingCarHatch&) = delete;
    cSinkingCarHatch& operator=(const cSinkingCarHatch&) = delete;

    void Init(std::span<const sSpriteFrame> frames, uint8_t closedHatch, uint8_t openHatch, const int32_t* waterLevel,
              cSinkingCarApp* app);
    void Step();
    // The looping ratchet stops and the two sprite windows go.
    void Release();

    // What the app's touch handlers set.
    void Grab(uint16_t angle) {
        mTargetAngle = angle;
        mPreviousAngle = angle;
        mPending = 1;
    }
    void SetTarget(uint16_t angle) {
        mTargetAngle = angle;
        mPending = 1;
    }
    void ShowHint(bool show);

    bool IsOpen() const { return mOpened != 0; }
    int16_t WheelAngle() const { return mWheelAngle; }
    int16_t TurnCount() const { return mTurnCount; }
    uint8_t RatchetVoice() const { return mRatchet.Voice(); }
    cSpriteWindow* HintWindow() const;

private:
    bool TurnWheel();
    void Open();

    uint8_t mWheelWindow = 0;
    uint8_t mHintWindow = 0;
    uint8_t mClosedHatch = 0;
    uint8_t mOpenHatch = 0;
    std::span<const sSpriteFrame> mFrames;
    cSinkingCarApp* mApp = nullptr;
    int64_t mNextCreakMs = 0;
    const int32_t* mWaterLevel = nullptr;
    uint16_t mTargetAngle = 0;
    uint16_t mPreviousAngle = 0;
    int16_t mWheelAngle = 1;
    int16_t mTurnCount = 0;
    uint8_t mPending = 0;
    cTurnHint mTurnHint;
    cRatchetSound mRatchet;
    uint8_t mOpened = 0;
};

}  // namespace Gui
