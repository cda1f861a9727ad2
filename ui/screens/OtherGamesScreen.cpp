/*
 * Turns the host's state into a horizontally scrolling row of picture tiles and reports taps back
 * to the host. State calls land in hostStateChange, which fills the fields; Build reads them
 * together with the screen height and puts the row on a ScreenBackground. One slug serves both as
 * the picture's file name and as the argument of the tap message, so a slug needs a matching PNG
 * under assets/images.
 */
#include "ui/screens/OtherGamesScreen.h"

#include <algorithm>

#include "platform/host/vellum/app/Layout.h"
#include "platform/host/vellum/app/PictureView.h"
#include "platform/host/vellum/app/Scrolling.h"
#include "platform/host/vellum/app/TextView.h"
#include "ui/shared/Controls.h"
#include "ui/shared/HostState.h"
#include "ui/shared/ScreenBackground.h"
#include "ui/shared/TextStyles.h"

namespace {

class cOtherGamesScreenState final : public HostState {
public:
    cOtherGamesScreenState() : HostState(std::string(OtherGamesScreen::kTypeName)) {}

private:
    // Reading stops at the first value of the wrong type: a bad "games" throws once the flag and
    // heading are already updated, while the tiles and subheading stay as they were.
    void hostStateChange(const tScreenState& state) override {
        ReadScreenState(state, "dismissable", mDismissable);
        ReadScreenState(state, "heading", mHeading);
        // An absent "games" keeps the tiles.
        if (const auto found = state.find("games"); found != state.end() && !found->second.IsNull()) {
            // Read into a local first, so mGames is replaced only after the read succeeds. A
            // present but empty text clears the row.
            std::string games;
            ReadScreenState(state, "games", games);
            mGames = OtherGamesScreen::SplitGames(games);
        }
        ReadScreenState(state, "subheading", mSubheading);
    }

    tView Tile(size_t index, const std::string& slug, sSize size) {
        // The slug is captured by value because a later state call can replace mGames before the
        // tap comes.
        return Keyed("tile" + std::to_string(index),
                     Tappable([this, slug] { invoke("gametapped", cDynamicValue::List{cDynamicValue(slug)}); },
                              Picture("assets/images/" + slug + ".png", size.width, size.height)));
    }

    tView Build(cBuildContext& context) override {
        const sSize tile = OtherGamesScreen::TileSize(context.Screen().size.height);
        tViews row;
        for (size_t i = 0; i < mGames.size(); ++i) {
            // Gaps go only between tiles, so three tiles make five row entries.
            if (i > 0) row.push_back(HorizontalGap(OtherGamesScreen::kTileGap));
            row.push_back(Tile(i, mGames[i], tile));
        }
        auto background = MakeView<ScreenBackground>();
        background->image = "assets/images/zentrikbg.png";
        background->dismissable = mDismissable;
        background->vertical = eMainAlign::Center;
        background->horizontal = eCrossAlign::Start;
        background->content = {
            Text(mHeading, T::heading()), Text(mSubheading, T::body()), Gap(20.0),
            Keyed("tiles", ScrollView(eAxis::Horizontal, Row(std::move(row), eMainAlign::Start, eCrossAlign::Center,
                                                              eMainSize::Min))),
        };
        return background;
    }

    bool mDismissable = false;
    std::string mHeading;
    std::vector<std::string> mGames;
    std::string mSubheading;
};

}  // namespace

std::unique_ptr<cState> OtherGamesScreen::CreateState() const { return std::make_unique<cOtherGamesScreenState>(); }

std::vector<std::string> OtherGamesScreen::SplitGames(std::string_view games) {
    std::vector<std::string> slugs;
    if (games.empty()) return slugs;
    size_t start = 0;
    // Nothing is trimmed or dropped: "a,,b" gives "a", "" and "b", and "a," ends with an empty
    // slug.
    while (true) {
        const size_t comma = games.find(',', start);
        slugs.emplace_back(games.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    return slugs;
}

sSize OtherGamesScreen::TileSize(double screenHeight) {
    // A screen less than 100 high has no room for tiles at all.
    const double height = std::clamp(screenHeight - 100.0, 0.0, 200.0);
    // The width is one and a half times the height: a screen 250 high gives 225 by 150, and from
    // 300 upwards it stays 300 by 200.
    return {height * 1.5, height};
}
