/*
 * Delivers mails into the progress record, raises the notices for them, and holds the mailbox's
 * callbacks, map marker and shuffled order. Send delivers at once, while Update counts queued
 * mails down by the game clock and delivers those that are due; both paths meet in Deliver. The
 * shuffled order lives in the save data through mSaved, while Reset clears only the state held in
 * the object itself. One store serves the whole game, made on the first call of GetEmailStore.
 */
#include "gui/worldapps/EmailStore.h"

#include <algorithm>
#include <cstddef>
#include <utility>

#include "engine/core/Markers.h"
#include "engine/core/PosPrimitive.h"
#include "engine/core/PositionPrimitive.h"
#include "engine/core/SaveGame.h"
#include "engine/core/TradeMgr.h"
#include "engine/foundation/EventHandler.h"
#include "engine/foundation/RandomStreams.h"
#include "engine/foundation/Trace.h"
#include "engine/renderer/TimeCycle.h"
#include "gui/pda/Pda.h"
#include "gui/pda/TaskBar.h"

namespace {

constexpr int32_t kMinutesPerDay = 24 * 60;

// The weapon shop's stock mail: signed with the shop's name (a main text
// id, as every sender is), one subject and one body of the e-mail table for
// every weapon; the mail's value names the weapon.
constexpr uint16_t kWeaponShopSender = 98;
constexpr uint16_t kNewWeaponSubject = 1480;
constexpr uint16_t kNewWeaponBody = 1481;

// The minute of the day the game clock (4.12 hours) shows.
int32_t MinuteOfDay(int32_t clock) {
    // The added day brings a negative remainder back into range. A clock of 26624 is 6.5 hours,
    // and 26624 * 60 >> 12 gives minute 390.
    const int32_t inDay = ((clock % cTimeCycle::kDay) + cTimeCycle::kDay) % cTimeCycle::kDay;
    return (inDay * 60) >> 12;
}

EmailStore::SavedBytes LiveSavedBytes() {
    // The store's offset counts from the start of the save, the data pointer from kSaveCodeOffset,
    // hence the subtraction. The result is a view, so writes through it change the save data
    // directly.
    return EmailStore::SavedBytes(GetSaveCodeData() + (savegame::kEmailStore - kSaveCodeOffset),
                                  EmailStore::kSavedSize);
}

std::array<uint8_t, EmailStore::kOrderCount> IdentityOrder() {
    std::array<uint8_t, EmailStore::kOrderCount> order{};
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<uint8_t>(i);
    return order;
}

void FireOnce(sCallbackHandle& slot) {
    // The slot is emptied before the call, so a handler can register a new callback in it without
    // losing it, and a nested call cannot fire the old one twice. If the receiver is gone, the
    // handle is simply dropped.
    const sCallbackHandle handle = std::exchange(slot, sCallbackHandle{});
    if (auto* receiver = handle.receiver.Get<cEventHandler>()) receiver->HandleEvent(handle.Index());
}

}  // namespace

EmailStore::EmailStore() : EmailStore(LiveSavedBytes()) {}

EmailStore::EmailStore(SavedBytes saved) : mSaved(saved) {}

EmailStore::~EmailStore() { ReleaseMarker(); }

void EmailStore::DailyStep() {
    TradeMgr().ShiftHistory();
}

// --- order ---

bool EmailStore::IsShuffled() const {
    if (mSaved[kSavedShuffledFlag] == 0) return false;
    // A damaged save may hold anything: only a permutation counts.
    std::array<bool, kOrderCount> seen{};
    for (int32_t i = 0; i < kOrderCount; ++i) {
        const uint8_t entry = mSaved[kSavedOrder + static_cast<size_t>(i)];
        // The range test comes first because the entry indexes seen. With all kOrderCount entries
        // in range and none repeated, each value occurs exactly once; an order starting 3, 1, 3
        // fails at the second 3.
        if (entry >= kOrderCount || seen[entry]) return false;
        seen[entry] = true;
    }
    return true;
}

