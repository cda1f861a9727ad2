#pragma once
// What the PDA's mail screen asks of the scripts' e-mail manager: the
// mission a mail unlocks. The manager's table of mails and missions lives
// with the mission scripts; until they register one, no mail unlocks any.

#include <cstdint>

class cScriptEmailManager {
public:
    static constexpr int32_t kNoMission = -1;
    // A trigger mail: it starts something but names no mission.
    static constexpr int32_t kTriggerMail = 0;

    cScriptEmailManager() = delete;

    // The unlock mission of the first entry with that body and subject (0
    // for a trigger mail); kNoMission when no entry matches.
    static int32_t GetUnlockMission(uint32_t body, uint32_t subject);
};
