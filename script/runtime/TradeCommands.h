#pragma once
// The script commands of the trade economy: dealer deals and safehouse
// visits, the player's carried and stashed goods, the goods' prices, the
// dealer's stock, the ledger of goods that missions hand out, and the
// dealer tips that a mission records and mails. Goods are named by their
// name text id, as everywhere in the economy.

#include <array>
#include <cstdint>

struct sCallbackHandle;

// --- deals and visits ---
// The economy's dealer deal (the dealer prices drawn again); refused with
// the callback fired at once while another screen than the HUD shows.
void StartDealerTrade(const sCallbackHandle& callback, int32_t dealer, int32_t value, int32_t goalGoods,
                      int32_t goalUnits, int32_t value2);
// The safehouse's stash screen (app 52) with the visit's callback and
// value; with stay set the PDA stays on the stash until the player leaves
// it.
void OpenStashScreen(const sCallbackHandle& callback, int32_t value, bool stay);
void ResetDealerStock();

// --- the player's goods ---
// False, and nothing changed, for goods that are not one of the six.
bool GiveGoods(int32_t goods, int32_t amount, int32_t value);
// The amount and the average price paid; both 0 when none is held.
void GetCarriedGoods(int32_t goods, int32_t& amount, int32_t& value);
void GetStashedGoods(int32_t goods, int32_t& amount, int32_t& value);
// Carried goods go (their value counted as handed over); with alsoStash
// the stashed goods go first.
void TakeGoods(int32_t goods, int32_t amount, bool alsoStash);
// The stash the safehouse screen shows (not the missions' ledger): goods
// put in at the price, or taken out (never below none). Goods that are not
// one of the six change nothing.
void AddStashedGoods(int32_t goods, int32_t amount, int32_t price);
void RemoveStashedGoods(int32_t goods, int32_t amount);

// --- prices and the dealer's stock ---
// 0 for goods that are not one of the six.
int32_t GetGoodsPrice(int32_t goods);
void SetGoodsPrice(int32_t goods, int32_t price);
// The economy's market flag. Not a progress-record trade flag: those ask
// for their help text and count towards completion.
void SetTradeMarketFlag(int32_t value);
// The dealer's stock of a good: AddDealerOffer adds to it at the price,
// SetDealerStock puts it at the quantity. Both are refused (false) while
// the good is not tradeable. GetDealerStock answers zeros for goods that
// are not one of the six.
bool AddDealerOffer(int32_t goods, int32_t quantity, int32_t price);
void GetDealerStock(int32_t goods, int32_t& quantity, int32_t& price);
bool SetDealerStock(int32_t goods, int32_t quantity, int32_t price);

// --- the ledger ---
// What missions have handed the player, good by good: the amount, the
// average price it came at and its running value at the base prices; the
// summary is the totals over the six.
struct sLedgerEntry {
    int32_t amount = 0;
    int32_t averagePrice = 0;
    int64_t value = 0;
};
struct sLedgerSummary {
    int64_t amount = 0;
    int64_t value = 0;
};
void AddGoodsToLedger(int32_t goods, int32_t amount, int32_t price);
// Down by the amount (never below none), the value by the amount at the
// base price; an emptied entry has no average price.
void RemoveGoodsFromLedger(int32_t goods, int32_t amount);
// A zero entry for goods that are not one of the six.
sLedgerEntry GetLedgerEntry(int32_t goods);
const sLedgerSummary& GetLedgerSummary();
void ResetGoodsLedger();

// --- dealer tips ---
// The weekday text of a tip days ahead of today: one of 249 to 255, for any
// number of days.
int32_t DealerTipWeekdayText(int32_t daysAhead);
// Records the tip (no mail) and answers the global format text filled with
// the two global texts and the weekday's name; null without the main text
// table. A fourth tip is not recorded; the text is made all the same. The
// record holds the amount and the days ahead as bytes, 0 to 255.
const uint16_t* MakeDealerTipText(int32_t formatTextId, int32_t firstTextId, int32_t secondTextId, int32_t amount,
                                  int32_t daysAhead);
// Records the tip with its mail, and sends the mail (value and flags 0)
// with the notice. False when three tips are held (no mail then).
bool AddDealerTipEmail(int32_t sender, int32_t subject, int32_t body, int32_t firstTextId, int32_t secondTextId,
                       int32_t amount, int32_t daysAhead);
bool HasDealerTipRoom();
void ClearDealerTips();
