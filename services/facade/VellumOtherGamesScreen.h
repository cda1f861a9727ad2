#pragma once
// The other-games screen: the maker's other games as a row of pictures
// under a heading, drawn by the UI library's "OtherGamesScreen" on the route
// "/othergames". The games come from the embedded configuration's
// catalogue, the running game left out. A tapped game starts when it is
// installed (its URL scheme opens), else its store page opens; the screen
// stays up. Closing it removes its host and then runs the opener's
// completion. Main thread.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "services/facade/Log.h"
#include "services/facade/VellumScreen.h"
#include "services/state/BVConfig.h"

class VellumOtherGamesScreen final : public VellumScreen {
public:
    static constexpr std::string_view kRoute = "/othergames";
    static constexpr std::string_view kRuntimeType = "OtherGamesScreen";
    static constexpr std::string_view kScreenName = "Other Games";

    // The screen over the loaded configuration's catalogue; without one it
    // shows no games. The completion runs once the screen was closed.
    explicit VellumOtherGamesScreen(std::function<void()> completion);

    // The slugs of the catalogue's games in the catalogue's order, without
    // every entry whose slug is the running game's, whatever its key.
    static std::vector<std::string> OtherGamesSlugList(const BVConfig::config& config);

    // "gametapped" starts or opens the game the tapped slug names; "submit"
    // leaves a trace line only.
    void HandleCall(const sMethodCall& call, cVellumMethodResult reply) override;
    // Removes the host and answers, then runs the completion, once however
    // often the UI side asks.
    void Dismiss(const std::shared_ptr<VellumScreenHost>& shown, const sMethodCall& call,
                 cVellumMethodResult reply) override;

private:
    // Starts the game the arguments name by its catalogue key, else opens
    // its store page; anything but a list whose first element is a text,
    // or a key the catalogue lacks, does nothing.
    void GameTapped(const cDynamicValue& arguments) const;

    Log log{"JQDVellumOtherGamesViewController"};
    std::function<void()> completion;
};
