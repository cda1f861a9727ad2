#pragma once
// Fitting a listening bug: four parts dragged into place one after the
// other, each along a straight line (the body up from the bottom, two small
// parts up onto it, the last part down into its slot), then a tap on the
// switch; the light comes on with a beep and 41 frames later the game tells
// its script and ends. The player cannot fail.

#include <array>
#include <cstdint>

#include "engine/renderer/SpriteFrames.h"
#include "gui/minigames/MiniGameApp.h"

struct cSprite;

namespace Gui {

class cInteractiveSpriteWindow;

class cBugPlantingApp final : public cMiniGameApp {
public:
    static constexpr int32_t kAppId = 84;
    static constexpr const char* kSpriteSetName = "SS_BugPlanting.bin";
    static constexpr int32_t kStepCount = 7;
    static constexpr int32_t kHelpTextLine = 322;
    // The switch area is the hint arrow's creation rectangle, tested
    // against the touch 80 pixels lower.
    static constexpr int32_t kSwitchLeft = 126;
    static constexpr int32_t kSwitchTop = 642;
    static constexpr int32_t kSwitchWidth = 140;
    static constexpr int32_t kSwitchHeight = 87;
    static constexpr int32_t kSwitchTouchDrop = 80;
    static constexpr int32_t kReportAfter = 40;
    static constexpr int32_t kSwitchSound = 352;
    static constexpr int32_t kBeepSound = 696;

    enum ePart : uint8_t { kBody = 0, kSecondPart = 1, kThirdPart = 2, kFourthPart = 3, kPartCount = 4 };

    // One line drag: the part's target, its grab margins and target
    // tolerances (left, top, right, bottom), whether a part let go short
    // goes back to its line start, and its sprite layer.
    struct sDrag {
        int16_t targetX;
        int16_t targetY;
        std::array<int32_t, 4> margins;
        std::array<int32_t, 4> tolerances;
        bool snapBack;
        int32_t layer;
    };
    static constexpr std::array<sDrag, kPartCount> kDrags{{
        {73, 517, {50, 25, 105, 20}, {10, 30, 10, -10}, false, 4},
        {161, 470, {80, 25, 85, 40}, {10, 40, 10, -20}, true, 5},
        {197, 486, {80, 25, 85, 40}, {10, 40, 10, -20}, true, 5},
        {215, 608, {30, 50, 20, 100}, {10, -60, 10, 80}, false, 5},
    }};

    // Height-fitted from the left edge of a wider screen.
    static constexpr int32_t kScreenFit = static_cast<int32_t>(kLeftAligned);

    cBugPlantingApp() : cMiniGameApp(kAppId, 64) { SetProjectionFlags(kScreenFit); }

    bool Init() override;
    void DeInit() override;
    void Update() override;
    void Draw(int32_t /*layer*/) override {}
    void OnStart() override { SlideIn(); }
    void OnClosed() override { SlideOut(); }
    bool IsFinished() const override { return mFinished != 0; }
    bool EndsTaskOnClose() const override { return mEndsTask != 0; }

    int32_t Step() const { return mStep; }
    cInteractiveSpriteWindow* Part(ePart part) const;
    bool IsLightShown() const;
    bool IsCoverShown() const;

private:
    static void OnReached(uint32_t* code);
    static void OnPartGrabbed(uint32_t* code);
    static void OnPartLetGo(uint32_t* code);
    static cBugPlantingApp* Current();

    void BuildScreen();
    void ArmDrag(ePart part);
    void NextStep();
    void ThrowSwitch();
    void FollowBody();
    void UpdateController();
    void ShowWindow(uint8_t id, bool shown, bool pulse);
    cSprite* SpriteOf(uint8_t id) const;
    void PlaceWindow(uint8_t id, int32_t x, int32_t y);

    uint8_t mFinished = 0;
    uint8_t mEndsTask = 0;
    std::array<uint8_t, kPartCount> mParts{};
    uint8_t mBodyGlow = 0;
    uint8_t mFixedPiece = 0;
    uint8_t mCover = 0;
    uint8_t mHintArrow = 0;
    uint8_t mLight = 0;
    int32_t mStep = 0;
    int32_t mStepFrames = 0;
    uint8_t mLightSeen = 0;
    cSpriteFrames mSprites;

    // Shared by every instance, as the stick's latches of one controller.
    static inline uint8_t sUpLatch = 0;
    static inline uint8_t sDownLatch = 0;
};

}  // namespace Gui
