#include "services/facade/VellumOtherGamesScreen.h"

#include <utility>

#include "services/facade/Lang.h"
#include "services/facade/StorePages.h"
#include "services/facade/ZentrikHost.h"

namespace {

// The catalogue's games as the UI side splits them: joined with ",".
std::string JoinedSlugs(const std::vector<std::string>& slugs) {
    std::string joined;
    for (const std::string& slug : slugs) {
        if (!joined.empty()) joined += ',';
        joined += slug;
    }
    return joined;
}

cDynamicValue::Map InitialState() {
    const std::shared_ptr<const BVConfig::config> config = BVConfig::Current;
    // The English defaults are this library's own wording. Without a loaded
    // configuration there is no catalogue: the row stays empty.
    return {
        {"heading", Lang::lookup("OTHERGAMES_HEADING", "More Games")},
        {"subheading", Lang::lookup("OTHERGAMES_SUBHEADING", "Discover our other games")},
        {"games", config ? JoinedSlugs(VellumOtherGamesScreen::OtherGamesSlugList(*config)) : std::string()},
        {"dismissable", true},
    };
}

}  // namespace

VellumOtherGamesScreen::VellumOtherGamesScreen(std::function<void()> completion)
    : VellumScreen(std::string(kRoute), std::string(kRuntimeType), std::string(kScreenName), InitialState()),
      completion(std::move(completion)) {}

std::vector<std::string> VellumOtherGamesScreen::OtherGamesSlugList(const BVConfig::config& config) {
    std::vector<std::string> slugs;
    for (const auto& [key, game] : config.games.entries) {
        if (game.slug != config.general.slug) slugs.push_back(game.slug);
    }
    return slugs;
}

void VellumOtherGamesScreen::HandleCall(const sMethodCall& call, cVellumMethodResult reply) {
    if (call.method == "gametapped") {
        GameTapped(call.argument);
    } else if (call.method == "submit") {
        log.Debug("submit");
    } else {
        VellumScreen::HandleCall(call, std::move(reply));
    }
}

void VellumOtherGamesScreen::GameTapped(const cDynamicValue& arguments) const {
    const cDynamicValue::List* list = arguments.AsList();
    if (list == nullptr || list->empty()) return;
    const std::string* slug = list->front().AsText();
    const std::shared_ptr<const BVConfig::config> config = BVConfig::Current;
    if (slug == nullptr || !config) return;
    // The row shows slugs and the lookup goes by key: a catalogue whose keys
    // are not its games' slugs finds nothing.
    const gameConfig* game = config->games.Find(*slug);
    if (game == nullptr) return;
    OpenOtherGame(game->url_scheme, game->ios_app_store_id, ZentrikHost::Settings(), ZentrikHost::UrlOpener());
}

void VellumOtherGamesScreen::Dismiss(const std::shared_ptr<VellumScreenHost>& shown, const sMethodCall& call,
                                     cVellumMethodResult reply) {
    VellumScreen::Dismiss(shown, call, std::move(reply));
    // A second close tap while the screen fades out must not tell the
    // opener twice.
    if (const std::function<void()> run = std::exchange(completion, nullptr)) run();
}
