// The bridge's plain functions on the shell alone: each of the game's five
// sends its one message to the application delegate, and each of the
// library's six writes its line and reaches the main script's hook.

#include "shell/ServicesBridge.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/audio/SoundManager.h"
#include "engine/foundation/Trace.h"
#include "missions/main/MainScript.h"
#include "gui/pda/TaskBar.h"
#include "missions/main/PlatformHooks.h"
#include "shell/AppDelegate.h"

namespace {

// Writes down every message of the services protocol it receives.
class cRecordingDelegate final : public IOSAppDelegate {
public:
    void ImplZentrikSetup(const LaunchOptions&) override { messages.emplace_back("setup"); }
    void ImplZentrikShowInitial() override { messages.emplace_back("showInitial"); }
    void ImplZentrikSignIn() override { messages.emplace_back("signIn"); }
    void ImplZentrikSignOut() override { messages.emplace_back("signOut"); }
    // The code comes as a view into the caller's buffer, so it is copied into the message before
    // the call returns.
    void ImplZentrikSetLocalePriority(std::string_view code) override {
        messages.push_back("setLocalePriority:" + std::string(code));
    }
    void ImplZentrikRequestReview() override { messages.emplace_back("requestReview"); }

    std::vector<std::string> messages;
};

// Puts a recording delegate and a registered bridge around each test. Calls towards the library
// end as entries in the delegate's list, while answers from the library change global state of the
// game, which the destructor has to undo.
class ServicesBridgeTest : public testing::Test {
protected:
    // The members are already constructed when this body runs, so the delegate's address is valid.
    // The start-up sign-in is static state, reset here so that a test does not begin with an
    // earlier one completed.
    ServicesBridgeTest() {
        SetSharedApplicationDelegate(&delegate);
        CScriptMain::ResetStartupSignIn();
    }
    // The body runs before the members are destroyed, so the application lets go of the delegate
    // while it still exists. The other calls undo what the library answers leave behind: the
    // completed sign-in, the ticket, the account and the pause.
    ~ServicesBridgeTest() override {
        SetSharedApplicationDelegate(nullptr);
        CScriptMain::ResetStartupSignIn();
        SetHasGameTicket("");
        OnZentrikSignOutCompleteGame();
        PauseGameForPlatform(false);
    }

    // What the call wrote to stderr.
    // The bridge's lines are debugging output: traced here.
    static std::string Logged(const std::function<void()>& call) {
        // Tracing has to be on before the call, or the bridge's lines would be missing from the
        // capture. It is switched off again so that other tests stay quiet.
        SetDebugTraceOn(true);
        testing::internal::CaptureStderr();
        call();
        std::string logged = testing::internal::GetCapturedStderr();
        SetDebugTraceOn(false);
        return logged;
    }

