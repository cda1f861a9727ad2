#pragma once
// The library's sign-in, legal and deletion screens over the tests' HTTPS
// account service, in engines of the test UI library, with the game's window
// registered and its callbacks recorded. The main queue runs on the wall
// time since the test began.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/host/ui/AlertController.h"
#include "platform/host/ui/Window.h"
#include "services/account/NexoraWebPages.h"
#include "services/account/VellumNexoraLoginScreen.h"
#include "services/facade/AudioLogic.h"
#include "services/facade/VellumScreenHost.h"
#include "tests/platform/host/vellum/UiEngineHarness.h"
#include "tests/services/account/AccountServiceFixture.h"
#include "tests/services/account/GatewayUrls.h"

namespace account_test {

inline constexpr double kSignInStartUnix = 1'700'000'000.0;

class cSignInTest : public cAccountServiceTest {
protected:
    cSignInTest() : mEngines("zentrikvellumengines", {std::filesystem::absolute(MVK_TEST_UI_LIBRARY), mAssets.Path()}) {
        mEnginesInPlace.emplace(sZentrikHostLayers{.vellumEngines = &mEngines});
        Zentrik::developmentMode = false;
        BVState::KeyPrefix = "dev";
        host.wallClock.Set(kSignInStartUnix);
        host.settings.production.signIn = "signin.example.test";
        host.urlOpener.schemes.insert("file");
        host.settings.production.mobileApi = server.HostAndPort();
        UseTitleServices(true);
        AnswerRefresh(true);
        gameWindow = host.windows.MakeWindow();
        gameWindow->SetRootViewController(std::make_shared<cViewController>());
        gameWindow->MakeKeyAndVisible();
        Zentrik::gameTicketUpdated = [this](const std::string& ticket) {
            tickets.push_back(ticket);
            userWhenTicketed = BVState::GetUser().has_value();
            loginEventsWhenTicketed = Events("login").size();
        };
        Zentrik::audioLogic().setVolumeCallback([this] {
            if (!Zentrik::pauseGameplay()) ++resumes;
        });
    }
    ~cSignInTest() override {
        Zentrik::uiStack.clear();
        gatewayListener.reset();
        mEnginesInPlace.reset();
    }

    // The service's answers to a full refresh; the policies accepted or not.
    void AnswerRefresh(bool policiesAccepted) {
        server.Answer(kTicketPath, TicketAnswer("ticket-1", "Z-1", "new@example.invalid"));
        server.Answer(kTokenPath, TokenAnswer("auth-1"));
        server.Answer(kGameTicketPath, TicketAnswer("game-1"));
        server.Answer(kAcceptedVersionPath, AcceptedVersionAnswer(policiesAccepted ? 2 : 1));
        server.Answer(kVersionFilePath, VersionFile(2, 2, 2));
    }

    // A user signed in before, whose tickets are current.
    static ZentrikUser StoredUser() {
        ZentrikUser::sFields fields;
        fields.nxAuthToken = "auth-0";
        fields.nxServicesTicket = "ticket-0";
        fields.zentrikId = "Z-0";
        fields.acceptedAllPolicies = true;
        return ZentrikUser(fields);
    }

    void Login(const std::string& tag) {
        Zentrik::login(tag, [this] {
            ++completions;
            storedAtCompletion = BVState::GetUser().has_value();
        });
    }

    // The screen on top of the stack, and its host.
    std::shared_ptr<VellumScreenHost> TopHost() const {
        if (Zentrik::uiStack.empty()) return nullptr;
        return std::dynamic_pointer_cast<VellumScreenHost>(Zentrik::uiStack.back().viewController);
    }
    template <typename Screen = VellumNexoraLoginScreen>
    std::shared_ptr<Screen> TopScreen() const {
        const std::shared_ptr<VellumScreenHost> top = TopHost();
        return top ? std::dynamic_pointer_cast<Screen>(top->Screen()) : nullptr;
    }
    // What the host presents: the page or the alert.
    template <typename Presented>
    std::shared_ptr<Presented> OverHost() const {
        const std::shared_ptr<VellumScreenHost> top = TopHost();
        return top ? std::dynamic_pointer_cast<Presented>(top->PresentedViewController()) : nullptr;
    }
    // The action of the UI side, as its channel delivers it.
    void Tap(const std::string& method, cDynamicValue argument = {}) {
        TopHost()->HandleMethodCall({method, std::move(argument)}, cVellumMethodResult(cVellumReply()));
    }
    std::string Loading() const {
        const auto screen = TopScreen();
        if (!screen) return "<no screen>";
        const auto found = screen->state.find("loading");
        return found != screen->state.end() && found->second.AsText() ? *found->second.AsText() : "<none>";
    }

    // The parameters of every analytics event of the name.
    std::vector<cDynamicValue::Map> Events(std::string_view name) const {
        std::vector<cDynamicValue::Map> found;
        for (const auto& event : host.analytics.Events()) {
            if (event.name == name) found.push_back(event.parameters);
        }
        return found;
    }

    void Settle(const std::function<bool()>& done, double after = 0.5) {
        testing::internal::CaptureStdout();
        const bool finished = RunUntil(done);
        RunFor(after);
        testing::internal::GetCapturedStdout();
        ASSERT_TRUE(finished);
    }
    void Quiet(double seconds = 0.5) {
        testing::internal::CaptureStdout();
        RunFor(seconds);
        testing::internal::GetCapturedStdout();
    }

    std::shared_ptr<cWindow> gameWindow;
    int completions = 0;
    int resumes = 0;
    bool storedAtCompletion = false;
    std::vector<std::string> tickets;
    bool userWhenTicketed = false;
    size_t loginEventsWhenTicketed = 0;

private:
    cTestUiAssets mAssets;
    cVellumEngineGroup mEngines;
    std::optional<cZentrikHostOverride> mEnginesInPlace;
};

}  // namespace account_test
