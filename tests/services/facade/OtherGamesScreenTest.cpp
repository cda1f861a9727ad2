// The other-games screen: the catalogue it hands the UI side, what a tapped
// game opens through the host's URL opener, and the catalogue shown by
// showOtherGames in an engine running the real UI library App, tapped and
// closed with pointer events. Where the App places its tiles and close
// control comes from the same App run in the test's own process at the same
// size and state.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/host/ui/Window.h"
#include "services/facade/AudioLogic.h"
#include "services/facade/HostWindowUIViewController.h"
#include "services/facade/VellumOtherGamesScreen.h"
#include "services/facade/VellumScreenHost.h"
#include "services/gameservices/BVEventLog.h"
#include "tests/platform/host/system/TemporaryFolder.h"
#include "tests/services/ServicesTestHost.h"
#include "tests/ui/AppHarness.h"

namespace {

using Map = cDynamicValue::Map;

// The App harness later runs at this same size, and the main screen gets a scale of 1.0, so a
// rectangle read from the harness can be tapped as window pixels without conversion.
constexpr double kWidth = 640.0;
constexpr double kHeight = 360.0;
// Both addresses carry the store host and the identifier 2002 that the tests give harbour-run.
// Only the web address also carries the store slug, so a changed setting in the fixture must be
// matched here.
const std::string kAppAddress = "itms-apps://store.zentrik.invalid/app/id2002";
const std::string kWebAddress = "https://store.zentrik.invalid/app/play/id2002";

// Fills only the fields these tests depend on. An empty scheme stands for a game that cannot be
// started directly.
gameConfig Game(std::string slug, std::string scheme = {}, std::string storeId = {}) {
    gameConfig game;
    game.slug = std::move(slug);
    game.url_scheme = std::move(scheme);
    game.ios_app_store_id = std::move(storeId);
    return game;
}

// A catalogue of entries under their keys, the running game's slug "mvk".
std::shared_ptr<const BVConfig::config> Catalogue(std::vector<std::pair<std::string, gameConfig>> entries) {
    auto config = std::make_shared<BVConfig::config>();
    // The running game is recognised by this slug and not by the key of its entry, which is why
    // the cases below can file it under "mvk-classic" and still expect it to be left out.
    config->general.slug = "mvk";
    config->games.entries = std::move(entries);
    return config;
}

class OtherGamesScreenTest : public testing::Test {
protected:
    // The store addresses are built from these two settings, so they must be in place before a
    // game is tapped. Together with an identifier they give the two address constants above.
    OtherGamesScreenTest() {
        host.settings.appStoreHost = "store.zentrik.invalid";
        host.settings.appStoreSlug = "play";
    }

    // Builds a new screen on each call, so the text reflects whatever BVConfig::Current holds at
    // that moment. The slugs come back as one comma-separated string, empty when there is nothing
    // to list.
    static std::string Games() { return *VellumOtherGamesScreen(nullptr).state.at("games").AsText(); }

    // The UI side's "gametapped" with the argument.
    static void Tapped(VellumOtherGamesScreen& screen, cDynamicValue argument) {
        screen.HandleCall({"gametapped", std::move(argument)}, cVellumMethodResult(cVellumReply()));
    }

