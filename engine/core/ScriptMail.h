#pragma once
// What the world and the e-mail screen ask of the scripts' e-mail table:
// the mails due after a mission and which mission a mail unlocks. The
// main script's e-mail manager answers once the game is wired; with none
// no mail is due and no mail unlocks anything.

#include <cstdint>

#include "engine/foundation/Seam.h"

// UnlockMission's answer when no table entry matches the mail.
constexpr int32_t kNoMailMission = -1;
// UnlockMission's answer for a trigger mail.
constexpr int32_t kTriggerMailMission = 0;

class iScriptMail {
public:
    virtual ~iScriptMail() = default;
    // Sends what is due after the mission (0: none) was done.
    virtual void SendDueEmails(uint32_t /*missionId*/) {}
    virtual int32_t UnlockMission(uint32_t /*body*/, uint32_t /*subject*/) const { return kNoMailMission; }
};
