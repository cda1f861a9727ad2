/*
 * Keeps the app's pages in mRoutes, bottom first, and builds them all into one stack on every
 * rebuild. A push or pop only adds a route or marks it as leaving and starts its fade; the fade's
 * listener then asks for a rebuild each time it reports a change, and Build reads the opacities
 * from the fades. A leaving page stays in the list until its fade has ended, so code that counts
 * or picks pages must pass over those marked leaving.
 */
#include "platform/host/vellum/app/AppShell.h"

#include <memory>
#include <string>
#include <vector>

#include "platform/host/vellum/app/Animation.h"
#include "platform/host/vellum/app/Decoration.h"
#include "platform/host/vellum/app/Gestures.h"
#include "platform/host/vellum/app/Layout.h"

namespace {

class cAppShellState final : public tState<cAppShellView>, private iRouteHost {
    struct sRoute {
        uint64_t id;
        tView page;
        std::unique_ptr<cAnimationController> fade;
        bool leaving = false;
    };

    void InitState() override {
        App().SetRouteHost(this);
        Add(App().InitialRoute(), false);
    }

    void Dispose() override {
        if (Mounted()) App().SetRouteHost(nullptr);
        // Ends the fades while the state that their callbacks capture still stands.
        mRoutes.clear();
    }

    void Add(std::string_view name, bool animate) {
        sRoute route{mNextId++, view().generate ? view().generate(name) : nullptr,
                     std::make_unique<cAnimationController>(App(), animate ? 0.0 : 1.0)};
        // Set before the animation starts, so that its changes are heard.
        route.fade->AddListener([this] { SetState(); });
        if (animate) route.fade->AnimateTo(1.0, cAppShellView::kFadeSeconds);
        mRoutes.push_back(std::move(route));
    }

    bool PushRoute(std::string_view route) override {
        SetState([&] { Add(route, true); });
        return true;
    }

    bool PopRoute() override {
        size_t staying = 0;
        for (const sRoute& route : mRoutes) staying += route.leaving ? 0 : 1;
        // The last staying page can't be popped: with two pages, one of them already leaving,
        // staying is 1 and the pop is refused.
        if (staying < 2) return false;
        SetState();
        for (auto it = mRoutes.rbegin(); it != mRoutes.rend(); ++it) {
            if (it->leaving) continue;
            it->leaving = true;
            const uint64_t id = it->id;
            // Captures the id, not the iterator or index, since pushes and other pops may move the
            // routes during the fade.
            it->fade->AnimateTo(0.0, cAppShellView::kFadeSeconds, Curves::kLinear, [this, id] {
                SetState([&] { std::erase_if(mRoutes, [id](const sRoute& r) { return r.id == id; }); });
            });
            break;
        }
        return true;
    }

    tView Build(cBuildContext&) override {
        tViews pages;
        for (size_t i = 0; i < mRoutes.size(); ++i) {
            const sRoute& route = mRoutes[i];
            // A page shows by its own fade, times what the page over it
            // leaves of it.
            double opacity = route.fade->Value();
            // With the page above at 0.25, a full page here shows at 0.75.
            if (i + 1 < mRoutes.size()) opacity *= 1.0 - mRoutes[i + 1].fade->Value();
            // Only the top page that stays takes pointers.
            const bool top = !route.leaving && i == TopStaying();
            pages.push_back(Keyed(std::to_string(route.id),
                                  IgnorePointer(!top, Opacity(opacity, route.page ? route.page : SizedBox(0.0, 0.0)))));
        }
        return Box(sDecoration::Filled(view().background), Stack(std::move(pages), sAlignment::TopLeft(), true));
    }

    size_t TopStaying() const {
        for (size_t i = mRoutes.size(); i-- > 0;) {
            if (!mRoutes[i].leaving) return i;
        }
        // No page has this index, so none takes pointers.
        return mRoutes.size();
    }

    std::vector<sRoute> mRoutes;
    uint64_t mNextId = 1;
};

}  // namespace

std::unique_ptr<cState> cAppShellView::CreateState() const { return std::make_unique<cAppShellState>(); }

tView AppShell(std::function<tView(std::string_view route)> generate, tColor background) {
    auto view = MakeView<cAppShellView>();
    view->generate = std::move(generate);
    view->background = background;
    return view;
}
