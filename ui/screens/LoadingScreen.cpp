/*
 * Copies the host's "status" text into a field and builds the busy column from it over a fixed
 * backdrop picture; the field starts with the default status, so the line has a text before the
 * host sends one.
 */
#include "ui/screens/LoadingScreen.h"

#include "ui/screens/ScreenParts.h"
#include "ui/shared/HostState.h"
#include "ui/shared/ScreenBackground.h"

namespace {

class cLoadingScreenState final : public HostState {
public:
    cLoadingScreenState() : HostState(std::string(LoadingScreen::kTypeName)) {}

private:
    void hostStateChange(const tScreenState& state) override { ReadScreenState(state, "status", mStatus); }

    tView Build(cBuildContext&) override {
        auto background = MakeView<ScreenBackground>();
        background->image = "assets/images/zentrikbg.png";
        background->content = BusyColumn(mStatus);
        return background;
    }

    std::string mStatus{LoadingScreen::kDefaultStatus};
};

}  // namespace

std::unique_ptr<cState> LoadingScreen::CreateState() const { return std::make_unique<cLoadingScreenState>(); }
