#pragma once
// The e-mail store of the PDA's mail app. Mails live in the progress
// record's mailbox; the store sends them there, delivers the queued ones
// as the game clock runs, keeps the order in which the mails come (in the
// save record, so that it survives a save), the new-mail flag with the
// newest mail, the script callbacks the mail app fires, and the world
// marker at the place a mail points to.

#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "engine/core/MailDelivery.h"
#include "engine/core/ProgressRecord.h"
#include "engine/foundation/EventWord.h"
#include "engine/peds/AITarget.h"
#include "script/runtime/ScriptMailbox.h"

class iPosition;

class EmailStore {
public:
    // The store's bytes of the save record: the shuffled flag, then the
    // order; the bytes after those belong to no one yet.
    static constexpr uint32_t kSavedSize = 77;
    static constexpr uint32_t kSavedShuffledFlag = 0;
    static constexpr uint32_t kSavedOrder = 1;
    using SavedBytes = std::span<uint8_t, kSavedSize>;

    // The display byte of a marker shown again after a sonar ping or the
    // weapon wheel.
    static constexpr uint8_t kMarkerDisplayShown = 6;

    // Over the live save record's bytes.
    EmailStore();
    // Over bytes of the caller's, which must outlive the store.
    explicit EmailStore(SavedBytes saved);
    // Lets go of the marker.
    ~EmailStore();
    EmailStore(const EmailStore&) = delete;
    EmailStore& operator=(const EmailStore&) = delete;

    // At each new game hour and day. The hours are counted; the daily step
    // moves the trade history on by a day.
    void HourlyStep() { ++mHourlySteps; }
    void DailyStep();
    uint32_t HourlySteps() const { return mHourlySteps; }

    // Set while a mission replay runs: no mail arrives then. A queued mail
    // that falls due meanwhile waits for the unmute.
    void Mute(bool on) { mMuted = on ? 1 : 0; }
    bool IsMuted() const { return mMuted != 0; }

    // Once a frame, from the PDA's update. Each time the game clock shows
    // exactly one minute more than at the previous step, every queued
    // mail's delay counts down by one (a longer jump counts nothing); then,
    // unless muted, each mail whose delay has run out is delivered as Send
    // does. A due mail that finds the mailbox full stays queued.
    void Update();

    // Puts the mail into the progress record's mailbox unread; flag and
    // important are its two display flags (important highlights the task
    // bar's mail button). The store then has new mail, remembers this one as
    // the newest, raises the PDA's new-mail notice and the task bar
    // recounts. False, and nothing changes, when the mailbox is full or
    // the store is muted.
    bool Send(uint16_t sender, uint16_t subject, uint16_t body, uint8_t value, bool flag, bool important);
    // The weapon shop's mail that a weapon (0 to 255) came into stock; the
    // value names the weapon. False for another weapon, or as Send.
    bool SendNewWeaponMail(int32_t weapon);

    bool HasNewMail() const { return mNewMail != 0; }
    // The mail app takes the flag down once the player has seen it.
    void ClearNewMail() { mNewMail = 0; }
    // The mail last sent or delivered; empty before the first.
    const std::optional<sEmail>& NewestMail() const { return mNewest; }

    // The script callbacks: each fires once, the next time the player reads
    // a mail or closes the mail app, and only while its script process
    // lives. Firing empties the slot first, so the receiver may set a new
    // one.
    void SetReadCallback(const sCallbackHandle& handle) { mReadCallback = handle; }
    void SetClosedCallback(const sCallbackHandle& handle) { mClosedCallback = handle; }
    void FireReadCallback();
    void FireClosedCallback();
    // The handles held, for the script probe; empty when none is set.
    const sCallbackHandle& ReadCallback() const { return mReadCallback; }
    const sCallbackHandle& ClosedCallback() const { return mClosedCallback; }

    // Set by the task bar before it opens the mail app.
    bool IsOpenedFromTaskBar() const { return mOpenedFromTaskBar != 0; }
    void SetOpenedFromTaskBar(bool on) { mOpenedFromTaskBar = on ? 1 : 0; }

