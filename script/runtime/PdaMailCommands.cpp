/*
 * Carries out the scripts' mail and weapon shop commands on cProgressRecord, which holds the
 * delivered mails, the delayed queue and the shop list. Script integers are narrowed to the
 * record's 16-bit text ids and bytes on the way in. Mails delivered from here also raise the
 * new-mail notice, while store mails and the read and closed callbacks go to ScriptMailbox. Shop
 * changes look an entry up by weapon, edit a copy and write it back.
 */
#include "script/runtime/PdaMailCommands.h"

#include <algorithm>

#include "engine/core/NewMailNotices.h"
#include "engine/core/ProgressRecord.h"
#include "engine/foundation/EventWord.h"
#include "engine/foundation/Trace.h"
#include "engine/peds/WeaponInfo.h"
#include "script/runtime/ScriptMailbox.h"

namespace {

// The upgrade that the shop announces with a mail of its own.
constexpr int32_t kUpgradeWeapon = 27;
constexpr uint16_t kUpgradeMailSender = 4;
constexpr uint16_t kUpgradeMailSubject = 1448;
constexpr uint16_t kUpgradeMailBody = 1334;
// The shop entry's state bits: bit 0 marks a weapon new.
constexpr uint8_t kShopStateNew = 1;

// Searches must narrow an id the same way as sending did, or a stored mail would not match: -1 is
// kept as 65535.
uint16_t TextId(int32_t id) { return static_cast<uint16_t>(id); }
// Wraps instead of clamping: 256 becomes 0.
uint8_t ByteOf(int32_t value) { return static_cast<uint8_t>(value); }

// The notice that a mail came, flashing for an important one.
void RaiseMailNotice(bool flash) {
    NewMailNotices().RaiseNewMailNotice();
    NewMailNotices().RecountUnreadMail();
    if (flash) NewMailNotices().SetMailBlinking(true);
}

// Only the low byte of the list order counts.
uint32_t ShopOrder(int32_t weapon) { return static_cast<uint32_t>(GetWeaponInfo(weapon).listOrder) & 0xFFu; }

}  // namespace

// --- e-mail ---

bool SendEmail(int32_t sender, int32_t subject, int32_t body, int32_t value, bool flag, bool important,
               bool secondFlag) {
    // The notice waits for the record to take the mail, so a refused one leaves the notices
    // unchanged.
    if (!cProgressRecord::DeliverEmail(TextId(sender), TextId(subject), TextId(body), ByteOf(value), flag, important,
                                       secondFlag)) {
        return false;
    }
    RaiseMailNotice(important);
    return true;
}

bool SendEmailToStore(int32_t sender, int32_t subject, int32_t body, int32_t value, bool flag, bool important) {
    return ScriptMailbox().Send(TextId(sender), TextId(subject), TextId(body), ByteOf(value), flag, important);
}

// Delays are limited to a byte: -5 waits 0 and 300 waits 255. With the queue full, the mail with
// the smallest delay is delivered early to make room for the new one.
void QueueEmail(int32_t delay, int32_t sender, int32_t subject, int32_t body, int32_t value, bool flag,
                bool important, bool secondFlag) {
    // A delay past a byte would wrap to a near one: it waits the longest.
    const auto minutes = static_cast<uint8_t>(std::clamp(delay, 0, 255));
    // A full queue makes room here rather than in the record, so that the
    // mail arrives as a sent one does: the notice flashes for an important
    // mail and the task bar recounts for every mail.
    if (const uint32_t count = cProgressRecord::GetQueuedEmailCount(); count >= progress::kMaxQueuedEmails) {
        uint32_t soonest = 0;
        for (uint32_t n = 1; n < count; ++n) {
            // The strict comparison keeps the earliest entry among equals: delays 9, 4, 4 pick
            // entry 1.
            if (cProgressRecord::GetQueuedEmail(n).delay < cProgressRecord::GetQueuedEmail(soonest).delay) soonest = n;
        }
        // Copied out before the removal, as the index no longer stands for this mail afterwards.
        const sQueuedEmail mail = cProgressRecord::GetQueuedEmail(soonest);
        cProgressRecord::RemoveQueuedEmailAt(soonest);
        SendEmail(mail.first, mail.second, mail.third, mail.value, (mail.flags & kEmailFlagA) != 0,
                  (mail.flags & kEmailFlagB) != 0, (mail.flags & kEmailFlagC) != 0);
    }
    cProgressRecord::QueueEmail(minutes, TextId(sender), TextId(subject), TextId(body), ByteOf(value), flag,
                                important, secondFlag);
}

// Takes away one mail per call, so duplicates need a call each.
bool RemoveEmail(int32_t sender, int32_t subject, int32_t body) {
    // A mail still queued is this launch's, not yet delivered: it goes
    // before an older delivered copy.
    if (const int32_t queued = cProgressRecord::FindQueuedEmail(TextId(sender), TextId(subject), TextId(body));
        queued >= 0) {
        cProgressRecord::RemoveQueuedEmailAt(static_cast<uint32_t>(queued));
        return true;
    }
    const uint32_t count = cProgressRecord::GetEmailCount();
    for (uint32_t n = 0; n < count; ++n) {
        const sEmail mail = cProgressRecord::GetEmail(n);
        if (mail.first != TextId(sender) || mail.second != TextId(subject) || mail.third != TextId(body)) continue;
        cProgressRecord::RemoveEmailAt(n);
        // The flags come from the copy made before the removal. The recount has to follow the
        // removal, or the mail just removed would still count as unread; a mail already read
        // changes no unread count.
        if ((mail.flags & kEmailUnread) != 0) {
            NewMailNotices().ClearNewMailNotice();
            NewMailNotices().RecountUnreadMail();
        }
        return true;
    }
    return false;
}

