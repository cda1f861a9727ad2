#pragma once
// What the game and its clock ask of the mail the player receives on the
// PDA, which lives above them. Without it wired no mail comes.

#include "engine/foundation/Seam.h"

class iMailDelivery {
public:
    virtual ~iMailDelivery() = default;

    // At each new game hour and day.
    virtual void OnHour() {}
    virtual void OnDay() {}
    // While a mission replay runs no mail arrives.
    virtual void SetMuted(bool /*on*/) {}
    // At every reset: the order in which the mails come.
    virtual void ShuffleOrder() {}
    // At every level tear-down.
    virtual void Reset() {}
};

inline iMailDelivery& MailDelivery() { return cSeam<iMailDelivery>::Get(); }
