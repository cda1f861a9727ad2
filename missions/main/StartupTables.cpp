#include "missions/main/StartupTables.h"

#include <array>

#include "engine/ai/PlayerRespawnSequence.h"
#include "engine/core/ProgressRecord.h"
#include "engine/foundation/FixedMath.h"
#include "engine/foundation/Trace.h"
#include "engine/peds/WeaponInfo.h"
#include "script/runtime/PdaMailCommands.h"
#include "script/runtime/SpawnPoints.h"

namespace {

struct sRespawnEntry {
    sFixedVector position;
    int32_t heading;  // whole degrees
};

// clang-format off
constexpr std::array<sRespawnEntry, 12> kPoliceStations{{
    {{-488980, -4094197, 0}, 0},
    {{1325506, -2739486, 0}, 90},
    {{5474058, -164823, 0}, 90},
    {{1393827, 600064, 10240}, 180},
    {{-221470, 7733288, 0}, 270},
    {{-2788556, 5437480, 0}, 270},
    {{-7466352, -3645358, 10240}, 90},
    {{-4054466, -3434905, 0}, 180},
    {{-7627448, -812236, 0}, 180},
    {{-5174845, 1414430, 4096}, 260},
    {{-4837007, 4097187, 0}, 180},
    {{-7648952, 3593134, 0}, 180},
}};

constexpr std::array<sRespawnEntry, 5> kHospitals{{
    {{1095925, -1198120, 0}, -90},
    {{1352499, 441589, 10240}, 315},
    {{-4839669, -1488527, 0}, 180},
    {{-7490027, 4610416, 0}, 135},
    {{-221224, 7554744, 0}, 270},
}};

struct sStockItem {
    uint8_t weaponType;
    uint16_t price;
    uint8_t third;
};

// In the order they are entered; the list keeps the shop order.
constexpr std::array<sStockItem, 20> kAmmozoneStock{{
    {5, 200, 10},  {7, 1200, 7},  {6, 450, 7},    {8, 350, 9},   {9, 1500, 5},
    {10, 600, 9},  {11, 800, 5},  {12, 1000, 5},  {13, 2500, 6}, {14, 3500, 5},
    {15, 10000, 1}, {16, 6000, 2}, {17, 8000, 1}, {20, 350, 7},  {21, 300, 4},
    {22, 150, 7},  {23, 500, 7},  {27, 10000, 0}, {26, 500, 0},  {19, 300, 0},
}};
// clang-format on

struct sOffer {
    uint8_t weaponType;
    bool offered;
};

constexpr std::array<sOffer, 20> kAmmozoneOffers{{
    {5, true},   {7, true},   {8, true},   {9, true},   {12, true},  {14, true},  {19, true},
    {23, true},  {6, false},  {10, false}, {11, false}, {13, false}, {15, false}, {16, false},
    {17, false}, {20, false}, {21, false}, {22, false}, {26, false}, {27, false},
}};

constexpr uint8_t kOffered = 1;

uint32_t ShopOrder(int32_t weaponType) { return static_cast<uint32_t>(GetWeaponInfo(weaponType).listOrder) & 0xFFu; }

}  // namespace

void RegisterRespawnPoints() {
    // The lists are filled, not added to: a second world start without a
    // game reset between would otherwise run them over their fifteen
    // places with copies.
    ClearRespawnPoints();
    for (const sRespawnEntry& point : kPoliceStations) AddPoliceStation(point.position, point.heading);
    for (const sRespawnEntry& point : kHospitals) AddHospital(point.position, point.heading);
}

bool EnterAmmozoneItem(int32_t weaponType, uint16_t price, uint8_t third) {
    if (!IsWeaponType(weaponType)) {
        Trace("EnterAmmozoneItem: no weapon %d", weaponType);
        return false;
    }
    const uint32_t count = cProgressRecord::GetShopEntryCount();
    for (uint32_t n = 0; n < count; ++n) {
        sShopEntry entry = cProgressRecord::GetShopEntry(n);
        if (entry.weaponType != weaponType) continue;
        entry.price = price;
        entry.extra = third;
        cProgressRecord::SetShopEntry(n, entry);
        return true;
    }
    if (count >= progress::kMaxShopEntries) {
        Trace("EnterAmmozoneItem: the shop's list is full, weapon %d not added", weaponType);
        return false;
    }
    const uint32_t order = ShopOrder(weaponType);
    uint32_t at = 0;
    while (at < count) {
        const uint32_t other = ShopOrder(cProgressRecord::GetShopEntry(at).weaponType);
        if (other == 0 || other >= order) break;
        ++at;
    }
    cProgressRecord::SetShopEntryCount(static_cast<uint8_t>(count + 1));
    for (uint32_t n = count; n > at; --n) cProgressRecord::SetShopEntry(n, cProgressRecord::GetShopEntry(n - 1));
    cProgressRecord::SetShopEntry(at, sShopEntry{price, static_cast<uint8_t>(weaponType), kOffered, third});
    return true;
}

void SetupAmmozoneStock() {
    ClearShopWeapons();
    for (const sStockItem& item : kAmmozoneStock) EnterAmmozoneItem(item.weaponType, item.price, item.third);
    for (const sOffer& offer : kAmmozoneOffers) SetShopWeaponNew(offer.weaponType, offer.offered, true);
}
