// The in-app browser page: what the desktop's opener is handed, the private
// forwarding page of a secret address, and the close control.

#include "platform/host/ui/BrowserViewController.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "tests/platform/host/system/TemporaryFolder.h"
#include "tests/platform/host/ui/UiTestDoubles.h"

namespace {

// The address carries what the forwarding page must treat differently: ampersands, which HTML has
// to escape, and a %2F, which must come through unchanged.
constexpr const char* kSecretAddress = "https://auth.example.test/mobile?cid=c1&lang=en-US&nxAuthToken=tok%2Fsecret";

// Counts the calls of DidFinish, so a test can tell both when the page reports its end and that it
// does so only once.
class cRecordingBrowserPage final : public cBrowserViewController {
public:
    using cBrowserViewController::cBrowserViewController;
    void DidFinish() override { ++finished; }
    int finished = 0;
};

// The folder pages does not exist at the start. Whether it exists afterwards, and what it holds,
// shows if a forwarding page was written.
class BrowserViewControllerTest : public testing::Test, public cWindowsFixture {
protected:
    std::shared_ptr<cRecordingBrowserPage> Page(std::string address, eBrowserAddress kind) {
        return std::make_shared<cRecordingBrowserPage>(opener, std::move(address), kind, folder.Path() / "pages");
    }
    // Moves the clock one second on, enough for a transition to end. The second Run at the same
    // time gives a turn to anything still queued after the first. Successive calls give 11, 12 and
    // so on, so time never goes back.
    void Settle() {
        mNow += 1.0;
        queue.Run(mNow);
        queue.Run(mNow);
    }

    static std::string Read(const std::filesystem::path& file) {
        std::ifstream in(file);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    cTemporaryFolder folder;
    // The desktop's opener takes files as well as web addresses.
    cRecordingUrlOpener opener{{"http", "https", "file"}};

private:
    double mNow = 10.0;
};

TEST_F(BrowserViewControllerTest, APublicAddressGoesToTheBrowserAsItStandsOnce) {
    const auto page = Page("https://auth.example.test/signin/?cid=c1&lang=en-US", eBrowserAddress::Public);
    EXPECT_TRUE(opener.opened.empty()) << "nothing opens before the presenter asks";
    game->Present(page, true);
    EXPECT_TRUE(page->OpenInBrowser());
    EXPECT_FALSE(page->OpenInBrowser()) << "once";
    EXPECT_EQ(opener.opened, std::vector<std::string>{"https://auth.example.test/signin/?cid=c1&lang=en-US"});
    // A public address needs no forwarding page, and not even the folder for one is made.
    EXPECT_EQ(page->ForwardingPage(), std::nullopt);
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / "pages"));
}

TEST_F(BrowserViewControllerTest, ASecretAddressGoesThroughAnOwnerOnlyForwardingPageRemovedOnClose) {
    const auto page = Page(kSecretAddress, eBrowserAddress::Secret);
    game->Present(page, true);
    Settle();
    ASSERT_TRUE(page->OpenInBrowser());
    ASSERT_EQ(opener.opened.size(), 1u);
    const std::string& handed = opener.opened[0];
    EXPECT_EQ(handed.find("tok"), std::string::npos) << "the token never reaches the opener: " << handed;
    ASSERT_TRUE(page->ForwardingPage());
    const std::filesystem::path file = *page->ForwardingPage();
    // The opener is given only the location of the page; the secret address is inside the file.
    EXPECT_EQ(handed, "file://" + file.string());
    EXPECT_EQ(file.parent_path(), folder.Path() / "pages");

    struct stat fileStat {};
    ASSERT_EQ(stat(file.c_str(), &fileStat), 0);
    // Only the owner may read the file, and below only the owner may enter its folder, because the
    // page holds the token in plain text.
    EXPECT_EQ(fileStat.st_mode & 0777, 0600u);
    struct stat folderStat {};
    ASSERT_EQ(stat(file.parent_path().c_str(), &folderStat), 0);
    EXPECT_EQ(folderStat.st_mode & 0777, 0700u);
    const std::string html = Read(file);
    // The page forwards after 0 seconds. Each & of the address is written as &amp; in the
    // attribute, which the browser turns back when it reads the page, while %2F stays as it was.
    EXPECT_NE(html.find("content=\"0;url=https://auth.example.test/mobile?cid=c1&amp;lang=en-US&amp;"
                        "nxAuthToken=tok%2Fsecret\""),
              std::string::npos)
        << html;
    EXPECT_NE(html.find("no-referrer"), std::string::npos);

    // Close works in two steps: the file goes at once, while DidFinish waits until the dismissal
    // has ended on the queue.
    page->Close();
    EXPECT_FALSE(std::filesystem::exists(file)) << "removed when the page closes";
    EXPECT_EQ(page->finished, 0) << "told once the page has gone";
    Settle();
    EXPECT_EQ(page->finished, 1);
    EXPECT_EQ(game->PresentedViewController(), nullptr);
    page->Close();
    Settle();
    EXPECT_EQ(page->finished, 1) << "only the first close counts";
}

