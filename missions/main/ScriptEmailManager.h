#pragma once
// The main script's e-mail manager: sends the story mails of its fixed
// table to the PDA's mailbox and ties them to the mission flow. A trigger
// mail arrives when its mission is done; an unlock mail announces a mission
// as soon as the mission's prerequisites are done, and the mission director
// offers that mission only once the mail has arrived and been read. Up to
// four unlock mails are remembered as pending until they are read, in the
// progress record so that a load brings them back; reading one refreshes
// the launch points. Four locked safehouses are given away once their
// mails have been read.

#include <array>
#include <cstdint>

#include "engine/core/ScriptMail.h"
#include "script/runtime/ScriptProcess.h"

struct sEmailEntry {
    uint32_t sender = 0;
    // The mail store finds a mail by its subject: it is the entry's identity.
    uint32_t subject = 0;
    uint32_t body = 0;
    // The mission whose completion sends the mail; 0 none.
    uint32_t triggerMission = 0;
    // The mission the mail announces; 0 none.
    uint32_t unlockMission = 0;
    // Sent (or queued) in this world; not saved.
    uint8_t sent = 0;
    // Delivered at once instead of queued with a delay.
    uint8_t immediate = 0;
};

class cScriptEmailManager final : public cScriptProcess<cScriptEmailManager, 10> {
public:
    static constexpr int32_t kMaxEntries = 78;
    static constexpr int32_t kTableEntries = 59;
    static constexpr int32_t kMaxPending = 4;
    static constexpr int32_t kNoMission = kNoMailMission;
    // What GetUnlockMission answers for a trigger mail.
    static constexpr int32_t kTriggerMail = kTriggerMailMission;

    // --- the world start ---
    // Builds the table (every entry unsent), tells the director which
    // missions wait for which mail, empties the pending list and has
    // OnEmailRead run 10 frames later.
    void Setup();
    // After Setup on a loaded game: the pending list from the progress
    // record.
    void Restore();

    // Sends what is due after the mission (0: none) was done; nothing in a
    // replay.
    void SendDueEmails(uint32_t missionId);
    // Sends or queues the entry's mail and marks it sent. False, and the
    // entry left unsent, when the mailbox refused the mail.
    bool SendEntry(sEmailEntry& entry);
    // The mail store's read callback (and the first run after Setup): the
    // pending mails that were read go, the gifts, the dealer markers, the
    // next subscription and the context help's check.
    void OnEmailRead();
    void GiveSafehouses();

    // The first entry with the subject decides: its mail is in the store and
    // has been read. False for a subject that no entry has.
    bool IsUnlockEmailRead(uint32_t subject) const;
    // The unlock mission of the first entry with that body and subject
    // (kTriggerMail for a trigger mail); kNoMission when none matches.
    int32_t GetUnlockMission(uint32_t body, uint32_t subject) const;

    int32_t EntryCount() const { return mEntryCount; }
    // Null outside 0..count - 1.
    const sEmailEntry* Entry(int32_t index) const;
    int32_t PendingCount() const { return mPendingCount; }
    // 0 outside 0..pending count - 1.
    uint32_t Pending(int32_t index) const;

private:
    const sEmailEntry* FindSubject(uint32_t subject) const;
    bool IsUnlockDue(const sEmailEntry& entry) const;
    void Track(uint32_t subject);
    void WritePendingSlots() const;

    std::array<sEmailEntry, kMaxEntries> mEntries{};
    int32_t mEntryCount = 0;
    std::array<uint32_t, kMaxPending> mPending{};
    int32_t mPendingCount = 0;
};

// The main script's e-mail manager: made at its first use (it is a script
// process, which needs the script runtime's pools) and released with the
// main script. The Find form does not make it: null while none lives.
cScriptEmailManager& ScriptEmailManager();
cScriptEmailManager* FindScriptEmailManager();
void ReleaseScriptEmailManager();
