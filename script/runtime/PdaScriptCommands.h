#pragma once
// The script commands that set the PDA's mission-specific state: the two
// hot-wiring bytes, the paramedic, sonar and dance HUD modes with the heart
// monitor's patient and events, the dance panel's queries, the crane app and
// its five callbacks, and the HUD's action and quit callbacks. No handle is
// involved; each callback slot holds a copy of its handle until replaced,
// and a handle whose process has ended is skipped when fired.

#include <cstdint>

class Ped;
class cEntity;
struct sCallbackHandle;

// --- hot-wiring ---
// While set, the hot-wiring app does not ask whether the vehicle's
// hot-wiring level was done before.
void SetHotwireSkipCheck(bool on);
bool IsHotwireSkipCheck();
// Kept for the hot-wiring app; nothing else reads it.
void SetHotwireByteB(int32_t value);
int32_t HotwireByteB();

// --- the paramedic's heart monitor ---
// HUD mode 1 and the flatline timer at 0.
void SetParamedicHudMode();
// Mode 1 back to 0; any other mode is left.
void EndParamedicHudMode();
// The ped of the handle becomes the patient, held weakly: a patient that
// dies and goes leaves no patient behind.
void SetPatient(const Ped& ped);
bool HasPatient();
// The patient's entity; null when there is none (or it has gone).
cEntity* PatientEntity();
void ClearPatient();
void ForceFlatline();
bool IsForceFlatline();
// The flatline timer runs (is not 0).
bool IsFlatlining();
// The monitor's flatline start and end.
bool OnPatientFlatlined(const sCallbackHandle& handle);
bool OnPatientRevived(const sCallbackHandle& handle);

// --- the sonar ---
// Only while the HUD is the current app: its extra element becomes the
// sonar ping ring (word 2).
void SetHudSonarMode();
// While the HUD shows the sonar ring: no extra element (word 0). The stored
// tap handle is emptied in every case.
void ClearHudSonarMode();
void SetHudSonarTapCallback(const sCallbackHandle& handle);
bool HasHudSonarTapCallback();
// A tap on the sonar ring: calls the stored tap handle.
void FireHudSonarTapCallback();

// --- the dance ---
void SetDanceHudMode();
void EndDanceHudMode();
// Move 0 sets state 1 when a state was set (else it stays 0); any other
// move sets state 2.
void SetDanceMove(int32_t move);
// Move 0; the panel's score is cleared while the HUD shows it; state 1
// when set.
void ClearDanceMove();
int32_t GetDanceMove();
// The state; 3 (a move completed) is answered once and then reads 1.
int32_t GetDanceState();
// The panel's rating (4096 = 1.0) while the HUD shows it, else 4096.
int32_t GetDanceRating();
bool IsDanceMoveDone();
// While the HUD shows the panel: the move completes (state 3, the PDA's
// dance callback called, no move asked for) and the answer is the panel's
// drum bar (4096 full); otherwise 4096.
int32_t FinishDanceMove();
// The HUD shows the panel and its drum is being beaten.
bool IsDanceBeatActive();
// The handle the dance element calls when it opens without a move asked
// for, on a completed move and on a touch of its meter; the mission reads
// GetDanceState in it.
void SetDanceMoveCallback(const sCallbackHandle& handle);

// --- the crane ---
void OpenCraneApp();
// Only while the crane app is current: back to the HUD.
void CloseCraneApp();
// A handle with no receiver empties the slot.
void SetCraneLeftCallback(const sCallbackHandle& handle);
void SetCraneCentreCallback(const sCallbackHandle& handle);
void SetCraneRightCallback(const sCallbackHandle& handle);
void SetCraneMagnetOnCallback(const sCallbackHandle& handle);
void SetCraneMagnetOffCallback(const sCallbackHandle& handle);
// The crane app's calls: the tilt (at or below -0.88 left, at or above
// 0.88 right, centred between) and the magnet's switch.
void FireCraneTiltCallback(float tilt);
void FireCraneMagnetCallback(bool on);

// --- the HUD's buttons ---
void SetHudActionCallback(const sCallbackHandle& handle);
void SetHudQuitCallback(const sCallbackHandle& handle);
// The button's owner let go: the HUD offers the button's question no more.
void ClearHudActionCallback();
void ClearHudQuitCallback();
void FireHudActionCallback();
void FireHudQuitCallback();
// Whether a script has set each callback.
bool HasHudActionCallback();
bool HasHudQuitCallback();

// --- the map's GPS tutorial ---
// The map tutorial word the map reads and steps: 0 and 1 a limited map
// (no waypoint, no tabs), 2 and 4 its GPS message on the next visit, 3 the
// full map, 5 the tutorial done.
void SetMapTutorialStep(int32_t word);

// --- the lucky charm ---
// The pickup manager's lucky-charm byte back to 8, as the lion leaves it
// when the player walks away.
void ResetLuckyCharmState();

// --- for the script probe ---
enum class ePdaCallbackSlot : uint8_t {
    kCraneLeft,
    kCraneCentre,
    kCraneRight,
    kCraneMagnetOn,
    kCraneMagnetOff,
    kHudAction,
    kHudQuit,
    kSonarTap,
    kCount,
};
// The handle the slot holds; null while it holds none.
const sCallbackHandle* PdaCallbackSlot(ePdaCallbackSlot slot);

// Every slot empty, both hot-wiring bytes 0, no patient and no flatline
// forced, no subscriber of the monitor's two words, no dance move: the
// game's reset.
void ResetPdaScriptCommands();
