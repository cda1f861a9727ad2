#include "script/runtime/PdaScriptCommands.h"

#include <optional>

#include "engine/core/CurrentScreen.h"
#include "engine/core/PdaSettings.h"
#include "engine/core/ScreenLayer.h"
#include "engine/foundation/EventHandler.h"
#include "engine/foundation/EventWord.h"
#include "engine/foundation/WeakRef.h"
#include "engine/world/Pickups.h"
#include "script/runtime/HudPanels.h"
#include "script/runtime/PdaScriptFields.h"
#include "script/runtime/PedHandle.h"

namespace {

constexpr int32_t kHudApp = iCurrentScreen::kHudAppId;
constexpr int32_t kCraneApp = 74;
constexpr int32_t kNormalMode = iHudPanels::kWeaponSelect;
constexpr int32_t kParamedicMode = iHudPanels::kParamedic;
constexpr int32_t kSonarMode = iHudPanels::kSonarPing;
constexpr int32_t kDanceMode = iHudPanels::kDragonDance;
constexpr int32_t kFullRating = iHudPanels::kFullDanceMeter;
constexpr float kCraneTilt = 0.88f;
constexpr uint8_t kDanceStateSet = iPdaScriptFields::kDanceStarted;
constexpr uint8_t kDanceStateMoving = iPdaScriptFields::kDanceRunning;
constexpr uint8_t kDanceStateCompleted = iPdaScriptFields::kDanceMoveDone;

// A slot holds a handle (or the patient's reference) only while one is
// set, so the state made on first use takes nothing from the weak-reference
// bookkeeping.
using tSlot = std::optional<sCallbackHandle>;

struct sPdaScriptCommands {
    uint8_t hotwireSkipCheck = 0;
    int32_t hotwireByteB = 0;
    std::optional<cWeakRef> patient;
    tSlot craneLeft;
    tSlot craneCentre;
    tSlot craneRight;
    tSlot craneMagnetOn;
    tSlot craneMagnetOff;
    tSlot hudAction;
    tSlot hudQuit;
};

// Made once and kept to the end: the handles in it must not outlive the
// weak-reference bookkeeping at exit.
sPdaScriptCommands& State() {
    static auto* state = new sPdaScriptCommands();
    return *state;
}

void Fire(const tSlot& slot) {
    if (!slot) return;
    if (auto* receiver = slot->receiver.Get<cEventHandler>()) receiver->HandleEvent(slot->Index());
}

// The dance panel is asked only while the HUD is up in dance mode.
bool IsDanceMode() { return ScreenLayer().HudElementMode() == kDanceMode; }

}  // namespace

// --- hot-wiring ---

void SetHotwireSkipCheck(bool on) { State().hotwireSkipCheck = on ? 1 : 0; }
bool IsHotwireSkipCheck() { return State().hotwireSkipCheck != 0; }
void SetHotwireByteB(int32_t value) { State().hotwireByteB = static_cast<uint8_t>(value); }
int32_t HotwireByteB() { return State().hotwireByteB; }

// --- the paramedic's heart monitor ---

void SetParamedicHudMode() {
    ScreenLayer().SetHudElementMode(kParamedicMode);
    PdaScriptFields().SetParamedicCounter(0);
}

void EndParamedicHudMode() {
    if (ScreenLayer().HudElementMode() == kParamedicMode) ScreenLayer().SetHudElementMode(kNormalMode);
}

void SetPatient(const Ped& ped) {
    if (ped.GetEntity() == nullptr) {
        ClearPatient();
        return;
    }
    State().patient.emplace().Assign(ped.GetEntity());
}
bool HasPatient() { return State().patient && State().patient->Target() != nullptr; }
void ClearPatient() { State().patient.reset(); }
cEntity* PatientEntity() {
    return State().patient ? State().patient->Get<cEntity>() : nullptr;
}
// The monitor takes the request down when it starts the arrest.
void ForceFlatline() { PdaScriptFields().SetParamedicRequest(true); }
bool IsForceFlatline() { return PdaScriptFields().IsParamedicRequested(); }
bool IsFlatlining() { return PdaScriptFields().ParamedicCounter() != 0; }

