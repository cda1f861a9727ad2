#pragma once
// The test screen: the smallest complete mini-game, three buttons that
// decide it with a pass, a quit or a fail. Only the generic mini-game task
// for its id opens it, like any game. Once decided it writes
// the result into the player's task and tells the task's script every
// frame (a one-shot task hears it once), and its task ends whatever the
// result.

#include <array>
#include <cstdint>

#include "engine/renderer/SpriteFrames.h"
#include "gui/pda/PdaApp.h"

struct cSprite;

namespace Gui {

class cButton;

class cDummyApp final : public cPdaApp {
public:
    static constexpr int32_t kAppId = 88;
    static constexpr uint8_t kChildCapacity = 128;
    // The icon set the desktop and the pause menu load; the buttons show
    // its frame 6.
    static constexpr const char* kIconSetName = "SS_Icons.bin";
    static constexpr int32_t kButtonFrame = 6;
    static constexpr int32_t kButtonLayer = 3;
    static constexpr int32_t kButtonCount = 3;
    static constexpr uint8_t kFirstButtonId = 89;
    static constexpr int16_t kPressSound = 325;
    struct sButtonRow {
        const char16_t* label;
        int32_t x;
        int32_t y;
        int32_t width;
        int32_t height;
        int32_t result;
    };
    static constexpr std::array<sButtonRow, kButtonCount> kButtons{{
        {u"Pass", 55, 100, 118, 120, kResultPass},
        {u"Quit", 181, 100, 118, 120, kResultQuit},
        {u"Fail", 307, 100, 118, 120, kResultFail},
    }};

    cDummyApp() : cPdaApp(kAppId, kChildCapacity) {}
    ~cDummyApp() override;

    // The base's, the task bar and its shortcut bar off and hidden, the
    // icon set and the three buttons.
    bool Init() override;
    // The buttons and the icon set go.
    void DeInit() override;
    void Update() override;
    // The buttons draw with the sprite layers only.
    void Draw(int32_t /*pass*/) override {}
    void OnStart() override { SetState(kRunning); }
    void OnClosed() override { SetState(kClosed); }
    bool IsFinished() const override { return mFinished != 0; }
    // The task ends once the screen is decided, whatever the result.
    int32_t GetResult() const override { return mFinished; }

    int32_t Result() const { return mResult; }
    cButton* Button(int32_t index) const { return mButtons[static_cast<size_t>(index)]; }
    const cSpriteFrames& IconSet() const { return mIcons; }

private:
    // What a button's press writes: the result, and the game decided.
    void Decide(int32_t result);
    static void OnButtonPressed(GuiEvent* event);
    void DestroyButtons();

    uint8_t mFinished = 0;
    std::array<cSprite*, kButtonCount> mSprites{};
    std::array<cButton*, kButtonCount> mButtons{};
    int32_t mResult = kResultPass;
    cSpriteFrames mIcons;
};

}  // namespace Gui
