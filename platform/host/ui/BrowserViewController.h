#pragma once
// The in-app browser of this platform. The page's address goes to the
// user's own browser through the URL opener; over the application stands a
// page naming the site, with a close control that stands for the browser's
// own close button, until its presenter dismisses it.
//
// An address that carries a secret (a token) must not be handed over as it
// stands: the opener's arguments can be read by every user of the machine.
// It goes into a forwarding page that only its owner can read (0600, in a
// private folder), and the browser is given that file's address; the file is
// removed when the page closes or is released. Nothing here logs an address.
//
// A subclass hears of the close control through DidFinish. Main thread only.

#include <filesystem>
#include <optional>
#include <string>

#include "platform/host/ui/UrlOpener.h"
#include "platform/host/ui/ViewController.h"

enum class eBrowserAddress : uint8_t {
    Public,
    Secret,  // handed over through a private forwarding page
};

class cBrowserViewController : public cViewController {
public:
    static constexpr tColor kBackground = 0xFFF2F2F7;
    static constexpr tColor kText = 0xFF000000;
    static constexpr tColor kControlText = 0xFF007AFF;
    static constexpr std::string_view kCloseTitle = "Done";
    static constexpr std::string_view kHeading = "Continue in your browser";

    // A secret address's forwarding page goes into privateFolder, made
    // owner-only when missing.
    cBrowserViewController(iUrlOpener& opener, std::string address, eBrowserAddress kind,
                           std::filesystem::path privateFolder);
    ~cBrowserViewController() override;

    // Hands the address to the browser, once; false when the opener took
    // nothing (no browser, or the forwarding page could not be written).
    // The presenter calls it once the page is up.
    bool OpenInBrowser();
    // The close control: the page dismisses itself, animated, and once it
    // has gone (at once when it was not presented) DidFinish runs. Only the
    // first close counts.
    void Close();

    // The close control's rectangle in points of the view, as last drawn.
    const std::optional<sRect>& CloseRect() const { return mCloseRect; }
    // The forwarding page of a secret address while it exists.
    const std::optional<std::filesystem::path>& ForwardingPage() const { return mForwardingPage; }

    void Draw(const sViewDraw& draw) override;
    bool Pointer(const VellumPointerEvent& event) override;

protected:
    // The user closed the page.
    virtual void DidFinish() {}

private:
    std::optional<std::string> AddressForBrowser();
    void RemoveForwardingPage();

    iUrlOpener& mOpener;
    std::string mAddress;
    eBrowserAddress mKind;
    std::filesystem::path mPrivateFolder;
    std::string mSite;
    bool mOpened = false;
    bool mClosed = false;
    bool mPressed = false;
    std::optional<std::filesystem::path> mForwardingPage;
    std::optional<sRect> mCloseRect;
};

// The page a secret address is forwarded through: it sends the browser on
// at once without a referrer, and offers a link should it not.
std::string ForwardingPageHtml(std::string_view address);
// The scheme and host of an address, "https://example.com", which the page
// shows; empty when it has none.
std::string AddressSite(std::string_view address);
