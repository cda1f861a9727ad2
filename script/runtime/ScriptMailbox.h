#pragma once
// What the scripts' mail commands and the script probe ask of the PDA's
// mail store, which lives above them. Without it wired no mail is taken
// and no callback is held.

#include <cstdint>

#include "engine/foundation/EventWord.h"
#include "engine/foundation/Seam.h"

class iScriptMailbox {
public:
    virtual ~iScriptMailbox() = default;

    // False when the mail is not taken (a full mailbox, a running replay).
    virtual bool Send(uint16_t /*sender*/, uint16_t /*subject*/, uint16_t /*body*/, uint8_t /*value*/, bool /*flag*/,
                      bool /*important*/) {
        return false;
    }
    // The weapon shop's mail that the weapon came into stock.
    virtual bool SendNewWeaponMail(int32_t /*weapon*/) { return false; }

    // Fired the next time the player reads a mail or closes the mail app.
    virtual void SetReadCallback(const sCallbackHandle& /*handle*/) {}
    virtual void SetClosedCallback(const sCallbackHandle& /*handle*/) {}
    // The handles held, for the script probe; null while the store was
    // never made.
    virtual const sCallbackHandle* ReadCallback() { return nullptr; }
    virtual const sCallbackHandle* ClosedCallback() { return nullptr; }
};

inline iScriptMailbox& ScriptMailbox() { return cSeam<iScriptMailbox>::Get(); }
