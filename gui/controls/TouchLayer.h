#pragma once
// The on-screen touch control layer: made at start-up, updated in every
// process step and drawn in every render step. Its buttons come with the
// control layouts; until then the calls are counted.
//
// Its raw pad word is where the hardware keys and the game controller's
// buttons arrive as pad bits each frame; its mode (5: a script's own
// layout) keeps the keys from standing in for the touch controls. Each
// update makes the layer's output, the pad word and angle that pad 0 takes
// (Pads.h); without on-screen buttons yet, the output word is the raw word
// and the angle stays none.

#include <cstdint>

class cPadControlMap;

void InitTouchLayer();
void UpdateTouchLayer();
void DrawTouchLayer();

struct sTouchLayerCounts {
    uint32_t inits = 0;
    uint32_t updates = 0;
    uint32_t draws = 0;
};
const sTouchLayerCounts& TouchLayerCounts();

class TouchControlLayer {
public:
    // 0 controls off, 1 on foot, 2 in a vehicle, 3 dragon dance, 4 sniper
    // scope, 5 script layout.
    static constexpr int32_t kScriptMode = 5;

    // ORed into the raw pad word.
    static void AddRawPadBits(uint32_t bits);
    // The raw word becomes 0.
    static void ClearRawPadBits();
    static uint32_t RawPadBits();

    // The latest update's output: pad bits, and a 16-bit angle (-1 none).
    static uint32_t OutputBits();
    static int16_t OutputAngle() { return -1; }
    // True while the touch controls aim with a game controller; they never
    // do until the aiming controls come.
    static bool IsControllerAiming() { return false; }

    static int32_t Mode();
    static void SetMode(int32_t mode);

    // Shows the on-screen action button for that many seconds; the button
    // itself comes with the control layouts, so the layer keeps the last
    // duration asked for and counts the requests.
    static void ShowActionButton(float seconds);
    static float ActionButtonSeconds();
    static uint32_t ActionButtonRequests();

    // The on-screen controls' enable bytes (control 5 is the enter-vehicle
    // button). Answers the byte it replaced; an index outside the table
    // changes nothing and answers 0.
    static constexpr int32_t kControlCount = 16;
    static constexpr int32_t kEnterVehicleControl = 5;
    static uint8_t SetControlEnabled(int32_t control, bool enabled);
    static bool IsControlEnabled(int32_t control);
    // Aiming with the controller's right stick: the player is not in a
    // vehicle of model index 6 (kStickAimBlockedModel), all of action 8's
    // buttons are held and the stick is beyond the dead zone. vehicleModel
    // is the model index of the player's vehicle, -1 on foot.
    static constexpr int32_t kStickAimBlockedModel = 6;
    static constexpr int32_t kStickAimAction = 8;
    static bool IsStickAiming(const cPadControlMap& layout, int32_t vehicleModel);
};
