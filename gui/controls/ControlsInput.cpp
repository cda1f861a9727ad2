/*
 * Passes input questions and commands on to the pads, the game controller, the key state, the
 * touch state and the touch control layer. The methods keep nothing themselves, so an answer is
 * whatever the source holds at the moment of the call. Methods given a pad number look the pad up
 * each time and fall back to a neutral answer when there is none. The frame methods at the end
 * drive pad 0, the touch state and the touch layer, in whatever order their caller chooses.
 */
#include "gui/controls/ControlsInput.h"

#include "gui/controls/GameControllerState.h"
#include "gui/controls/InputState.h"
#include "gui/controls/PadControlMap.h"
#include "gui/controls/Pads.h"
#include "gui/controls/TouchLayer.h"
#include "gui/controls/TouchState.h"

// Control numbers are handed to the layer unconverted, so both sets of constants must agree. A
// change to only one of these values stops the build here instead of switching the wrong control.
static_assert(TouchControlLayer::kAction1 == kTouchControlAction);
static_assert(TouchControlLayer::kEnterVehicleControl == kTouchControlEnterVehicle);

namespace {

// Pad 0 is the one the game's frame updates.
constexpr int32_t kFramePad = 0;

}  // namespace

// --- pads ---

bool cControlsPadInput::IsActionJustPressed(int32_t pad, int32_t action) const {
    // A missing pad answers false, which a caller cannot tell from an action that is not pressed.
    const cMainPad* found = cMainPad::Get(pad);
    return found != nullptr && found->ControlMap().IsJustPressed(action);
}

bool cControlsPadInput::IsActionHeld(int32_t pad, int32_t action) const {
    const cMainPad* found = cMainPad::Get(pad);
    return found != nullptr && found->ControlMap().IsHeld(action);
}

bool cControlsPadInput::IsActionJustReleased(int32_t pad, int32_t action) const {
    const cMainPad* found = cMainPad::Get(pad);
    return found != nullptr && found->ControlMap().IsJustReleased(action);
}

int16_t cControlsPadInput::ActionDirection(int32_t pad) const {
    const cMainPad* found = cMainPad::Get(pad);
    // Without a pad the answer is kNoPadDirection, so callers need only the one test for no
    // direction.
    return found != nullptr ? found->ControlMap().GetDirection() : kNoPadDirection;
}

uint16_t cControlsPadInput::HeldButtons(int32_t pad) const {
    const cMainPad* found = cMainPad::Get(pad);
    // For pad 0 this is the same word that ForgetHeldButtons sets to zero.
    return found != nullptr ? found->State().activeHeld : 0;
}

uint16_t cControlsPadInput::JustPressedButtons(int32_t pad) const {
    const cMainPad* found = cMainPad::Get(pad);
    return found != nullptr ? found->State().justPressed : 0;
}

uint16_t cControlsPadInput::JustReleasedButtons(int32_t pad) const {
    const cMainPad* found = cMainPad::Get(pad);
    return found != nullptr ? found->State().justReleased : 0;
}

bool cControlsPadInput::InjectButtons(int32_t pad, uint16_t buttons) {
    cMainPad* found = cMainPad::Get(pad);
    if (found == nullptr) return false;
    // Bits are added to those already waiting: 0x0010 on top of 0x0002 leaves 0x0012. Nothing is
    // removed here. The cast is needed because the OR of two 16-bit values yields an int.
    found->State().injected = static_cast<uint16_t>(found->State().injected | buttons);
    return true;
}

void cControlsPadInput::SetupControlMap(int32_t pad, int32_t scheme) {
    // A missing pad is passed over silently, here and in ResetControlMap, whereas InjectButtons
    // reports it by returning false.
    if (cMainPad* found = cMainPad::Get(pad)) found->ControlMap().Setup(scheme);
}

void cControlsPadInput::ResetControlMap(int32_t pad, int32_t mode) {
    if (cMainPad* found = cMainPad::Get(pad)) found->ControlMap().Reset(mode);
}

// --- the game controller ---

bool cControlsControllerInput::IsControllerInUse() const { return cMainPad::IsControllerInUse(); }

