#pragma once
// What scripts set on the PDA's clock: the two requests to show the clock
// on the HUD (one a script's, one the save screens') and the suppressed
// state in which the HUD shows no clock at all. The scripts' consent to PDA
// input is the allow flag of the PDA's screen commands
// (SetPdaInputAllowFlag).

// The clock shows on the HUD while either request stands.
void SetScriptClockShown(bool shown);
void SetSaveScreenClockShown(bool shown);
bool IsScriptClockShown();
bool IsSaveScreenClockShown();
bool IsPdaClockRequested();

// While suppressed the HUD's clock and day labels are hidden every frame.
void SetScriptSuppressedState(bool suppressed);
bool IsScriptSuppressedState();

// All as at program start: no clock request, not suppressed; the PDA's
// script commands and their allow flag back as at start too.
void ResetPdaScriptState();