TEST_F(BrowserViewControllerTest, ReleasingThePageRemovesItsForwardingPage) {
    std::filesystem::path file;
    {
        const auto page = Page(kSecretAddress, eBrowserAddress::Secret);
        // The page opens its address without having been presented. No Close follows, so the
        // removal is left to the destructor when the last reference goes at the end of this scope.
        ASSERT_TRUE(page->OpenInBrowser());
        file = *page->ForwardingPage();
        EXPECT_TRUE(std::filesystem::exists(file));
    }
    EXPECT_FALSE(std::filesystem::exists(file));
}

TEST_F(BrowserViewControllerTest, AnOpenerThatTakesNothingLeavesNoForwardingPage) {
    // An opener with no schemes refuses every address.
    cRecordingUrlOpener refusing{std::set<std::string, std::less<>>{}};
    const auto page = std::make_shared<cRecordingBrowserPage>(refusing, kSecretAddress, eBrowserAddress::Secret,
                                                              folder.Path() / "pages");
    EXPECT_FALSE(page->OpenInBrowser());
    EXPECT_EQ(page->ForwardingPage(), std::nullopt);
    // is_empty throws for a path that does not exist, so this also requires the folder to have
    // been made, with no file left in it.
    EXPECT_TRUE(std::filesystem::is_empty(folder.Path() / "pages"));
}

TEST_F(BrowserViewControllerTest, ATapOnTheCloseControlClosesThePageAnUnpresentedPageAtOnce) {
    const auto page = Page("https://auth.example.test/", eBrowserAddress::Public);
    game->Present(page, false);
    Settle();
    // The control's rectangle is asked for after a draw, and the draw has to lay it out even
    // though its last two values are null.
    page->Draw(sViewDraw{{0, 0, 320, 480}, 1.0, 1.0, 0.0, nullptr, nullptr});
    ASSERT_TRUE(page->CloseRect());
    const sPoint inside = page->CloseRect()->Center();
    // The page takes this press although it is outside the control, but a release on the control
    // then closes nothing: both ends of a tap have to be on it.
    EXPECT_TRUE(page->Pointer(PointerAt(VELLUM_POINTER_DOWN, 200.0, 300.0)));
    page->Pointer(PointerAt(VELLUM_POINTER_UP, inside.x, inside.y));
    Settle();
    EXPECT_EQ(page->finished, 0) << "a press elsewhere is no tap on the control";
    page->Pointer(PointerAt(VELLUM_POINTER_DOWN, inside.x, inside.y));
    page->Pointer(PointerAt(VELLUM_POINTER_UP, inside.x, inside.y));
    Settle();
    EXPECT_EQ(page->finished, 1);
    EXPECT_EQ(game->PresentedViewController(), nullptr);

    const auto loose = Page("https://auth.example.test/", eBrowserAddress::Public);
    // Without a presentation there is no dismissal to run, so DidFinish is called inside Close and
    // no Settle is needed.
    loose->Close();
    EXPECT_EQ(loose->finished, 1) << "nothing to wait for";
}

TEST(BrowserAddressTest, TheSiteIsSchemeAndHostAndTheForwardingPageEscapesTheAddress) {
    // The port, path and query are dropped and the host keeps its capitals.
    EXPECT_EQ(AddressSite("https://Auth.example.test:8443/x?y=1"), "https://Auth.example.test");
    // A text that cannot be read as an address gives an empty site.
    EXPECT_EQ(AddressSite("not an address"), "");
    // The address holds a quote and angle brackets, which could end the attribute and open a tag.
    // All five special characters must come out as entities, the single quote as &#39;.
    const std::string html = ForwardingPageHtml("https://a.test/?q=\"><script>&x='1'");
    EXPECT_EQ(html.find("<script>"), std::string::npos);
    EXPECT_NE(html.find("https://a.test/?q=&quot;&gt;&lt;script&gt;&amp;x=&#39;1&#39;"), std::string::npos);
}

}  // namespace