bool OnPatientFlatlined(const sCallbackHandle& handle) {
    return SubscribeEvent(PdaScriptFields().ParamedicArrestStartedEvent(), handle);
}

bool OnPatientRevived(const sCallbackHandle& handle) {
    return SubscribeEvent(PdaScriptFields().ParamedicArrestEndedEvent(), handle);
}

// --- the sonar ---

void SetHudSonarMode() {
    if (CurrentScreen().GetCurrentAppId() == kHudApp) ScreenLayer().SetHudElementMode(kSonarMode);
}

// The mode is left also while the ring is not built: behind another app
// (a mini-game over the HUD) or before the HUD's next update builds it,
// the HUD would build the ring after the mission that asked for it ended.
// Another element's mode stays.
void ClearHudSonarMode() {
    const bool ringShown = HudPanels().ShownElementKind() == iHudPanels::kSonarPing;
    if (ringShown || ScreenLayer().HudElementMode() == kSonarMode) ScreenLayer().SetHudElementMode(kNormalMode);
    PdaScriptFields().HudElementCallback().reset();
}

// The tap handle is the PDA's one callback of the HUD's element, which
// OnSonarPingEvent sets as well: whichever set it last is the one a tap
// calls.
void SetHudSonarTapCallback(const sCallbackHandle& handle) { PdaScriptFields().HudElementCallback() = handle; }
bool HasHudSonarTapCallback() { return PdaScriptFields().HudElementCallback().has_value(); }
void FireHudSonarTapCallback() { Fire(PdaScriptFields().HudElementCallback()); }

// --- the dance ---

void SetDanceHudMode() { ScreenLayer().SetHudElementMode(kDanceMode); }

void EndDanceHudMode() {
    if (ScreenLayer().HudElementMode() == kDanceMode) ScreenLayer().SetHudElementMode(kNormalMode);
}

// The move and the state are the PDA's, which the dance element reads and
// completes.
void SetDanceMove(int32_t move) {
    iPdaScriptFields& pda = PdaScriptFields();
    pda.SetDragonDanceValue(move);
    if (move != 0) {
        pda.SetDragonDanceState(kDanceStateMoving);
    } else if (pda.DragonDanceState() != 0) {
        pda.SetDragonDanceState(kDanceStateSet);
    }
}

void ClearDanceMove() {
    iPdaScriptFields& pda = PdaScriptFields();
    pda.SetDragonDanceValue(0);
    if (IsDanceMode()) HudPanels().ClearDanceScore();
    if (pda.DragonDanceState() != 0) pda.SetDragonDanceState(kDanceStateSet);
}

int32_t GetDanceMove() { return PdaScriptFields().DragonDanceValue(); }

int32_t GetDanceState() {
    iPdaScriptFields& pda = PdaScriptFields();
    const int32_t answer = pda.DragonDanceState();
    if (answer == kDanceStateCompleted) pda.SetDragonDanceState(kDanceStateSet);
    return answer;
}

int32_t GetDanceRating() { return IsDanceMode() ? HudPanels().DanceRating() : kFullRating; }

bool IsDanceMoveDone() { return IsDanceMode() && HudPanels().IsDanceMoveDone(); }

int32_t FinishDanceMove() { return IsDanceMode() ? HudPanels().FinishDanceMove() : kFullRating; }

bool IsDanceBeatActive() { return IsDanceMode() && HudPanels().DanceHitTimer() > 0; }

void SetDanceMoveCallback(const sCallbackHandle& handle) { PdaScriptFields().SetDragonDanceCallback(handle); }

// --- the crane ---

void OpenCraneApp() { CurrentScreen().OpenApp(kCraneApp); }

void CloseCraneApp() {
    if (CurrentScreen().GetCurrentAppId() == kCraneApp) CurrentScreen().OpenApp(kHudApp);
}

