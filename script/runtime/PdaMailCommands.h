#pragma once
// The script commands of the PDA's mail and the weapon shop's list: mails
// sent straight into the mailbox or through the mail store, the queue of
// mails that arrive later, the tests the missions wait on, the store's two
// callbacks, and the list of weapons the shop sells. Mails and the list
// live in the progress record, so they survive a save.

#include <cstdint>

struct sCallbackHandle;

// --- e-mail ---
// Into the mailbox unread, in place of a copy of it already there; the task
// bar's mail notice goes up, and flashes for an important mail. False when
// the mailbox is full.
bool SendEmail(int32_t sender, int32_t subject, int32_t body, int32_t value, bool flag, bool important,
               bool secondFlag);
// Through the mail store, which remembers it as the newest mail; false when
// the store refuses it (mailbox full, a replay running).
bool SendEmailToStore(int32_t sender, int32_t subject, int32_t body, int32_t value, bool flag, bool important);
// Queues the mail for delay game minutes (0-255). With three queued the
// one due soonest (the first of equals) is delivered at once as SendEmail
// does, to make room.
void QueueEmail(int32_t delay, int32_t sender, int32_t subject, int32_t body, int32_t value, bool flag,
                bool important, bool secondFlag);
// The first queued mail with all three ids goes, else the first delivered
// one; an unread one takes the notice down with it. False when there is no
// such mail.
bool RemoveEmail(int32_t sender, int32_t subject, int32_t body);
// The first mail of the subject has been read; false when there is none.
bool IsEmailRead(int32_t subject);
bool IsEmailPresent(int32_t subject);
void SetEmailReadCallback(const sCallbackHandle& handle);
void SetEmailClosedCallback(const sCallbackHandle& handle);
// The mail section's two script bytes: the e-mail value and the weapon
// shop's value.
void SetEmailProgressBytes(int32_t value);

// --- the weapon shop's list ---
// Entries are kept in the weapons' shop order. A listed weapon gets the
// new price and ammo in place; a new one goes in marked new, after every
// listed weapon with a lower non-zero shop order. False for a weapon
// outside the weapon table or a full list.
bool AddShopWeapon(int32_t weapon, int32_t price, int32_t ammo);
void ClearShopWeapons();
// With isNew: the new-weapon mail unless quiet or the weapon costs
// nothing, and for the upgrade (weapon 27) the first time also the
// upgrade's own mail with the notice; then marked new. Without: marked
// not new. False when the weapon is not listed.
bool SetShopWeaponNew(int32_t weapon, bool isNew, bool quiet);
// Whether the listed weapon is marked new; false when not listed.
bool IsShopWeaponNew(int32_t weapon);
// The listed position; -1 when not listed.
int32_t FindShopWeapon(int32_t weapon);
