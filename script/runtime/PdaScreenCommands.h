#pragma once
// The script commands of the PDA's screens and state: ending a touch
// mini-game and asking how it went, the screens a mission opens, the
// scripts' allow flag on PDA input, the PDA's alarm, the HUD element's and
// the PDA's script events, the tutorials, a few PDA and progress-record
// bytes, and the clock moved on by a trip. The PDA's bytes, event words
// and callbacks live in the PDA; the allow flag and the tap handle live
// here.

#include <cstdint>

#include "engine/foundation/FixedMath.h"

struct sCallbackHandle;
struct sEvent;

// --- mini-games ---
// Hides the mini-game help box, then ends the mini-game that is up: the
// player's app task is told to end (it goes back to the HUD), or without
// one the HUD comes. Nothing is ended while no app is up, while a
// front-end screen (up to 51, other than the HUD) is up, or while the
// end byte is 0 and the HUD is up or on its way.
void EndPdaMiniGame();
// On the HUD: the end byte becomes 2.
void MarkPdaMiniGameEnd();
uint8_t PdaMiniGameEndByte();
void SetPdaMiniGameEndByte(uint8_t value);
// Only while a game screen (above 51) is up and the player runs the
// generic mini-game task: its result is pass (1), quit (2) or fail (0).
bool IsMiniGamePassed();
bool IsMiniGameQuit();
bool IsMiniGameFailed();
// The named app must be current, else false (0): app 64's done byte, app
// 72's result, app 76's done byte, app 77's progress, app 79 in state 6,
// app 80 in state 4.
bool IsBombDefused();
int32_t GetTattooResult();
bool IsLockSmashed();
int32_t GetWinchProgress();
bool IsSafeCracked();
bool IsBombPlanted();
// The handle fired for each tap that the mini-game on screen rates a hit;
// the mini-games call FirePdaMiniGameTap.
void SetPdaMiniGameTapHandle(const sCallbackHandle& handle);
void ClearPdaMiniGameTapHandle();
bool HasPdaMiniGameTapHandle();
void FirePdaMiniGameTap();

// --- screens ---
void OpenAutoSaveScreen();
// The empty-the-boot screen with its three handles (completion, an item
// dropped, the boot set alight) in the stash bridge's handles 1 to 3.
void OpenEvidenceDropMiniGame(const sCallbackHandle& completion, const sCallbackHandle& itemDropped,
                              const sCallbackHandle& burn);
// -1 when no app is up.
int32_t GetCurrentPdaApp();
bool IsPdaAppOpen(int32_t id);
// The app is current and is one of the game screens (above 51).
bool IsPdaHighAppOpen(int32_t id);
// The PDA's mode word becomes 3.
void SetPdaModeWord();
// Set by the stash screen's opener: the PDA stays on the stash.
void SetPdaStayByte(uint8_t value);
uint8_t PdaStayByte();

// --- input ---
// cPda::SetInputEnabled: on only while the allow flag is set too.
void SetPdaInputAllowed(bool on);
// The scripts' allow flag that the PDA ANDs into every enable; set from
// the start. Changing it leaves the input as it is until the next enable.
void SetPdaInputAllowFlag(bool allowed);
bool IsPdaInputAllowFlag();

// --- the alarm and the clock ---
// Start and end are game-clock values (1/4096 hour); the PDA keeps the day
// (today, or tomorrow when start is earlier than the clock), both times and
// the callback, fired at the end.
void SetPdaAlarm(int32_t start, int32_t end, const sCallbackHandle& callback);
// One game hour forward per 1000 units of straight 3D distance between the
// points; whole days drop out. Answers the clock units added.
int32_t AdvanceClockByDistance(const sFixedVector& from, const sFixedVector& to);

// --- the HUD element's events ---
// The callback of the HUD's embedded element; OnSonarPingEvent only while
// that element is the sonar ping (false otherwise).
void OnHudElementEvent(const sCallbackHandle& callback);
bool OnSonarPingEvent(const sCallbackHandle& callback);
// Empties it; with the sonar ping up the end byte goes to 0 too.
void ClearHudElementEvent();
bool HasHudElementEvent();
// The element's call.
void FireHudElementEvent();
// The ring's radius while the sonar ping is the HUD's element.
void SetSonarPingValue(int32_t value);

// --- the PDA's script events and bytes ---
bool OnPdaEventA(const sCallbackHandle& callback);
bool OnPdaEventB(const sCallbackHandle& callback);
sEvent& PdaEventA();
sEvent& PdaEventB();
void SetPdaMarkerCallback(const sCallbackHandle& callback);
bool HasPdaMarkerCallback();
// The PDA's call when the player reaches the marker.
void FirePdaMarkerCallback();
uint8_t GetPdaStateByte();
void SetPdaStateByte(uint8_t value);
void SetPdaOptionByte(int32_t value);
uint8_t PdaOptionByte();
void SetPdaWhiteFadeTransition(bool on);
int32_t GetMapTutorialStep();
void StartPdaTutorial(int32_t id);

// --- progress flags ---
// Bit 0-31 of the progress record's flag word; any other bit does nothing.
void SetProgressFlag(int32_t bit);
void ClearProgressFlag(int32_t bit);

// Everything back as at program start: the allow flag set, no handles, no
// subscribers on the two event words, every byte 0.
void ResetPdaScreenCommands();

// For the probe: the handles kept here (null when none).
const sCallbackHandle* PdaMiniGameTapHandle();
const sCallbackHandle* PdaHudElementHandle();
const sCallbackHandle* PdaMarkerHandle();
