#pragma once
// The probe's wait kinds of the records through which a PDA screen hands
// its answer back to a script:
// - "front-end bridge": the race selection menu's select and cancel
//   handles (row word kRaceSelectWord, kRaceCancelWord) and the vigilante
//   computer's callback (kVigilanteWord), each able to fire while its
//   screen is up or on its way, the computer's also while its close waits
//   for the PDA to be back on the HUD;
// - "dumpster stash": the stash bridge's four handles, the row word their
//   index: the mini-game task's (handed to the task when a stash opens)
//   and the three that the stash screen and the evidence-drop game answer
//   through while one of them is up.

#include <cstdint>

class iScriptWaitKind;

inline constexpr uint8_t kRaceSelectWord = 0;
inline constexpr uint8_t kRaceCancelWord = 1;
inline constexpr uint8_t kVigilanteWord = 2;

const iScriptWaitKind& FrontendBridgeWaitKind();
const iScriptWaitKind& DumpsterStashWaitKind();