    // The place the mail being followed points to, which the map and the
    // GPS read; null when none. The store's marker stands there.
    const sAITarget* LocationTarget() const { return mLocation ? &*mLocation : nullptr; }
    // Makes the marker, or moves it there.
    void SetLocationTarget(const sAITarget& target);
    // Removes the marker too.
    void ClearLocationTarget();
    // A point marker whose radar blip is all it shows (the mail screens ask
    // for no more); null without a location target, or when the position
    // pool had no room for it.
    iPosition* Marker() const { return mMarker; }
    // The marker's blip goes while a sonar ping runs; a marker made
    // meanwhile starts hidden.
    void HideMarker();
    // Back with display byte 6 when the ping or the weapon wheel ends.
    void ShowMarker();
    bool IsMarkerHidden() const { return mMarkerHidden != 0; }
    uint8_t MarkerDisplay() const { return mMarkerDisplay; }

    static constexpr int32_t kOrderCount = 48;
    static constexpr int32_t kShuffleSwaps = 100;
    // 0 to 47, each once: the saved order once shuffled, the identity until
    // then (and when the saved bytes hold no such order).
    std::array<uint8_t, kOrderCount> Order() const;
    bool IsShuffled() const;
    // 100 swaps of two entries drawn from the game's random stream, starting
    // from Order(); the result is saved and marked shuffled.
    void ShuffleOrder();
    // Back to the start-up state at a level tear-down. The order belongs to
    // the save record, which a new game clears and a loaded game brings, so
    // it is kept; the mute belongs to a running replay, which clears it
    // itself, so it is kept too.
    void Reset();

private:
    // Into the mailbox with the mail's display flags, and the new-mail
    // bookkeeping; false when the mailbox is full.
    bool Deliver(const sEmail& mail);
    void CountDownQueue();
    void DeliverDueMail();
    void ReleaseMarker();

    SavedBytes mSaved;
    uint8_t mMuted = 0;
    uint8_t mNewMail = 0;
    uint8_t mOpenedFromTaskBar = 0;
    uint8_t mMarkerHidden = 0;
    uint8_t mMarkerDisplay = 0;
    // The minute of the day at the previous step; -1 before the first.
    int32_t mLastMinute = -1;
    std::optional<sEmail> mNewest;
    sCallbackHandle mReadCallback;
    sCallbackHandle mClosedCallback;
    std::optional<sAITarget> mLocation;
    iPosition* mMarker = nullptr;
    uint32_t mHourlySteps = 0;
};

// The one e-mail store, made on first use and kept for the whole run.
EmailStore& GetEmailStore();
// The store when it was made already; null before its first use, so that
// onlookers such as the script probe do not make it.
EmailStore* FindEmailStore();

// The game's calls on the one store: the shuffle at every reset, which
// leaves an order the save record already holds as it is, and the reset at
// every level tear-down.
void ShuffleEmailOrder();
void ResetEmailStore();

// The one store as the game and its clock reach it.
class cMailDeliveryAnswers final : public iMailDelivery {
public:
    void OnHour() override { GetEmailStore().HourlyStep(); }
    void OnDay() override { GetEmailStore().DailyStep(); }
    void SetMuted(bool on) override { GetEmailStore().Mute(on); }
    void ShuffleOrder() override { ShuffleEmailOrder(); }
    void Reset() override { ResetEmailStore(); }
};

// The one store as the scripts' mail commands and the script probe reach
// it; the probe's questions do not make the store.
class cScriptMailboxAnswers final : public iScriptMailbox {
public:
    bool Send(uint16_t sender, uint16_t subject, uint16_t body, uint8_t value, bool flag, bool important) override {
        return GetEmailStore().Send(sender, subject, body, value, flag, important);
    }
    bool SendNewWeaponMail(int32_t weapon) override { return GetEmailStore().SendNewWeaponMail(weapon); }
    void SetReadCallback(const sCallbackHandle& handle) override { GetEmailStore().SetReadCallback(handle); }
    void SetClosedCallback(const sCallbackHandle& handle) override { GetEmailStore().SetClosedCallback(handle); }
    const sCallbackHandle* ReadCallback() override {
        const EmailStore* store = FindEmailStore();
        return store != nullptr ? &store->ReadCallback() : nullptr;
    }
    const sCallbackHandle* ClosedCallback() override {
        const EmailStore* store = FindEmailStore();
        return store != nullptr ? &store->ClosedCallback() : nullptr;
    }
};
