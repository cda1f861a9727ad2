#pragma once
// The on-screen touch control layer: the buttons and the floating stick
// that stand in for a game pad while the player is in the world. Every
// process step it turns the claimed touches into a pad word and an angle,
// which pad 0 then takes as its raw input (Pads.h), so the player, tasks and
// scripts see touches exactly as pad presses. Which pad bits a control gives
// is looked up by action in the player's pad control map, never wired in.
//
// Its raw pad word is where the hardware keys and the game controller's
// buttons arrive as pad bits each frame; they are merged into the output.
//
// The layer changes its set of controls with the player's situation (mode 1
// on foot, 2 in a vehicle, 3 the dragon-dance HUD, 4 the sniper scope, 5 a
// script's own layout; 0 while the controls are off), places them from the
// layout table (ButtonConfig.h), shows the current weapon on the fire
// control with the ammunition under it, and shows a controller hint
// picture. There is one layer for the whole run; the game's start-up calls
// Init, its process step Update (after the touch update, before the pad
// update) and its render step Draw. Game thread only.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "gui/controls/ButtonConfig.h"
#include "gui/controls/TouchControl.h"

class cPadControlMap;
class cTouchAim;
struct sSpriteFrame;

class TouchControlLayer {
public:
    static constexpr int32_t kControlCount = cButtonConfig::kControlCount;

    // Modes.
    static constexpr int32_t kOff = 0;
    static constexpr int32_t kOnFoot = 1;
    static constexpr int32_t kInVehicle = 2;
    static constexpr int32_t kDragonDance = 3;
    static constexpr int32_t kSniperScope = 4;
    static constexpr int32_t kScriptMode = 5;

    // The controls.
    static constexpr int32_t kStick = 0;
    static constexpr int32_t kAction1 = 1;
    static constexpr int32_t kAction2 = 2;
    static constexpr int32_t kLeftButton = 3;
    static constexpr int32_t kRightButton = 4;
    static constexpr int32_t kVehicleButton = 5;
    static constexpr int32_t kEnterVehicleControl = kVehicleButton;
    static constexpr int32_t kScriptButton = 6;
    static constexpr int32_t kItemControl = 7;
    static constexpr int32_t kPauseControl = 10;
    static constexpr int32_t kFireControl = 11;
    static constexpr int32_t kZoomToggle = 12;

    // Claim tags of the item control and the stick.
    static constexpr uint32_t kItemClaimTag = 1;
    static constexpr uint32_t kStickClaimTag = 2;

    // --- called by the game ---
    // Mode 0, the layout read, the stick zone worked out for the screen.
    static void Init();
    static void Update();
    static void Draw();
    // The game's shutdown: every picture the layer holds goes back to the
    // sprite manager, which the next start makes anew.
    static void Shutdown();

    // --- called by the platform layer ---
    // ORed into the raw pad word.
    static void AddRawPadBits(uint32_t bits);
    // The raw word becomes 0.
    static void ClearRawPadBits();
    static uint32_t RawPadBits();

    // The latest update's output: pad bits, and a 16-bit angle (-1 none).
    static uint32_t OutputBits();
    static int16_t OutputAngle();
    // True while the touch controls aim with a game controller: the player
    // is not in a vehicle of model index 6, the raw pad word holds action 8
    // and the controller's right stick is beyond 0.15 on either axis.
    static bool IsControllerAiming();

    static int32_t Mode();

    // --- scripts and missions ---
    // Sets the control's shown byte; answers the previous one (0 for an
    // index outside 0-12, which changes nothing).
    static uint8_t SetControlEnabled(int32_t control, bool enabled);
    static bool IsControlEnabled(int32_t control);
    // The control pulses for seconds x 30 frames (a press ends it).
    static void StartControlTimer(int32_t control, float seconds);
    // The action button put up for a while: the pulse of control 1.
    static void ShowActionButton(float seconds) { StartControlTimer(kAction1, seconds); }
    // Frees the script button; with flag 1 shows it again (frame 119 at
    // entry 10). The flag is kept so that rebuilding keeps the button.
    static void ShowScriptButton(bool show);
    // A script's own layout: sub-mode 2 shows nothing, the others control 2
    // (frame 93) at the right and control 11 with the given frame at the
    // left. Ignored when already in that sub-mode.
    static void EnterScriptMode(int32_t subMode, int32_t iconFrame);
    static void LeaveScriptMode();
    // Hint 0-2 for seconds; only while a game controller is in use.
    static void ShowControllerHint(int32_t index, double seconds);
    // The alpha scale of all 13 controls, unless in a script layout.
    static void SetControlsAlpha(float alpha);

    // --- the layer's own steps, open for the HUD and the layout editor ---
    // Frees every control's pictures, the stick's knob and the ammunition
    // text.
    static void ClearControls();
    // Every control at every layout entry that names it, in entry order,
    // then rebuilt for the mode.
    static void ReplaceControls();
    static void BuildControls(bool inVehicle);
    static void SelectMode();

    // Where entry 19 sits: the fire control's place in a vehicle.
    static int32_t GetElementButtonX();
    static int32_t GetElementButtonY();
    // The projectile preview of an aimed weapon; the player's update calls
    // it each frame while it is the current player and the HUD is current.
    static void UpdateThrowPreview();
    // The aim of the fire, item and stick controls (TouchAim.h).
    static const cTouchAim& Aim();
    // The marker the preview puts where the finger aims; null before Init.
    static const cSprite* TargetMarker();

    // --- the player's own arrangement (AdjustableLayout.h) ---
    // "Adjustable.cfg" onto the layout table: the eleven adjustable entries
    // take its places and sizes. Nothing without a usable file.
    static bool ApplyAdjustableLayout();
    // Where the eleven adjustable entries stand on the screen, in pixels.
    static void GetAdjustablePositions(std::span<int32_t, 11> x, std::span<int32_t, 11> y);
    // The layout file the settings choose, read again into the table
    // without the player's arrangement.
    static void ReloadLayout();
    // The icon frame of the player's current weapon; -1 for none.
    static int32_t GetWeaponIconFrame();

    // Aiming with the controller's right stick: the player is not in a
    // vehicle of model index 6 (kStickAimBlockedModel), all of action 8's
    // buttons are held and the stick is beyond the dead zone. vehicleModel
    // is the model index of the player's vehicle, -1 on foot.
    static constexpr int32_t kStickAimBlockedModel = 6;
    static constexpr int32_t kStickAimAction = 8;
    static bool IsStickAiming(const cPadControlMap& layout, int32_t vehicleModel);

    // --- read by the sniper camera, the HUD and tests ---
    static const sTouchControl& Control(int32_t index);
    static const cButtonConfig& Layout();
    static int32_t WeaponButtonState();
    // 4.12; the sniper camera turns at this speed.
    static int32_t ScopeAimSpeed();
    // The stick's knob; null while there is none.
    static const cSprite* StickKnob();
    // The hint picture's alpha; 0 while none shows.
    static float HintAlpha();
    static bool IsHintShown();

    // Where the pictures come from: the task bar's always-loaded set unless
    // a tool or test gives frames of its own (null restores the set).
    using tFrameSource = const sSpriteFrame* (*)(int32_t frame);
    static void SetFrameSource(tFrameSource source);
};

// The ammunition text under the fire control: "clip/rest" for weapons shown
// with clips, else "rest" (rest = count - clip), always ended within out and
// cut when it does not fit. Answers the characters written.
size_t FormatAmmoText(std::span<char> out, int32_t count, int32_t clip, bool clips);
