/*
 * Script arguments arrive here as signed 32-bit numbers and are fitted to the narrower types of
 * the trade manager and the progress record before being passed on. Goods come in as text ids;
 * FindGoodsSlot turns an id into a slot, negative when the id is unknown, and the same slot
 * indexes the trade lists and the ledger. The ledger is the one piece of state owned here, a
 * single static object whose summary is rebuilt after an entry changes. The tip commands write the
 * progress record first and only then make the text or send the mail, because a refused tip must
 * send none.
 */
#include "script/runtime/TradeCommands.h"

#include <algorithm>

#include "engine/core/CurrentScreen.h"
#include "engine/core/NewMailNotices.h"
#include "engine/core/ProgressRecord.h"
#include "engine/core/TradeMgr.h"
#include "engine/foundation/EventWord.h"
#include "engine/renderer/TextTable.h"
#include "script/runtime/PdaScreenCommands.h"
#include "script/runtime/TimeOfDay.h"

namespace {

constexpr int32_t kStashApp = 52;
constexpr int32_t kFirstWeekdayText = 249;
constexpr int32_t kDaysInWeek = 7;

// Amounts saturate instead of wrapping: 70000 becomes 65535, where a plain cast would give 4464,
// and -5 becomes 0 instead of 65531.
uint16_t Units(int32_t amount) { return static_cast<uint16_t>(std::clamp(amount, 0, 0xFFFF)); }
uint32_t Goods(int32_t goods) { return static_cast<uint32_t>(goods); }

// Entries are indexed by the slot that FindGoodsSlot answers. The summary is derived from them, so
// whatever changes an entry must call RefreshSummary afterwards.
struct sLedger {
    std::array<sLedgerEntry, cTradeMgr::kGoodsCount> entries{};
    sLedgerSummary summary;
};

// Built with zero entries on the first call and kept until the program ends, which is why
// references and pointers into it may be handed out.
sLedger& Ledger() {
    static sLedger ledger;
    return ledger;
}

// Summed afresh rather than adjusted by the requested change, since the entries cap and floor what
// is really added or taken.
void RefreshSummary(sLedger& ledger) {
    ledger.summary = {};
    for (const sLedgerEntry& entry : ledger.entries) {
        ledger.summary.amount += entry.amount;
        ledger.summary.value += entry.value;
    }
}

// The ledger entry of goods; null for goods that are not one of the six.
sLedgerEntry* LedgerEntry(int32_t goods) {
    const int32_t slot = TradeMgr().FindGoodsSlot(Goods(goods));
    return slot < 0 ? nullptr : &Ledger().entries[static_cast<size_t>(slot)];
}

// Both outputs are zeroed before the lookup, so unknown goods leave the caller with 0 and 0 rather
// than old values.
void ReadList(const sTradeList& list, int32_t goods, int32_t& amount, int32_t& value) {
    amount = 0;
    value = 0;
    const int32_t slot = TradeMgr().FindGoodsSlot(Goods(goods));
    if (slot < 0) return;
    const sTradeListEntry& entry = list.entries[static_cast<size_t>(slot)];
    amount = entry.units;
    value = entry.averagePrice;
}

// The tip keeps amount and days in bytes; the amount is also its in-force
// byte, so a wrapped 256 would record a tip that is not in force.
uint8_t TipByte(int32_t value) { return static_cast<uint8_t>(std::clamp(value, 0, 255)); }

// The text ids keep only their low 16 bits, while amount and days saturate: 300 days are recorded
// as 255.
bool RecordTip(int32_t firstTextId, int32_t secondTextId, int32_t amount, int32_t daysAhead, bool mail) {
    return cProgressRecord::AddDealerTip(static_cast<uint16_t>(firstTextId), static_cast<uint16_t>(secondTextId),
                                         TipByte(amount), TipByte(daysAhead), mail ? 1 : 0);
}

}  // namespace

// --- deals and visits ---

void StartDealerTrade(const sCallbackHandle& callback, int32_t dealer, int32_t value, int32_t goalGoods,
                      int32_t goalUnits, int32_t value2) {
    // A negative goal becomes 0 units; cast directly, -1 would ask for 4294967295.
    TradeMgr().OpenDeal(callback, dealer, value, Goods(goalGoods), static_cast<uint32_t>(std::max(goalUnits, 0)),
                        value2);
}

