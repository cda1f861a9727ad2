#pragma once
// Arming a bomb: a keypad of six keys lights a random sequence, one key
// after the other with its own tone, and the player repeats it by touch or
// with the stick and confirm. A wrong key shows the failure picture and,
// after a pause, a new sequence; the whole sequence arms the bomb and tells
// the script, which asks for the armed state. The close button gives up.
// No result is written into the task: the script reads the state.

#include <array>
#include <cstdint>

#include "engine/renderer/SpriteFrames.h"
#include "gui/minigames/MiniGameApp.h"

struct cSprite;

namespace Gui {

class cBombPlantingApp final : public cMiniGameApp {
public:
    static constexpr int32_t kAppId = 80;
    static constexpr const char* kSpriteSetName = "SS_BOMBPLANTING.bin";
    static constexpr int32_t kRows = 2;
    static constexpr int32_t kColumns = 3;
    // The sequence and its progress lights hold five steps.
    static constexpr int32_t kMaxLength = 5;
    static constexpr int32_t kDefaultLength = 3;
    static constexpr int32_t kLayoutCount = 3;

    enum eState : int32_t { kWatch = 0, kShowing = 1, kInput = 2, kWrong = 3, kArmed = 4 };

    // Frames of the sequence's look: a lit or pressed key, the wrong
    // picture, the first watch picture.
    static constexpr int32_t kLitFrames = 15;
    static constexpr int32_t kWrongFrames = 91;
    static constexpr int32_t kFirstWatchFrames = 61;
    static constexpr int32_t kReportDelay = 9;
    // The square a touch must fall strictly inside, from the key's corner.
    static constexpr float kKeySquare = 157.5f;
    static constexpr int32_t kKeyOriginX = 591;
    static constexpr int32_t kKeyOriginY = 496;
    static constexpr int32_t kRowStepX = 78;
    static constexpr int32_t kRowStepY = 87;
    static constexpr int32_t kColumnStepX = 96;
    static constexpr int32_t kColumnStepY = -61;
    static constexpr int32_t kHelpText = 393;
    static constexpr int32_t kHelpTextLine = 322;
    static constexpr int32_t kKeySound = 324;
    static constexpr int32_t kArmedSound = 311;
    static constexpr int32_t kWrongSound = 312;

    // Sprite frames of the set.
    static constexpr int32_t kArmedPictureFrame = 0;
    static constexpr int32_t kYourTurnFrame = 3;
    static constexpr int32_t kWrongPictureFrame = 6;
    static constexpr int32_t kWatchFrame = 9;
    static constexpr int32_t kCursorFrame = 14;
    static constexpr int32_t kPressedFrame = 17;
    static constexpr int32_t kArmedLightFrame = 18;
    static constexpr int32_t kProgressFrame = 19;

    struct sLayout {
        uint32_t background;
        int32_t normalFrame;
        int32_t litFrame;
    };
    static constexpr std::array<sLayout, kLayoutCount> kLayouts{{{6, 12, 13}, {7, 16, 15}, {8, 16, 17}}};

    struct sKey {
        int8_t row = -1;
        int8_t column = -1;
        bool operator==(const sKey&) const = default;
    };

    // Laid out 4:3 against the right edge of a wider screen.
    static constexpr int32_t kScreenFit = static_cast<int32_t>(kRightAligned);

    cBombPlantingApp() : cMiniGameApp(kAppId, 64) { SetProjectionFlags(kScreenFit); }

    bool Init() override;
    void DeInit() override;
    void Update() override;
    void OnPress(GuiEvent& event) override;
    void OnStart() override { SlideIn(); }
    void OnClosed() override { SlideOut(); }
    bool IsFinished() const override { return mFinished != 0; }

    // The game's state; 4 once the bomb is armed.
    int32_t GameState() const { return mState; }
    void SetGameState(int32_t state) { mState = state; }