namespace {

// A handle without a receiver empties the slot: the crane's owner takes
// back what the panel offers.
void StoreCraneSlot(tSlot& slot, const sCallbackHandle& handle) {
    if (handle.receiver.Proxy() == &gNullWeakProxy) {
        slot.reset();
    } else {
        slot = handle;
    }
}

}  // namespace

void SetCraneLeftCallback(const sCallbackHandle& handle) { StoreCraneSlot(State().craneLeft, handle); }
void SetCraneCentreCallback(const sCallbackHandle& handle) { StoreCraneSlot(State().craneCentre, handle); }
void SetCraneRightCallback(const sCallbackHandle& handle) { StoreCraneSlot(State().craneRight, handle); }
void SetCraneMagnetOnCallback(const sCallbackHandle& handle) { StoreCraneSlot(State().craneMagnetOn, handle); }
void SetCraneMagnetOffCallback(const sCallbackHandle& handle) { StoreCraneSlot(State().craneMagnetOff, handle); }

void FireCraneTiltCallback(float tilt) {
    const sPdaScriptCommands& state = State();
    if (tilt <= -kCraneTilt) {
        Fire(state.craneLeft);
    } else if (tilt >= kCraneTilt) {
        Fire(state.craneRight);
    } else {
        Fire(state.craneCentre);
    }
}

void FireCraneMagnetCallback(bool on) { Fire(on ? State().craneMagnetOn : State().craneMagnetOff); }

// --- the HUD's buttons ---

void SetHudActionCallback(const sCallbackHandle& handle) { State().hudAction = handle; }
void SetHudQuitCallback(const sCallbackHandle& handle) { State().hudQuit = handle; }
void ClearHudActionCallback() { State().hudAction.reset(); }
void ClearHudQuitCallback() { State().hudQuit.reset(); }
void FireHudActionCallback() { Fire(State().hudAction); }
void FireHudQuitCallback() { Fire(State().hudQuit); }
bool HasHudActionCallback() { return State().hudAction.has_value(); }
bool HasHudQuitCallback() { return State().hudQuit.has_value(); }

// --- the map's GPS tutorial ---

void SetMapTutorialStep(int32_t word) { PdaSettings().SetMapHintState(word); }

// --- the lucky charm ---

void ResetLuckyCharmState() { PickupManager().SetLuckyCharmState(cPickupManager::kLuckyCharmAway); }

const sCallbackHandle* PdaCallbackSlot(ePdaCallbackSlot slot) {
    const sPdaScriptCommands& state = State();
    const tSlot* held = nullptr;
    switch (slot) {
        case ePdaCallbackSlot::kCraneLeft: held = &state.craneLeft; break;
        case ePdaCallbackSlot::kCraneCentre: held = &state.craneCentre; break;
        case ePdaCallbackSlot::kCraneRight: held = &state.craneRight; break;
        case ePdaCallbackSlot::kCraneMagnetOn: held = &state.craneMagnetOn; break;
        case ePdaCallbackSlot::kCraneMagnetOff: held = &state.craneMagnetOff; break;
        case ePdaCallbackSlot::kHudAction: held = &state.hudAction; break;
        case ePdaCallbackSlot::kHudQuit: held = &state.hudQuit; break;
        case ePdaCallbackSlot::kSonarTap: held = &PdaScriptFields().HudElementCallback(); break;
        case ePdaCallbackSlot::kCount: break;
    }
    return held != nullptr && *held ? &**held : nullptr;
}

void ResetPdaScriptCommands() {
    sPdaScriptCommands& state = State();
    state = sPdaScriptCommands();
    iPdaScriptFields& pda = PdaScriptFields();
    // The monitor's words keep no subscriber of the last game.
    ClearEvent(pda.ParamedicArrestStartedEvent());
    ClearEvent(pda.ParamedicArrestEndedEvent());
    pda.SetParamedicRequest(false);
    pda.SetDragonDanceValue(0);
    pda.SetDragonDanceState(0);
}
