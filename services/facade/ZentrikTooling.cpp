/*
 * Finds text the UI library has drawn, converts its place to window pixels and sends a press and a
 * release at its centre; SkipSignIn builds on that to walk through the launch sign-in, one tap at
 * most per call. What is up is read from Zentrik::uiStack, whose last entry is the top screen, and
 * labels are looked up in that screen's own state. The stage moves on after a tap was taken, so a
 * Step that could not tap is simply tried again on the next call.
 */
#include "services/facade/ZentrikTooling.h"

#include <algorithm>
#include <memory>
#include <string>

#include "services/account/VellumLegalScreen.h"
#include "services/account/VellumNexoraLoginScreen.h"
#include "services/facade/VellumScreenHost.h"
#include "services/facade/Zentrik.h"
#include "services/facade/ZentrikHost.h"

namespace {

// A scale of zero or less counts as 1.0, so a found rectangle does not collapse into the window's
// corner.
double Scale() {
    const double scale = ZentrikHost::Windows().MainScreen().scale;
    return scale > 0.0 ? scale : 1.0;
}

// Null when the controller is not a VellumScreenHost or its host holds no screen. The pointer is
// borrowed, so use it at once and do not keep it.
const VellumScreen* ScreenOf(const Zentrik::sPresentedUI& entry) {
    const auto* host = dynamic_cast<const VellumScreenHost*>(entry.viewController.get());
    return host != nullptr ? host->Screen().get() : nullptr;
}

// The top library screen when it is of the kind.
template <typename Screen>
const Screen* TopScreen() {
    return Zentrik::uiStack.empty() ? nullptr : dynamic_cast<const Screen*>(ScreenOf(Zentrik::uiStack.back()));
}

// Whether the game-start sign-in, or the legal screen it leads to, is up.
bool LaunchSignInUp() {
    // Searches the whole stack, not just its top: a sign-in screen covered by another one still
    // counts as up.
    return std::any_of(Zentrik::uiStack.begin(), Zentrik::uiStack.end(), [](const Zentrik::sPresentedUI& entry) {
        const VellumScreen* screen = ScreenOf(entry);
        const auto* options = dynamic_cast<const VellumNexoraLoginScreen*>(screen);
        return dynamic_cast<const VellumLegalScreen*>(screen) != nullptr ||
               (options != nullptr && options->mode == VellumNexoraLoginScreen::Mode::LaunchOptions);
    });
}

// The text a screen shows under the key, as it sent it to the UI library:
// the player reads what is on the screen, in whatever language.
std::string ShownText(const VellumScreen& screen, const std::string& key) {
    const auto found = screen.state.find(key);
    const std::string* text = found != screen.state.end() ? found->second.AsText() : nullptr;
    return text != nullptr ? *text : std::string();
}

}  // namespace

std::optional<sWindowRect> ZentrikTooling::FindDrawnText(std::string_view text) {
    const std::optional<sRect> found = ZentrikHost::Windows().FindDrawnText(text);
    if (!found) return std::nullopt;
    const double scale = Scale();
    // With a scale of 2, a text at x 10 and 50 wide becomes x 20 and 100 wide, so a tap lands at x
    // 70.
    return sWindowRect{found->x * scale, found->y * scale, found->width * scale, found->height * scale};
}

bool ZentrikTooling::TapDrawnText(std::string_view text) {
    const std::optional<sWindowRect> found = FindDrawnText(text);
    if (!found) return false;
    const double x = found->CenterX();
    const double y = found->CenterY();
    const bool down = ZentrikHost::PointerEvent({sWindowPointer::eKind::Down, kPointer, x, y});
    // The release is sent even when the press was refused, so the pointer is not left down.
    const bool up = ZentrikHost::PointerEvent({sWindowPointer::eKind::Up, kPointer, x, y});
    return down && up;
}

ZentrikTooling::SkipSignIn::eProgress ZentrikTooling::SkipSignIn::Step() {
    switch (mStage) {
    case eStage::Skip: {
        const auto* options = TopScreen<VellumNexoraLoginScreen>();
        if (options == nullptr || options->mode != VellumNexoraLoginScreen::Mode::LaunchOptions ||
            !TapDrawnText(ShownText(*options, "button3"))) {
            return eProgress::Waiting;
        }
        mStage = eStage::Accept;
        return eProgress::Tapped;
    }
    case eStage::Accept:
    case eStage::Next:
    case eStage::Leave: {
        // Checked before any tap, so a skip that leads to no legal screen goes from Accept
        // straight to Done.
        if (!LaunchSignInUp()) {
            mStage = eStage::Done;
            return eProgress::Done;
        }
        // Both legal taps are made by now; what remains is waiting for the screens to leave the
        // stack.
        if (mStage == eStage::Leave) return eProgress::Waiting;
        const auto* legal = TopScreen<VellumLegalScreen>();
        const bool accepting = mStage == eStage::Accept;
        if (legal == nullptr || !TapDrawnText(ShownText(*legal, accepting ? "checkbox" : "next"))) {
            return eProgress::Waiting;
        }
        mStage = accepting ? eStage::Next : eStage::Leave;
        return eProgress::Tapped;
    }
    case eStage::Done:
        break;
    }
    return eProgress::Done;
}