std::array<uint8_t, EmailStore::kOrderCount> EmailStore::Order() const {
    if (!IsShuffled()) return IdentityOrder();
    std::array<uint8_t, kOrderCount> order{};
    std::copy_n(mSaved.begin() + kSavedOrder, kOrderCount, order.begin());
    return order;
}

void EmailStore::ShuffleOrder() {
    // Starts from a valid permutation, the saved one or the identity, and swaps keep it one. Equal
    // draws swap an entry with itself, but still take two numbers from the stream.
    std::array<uint8_t, kOrderCount> order = Order();
    // Stream A, the one the progress record's and the scripts' draws use.
    for (int32_t swap = 0; swap < kShuffleSwaps; ++swap) {
        const std::size_t a = Random64A(kOrderCount);
        const std::size_t b = Random64A(kOrderCount);
        std::swap(order[a], order[b]);
    }
    std::copy(order.begin(), order.end(), mSaved.begin() + kSavedOrder);
    mSaved[kSavedShuffledFlag] = 1;
}

void EmailStore::Reset() {
    mNewMail = 0;
    mOpenedFromTaskBar = 0;
    mMarkerHidden = 0;
    mMarkerDisplay = 0;
    // No minute seen yet, so the next Update only records the time and counts nothing down.
    mLastMinute = -1;
    mNewest.reset();
    // Both callbacks are dropped without being fired.
    mReadCallback = sCallbackHandle{};
    mClosedCallback = sCallbackHandle{};
    ClearLocationTarget();
}

// --- mail ---

bool EmailStore::Send(uint16_t sender, uint16_t subject, uint16_t body, uint8_t value, bool flag, bool important) {
    if (IsMuted()) {
        // A replayed mission already sent its mails the first time round.
        Trace("EmailStore: mail %u not sent during a replay", subject);
        return false;
    }
    return Deliver(sEmail{sender, subject, body, value, static_cast<uint8_t>((flag ? kEmailFlagA : 0) |
                                                                             (important ? kEmailFlagB : 0))});
}

bool EmailStore::Deliver(const sEmail& mail) {
    // Mute is not tested here; Send and Update do that before they get this far.
    if (!cProgressRecord::DeliverEmail(mail.first, mail.second, mail.third, mail.value,
                                       (mail.flags & kEmailFlagA) != 0, (mail.flags & kEmailFlagB) != 0,
                                       (mail.flags & kEmailFlagC) != 0)) {
        return false;
    }
    // Read back from the record, so mNewest holds the mail as stored there. The count is at least
    // 1 after a successful delivery.
    mNewest = cProgressRecord::GetEmail(cProgressRecord::GetEmailCount() - 1);
    mNewMail = 1;
    Pda().RaiseNewMailNotice();
    TaskBar().AddUnreadMail(0);
    return true;
}

bool EmailStore::SendNewWeaponMail(int32_t weapon) {
    // The mail's value is one byte: weapon 256 would be stored as 0 and name another weapon.
    if (weapon < 0 || weapon > UINT8_MAX) {
        Trace("EmailStore: no stock mail for weapon %d", weapon);
        return false;
    }
    return Send(kWeaponShopSender, kNewWeaponSubject, kNewWeaponBody, static_cast<uint8_t>(weapon), false, false);
}

void EmailStore::Update() {
    const int32_t minute = MinuteOfDay(TimeCycle().GetClock());
    // Adding a day handles midnight: from 1439 to 0 gives (0 - 1439 + 1440) % 1440 = 1. A jump of
    // several minutes or a step back does not give 1, so skipping time does not shorten the
    // delays.
    const bool oneMinuteOn = mLastMinute >= 0 && (minute - mLastMinute + kMinutesPerDay) % kMinutesPerDay == 1;
    mLastMinute = minute;
    if (oneMinuteOn) CountDownQueue();
    // Runs on every update, not just on a new minute, so a mail held back by a full mailbox goes
    // out soon after room appears. While muted, the delays still count down but nothing is
    // delivered.
    if (!IsMuted()) DeliverDueMail();
}

