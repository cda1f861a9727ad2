#pragma once
// OtherGamesScreen (route "/othergames"): the maker's other games as a row
// of picture tiles; a tapped tile is reported by its slug ("gametapped").
//
// Keys of the views: "tiles" (the scrolling row) and "tile0", "tile1", ...
// for the tiles in order.

#include <string>
#include <string_view>
#include <vector>

#include "platform/host/vellum/app/Component.h"

class OtherGamesScreen final : public cStatefulView {
public:
    static constexpr std::string_view kTypeName = "OtherGamesScreen";
    static constexpr double kTileGap = 14.0;

    std::unique_ptr<cState> CreateState() const override;

    // The slugs of a "games" text: split at every ","; the empty text is
    // the empty list.
    static std::vector<std::string> SplitGames(std::string_view games);
    // A tile's size on a screen of this height.
    static sSize TileSize(double screenHeight);
};