void OpenStashScreen(const sCallbackHandle& callback, int32_t value, bool stay) {
    // The byte is set before the app opens. With stay false it is left as it was, not cleared.
    if (stay) SetPdaStayByte(1);
    TradeMgr().OpenStorage(callback, static_cast<uint8_t>(value));
    CurrentScreen().OpenApp(kStashApp);
}

void ResetDealerStock() { TradeMgr().ClearOffers(); }

// --- the player's goods ---

bool GiveGoods(int32_t goods, int32_t amount, int32_t value) {
    // The slot test alone decides the answer. True means the goods are known, not that the full
    // amount went in: 70000 is passed on as 65535.
    if (TradeMgr().FindGoodsSlot(Goods(goods)) < 0) return false;
    TradeMgr().AdjustCarried(Goods(goods), Units(amount), Units(value));
    return true;
}

void GetCarriedGoods(int32_t goods, int32_t& amount, int32_t& value) {
    ReadList(TradeMgr().GetTradeListA(), goods, amount, value);
}

void GetStashedGoods(int32_t goods, int32_t& amount, int32_t& value) {
    ReadList(TradeMgr().GetTradeListB(), goods, amount, value);
}

void TakeGoods(int32_t goods, int32_t amount, bool alsoStash) {
    cTradeMgr& trade = TradeMgr();
    if (trade.FindGoodsSlot(Goods(goods)) < 0) return;
    // The whole amount is asked of the stash and then again of the carried goods; it is not
    // divided between them.
    if (alsoStash) trade.RemoveStored(Goods(goods), Units(amount));
    // Must come before RemoveCarried, because it reads what is still held. With 20 carried and 50
    // asked for, only 20 count as handed over.
    trade.AddHandedOverValue(Goods(goods), std::min(Units(amount), trade.GetCarried(Goods(goods))));
    trade.RemoveCarried(Goods(goods), Units(amount));
}

void AddStashedGoods(int32_t goods, int32_t amount, int32_t price) {
    if (TradeMgr().FindGoodsSlot(Goods(goods)) < 0) return;
    TradeMgr().AdjustStored(Goods(goods), Units(amount), Units(price));
}

void RemoveStashedGoods(int32_t goods, int32_t amount) {
    if (TradeMgr().FindGoodsSlot(Goods(goods)) < 0) return;
    TradeMgr().RemoveStored(Goods(goods), Units(amount));
}

// --- prices and the dealer's stock ---

int32_t GetGoodsPrice(int32_t goods) { return TradeMgr().GetBasePrice(Goods(goods)); }
void SetGoodsPrice(int32_t goods, int32_t price) { TradeMgr().SetBasePrice(Goods(goods), Units(price)); }
void SetTradeMarketFlag(int32_t value) { TradeMgr().SetMarketFlag(static_cast<uint8_t>(value)); }

bool AddDealerOffer(int32_t goods, int32_t quantity, int32_t price) {
    // No slot test here: the refusal is AddOffer's own answer, handed straight back.
    return TradeMgr().AddOffer(Goods(goods), Units(quantity), Units(price));
}

void GetDealerStock(int32_t goods, int32_t& quantity, int32_t& price) {
    const sOffer offer = TradeMgr().GetOffer(Goods(goods));
    quantity = offer.units;
    price = offer.price;
}

bool SetDealerStock(int32_t goods, int32_t quantity, int32_t price) {
    return TradeMgr().SetOffer(Goods(goods), Units(quantity), Units(price));
}

// --- the ledger ---

void AddGoodsToLedger(int32_t goods, int32_t amount, int32_t price) {
    sLedgerEntry* entry = LedgerEntry(goods);
    if (entry == nullptr) return;
    const int64_t n = std::max(amount, 0);
    // Zero only when the entry is empty and nothing is added, the one case in which the average
    // would divide by zero. Otherwise the average is weighted by units: 10 held at 20 plus 30 at
    // 40 gives (1200 + 200) / 40 = 35, with fractions cut off.
    const int64_t newAmount = entry->amount + n;
    // Wide sums: a large price times a large stock must not wrap.
    entry->averagePrice =
        newAmount == 0 ? 0
                       : static_cast<int32_t>((n * price + int64_t{entry->amount} * entry->averagePrice) / newAmount);
    // Stored only after the average is worked out, since that needs the old amount.
    entry->amount = static_cast<int32_t>(std::min<int64_t>(newAmount, INT32_MAX));
    // The value grows at the base price, not at the price given: 30 units at a base price of 50
    // add 1500 whatever they cost.
    entry->value += n * TradeMgr().GetBasePrice(Goods(goods));
    RefreshSummary(Ledger());
}