bool IsEmailRead(int32_t subject) {
    const int32_t n = cProgressRecord::FindEmail(TextId(subject));
    // False for a missing mail as well as an unread one; IsEmailPresent tells them apart.
    return n >= 0 && (cProgressRecord::GetEmail(static_cast<uint32_t>(n)).flags & kEmailUnread) == 0;
}

bool IsEmailPresent(int32_t subject) { return cProgressRecord::FindEmail(TextId(subject)) >= 0; }

void SetEmailReadCallback(const sCallbackHandle& handle) { ScriptMailbox().SetReadCallback(handle); }
void SetEmailClosedCallback(const sCallbackHandle& handle) { ScriptMailbox().SetClosedCallback(handle); }

void SetEmailProgressBytes(int32_t value) {
    cProgressRecord::SetEmailValue(ByteOf(value));
    cProgressRecord::SetWeaponShopValue(ByteOf(value));
}

// --- the weapon shop's list ---

int32_t FindShopWeapon(int32_t weapon) {
    if (!IsWeaponType(weapon)) return -1;
    const uint32_t count = cProgressRecord::GetShopEntryCount();
    for (uint32_t n = 0; n < count; ++n) {
        // The index holds only until the list changes: AddShopWeapon can move entries up by one.
        if (cProgressRecord::GetShopEntry(n).weaponType == weapon) return static_cast<int32_t>(n);
    }
    return -1;
}

bool AddShopWeapon(int32_t weapon, int32_t price, int32_t ammo) {
    if (!IsWeaponType(weapon)) {
        Trace("AddShopWeapon: no weapon %d", weapon);
        return false;
    }
    // The entry keeps the ammo in a byte: a larger pack sells as 255.
    const auto extra = static_cast<uint8_t>(std::clamp(ammo, 0, 255));
    // A price of 70000 is stored as 65535 and a negative one as 0, which SetShopWeaponNew takes as
    // a reason to send no mail.
    const auto cost = static_cast<uint16_t>(std::clamp(price, 0, 0xFFFF));
    // A weapon already listed keeps its place and its new mark, and can be repriced even when the
    // list is full.
    if (const int32_t listed = FindShopWeapon(weapon); listed >= 0) {
        sShopEntry entry = cProgressRecord::GetShopEntry(static_cast<uint32_t>(listed));
        entry.price = cost;
        entry.extra = extra;
        cProgressRecord::SetShopEntry(static_cast<uint32_t>(listed), entry);
        return true;
    }
    const uint32_t count = cProgressRecord::GetShopEntryCount();
    if (count >= progress::kMaxShopEntries) {
        Trace("AddShopWeapon: the shop's list is full, weapon %d not added", weapon);
        return false;
    }
    const uint32_t order = ShopOrder(weapon);
    uint32_t at = 0;
    for (uint32_t n = 0; n < count; ++n) {
        const uint32_t other = ShopOrder(cProgressRecord::GetShopEntry(n).weaponType);
        // The number of listed weapons with a smaller, nonzero order is the insertion index:
        // orders 2, 5, 9 and a new 6 give 2. A weapon whose own order is 0 goes to the front.
        if (other != 0 && other < order) ++at;
    }
    // Grown before the shift, whose first write goes to index count, one past the old end.
    cProgressRecord::SetShopEntryCount(static_cast<uint8_t>(count + 1));
    // Runs from the end down so that no entry is overwritten before it is copied: with 3 entries
    // and at 1, entry 2 moves to 3, then 1 to 2.
    for (uint32_t n = count; n > at; --n) cProgressRecord::SetShopEntry(n, cProgressRecord::GetShopEntry(n - 1));
    cProgressRecord::SetShopEntry(at, sShopEntry{cost, static_cast<uint8_t>(weapon), kShopStateNew, extra});
    return true;
}

void ClearShopWeapons() { cProgressRecord::SetShopEntryCount(0); }

bool SetShopWeaponNew(int32_t weapon, bool isNew, bool quiet) {
    const int32_t listed = FindShopWeapon(weapon);
    if (listed < 0) return false;
    const auto n = static_cast<uint32_t>(listed);
    sShopEntry entry = cProgressRecord::GetShopEntry(n);
    // Read before the state changes below, because the upgrade mail goes out only when the mark
    // turns from clear to set.
    const bool wasNew = (entry.state & kShopStateNew) != 0;
    if (isNew) {
        if (!quiet && entry.price != 0) ScriptMailbox().SendNewWeaponMail(weapon);
        // The quiet flag does not hold this mail back, and the notice follows only if the record
        // added it.
        if (weapon == kUpgradeWeapon && !wasNew &&
            cProgressRecord::AddEmail(kUpgradeMailSender, kUpgradeMailSubject, kUpgradeMailBody, 0, false, false,
                                      false)) {
            RaiseMailNotice(false);
        }
        entry.state = static_cast<uint8_t>(entry.state | kShopStateNew);
    } else {
        // Clears bit 0 alone: a state of 5 becomes 4.
        entry.state = static_cast<uint8_t>(entry.state & ~kShopStateNew);
    }
    cProgressRecord::SetShopEntry(n, entry);
    return true;
}

bool IsShopWeaponNew(int32_t weapon) {
    const int32_t listed = FindShopWeapon(weapon);
    return listed >= 0 && (cProgressRecord::GetShopEntry(static_cast<uint32_t>(listed)).state & kShopStateNew) != 0;
}