    // As a member of the base fixture it is destroyed after the members of derived fixtures, so
    // engines and windows declared there end while the host still exists.
    cServicesTestHost host;
};

TEST_F(OtherGamesScreenTest, TheStateHoldsTheCatalogueWithoutTheRunningGame) {
    struct sCase {
        const char* what;
        std::vector<std::pair<std::string, gameConfig>> entries;
        std::string games;
    };
    // The second case would come out as "harbour-run,neon-blocks" if the slugs were sorted. The
    // last shows that "MVK" is not matched with the running "mvk".
    const sCase cases[] = {
        {"only the running game", {{"mvk", Game("mvk")}}, ""},
        {"the catalogue's order, not sorted",
         {{"neon-blocks", Game("neon-blocks")}, {"mvk", Game("mvk")}, {"harbour-run", Game("harbour-run")}},
         "neon-blocks,harbour-run"},
        {"the running game's slug under another key",
         {{"mvk-classic", Game("mvk")}, {"harbour-run", Game("harbour-run")}}, "harbour-run"},
        {"a slug only differing in case is another game", {{"MVK", Game("MVK")}}, "MVK"},
    };
    for (const sCase& c : cases) {
        BVConfig::Current = Catalogue(c.entries);
        EXPECT_EQ(Games(), c.games) << c.what;
    }
    // A missing configuration still gives a "games" entry with empty text, so Games() can read it
    // without a special case.
    BVConfig::Current.reset();
    EXPECT_EQ(Games(), "") << "no configuration, no catalogue";

    const VellumOtherGamesScreen screen(nullptr);
    EXPECT_EQ(screen.route, "/othergames");
    EXPECT_EQ(screen.runtimeType, "OtherGamesScreen");
    EXPECT_EQ(screen.screenName, "Other Games");
    EXPECT_EQ(screen.state.at("dismissable"), cDynamicValue(true));
    EXPECT_EQ(screen.state.at("heading"), cDynamicValue("More Games"));
    // Pins the number of entries, so a state key added or dropped is noticed even when the named
    // ones still match.
    EXPECT_EQ(screen.state.size(), 4u);

    // The table is set before another screen is built, because the check reads the text from the
    // state a screen has right after construction.
    Lang::tables = std::vector<Lang::Table>{{{"OTHERGAMES_SUBHEADING", "Nos autres jeux"}}};
    EXPECT_EQ(VellumOtherGamesScreen(nullptr).state.at("subheading"), cDynamicValue("Nos autres jeux"));
}

TEST_F(OtherGamesScreenTest, ATappedGameStartsWhenInstalledElseItsStorePageOpens) {
    // The three entries differ in what can be opened: a scheme and an identifier, an identifier
    // alone, and a scheme with an identifier whose space keeps it from forming a store address.
    BVConfig::Current = Catalogue({{"harbour-run", Game("harbour-run", "harbourrun", "2002")},
                                   {"no-scheme", Game("no-scheme", "", "2002")},
                                   {"bad-id", Game("bad-id", "badid", "20 02")}});
    // The schemes are those the recording opener accepts. The asked list holds the addresses
    // tried, in order, and the opened list those that were really opened, so a case checks the
    // fallback order as well as its result.
    struct sCase {
        const char* what;
        std::string slug;
        std::set<std::string, std::less<>> schemes;
        std::vector<std::string> asked;
        std::vector<std::string> opened;
    };
    const sCase cases[] = {
        {"installed", "harbour-run", {"harbourrun", "https"}, {"harbourrun://"}, {"harbourrun://"}},
        {"not installed", "harbour-run", {"https"}, {"harbourrun://", kAppAddress, kWebAddress}, {kWebAddress}},
        {"an empty scheme", "no-scheme", {"https"}, {kAppAddress, kWebAddress}, {kWebAddress}},
        {"with the store app only its address",
         "harbour-run",
         {"itms-apps", "https"},
         {"harbourrun://", kAppAddress},
         {kAppAddress}},
        {"an identifier that makes no address", "bad-id", {"itms-apps", "https"}, {"badid://"}, {}},
        {"a slug the catalogue has no key for", "Harbour-Run", {"harbourrun", "https"}, {}, {}},
    };
    for (const sCase& c : cases) {
        // A new opener per case starts with empty records; otherwise the addresses of earlier
        // cases would be counted again.
        host.urlOpener = cRecordingUrlOpener(c.schemes);
        VellumOtherGamesScreen screen(nullptr);
        // The slug is the first item of the list, and what follows it has no effect.
        Tapped(screen, cDynamicValue::List{c.slug, "ignored"});
        EXPECT_EQ(host.urlOpener.asked, c.asked) << c.what;
        EXPECT_EQ(host.urlOpener.opened, c.opened) << c.what;
    }

    // Arguments that name no game, and "submit", open nothing and leave
    // no breadcrumb.
    host.urlOpener = cRecordingUrlOpener({"harbourrun"});
    VellumOtherGamesScreen screen(nullptr);
    // In turn: null, a bare string, an empty list, and a list that starts with a number. The last
    // has a valid slug in second place, which shows that only the first item is looked at.
    for (const cDynamicValue& argument :
         {cDynamicValue(), cDynamicValue("harbour-run"), cDynamicValue(cDynamicValue::List{}),
          cDynamicValue(cDynamicValue::List{int64_t{1}, "harbour-run"})}) {
        Tapped(screen, argument);
    }
    screen.HandleCall({"submit", {}}, cVellumMethodResult(cVellumReply()));
    EXPECT_TRUE(host.urlOpener.asked.empty());
    EXPECT_TRUE(host.crashReporter.Breadcrumbs().empty());
    // Another call does leave a breadcrumb, exactly one, which shows that the empty list checked
    // just before came from the calls made and not from a reporter that records nothing.
    screen.HandleCall({"share", {}}, cVellumMethodResult(cVellumReply()));
    ASSERT_EQ(host.crashReporter.Breadcrumbs().size(), 1u);
    EXPECT_EQ(host.crashReporter.Breadcrumbs()[0].category, "ui.screen.screen.method.share");
}

// showOtherGames on the real App: the game's window registered, the host
// shown from it, pointer events in window pixels.
class OtherGamesOnAppTest : public OtherGamesScreenTest {
protected:
    // The override is an optional because its layers point at mEngines and are filled in here,
    // after the engine group has been constructed.
    OtherGamesOnAppTest() : mEngines("zentrikvellumengines", {std::filesystem::absolute(MVK_APP_LIBRARY), MVK_APP_ASSETS}) {
        sZentrikHostLayers layers;
        layers.vellumEngines = &mEngines;
        mOverride.emplace(layers);
        ZentrikHost::SetMainScreen(kWidth, kHeight, 1.0);
        // The running game is listed too but gets no tile, so tile0 is harbour-run and tile1 is
        // neon-blocks.
        BVConfig::Current = Catalogue({{"mvk", Game("mvk", "mvk", "1001")},
                                       {"harbour-run", Game("harbour-run", "harbourrun", "2002")},
                                       {"neon-blocks", Game("neon-blocks", "neonblocks", "3003")}});
        mGameWindow = host.windows.MakeWindow();
        mGameWindow->SetRootViewController(std::make_shared<cViewController>());
        mGameWindow->MakeKeyAndVisible();
        // The callback serves as a probe: whenever it is called it notes whether gameplay is
        // paused at that moment, which puts pausing and resuming in one ordered list with the
        // completions.
        Zentrik::audioLogic().setVolumeCallback([this] {
            happenings.push_back(Zentrik::pauseGameplay() ? "state: paused" : "state: running");
        });
    }
    // The stack is global and would keep its screens past the fixture, so it is emptied first. The
    // window and the override follow, and mEngines goes last, after this body, because the
    // override's layers point at it.
    ~OtherGamesOnAppTest() override {
        Zentrik::uiStack.clear();
        mGameWindow.reset();
        mOverride.reset();
    }

