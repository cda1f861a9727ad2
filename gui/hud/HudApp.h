#pragma once
// The HUD screen (app 16), the app shown while the player is in the world.
// It shows the player's money with its rolling change, recolours the
// health and armour bars' palette rows, hosts the one additional element of
// the PDA's HUD element mode (and reloads itself when the mode changes),
// runs the radar, draws a glow on a player the camera cannot see, offers a
// pause menu with quit questions in HUD modes 1 to 3, fades itself and its
// companions in and out around other screens, hides while letterbox bars
// are up and runs the HUD side of PDA tutorial 4.

#include <cstdint>

#include "engine/renderer/SpriteFrames.h"
#include "gui/hud/HudBarPalette.h"
#include "gui/pda/PdaApp.h"
#include "gui/window/MoneyChangeDisplay.h"

namespace Gui {

class cHudAdditionalElement;

class cHudApp : public cPdaApp {
public:
    static constexpr uint8_t kChildCapacity = 128;
    static constexpr int32_t kMoneyX = 280;
    static constexpr int32_t kMoneyY = 8;
    static constexpr int32_t kMoneyChangeFont = 3;
    static constexpr int32_t kMoneyFont = 5;
    static constexpr uint8_t kMoneyHidden = 42;
    static constexpr uint8_t kMoneySlideStep = 2;
    static constexpr uint32_t kFadeFrames = 10;
    static constexpr int32_t kMaxBarValue = 127;
    static constexpr const char* kHudSpriteSet = "SS_Hud.bin";
    // The HUD frames' textures count from here in the sprite texture table.
    static constexpr int32_t kHudTextureBase = 12450;
    static constexpr const char* kBgPalette = "BottomScreenPaletteBgHUD.pal";
    static constexpr const char* kSpritePalette = "BottomScreenPaletteSpritesHUD.pal";
    static constexpr int32_t kResumeFrame = 27;
    static constexpr int32_t kQuitFrame = 4;
    static constexpr int16_t kMenuSound = 326;
    static constexpr int32_t kMenuSoundVolume = 127;
    static constexpr uint32_t kPauseDim = 0xE6000000u;
    static constexpr int32_t kGlowMinFrames = 11;

    cHudApp();
    ~cHudApp() override;

    void Update() override;
    void SetAlpha(float alpha) override;
    void Draw(int32_t layer) override;
    void OnClick(GuiEvent& event) override;
    void OnTouchBegin(GuiEvent& event) override;
    void OnDragEnd(GuiEvent& event) override;
    void OnDrag(GuiEvent& event) override;
    bool Init() override;
    void DeInit() override;
    void InputUpdate(int32_t slot) override;
    void RequestClose() override;
    void OnStart() override;
    void OnClosed() override;
    void PostUpdate() override;
    // How the HUD comes in after the app of the id: the whole HUD with the
    // PDA layer, the HUD's own set alone, or at once.
    enum eEntryFade : int32_t { kFadeWhole, kFadeHudSet, kNoFade };
    static eEntryFade EntryFade(int32_t previousAppId);
    // Non-zero: fade out; zero: fade in.
    void StartFade(int32_t out) { mFadeDirection = out != 0 ? -1 : 1; }

    // The element the HUD hosts (null: none). The HUD builds it from the
    // PDA's HUD element mode at Init and destroys it at DeInit; one set
    // from outside is the setter's to keep.
    cHudAdditionalElement* GetElement() const { return mElement; }
    void SetElement(cHudAdditionalElement* element) { mElement = element; }

    // The queries of the layer, the dispatch, the task bar and the tasks;
    // each answers from the current HUD, as a HUD with no element when the
    // HUD is not current.
    static bool AcceptsWorldTouch();
    static bool IsWeaponSelectOpen();
    static void OnWeaponChanged();
    static void OnParamedicEvent();
    static void ReloadPalettes();
    static void ToggleGpsRoute();
    static void TogglePauseMenu();

    bool IsPauseMenuShown() const { return mPauseMenuShown != 0; }
    static void OnQuitMissionAnswer(uint64_t value);
    static void OnQuitAnswer(uint64_t value);

    // The figure's pieces, for the HUD's readers and tests.
    const MoneyChangeDisplay& MoneyCounter() const { return mMoney; }
    uint8_t MoneySlide() const { return mMoneySlide; }
    uint8_t MoneyWindowId() const { return mMoneyWindowId; }
    const SHudBarPalette& HealthPalette() const { return mHealth; }
    const SHudBarPalette& ArmourPalette() const { return mArmour; }
    float HudAlpha() const { return mAlpha; }
    uint8_t ResumeButtonId() const { return mResumeButtonId; }
    uint8_t QuitButtonId() const { return mQuitButtonId; }
    uint8_t MissionQuitButtonId() const { return mMissionQuitButtonId; }
    uint8_t PauseLabelId() const { return mPauseLabelId; }
    const cSpriteFrames& HudFrames() const { return mHudFrames; }

private:
    void OpenPauseMenu();
    void ClosePauseMenu();
    void UpdateMoney();
    void BuildElement();
    void DestroyElement();
    int32_t ElementKind() const;
    bool MoneyTextAllowed() const;
    void UpdateBars();
    void UpdateRadarWantedState();
    void UpdateElementMode(bool& reloaded);
    void UpdatePausePad();
    void UpdatePdaTutorial();
    void SetHudSetAlpha(float alpha) const;
    void DrawGlowMarker() const;
    void OpenQuitMissionQuestion();
    void OpenQuitQuestion();

    MoneyChangeDisplay mMoney;
    SHudBarPalette mHealth;
    SHudBarPalette mArmour;
    // "SS_Hud.bin": loaded by Init, released by DeInit.
    cSpriteFrames mHudFrames;
    cHudAdditionalElement* mElement = nullptr;
    uint8_t mOwnsElement = 0;
    uint8_t mMoneyWindowId = 0;
    uint8_t mMoneySlide = kMoneyHidden;
    uint8_t mPauseLabelId = 0;
    uint32_t mFadeFrame = 0;
    // The start fade-in hid the HUD set while it waited.
    uint8_t mHiddenAtStart = 0;
    int32_t mFadeDirection = 0;
    float mAlpha = 1.0f;
    uint8_t mLetterboxHidden = 0;
    uint8_t mPauseMenuShown = 0;
    uint8_t mPauseOpenedThisFrame = 0;
    uint8_t mResumeButtonId = 0;
    uint8_t mMissionQuitButtonId = 0;
    uint8_t mQuitButtonId = 0;
};

// The HUD screen while it is the PDA's current app; null otherwise.
cHudApp* CurrentHudApp();
// The HUD's additional element while the PDA's current app is the HUD
// screen; null otherwise or when it has none.
cHudAdditionalElement* CurrentHudElement();
// Half of what the screen at a height of 768 is wider than 1024.
int32_t HudMargin();

}  // namespace Gui
