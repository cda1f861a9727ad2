#pragma once
// What the map's location lists are made of: the places a list names with
// their distances from the player, the nearest-first order, the distance
// text, the blip colours' tints, the dealer icons and the place tables of
// the lists that name fixed places. The lists themselves are the map app's
// (MapLists.cpp builds them into the widget bar).

#include <cstdint>
#include <span>

#include "engine/foundation/FixedMath.h"

namespace Gui {

// A place a list may name: where it is, how far from the player, and the
// index the list gives its row (and icon).
struct sMapPlace {
    sFixedVector position{0, 0, 0};
    uint32_t distance = 0;  // 20.12 world units, truncated
    int32_t index = 0;
    int32_t textId = 0;
};

// The straight distance between two world points (64-bit squares, double
// root), truncated to 32 bits.
uint32_t MapDistance(const sFixedVector& a, const sFixedVector& b);
// Nearest first; places at equal distances keep their order.
void SortNearestFirst(std::span<sMapPlace> places);
// The same order by repeated passes of adjacent swaps that start over after
// every swap; what SortNearestFirst must match (and beat).
void SortNearestFirstBySwaps(std::span<sMapPlace> places);

// The one text scale of the marker rows for their widest name in pixels:
// names up to 105 pixels keep full size, wider ones shrink all rows, to
// no less than half size.
float MarkerTextScale(float widest);

// The tint of a blip colour id (the radar's, the lists' and the turf map's).
uint32_t BlipColourTint(int32_t colourId);

// A dealer site's two radar icons with their colour ids.
struct sDealerIcons {
    int32_t icon1 = 23;
    int32_t colour1 = 9;
    int32_t icon2 = 23;
    int32_t colour2 = 9;
};
inline constexpr int32_t kDealerSiteCount = 81;
// From the first dealer tip of the site; answers that tip's index, or -1
// (and the plain icons) when no tip names the site. A tip's site comes from
// save data: one of 81 or more names no site.
int32_t GetDealerIcons(int32_t site, sDealerIcons& icons);

// Text ids the mission start list shows in place of another's.
int32_t MissionRowTextId(int32_t missionTextId);

// The fixed place tables of the second lists.
inline constexpr int32_t kPlaceTableACount = 30;
inline constexpr int32_t kPlaceTableBCount = 100;
inline constexpr int32_t kPlaceTableCCount = 30;
inline constexpr int32_t kFixedPlaceCount = 9;
std::span<const sFixedVector> PlaceTableA();
std::span<const sFixedVector> PlaceTableB();
std::span<const sFixedVector> PlaceTableC();
std::span<const sFixedVector> FixedPlaces();
// The extra entry of the T46/T33 list.
inline constexpr int32_t kExtraEntryTextId = 842;
inline constexpr sFixedVector kExtraEntryPosition{-1862000, 4767498, 0};

// The category rows of the locations list, ids -4 down to -11.
struct sMapCategory {
    int32_t id;
    int32_t textId;
    uint8_t table;  // 0 app text, 1 PDA text, 2 main text
    int32_t iconFrame;
    uint8_t palette;
    int32_t opens;  // the list code
};
std::span<const sMapCategory> MapCategories();
// The list a category row id opens; -1 outside -11..-4.
int32_t CategoryList(int32_t id);

}  // namespace Gui
