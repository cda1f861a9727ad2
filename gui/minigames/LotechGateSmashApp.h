#pragma once
// The simple gate: the player smashes the padlock that holds its chains.
// The padlock itself (its swing, strength, hits and fall) is the shared
// cPadlockSmash; this screen hangs it on the gate picture, shows the chains
// only inside the gate's opening, swipes a finger hint across the lock
// while nobody touches the screen and, once the broken lock has left the
// screen, reports to the task. It never ends the task itself: the task
// waits for the script after the screen has gone.

#include <array>
#include <cstdint>

#include "engine/renderer/SpriteFrames.h"
#include "gui/hud/PadlockSmash.h"
#include "gui/minigames/MiniGameApp.h"
#include "gui/minigames/touch/FingerHint.h"

namespace Gui {

class cSpriteWindow;

class cLotechGateSmashApp final : public cMiniGameApp {
public:
    static constexpr int32_t kAppId = 68;
    static constexpr const char* kSpriteSetName = "SS_LotechGateSmash.bin";
    static constexpr uint32_t kPicture = 74;
    static constexpr int32_t kPadlockX = 210;
    static constexpr int32_t kPadlockY = 122;
    static constexpr int32_t kHintX = 192;
    static constexpr int32_t kHintY = 40;
    static constexpr int32_t kHintIdleFrames = 31;
    static constexpr int16_t kSlideStartX = -1024;
    static constexpr int16_t kSlideInStep = 40;
    static constexpr int16_t kSlideOutStep = 20;
    // The gate's opening, y up: the chains and the hint show only inside.
    struct sCorner {
        int16_t x;
        int16_t y;
    };
    static constexpr std::array<sCorner, 4> kOpening{{{0, 768}, {366, 768}, {0, 331}, {415, 366}}};

    enum eChain : uint8_t { kChainA, kChainB, kChainC, kChainD, kChainCount };

    cLotechGateSmashApp();
    ~cLotechGateSmashApp() override;

    bool Init() override;
    void DeInit() override;
    void Update() override;
    void OnStart() override;
    void OnClosed() override;
    void DrawPost(int32_t layer) override;
    bool IsFinished() const override { return mFinished != 0; }
    // Never set: the task waits for the script once the screen has closed.
    int32_t GetResult() const override { return mEndsTask; }

    const cPadlockSmash* Padlock() const { return mLock; }
    cSpriteWindow* Chain(eChain chain) const;
    // Null with a controller at the start.
    cSpriteWindow* Hint() const;
    bool IsHintRunning() const { return mFingerHint.IsRunning(); }
    int32_t IdleFrames() const { return mFingerHint.IdleFrames(); }
    int16_t SlideX() const { return mSlideX; }

private:
    void StepHint();

    uint8_t mFinished = 0;
    uint8_t mEndsTask = 0;
    cPadlockSmash* mLock = nullptr;
    std::array<uint8_t, kChainCount> mChains{};
    uint8_t mHint = 0;
    cFingerHint mFingerHint;
    int16_t mSlideX = kSlideStartX;
    int16_t mSlideY = 0;
    cSpriteFrames mSprites;
};

}  // namespace Gui
