#include "gui/map/MapLists.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <utility>

#include "engine/core/ProgressRecord.h"

namespace Gui {

namespace {

// Only the leading rows of tables A, B and C are known here; the rest are
// the game data's to fill and stay at the origin until then (no progress
// bit of theirs is set before that data exists).
constexpr std::array<sFixedVector, kPlaceTableACount> kTableA = [] {
    std::array<sFixedVector, kPlaceTableACount> t{};
    t[0] = {-3609846, -2096046, 10240};
    t[1] = {321536, 2867200, 0};
    t[2] = {3952640, -1351680, 0};
    return t;
}();
constexpr std::array<sFixedVector, kPlaceTableBCount> kTableB = [] {
    std::array<sFixedVector, kPlaceTableBCount> t{};
    t[0] = {471081, 7355310, 12288};
    t[1] = {1636106, 7616594, 20480};
    t[2] = {-2405130, 5662228, 16384};
    return t;
}();
constexpr std::array<sFixedVector, kPlaceTableCCount> kTableC = [] {
    std::array<sFixedVector, kPlaceTableCCount> t{};
    t[0] = {-928236, 352993, 0};
    t[1] = {-352625, 3103580, 0};
    t[2] = {-9021030, -6099927, 0};
    return t;
}();
constexpr std::array<sFixedVector, kFixedPlaceCount> kFixedPlaces{{
    {848855, -690380, 0},
    {941834, -4313088, 0},
    {2296094, 6616432, 0},
    {4042096, 2132787, 0},
    {-1068359, -1265991, 0},
    {1449164, 1978163, 0},
    {-7839744, -2360565, 0},
    {-4792360, 3888455, 0},
    {-8062320, -3493109, 0},
}};

// Display order -4 .. -11; table 0 app text, 1 PDA text, 2 main text.
constexpr std::array<sMapCategory, 8> kCategories{{
    {-4, 6, 0, 23, 4, 10},
    {-5, 11, 0, 11, 9, 4},
    {-6, 13, 0, 12, 9, 5},
    {-7, 14, 0, 34, 4, 6},
    {-8, 15, 0, 2, 4, 7},
    {-9, 16, 0, 8, 4, 8},
    {-10, 107, 1, 16, 6, 9},
    {-11, 838, 2, 24, 4, 11},
}};

// Ids -11..-4, indexed by id + 11.
constexpr std::array<int32_t, 8> kCategoryLists{11, 9, 8, 7, 6, 5, 4, 10};

bool Nearer(const sMapPlace& a, const sMapPlace& b) { return a.distance < b.distance; }

}  // namespace

uint32_t MapDistance(const sFixedVector& a, const sFixedVector& b) {
    const int64_t dx = int64_t{a.x} - b.x;
    const int64_t dy = int64_t{a.y} - b.y;
    const int64_t dz = int64_t{a.z} - b.z;
    const double squares = static_cast<double>(dx * dx + dy * dy + dz * dz);
    return static_cast<uint32_t>(static_cast<uint64_t>(std::sqrt(squares)));
}

void SortNearestFirst(std::span<sMapPlace> places) {
    // An insertion sort: the lists are short, it needs no memory and, moving
    // a place only past strictly farther ones, it keeps equal distances in
    // their order just as the swap passes do.
    for (size_t i = 1; i < places.size(); ++i) {
        const sMapPlace place = places[i];
        size_t j = i;
        while (j > 0 && Nearer(place, places[j - 1])) {
            places[j] = places[j - 1];
            --j;
        }
        places[j] = place;
    }
}

void SortNearestFirstBySwaps(std::span<sMapPlace> places) {
    size_t i = 0;
    while (i + 1 < places.size()) {
        if (Nearer(places[i + 1], places[i])) {
            std::swap(places[i], places[i + 1]);
            i = 0;
        } else {
            ++i;
        }
    }
}

float MarkerTextScale(float widest) {
    constexpr float kFit = 105.0f;
    // 1 - (m - 105) / 105 reaches 0 at 210 pixels and turns negative past
    // it: a name that wide would vanish or draw mirrored.
    constexpr float kMinScale = 0.5f;
    if (widest <= kFit) return 1.0f;
    return std::max(1.0f - (widest - kFit) / kFit, kMinScale);
}

uint32_t BlipColourTint(int32_t colourId) {
    switch (colourId) {
        case 5:
        case 6: return 0xFF1212CDu;
        case 7:
        case 8: return 0xFF12CBCDu;
        case 9:
        case 10: return 0xFFCD8D12u;
        case 11:
        case 12: return 0xFF12CD2Cu;
        default: return 0xFFFFFFFFu;
    }
}

int32_t GetDealerIcons(int32_t site, sDealerIcons& icons) {
    icons = {};
    if (site < 0 || site >= kDealerSiteCount) return -1;
    const int32_t i = FindFirstDealerTip(site);
    if (i >= 0) {
        const sDealerTip tip = cProgressRecord::GetDealerTip(static_cast<uint32_t>(i));
        bool hasGoods = false;
        if (tip.mails == 0 || tip.byte10 != 0) {
            switch (tip.goodsNameId) {
                case 1096: icons.icon1 = 21; break;
                case 1098: icons.icon1 = 28; break;
                case 1100: icons.icon1 = 25; break;
                case 1102: icons.icon1 = 22; break;
                case 1104: icons.icon1 = 24; break;
                case 1106: icons.icon1 = 27; break;
                default: icons.icon1 = 23; break;
            }
            hasGoods = true;
        }
        icons.colour1 = 9;
        if (hasGoods) {
            if (tip.active != 0) {
                icons.icon2 = 26;
                icons.colour2 = 11;
            } else {
                icons.icon2 = 29;
                icons.colour2 = 5;
            }
        } else {
            icons.icon2 = icons.icon1;
            icons.colour2 = 9;
        }
        return i;
    }
    return -1;
}

int32_t MissionRowTextId(int32_t missionTextId) {
    switch (missionTextId) {
        case 938: return 939;
        case 940: return 932;
        case 936: return 937;
        default: return missionTextId;
    }
}

std::span<const sFixedVector> PlaceTableA() { return kTableA; }
std::span<const sFixedVector> PlaceTableB() { return kTableB; }
std::span<const sFixedVector> PlaceTableC() { return kTableC; }
std::span<const sFixedVector> FixedPlaces() { return kFixedPlaces; }
std::span<const sMapCategory> MapCategories() { return kCategories; }

int32_t CategoryList(int32_t id) {
    if (id < -11 || id > -4) return -1;
    return kCategoryLists[static_cast<size_t>(id + 11)];
}

}  // namespace Gui