    cRecordingDelegate delegate;
    // The main script reaches the bridge as the wired game does.
    cServicesBridge bridge;
    // Declared after the bridge and so destroyed before it: the seam does not refer to a bridge
    // that is gone.
    const cSeamRegistration<iServicesRequests> bridgeRegistration{bridge};
};

TEST_F(ServicesBridgeTest, EachGameCallSendsItsOneMessageToTheDelegate) {
    // A lambda without captures converts to a function pointer, so the one call that takes an
    // argument fits beside the plain functions.
    const struct {
        void (*call)();
        const char* message;
    } cases[] = {
        {IOS_ZentrikShowInitial, "showInitial"},
        {IOS_ZentrikSignIn, "signIn"},
        {IOS_ZentrikSignOut, "signOut"},
        {IOS_ZentrikRequestReview, "requestReview"},
        {[] { IOS_ZentrikSetLocalePriority("de"); }, "setLocalePriority:de"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        // Emptied for each row, so comparing the whole list proves that the call sent one message
        // and no second one.
        delegate.messages.clear();
        c.call();
        EXPECT_EQ(delegate.messages, std::vector<std::string>{c.message});
    }
}

// The lower layers ask through iServicesRequests; the bridge the wiring
// registers sends the same messages.
TEST_F(ServicesBridgeTest, EachRequestOfTheLowerLayersSendsItsMessage) {
    const struct {
        void (*call)(iServicesRequests&);
        const char* message;
    } cases[] = {
        {[](iServicesRequests& r) { r.ShowInitial(); }, "showInitial"},
        {[](iServicesRequests& r) { r.SignIn(); }, "signIn"},
        {[](iServicesRequests& r) { r.SignOut(); }, "signOut"},
        {[](iServicesRequests& r) { r.RequestReview(); }, "requestReview"},
        {[](iServicesRequests& r) { r.SetLocalePriority("it"); }, "setLocalePriority:it"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        delegate.messages.clear();
        // The call goes through the interface on the fixture's own bridge, without looking it up
        // through the seam.
        c.call(bridge);
        EXPECT_EQ(delegate.messages, std::vector<std::string>{c.message});
    }
}

TEST_F(ServicesBridgeTest, TheCodeArrivesAsTheCallerGaveItAndANullCodeSendsNothing) {
    std::string code = "fr";
    IOS_ZentrikSetLocalePriority(code.c_str());
    // The buffer changes after the first call and the record must still read fr, so the delegate
    // has to get the code during the call. The null call after it must add no entry, not even one
    // with an empty code.
    code = "xx";
    IOS_ZentrikSetLocalePriority(nullptr);
    EXPECT_EQ(delegate.messages, std::vector<std::string>{"setLocalePriority:fr"});
}

TEST_F(ServicesBridgeTest, WithoutADelegateTheGameCallsDoNothing) {
    // The recording object is still alive and merely no longer installed, so its empty list shows
    // that no call reached it by another way.
    SetSharedApplicationDelegate(nullptr);
    IOS_ZentrikShowInitial();
    IOS_ZentrikSignIn();
    IOS_ZentrikSignOut();
    IOS_ZentrikSetLocalePriority("en");
    IOS_ZentrikRequestReview();
    EXPECT_TRUE(delegate.messages.empty());
}

TEST_F(ServicesBridgeTest, EachLibraryAnswerWritesItsLineAndReachesItsHook) {
    // Rows run in order and build on each other: the resume row follows the pause and the ticket
    // is cleared after it was set, so each check sees a real change. Rows whose check just returns
    // true test the written line alone.
    const struct {
        std::function<void()> call;
        const char* line;
        std::function<bool()> reached;
    } cases[] = {
        {[] { IOS_OnZentrikSetup("prod", "Z-1"); }, "[!!] IOS_OnZentrikSetup: prod\n", [] { return true; }},
        {[] { IOS_OnZentrikStateChanged(true); }, "[!!] IOS_OnZentrikStateChanged: pause\n", [] { return SoundManager().IsAudioPaused(); }},
        {[] { IOS_OnZentrikStateChanged(false); }, "[!!] IOS_OnZentrikStateChanged: resume\n",
         [] { return !SoundManager().IsAudioPaused(); }},
        {[] { IOS_OnZentrikTicketChanged("game-1"); }, "[!!] IOS_OnZentrikTicketChanged\n", HasGameTicket},
        {[] { IOS_OnZentrikTicketChanged(""); }, "[!!] IOS_OnZentrikTicketChanged\n",
         [] { return !HasGameTicket(); }},
        {IOS_OnZentrikInitialComplete, "[!!] IOS_OnZentrikInitialComplete\n", CScriptMain::IsInitialComplete},
        {IOS_OnZentrikSignInComplete, "[!!] IOS_OnZentrikSignInComplete\n", [] { return true; }},
        {IOS_OnZentrikSignOutComplete, "[!!] IOS_OnZentrikSignOutComplete\n", [] { return true; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const std::string logged = Logged(c.call);
        // The whole capture is compared, so a call may write nothing else. The set-up row must
        // give "mvk: [!!] IOS_OnZentrikSetup: prod" and a newline, without the user Z-1, and the
        // ticket rows must not show the ticket.
        EXPECT_EQ(logged, std::string("mvk: ") + c.line);
        EXPECT_TRUE(c.reached());
    }
}

// The PDA's account button signs in while no account is, and out once the
// set-up named a stored user or a game ticket came, until the sign-out.
TEST_F(ServicesBridgeTest, TheAccountButtonSignsOutWhileAnAccountIsSignedIn) {
    // Forgets earlier messages and returns what this press alone sent, so each step below compares
    // a single press.
    const auto tap = [&] {
        delegate.messages.clear();
        Gui::cTaskBar::Account_OnClick(nullptr);
        return delegate.messages;
    };
    const std::vector<std::string> signIn{"signIn"};
    const std::vector<std::string> signOut{"signOut"};
    // The steps share one account state and their order counts: the ticket signs in, the sign-out
    // ends that, and the last set-up signs in again without a ticket by naming a user.
    IOS_OnZentrikSetup("prod", "");
    EXPECT_EQ(tap(), signIn) << "no user stored";
    IOS_OnZentrikTicketChanged("game-1");
    EXPECT_EQ(tap(), signOut) << "signed in since";
    IOS_OnZentrikSignOutComplete();
    EXPECT_EQ(tap(), signIn) << "signed out";
    IOS_OnZentrikSetup("prod", "Z-1");
    EXPECT_EQ(tap(), signOut) << "a user stored from an earlier run";
}

TEST_F(ServicesBridgeTest, TheMainScriptAsksForTheStartUpSignInOnceUntilItCompletes) {
    // gScriptMain is a global object, so this relies on the reset in the fixture's constructor.
    // The first Update sends the request and moves to the waiting step; the second must stay there
    // and send nothing.
    gScriptMain.Update();
    EXPECT_EQ(gScriptMain.StartupStep(), CScriptMain::kStepAwaitInitial);
    gScriptMain.Update();  // still waiting for the answer
    EXPECT_EQ(delegate.messages, std::vector<std::string>{"showInitial"});
    EXPECT_EQ(gScriptMain.StartupStep(), CScriptMain::kStepAwaitInitial);

    delegate.messages.clear();
    // The completion comes in through the library's callback and not through Update, and is seen
    // in the static flag the fixture resets.
    IOS_OnZentrikInitialComplete();
    EXPECT_TRUE(CScriptMain::IsInitialComplete());
    EXPECT_TRUE(delegate.messages.empty()) << "a completed sign-in is not asked for again";
}

}  // namespace
