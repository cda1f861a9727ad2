#pragma once
// Fitting a bomb under a car: the bomb dragged freely to its place, then a
// pulsing hint tapped four times, each tap fitting one more piece, and a
// fifth time to arm it. A light comes on with a beep and 51 frames later
// the script hears of the pass; until then the task reads quit, so a game
// ended early by its script counts as given up. The player cannot fail and
// the game never finishes by itself: its script ends it.

#include <cstdint>

#include "engine/renderer/SpriteFrames.h"
#include "gui/minigames/MiniGameApp.h"

struct cSprite;

namespace Gui {

class cInteractiveSpriteWindow;

class cCarBombFittingApp final : public cMiniGameApp {
public:
    static constexpr int32_t kAppId = 83;
    static constexpr const char* kSpriteSetName = "SS_CarBomb.bin";

    // Steps: 0 the bomb dragged, 1 to 4 the pieces fitted, 5 the arming
    // tap, 6 armed, 7 reported.
    enum eStep : int32_t {
        kDragBomb = 0,
        kFirstTap = 1,
        kArmingTap = 5,
        kArmed = 6,
        kReported = 7,
    };

    // The bomb's place (its sprite's corner) and the reach around it that
    // puts it there.
    static constexpr int16_t kTargetX = 32;
    static constexpr int16_t kTargetY = 284;
    static constexpr int32_t kTargetTolerance = 10;
    // Where the bomb's centre may be dragged.
    static constexpr int32_t kBoundsLeft = 0;
    static constexpr int32_t kBoundsTop = 96;
    static constexpr int32_t kBoundsRight = 1024;
    static constexpr int32_t kBoundsBottom = 672;
    static constexpr int32_t kBombX = 232;
    static constexpr int32_t kBombY = 376;
    static constexpr int32_t kBombWidth = 412;
    static constexpr int32_t kBombHeight = 246;
    // Frames after the arming before the script hears of the pass: the
    // report comes once more than this many have passed.
    static constexpr int32_t kReportAfter = 50;

    static constexpr int32_t kPlacedSound = 369;
    static constexpr int32_t kFittedSound = 367;
    static constexpr int32_t kArmedSound = 371;
    static constexpr int32_t kBeepSound = 696;
    static constexpr uint16_t kDragHelp = 390;
    static constexpr uint16_t kTapHelp = 391;
    static constexpr uint16_t kArmHelp = 392;

    // The layout's width, less no margin, fitted across the screen.
    static constexpr int32_t kScreenFit = static_cast<int32_t>(kMarginZoom);

    cCarBombFittingApp() : cMiniGameApp(kAppId, 64) { SetProjectionFlags(kScreenFit); }

    bool Init() override;
    void DeInit() override;
    void Update() override;
    // The black backdrop; the children draw through their sprites.
    void Draw(int32_t pass) override;
    void OnStart() override { SlideIn(); }
    void OnClosed() override { SlideOut(); }
    // The script ends the game; it never ends itself.
    bool IsFinished() const override { return false; }

    int32_t Step() const { return mStep; }
    uint32_t ArmedAt() const { return mArmedAt; }
    cInteractiveSpriteWindow* Bomb() const;
    // The hint's sprite; null before the screen is built.
    cSprite* Hint() const { return SpriteOf(mHint); }
    cSprite* FirstPiece() const { return SpriteOf(mFirstPiece); }
    cSprite* SecondPiece() const { return SpriteOf(mSecondPiece); }
    cSprite* Light() const { return SpriteOf(mLight); }
    const sSpriteFrame* Frame(int32_t index) const;

private:
    static cCarBombFittingApp* Current();
    static void OnBombPlaced(uint32_t* code);
    static void OnBombGrabbed(uint32_t* code);
    static void OnBombLetGo(uint32_t* code);

    void BuildScreen();
    void PlaceBomb();
    bool IsHintTouched() const;
    void Advance();
    void UpdateController();
    void DrawBackdrop() const;
    // The hint to its frame (none: kept) and place, in layer 3, shown and
    // pulsing.
    void MoveHint(int32_t frame, int32_t x, int32_t y);
    uint8_t AddPiece(int32_t frame, int32_t x, int32_t y);
    void SetFrame(uint8_t id, int32_t frame);
    void PlaceWindow(uint8_t id, int32_t x, int32_t y);
    void ShowWindow(uint8_t id, bool shown, bool pulse);
    cSprite* SpriteOf(uint8_t id) const;

    uint8_t mBomb = 0;
    uint8_t mHint = 0;
    uint8_t mFirstPiece = 0;
    uint8_t mSecondPiece = 0;
    uint8_t mLight = 0;
    uint8_t mLightSeen = 0;
    uint32_t mArmedAt = 0;
    int32_t mStep = kDragBomb;
    cSpriteFrames mSprites;

    // Shared by every instance, as the stick's latches of one controller;
    // the left one is kept but nothing reads it.
    static inline uint8_t sLeftLatch = 0;
    static inline uint8_t sRightLatch = 0;
};

}  // namespace Gui
