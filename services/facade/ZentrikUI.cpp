// The presented-UI stack: every library screen goes up through showUI and
// comes down through removeUI, and the game pauses and goes quiet while any
// is up.

#include <algorithm>

#include "platform/host/ui/ViewController.h"
#include "platform/host/ui/Window.h"
#include "platform/host/ui/WindowSystem.h"
#include "services/facade/AudioLogic.h"
#include "services/facade/HostWindowUIViewController.h"
#include "services/facade/VellumScreenHost.h"
#include "services/facade/Zentrik.h"
#include "services/facade/ZentrikHost.h"

namespace {

constexpr std::string_view kGameScreenName = "Game";

// The name usage analytics knows the screen on top of the key window by.
// Only UI hosts name their screens; the game, and anything else on top,
// is "Game".
std::string VisibleScreenName() {
    const std::shared_ptr<cWindow> key = ZentrikHost::Windows().KeyWindow();
    if (!key || !key->RootViewController()) return std::string(kGameScreenName);
    std::shared_ptr<cViewController> top = key->RootViewController();
    while (std::shared_ptr<cViewController> presented = top->PresentedViewController()) top = presented;
    if (const auto* host = dynamic_cast<const VellumScreenHost*>(top.get())) return host->Screen()->screenName;
    return std::string(kGameScreenName);
}

// What follows an entry's leaving the stack, once its dismissal has
// finished. Each removal makes one of these and runs it once.
void DidRemoveUI(const std::function<void()>& completion) {
    if (completion) completion();
    if (Zentrik::uiStack.empty()) {
        // The audio logic applies its category rule and tells the game, which
        // reads pauseGameplay as false and resumes.
        Zentrik::audioLogic().setMasterVolume(1.0f);
    }
    Zentrik::setAnalyticsScreen(VisibleScreenName());
}

// A transition's completion that may be handed to the platform and also be
// called at once when the platform refuses it: whatever comes first runs
// the steps, anything after does nothing.
std::function<void()> Once(std::function<void()> steps) {
    auto pending = std::make_shared<std::function<void()>>(std::move(steps));
    return [pending] {
        if (!*pending) return;
        const std::function<void()> run = std::move(*pending);
        *pending = nullptr;
        run();
    };
}

}  // namespace

std::shared_ptr<cWindow> Zentrik::mainAppWindow() { return ZentrikHost::Windows().MainAppWindow(); }

void Zentrik::showUI(std::shared_ptr<cViewController> vc, bool animated, uint32_t supportedInterfaceOrientations,
                     eStatusBarStyle statusBarStyle, bool prefersStatusbarHidden, std::function<void()> completion,
                     double windowLevelOffset) {
    if (!cMainQueue::IsMainThread()) {
        ZentrikHost::MainQueue().RunOnMainSync([&] {
            showUI(std::move(vc), animated, supportedInterfaceOrientations, statusBarStyle, prefersStatusbarHidden,
                   std::move(completion), windowLevelOffset);
        });
        return;
    }
    if (!vc) return;
    if (vc->ModalPresentationStyle() != eModalPresentationStyle::Custom) {
        vc->SetModalPresentationStyle(eModalPresentationStyle::FullScreen);
    }
    const std::shared_ptr<cWindow> gameWindow = mainAppWindow();
    if (gameWindow && !useUIWindows) {
        uiStack.push_back({nullptr, vc});
        // A game window without a root has nothing to present from: the
        // entry still pauses the game until it is removed.
        if (const std::shared_ptr<cViewController>& root = gameWindow->RootViewController()) {
            root->Present(vc, animated, std::move(completion));
        }
    } else {
        const sMainScreen screen = ZentrikHost::MainScreen();
        std::shared_ptr<cWindow> window = ZentrikHost::Windows().MakeWindow({0.0, 0.0, screen.width, screen.height});
        window->SetBackgroundColor(kTransparent);
        window->SetLevel(kWindowLevelNormal + windowLevelOffset);
        uiStack.push_back({window, vc});
        auto host = std::make_shared<HostWindowUIViewController>();
        host->fixedSupportedInterfaceOrientations = supportedInterfaceOrientations;
        host->fixedStatusBarStyle = statusBarStyle;
        host->fixedPrefersStatusBarHidden = prefersStatusbarHidden;
        window->SetRootViewController(host);
        window->MakeKeyAndVisible();
        host->Present(vc, animated, std::move(completion));
    }
    // The audio logic applies its category rule and calls the game's
    // state-changed callback, which reads pauseGameplay as true.
    audioLogic().setMasterVolume(0.0f);
}

void Zentrik::removeUI(const std::shared_ptr<cViewController>& vc, bool animated, std::function<void()> completion) {
    if (!cMainQueue::IsMainThread()) {
        ZentrikHost::MainQueue().RunOnMainSync([&] { removeUI(vc, animated, std::move(completion)); });
        return;
    }
    if (!vc) return;
    const auto isVc = [&vc](const sPresentedUI& entry) { return entry.viewController == vc; };
    const auto first = std::find_if(uiStack.begin(), uiStack.end(), isVc);
    if (first == uiStack.end()) {
        // Not an entry (or one a removal already took): it paused nothing,
        // so its leaving resumes nothing; the game resumed, if at all, when
        // its entry left.
        if (const std::shared_ptr<cViewController> presenting = vc->PresentingViewController()) {
            presenting->Dismiss(animated, [completion = std::move(completion)] {
                if (completion) completion();
                Zentrik::setAnalyticsScreen(VisibleScreenName());
            });
        }
        return;
    }
    const std::shared_ptr<cWindow> window = first->window;
    std::erase_if(uiStack, isVc);

    // Once out of the stack the entry's steps must run, or the game would
    // stay paused and silent and the caller's completion would be lost: a
    // screen whose presenter already dismissed it runs them at once, and a
    // dismissal already under way takes them as a second completion.
    if (!useUIWindows) {
        std::function<void()> steps = Once([completion = std::move(completion)] { DidRemoveUI(completion); });
        const std::shared_ptr<cViewController> presenting = vc->PresentingViewController();
        // The window made for the entry, if any, stays alive until the
        // dismissal has finished.
        if (!presenting || !presenting->Dismiss(animated, [steps, window] { steps(); })) steps();
        return;
    }
    // The window leaves the screen once its dismissal has finished, and is
    // released when these steps are, before the next turn looks for the
    // window to make key.
    std::function<void()> steps = Once([window, completion = std::move(completion)] {
        if (window) {
            window->SetRootViewController(nullptr);
            window->SetHidden(true);
        }
        ZentrikHost::MainQueue().Post([completion] {
            const std::shared_ptr<cWindow> next =
                !uiStack.empty() && uiStack.back().window ? uiStack.back().window : mainAppWindow();
            if (next) next->MakeKeyAndVisible();
            DidRemoveUI(completion);
        });
    });
    const std::shared_ptr<cViewController> host = window ? window->RootViewController() : nullptr;
    if (!host || !host->Dismiss(animated, steps)) steps();
}