// Type and tilt come from the controller state, the stick readings below from cMainPad's static
// functions. None of them takes a pad number.
int32_t cControlsControllerInput::ControllerType() const { return GetGameControllerState().controllerType; }

int32_t cControlsControllerInput::LeftStickX() const { return cMainPad::LeftStickX(); }

int32_t cControlsControllerInput::LeftStickY() const { return cMainPad::LeftStickY(); }

bool cControlsControllerInput::IsLeftStickDeflected() const { return cMainPad::IsLeftStickDeflected(); }

float cControlsControllerInput::RightStickMagnitude() const { return cMainPad::RightStickMagnitude(); }

bool cControlsControllerInput::IsTwinStickLayout() const { return cMainPad::IsTwinStickLayout(); }

int32_t cControlsControllerInput::TiltX() const { return GetGameControllerState().tiltX; }

int32_t cControlsControllerInput::TiltY() const { return GetGameControllerState().tiltY; }

// --- keys ---

bool cControlsKeyInput::IsKeyJustPressed(int32_t key) const { return ::IsKeyJustPressed(key); }

// --- touch ---

uint8_t cControlsTouchInput::SwipeCode() const { return TouchState().SwipeCode(); }

// Any nonzero frame event counts, so the caller learns that there was one but not which.
bool cControlsTouchInput::HasTouchBegun() const { return TouchState().GetFrameEvent() != 0; }

bool cControlsTouchInput::IsDownOnFirstTap() const { return TouchState().IsDownOnFirstTap(); }

uint32_t cControlsTouchInput::ActiveCount() const { return TouchState().ActiveCount(); }

uint32_t cControlsTouchInput::DownCount() const { return TouchState().DownCount(); }

int16_t cControlsTouchInput::X() const { return TouchState().X(); }

int16_t cControlsTouchInput::Y() const { return TouchState().Y(); }

sTouchVector cControlsTouchInput::Direction() const { return TouchState().GetDirection(); }

// Goes to the same state object as ResetTouch but through a separate call, so the two are not
// interchangeable.
void cControlsTouchInput::ResetGestures() { TouchState().ResetGestures(); }

// --- the touch control layer ---

uint8_t cControlsTouchControls::SetControlEnabled(int32_t control, bool enabled) {
    // The layer's byte is handed back unchanged rather than reduced to a bool.
    return TouchControlLayer::SetControlEnabled(control, enabled);
}

void cControlsTouchControls::StartControlTimer(int32_t control, float seconds) {
    TouchControlLayer::StartControlTimer(control, seconds);
}

void cControlsTouchControls::UpdateThrowPreview() { TouchControlLayer::UpdateThrowPreview(); }

bool cControlsTouchControls::IsStickAiming(int32_t pad, int32_t vehicleModel) const {
    const cMainPad* found = cMainPad::Get(pad);
    // The layer needs the pad's own control map, so without a pad it is not asked and the answer
    // is false.
    return found != nullptr && TouchControlLayer::IsStickAiming(found->ControlMap(), vehicleModel);
}

// --- the game's frame ---

void cControlsFrameInput::ResetTouch() { TouchState().Reset(); }

// Clears only the held bits; justPressed, justReleased and injected keep their values.
void cControlsFrameInput::ForgetHeldButtons() { cMainPad::Get(kFramePad)->State().activeHeld = 0; }

void cControlsFrameInput::InitTouchControls() { TouchControlLayer::Init(); }

// The layer is reached without an instance, so this class owns nothing that would shut it down on
// destruction; the call has to be made explicitly.
void cControlsFrameInput::ShutdownTouchControls() { TouchControlLayer::Shutdown(); }

void cControlsFrameInput::UpdateTouch() { TouchState().Update(); }

void cControlsFrameInput::UpdateTouchControls() { TouchControlLayer::Update(); }

// Updates pad 0 alone, although the query methods above accept other pad numbers.
void cControlsFrameInput::UpdatePad() { cMainPad::Get(kFramePad)->Update(); }

void cControlsFrameInput::DrawTouchControls() { TouchControlLayer::Draw(); }