void RemoveGoodsFromLedger(int32_t goods, int32_t amount) {
    sLedgerEntry* entry = LedgerEntry(goods);
    if (entry == nullptr) return;
    // The clamp needs an upper bound of at least 0, which holds because neither ledger command
    // lets an amount go negative. Taking 12 from 5 takes 5.
    const int32_t n = std::clamp(amount, 0, entry->amount);
    entry->amount -= n;
    // The base price may have risen since the goods came in: 10 units entered at 50 are worth 500,
    // and taking them out at 80 would leave -300 without the floor.
    entry->value = std::max<int64_t>(0, entry->value - int64_t{n} * TradeMgr().GetBasePrice(Goods(goods)));
    if (entry->amount == 0) entry->averagePrice = 0;
    RefreshSummary(Ledger());
}

sLedgerEntry GetLedgerEntry(int32_t goods) {
    const sLedgerEntry* entry = LedgerEntry(goods);
    return entry != nullptr ? *entry : sLedgerEntry{};
}

// The reference is to the live summary, so a caller that keeps it sees later changes and the
// reset.
const sLedgerSummary& GetLedgerSummary() { return Ledger().summary; }
void ResetGoodsLedger() { Ledger() = sLedger{}; }

// --- dealer tips ---

// Any days ahead lands on a weekday name: a tip two weeks ahead must not
// read past the seven names.
int32_t DealerTipWeekdayText(int32_t daysAhead) {
    // Added in 64 bits so that a huge day count cannot overflow. The second remainder below mends
    // negative sums: day 1 with -3 days gives -2, then 5, so text 254.
    const int64_t d = int64_t{daysAhead} + GetDayOfWeek();
    return kFirstWeekdayText + static_cast<int32_t>(((d % kDaysInWeek) + kDaysInWeek) % kDaysInWeek);
}

const uint16_t* MakeDealerTipText(int32_t formatTextId, int32_t firstTextId, int32_t secondTextId, int32_t amount,
                                  int32_t daysAhead) {
    // Recorded before the table is looked up, so a null answer does not mean that no tip was
    // stored.
    RecordTip(firstTextId, secondTextId, amount, daysAhead, false);
    const cTextTable* table = GetMainTextTable();
    if (table == nullptr) return nullptr;
    const auto entry = [table](int32_t id) { return cTextTable::GetEntry(table, static_cast<uint32_t>(id)); };
    // The amount is not among the arguments; it goes only into the record. The weekday comes from
    // the unclamped days, so 300 days ahead still names the right day.
    return cTextTable::Format(table, static_cast<uint32_t>(formatTextId),
                              {sTextArgument::Text(entry(firstTextId)), sTextArgument::Text(entry(secondTextId)),
                               sTextArgument::Text(entry(DealerTipWeekdayText(daysAhead)))});
}

bool AddDealerTipEmail(int32_t sender, int32_t subject, int32_t body, int32_t firstTextId, int32_t secondTextId,
                       int32_t amount, int32_t daysAhead) {
    if (!RecordTip(firstTextId, secondTextId, amount, daysAhead, true)) return false;
    if (cProgressRecord::AddEmail(static_cast<uint16_t>(sender), static_cast<uint16_t>(subject),
                                  static_cast<uint16_t>(body), 0, false, false, false)) {
        // Both calls follow the storing of the mail, so the recount can include it.
        NewMailNotices().RaiseNewMailNotice();
        NewMailNotices().RecountUnreadMail();
        return true;
    }
    // No mail stored: a tip marked as mailed would make the removal of the
    // tips' mails by count take another dealer's mail.
    const uint32_t newest = GetDealerTipCount() - 1;
    // This is a local copy; clearing its mails takes effect only through SetDealerTip.
    sDealerTip tip = cProgressRecord::GetDealerTip(newest);
    tip.mails = 0;
    cProgressRecord::SetDealerTip(newest, tip);
    // True here says that the tip is recorded, even though no mail went out.
    return true;
}

bool HasDealerTipRoom() { return GetDealerTipCount() < progress::kMaxDealerTips; }
void ClearDealerTips() { cProgressRecord::ClearDealerTips(); }
