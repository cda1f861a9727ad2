#pragma once
// The probe's wait kind of the handles that the PDA, its mail store and
// the PDA's script commands keep, "PDA": the mail store's read and closed
// callbacks ("the mail: read", "the mail: closed"), the alarm's ("the PDA:
// alarm ends"), the mini-game tap handle, the HUD element's and the
// at-marker callbacks, the subscribers of the PDA's two script event words
// and of the heart monitor's flatline and revival, the dragon dance's
// callback, and the script commands' crane, HUD button and sonar tap
// slots. A row's word tells which (ePdaWaitWord). Pad action waits are the
// player's words (the "player event" kind).

#include <cstdint>

class iScriptWaitKind;

enum ePdaWaitWord : uint8_t {
    kPdaMailRead,
    kPdaMailClosed,
    kPdaAlarmEnds,
    kPdaMiniGameTap,
    kPdaHudElementEvent,
    kPdaAtMarker,
    kPdaEventA,
    kPdaEventB,
    kPdaPatientFlatlined,
    kPdaPatientRevived,
    kPdaDanceMove,
    // The command slots in ePdaCallbackSlot order.
    kPdaCraneLeft,
    kPdaCraneCentre,
    kPdaCraneRight,
    kPdaCraneMagnetOn,
    kPdaCraneMagnetOff,
    kPdaHudAction,
    kPdaHudQuit,
    kPdaSonarTap,
};

const iScriptWaitKind& PdaWaitKind();
