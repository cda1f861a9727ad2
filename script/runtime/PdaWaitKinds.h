#pragma once
// The probe's wait kind of the handles that the PDA, its mail store and
// the PDA's script commands keep, "PDA": the mail store's read and closed
// callbacks ("the mail: read", "the mail: closed"), the alarm's ("the PDA:
// alarm ends"), the mini-game tap handle, the HUD element's and the
// at-marker callbacks, and the subscribers of the PDA's two script event
// words. Pad action waits are the player's words (the "player event"
// kind).

class iScriptWaitKind;

const iScriptWaitKind& PdaWaitKind();