    // Null both for an empty stack and for a top entry that is another kind of controller, so
    // callers assert on it before use.
    std::shared_ptr<VellumScreenHost> TopHost() const {
        return Zentrik::uiStack.empty()
                   ? nullptr
                   : std::dynamic_pointer_cast<VellumScreenHost>(Zentrik::uiStack.back().viewController);
    }

    // Advances the clock by one engine turn at a time and runs the main queue at each step, so
    // work that queues more work for a later turn gets its chance.
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            mNow += cVellumViewController::kTurnSeconds;
            ZentrikHost::RunMainQueue(mNow);
        }
    }
    // The extra millisecond puts the clock clearly beyond the end of the fade, and the three turns
    // after it let the engine catch up.
    void PastTheFade() {
        mNow += cViewController::kFadeSeconds + 0.001;
        ZentrikHost::RunMainQueue(mNow);
        Frames(3);
    }

    // Both halves of a tap in window pixels; true when a screen took them.
    static bool Tap(sPoint at) {
        // Both events are sent before the results are combined. With the calls inside the && a
        // refused press would skip the release.
        const bool down = ZentrikHost::PointerEvent({sWindowPointer::eKind::Down, 1, at.x, at.y});
        const bool up = ZentrikHost::PointerEvent({sWindowPointer::eKind::Up, 1, at.x, at.y});
        return down && up;
    }

    std::vector<std::string> happenings;
    // Weak, so that the completion can look at the closing host without keeping it alive. It is
    // filled after showOtherGames returns, since the host does not exist when the completion is
    // written.
    std::weak_ptr<VellumScreenHost> mClosing;

private:
    // Declared before mOverride so that it is destroyed after it.
    cVellumEngineGroup mEngines;
    std::optional<cZentrikHostOverride> mOverride;
    std::shared_ptr<cWindow> mGameWindow;
    double mNow = 0.0;
};

