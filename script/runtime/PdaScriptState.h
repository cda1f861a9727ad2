#pragma once
// What scripts set on the PDA: whether its screens may take input, the two
// requests to show the clock on the HUD (one a script's, one the save
// screens') and the suppressed state in which the HUD shows no clock at all.

// Scripts' consent to PDA input; cPda::SetInputEnabled and the app factory
// AND it into the PDA's input state. Cut-scenes and mini-games switch it.
void SetPdaInputAllowed(bool allowed);
bool IsPdaInputAllowed();

// The clock shows on the HUD while either request stands.
void SetScriptClockShown(bool shown);
void SetSaveScreenClockShown(bool shown);
bool IsScriptClockShown();
bool IsSaveScreenClockShown();
bool IsPdaClockRequested();

// While suppressed the HUD's clock and day labels are hidden every frame.
void SetScriptSuppressedState(bool suppressed);
bool IsScriptSuppressedState();

// All as at program start: input allowed, no clock request, not suppressed.
void ResetPdaScriptState();