    int32_t Layout() const { return mLayout; }
    int32_t SequenceLength() const { return mLength; }
    const std::array<sKey, kMaxLength>& Sequence() const { return mSequence; }
    int32_t Step() const { return mStep; }
    // The key whose square holds the layout point (earlier keys first);
    // {-1, -1} when none does.
    sKey FindKeyAt(int32_t x, int32_t y) const;
    // The lit-look corner of a key, where its square starts.
    static int32_t KeyX(int32_t row, int32_t column) { return kKeyOriginX + kRowStepX * row + kColumnStepX * column; }
    static int32_t KeyY(int32_t row, int32_t column) { return kKeyOriginY + kRowStepY * row + kColumnStepY * column; }
    bool HasKeys() const { return mKeysBuilt != 0; }
    // The controller's cursor: row x columns + column; and whether its mark
    // shows on that key.
    int32_t Cursor() const { return mCursor; }
    bool IsCursorShown(int32_t index) const;
    // The status picture shown: the watch, your-turn, wrong and armed
    // windows in that order.
    bool IsPictureShown(int32_t picture) const;

private:
    enum eLook : uint8_t { kLitLook = 0, kNormalLook = 1, kCursorLook = 2, kPressedLook = 3, kLookCount = 4 };
    enum ePicture : uint8_t { kWatchPicture = 0, kYourTurnPicture = 1, kWrongPicture = 2, kArmedPicture = 3 };

    static void OnClose(GuiEvent* event);
    void BuildScreen();
    void EnterState(int32_t state);
    void StepState();
    void StepKeyLights();
    void UpdateController();
    void PressKey(int32_t row, int32_t column);
    void SetAllKeysLit(bool lit);
    void ShowLook(int32_t row, int32_t column, eLook look);
    void Report();
    void ShowWindow(uint8_t id, bool shown);
    void ShowPicture(ePicture picture, bool shown) { ShowWindow(mPictures[picture], shown); }
    void ShowProgress(int32_t index, bool shown);
    void HideAllProgress();
    void HideAllCursors();
    void ShowCursor(int32_t index, bool shown);
    cSprite* SpriteOf(uint8_t id) const;
    // The step's key, drawn until it is not yet used in this sequence.
    void DrawKey();
    // Each key's own pitch: a rate offset by its place on the pad.
    static int32_t KeyPitch(int32_t row, int32_t column) { return 60 * (row * 6 + column); }

    int32_t mState = kWatch;
    int32_t mLayout = 0;
    uint8_t mFinished = 0;
    uint8_t mSuccess = 0;
    uint8_t mStateEntered = 0;
    uint8_t mReported = 0;
    uint8_t mFirstAttempt = 1;
    uint8_t mKeysBuilt = 0;
    uint16_t mStateFrames = 0;
    uint8_t mReportCountdown = 0;
    uint8_t mRows = kRows;
    uint8_t mColumns = kColumns;
    uint8_t mLength = 0;
    std::array<sKey, kMaxLength> mSequence{};
    std::array<std::array<uint8_t, kColumns>, kRows> mUsed{};
    uint8_t mStep = 0;
    std::array<std::array<uint8_t, kColumns>, kRows> mLightCounters{};
    std::array<std::array<uint8_t, kColumns>, kRows> mLit{};
    int32_t mRepeatIntroFrames = 0;
    uint8_t mCursor = 0;
    uint8_t mBlinkCounter = 0;
    std::array<std::array<std::array<uint8_t, kLookCount>, kColumns>, kRows> mKeyWindows{};
    std::array<uint8_t, kMaxLength> mProgress{};
    std::array<uint8_t, 4> mPictures{};
    uint8_t mArmedLight = 0;
    uint8_t mCloseRequested = 0;
    cSpriteFrames mSprites;

    // Shared by every instance, as the stick's latches of one controller.
    static inline uint8_t sRightLatch = 0;
    static inline uint8_t sLeftLatch = 0;
    static inline uint8_t sUpLatch = 0;
    static inline uint8_t sDownLatch = 0;
};

}  // namespace Gui