TEST_F(OtherGamesOnAppTest, TheCatalogueGoesUpRecordedAndATappedTileOpensItsGame) {
    // The completion must not run in this test: "complete" is missing from the happenings compared
    // below.
    Zentrik::showOtherGames([this] { happenings.push_back("complete"); });
    const std::shared_ptr<VellumScreenHost> shown = TopHost();
    ASSERT_NE(shown, nullptr) << "before set-up too, without an event log";
    EXPECT_EQ(shown->Screen()->state.at("games"), cDynamicValue("harbour-run,neon-blocks"));
    EXPECT_FALSE(shown->PrefersStatusBarHidden());
    EXPECT_TRUE(shown->ShouldAutorotate());
    EXPECT_EQ(shown->SupportedInterfaceOrientations(), kOrientationAll);
    EXPECT_TRUE(shown->IsBeingPresented()) << "animated";
    EXPECT_EQ(happenings, (std::vector<std::string>{"state: paused"}));
    PastTheFade();

    // Given the same size and state, this App lays out its tiles where the shown one does, so its
    // rectangles tell where to tap.
    cAppHarness layout("/othergames", kWidth, kHeight);
    layout.SetState("OtherGamesScreen", shown->Screen()->state);
    // neonblocks counts as installed and harbourrun does not, so tile1 starts its game while tile0
    // ends at the web address with identifier 2002.
    host.urlOpener = cRecordingUrlOpener({"neonblocks", "https"});
    EXPECT_TRUE(Tap(layout.Rect("tile1").Center()));
    Frames(3);
    EXPECT_EQ(host.urlOpener.opened, std::vector<std::string>{"neonblocks://"});
    EXPECT_TRUE(Tap(layout.Rect("tile0").Center()));
    Frames(3);
    EXPECT_EQ(host.urlOpener.opened, (std::vector<std::string>{"neonblocks://", kWebAddress}));
    EXPECT_EQ(TopHost(), shown) << "tapping games leaves the screen up";
    EXPECT_EQ(happenings, (std::vector<std::string>{"state: paused"}));

    cTemporaryFolder folder;
    // The log is created only now, so the first showing ran without one and the single record
    // expected below belongs to the second call.
    Zentrik::eventLog = BVEventLog::create(BVLogFiles::create(folder.Path()));
    Zentrik::showOtherGames({});
    std::vector<BVEventLog::Record> records;
    // Answering keepRecord leaves the log's contents in place while they are read. A record that
    // cannot be decoded is skipped and would show up as a wrong count.
    Zentrik::eventLog->logs().forEach([&](uint64_t, std::string_view data) {
        if (auto record = BVEventLog::decodeRecord(data)) records.push_back(std::move(*record));
        return BVLogFiles::processResult::keepRecord;
    });
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].name, "Opened More Games");
    EXPECT_EQ(records[0].arguments, tJson::object());
    EXPECT_EQ(Zentrik::eventLog->flushCount(), 1);
    // The log is global and its files lie in the temporary folder, so it is released before the
    // folder goes out of scope.
    Zentrik::eventLog.reset();
}

TEST_F(OtherGamesOnAppTest, InWindowModeItsWindowLiesTwoLevelsUpAndTurnsToEveryOrientation) {
    Zentrik::useUIWindows = true;
    Zentrik::showOtherGames({});
    ASSERT_EQ(Zentrik::uiStack.size(), 1u);
    const std::shared_ptr<cWindow> window = Zentrik::uiStack.back().window;
    ASSERT_NE(window, nullptr);
    // The screen is presented by the window's root controller and is not the root itself, so
    // orientations and status bar are checked on that root.
    EXPECT_EQ(window->Level(), kWindowLevelNormal + 2.0);
    const auto root = std::dynamic_pointer_cast<HostWindowUIViewController>(window->RootViewController());
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->SupportedInterfaceOrientations(), kOrientationAll);
    EXPECT_EQ(root->PreferredStatusBarStyle(), eStatusBarStyle::LightContent);
    EXPECT_TRUE(root->PrefersStatusBarHidden());
    EXPECT_EQ(root->PresentedViewController(), TopHost());
}

TEST_F(OtherGamesOnAppTest, ClosingRunsTheCompletionOnceAfterTheRemovalAndTheAnswer) {
    // The text is put together when the completion runs, so it captures the state at that moment:
    // whether the stack is already empty and whether a message to the engine is waiting, which
    // counts as the answer to the close call.
    Zentrik::showOtherGames([this] {
        const std::shared_ptr<VellumScreenHost> gone = mClosing.lock();
        happenings.push_back(std::string("complete") + (Zentrik::uiStack.empty() ? ", removed" : ", still up") +
                             (gone && gone->Engine().PendingMessages() > 0 ? ", answered" : ", unanswered"));
    });
    const std::shared_ptr<VellumScreenHost> shown = TopHost();
    ASSERT_NE(shown, nullptr);
    mClosing = shown;
    PastTheFade();

    cAppHarness layout("/othergames", kWidth, kHeight);
    layout.SetState("OtherGamesScreen", shown->Screen()->state);
    const cNode* close = layout.FindPicture("assets/images/close.png");
    ASSERT_NE(close, nullptr);
    EXPECT_TRUE(Tap(close->RectIn().Center()));
    // No frame runs between the two taps, so both are waiting when the first is handled. The
    // completion must still appear once.
    EXPECT_TRUE(Tap(close->RectIn().Center())) << "a second tap before the first is handled";
    Frames(3);
    // Three turns are enough for the removal and the completion, but gameplay is still paused.
    // "state: running" is added only once the fade is over.
    EXPECT_EQ(happenings, (std::vector<std::string>{"state: paused", "complete, removed, answered"}));
    EXPECT_EQ(host.crashReporter.Breadcrumbs().back().category, "ui.screen.screen.dismiss");
    PastTheFade();
    EXPECT_EQ(happenings, (std::vector<std::string>{"state: paused", "complete, removed, answered", "state: running"}));
    EXPECT_EQ(shown->PresentingViewController(), nullptr);
}

}  // namespace