void EmailStore::CountDownQueue() {
    const uint32_t count = cProgressRecord::GetQueuedEmailCount();
    for (uint32_t n = 0; n < count; ++n) {
        const uint8_t delay = cProgressRecord::GetQueuedEmail(n).delay;
        // Zero means due and stays zero; one less would wrap to 255.
        if (delay > 0) cProgressRecord::SetQueuedEmailDelay(n, static_cast<uint8_t>(delay - 1));
    }
}

void EmailStore::DeliverDueMail() {
    uint32_t n = 0;
    while (n < cProgressRecord::GetQueuedEmailCount()) {
        // Copied before the removal below, which takes the entry out of the queue.
        const sQueuedEmail mail = cProgressRecord::GetQueuedEmail(n);
        // A full mailbox keeps the mail queued until the player makes room.
        if (mail.delay != 0 || cProgressRecord::GetEmailCount() >= progress::kMaxEmails) {
            ++n;
            continue;
        }
        // n stays put, because the following mail moves into this place. With delays 0, 3, 0 the
        // first goes out, the 3 is then at index 0 and is passed over, and the last goes out from
        // index 1.
        cProgressRecord::RemoveQueuedEmailAt(n);
        Deliver(sEmail{mail.first, mail.second, mail.third, mail.value, mail.flags});
    }
}

void EmailStore::FireReadCallback() { FireOnce(mReadCallback); }

void EmailStore::FireClosedCallback() { FireOnce(mClosedCallback); }

// --- location and marker ---

void EmailStore::SetLocationTarget(const sAITarget& target) {
    mLocation = target;
    if (mMarker != nullptr) {
        // The cast relies on mMarker being the point marker made below. Changing its target keeps
        // the same marker and its blip state.
        static_cast<sPosPrimitive*>(mMarker)->target = target;
        return;
    }
    mMarker = CreateMarker(kMarkerTypePoint, target);
    // The location is kept even without a marker, and the next call tries to create one again.
    if (mMarker == nullptr) return;
    HoldPosition(*mMarker);
    // HideMarker may have been called before there was a marker, so a new one takes over the
    // remembered state.
    if (mMarkerHidden != 0) mMarker->HideBlip();
}

void EmailStore::ClearLocationTarget() {
    mLocation.reset();
    ReleaseMarker();
}

void EmailStore::ReleaseMarker() { ReleasePosition(mMarker); }

void EmailStore::HideMarker() {
    mMarkerHidden = 1;
    if (mMarker != nullptr) mMarker->HideBlip();
}

void EmailStore::ShowMarker() {
    // Cleared even without a marker, so that one created later is not hidden.
    mMarkerHidden = 0;
    mMarkerDisplay = kMarkerDisplayShown;
    if (mMarker != nullptr) mMarker->ShowBlip(kMarkerBlipLayer);
}

// --- the one store ---

namespace {

// Never destroyed: its marker lives in a pool that static destruction may
// already have taken down.
EmailStore*& StoreSlot() {
    // A reference to the pointer is returned, so GetEmailStore can fill it in while FindEmailStore
    // just reads it.
    static EmailStore* store = nullptr;
    return store;
}

}  // namespace

EmailStore& GetEmailStore() {
    EmailStore*& store = StoreSlot();
    if (store == nullptr) store = new EmailStore;
    return *store;
}

// Null until something has called GetEmailStore; asking here does not create the store.
EmailStore* FindEmailStore() { return StoreSlot(); }

void ShuffleEmailOrder() {
    EmailStore& store = GetEmailStore();
    // An order already shuffled in the save is left alone. One that fails the permutation test is
    // shuffled afresh from the identity.
    if (!store.IsShuffled()) store.ShuffleOrder();
}

void ResetEmailStore() { GetEmailStore().Reset(); }
