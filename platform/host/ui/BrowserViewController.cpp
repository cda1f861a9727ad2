/*
 * Hands an address to the user's browser and covers the application with a page until that page is
 * closed. A public address goes to the opener as it is; a secret one is first written to a
 * forwarding page, and the opener gets that file's URL. The file is removed when the opener
 * refuses it, when the page closes or when the object is destroyed. The flags mOpened and mClosed
 * are never reset, so opening and closing each happen once, and nothing opens after a close.
 */
#include "platform/host/ui/BrowserViewController.h"

#include <algorithm>
#include <span>
#include <system_error>
#include <utility>

#include "platform/host/net/Url.h"
#include "platform/host/system/OwnerOnlyFile.h"
#include "platform/host/system/Uuid.h"

namespace {

constexpr double kBarHeight = 44.0;
constexpr double kMargin = 16.0;
constexpr double kCloseWidth = 72.0;
constexpr double kControlSize = 17.0;
constexpr double kHeadingSize = 20.0;
constexpr double kSiteSize = 15.0;
constexpr double kHeadingTop = 120.0;
constexpr double kGap = 8.0;

// Text for an HTML attribute or element: the five characters HTML gives a
// meaning written as references.
std::string EscapeHtml(std::string_view text) {
    std::string escaped;
    escaped.reserve(text.size());
    for (const char c : text) {
        switch (c) {
            // Each input character is looked at once, so the ampersand of a reference added here
            // is not escaped again: "a=1&b=2" becomes "a=1&amp;b=2".
            case '&': escaped += "&amp;"; break;
            case '"': escaped += "&quot;"; break;
            case '\'': escaped += "&#39;"; break;
            case '<': escaped += "&lt;"; break;
            case '>': escaped += "&gt;"; break;
            default: escaped += c; break;
        }
    }
    return escaped;
}

// "file://" and the path, every byte but the unreserved ones and "/"
// percent-encoded, so the opener reads it as a URL whatever the folder holds.
std::string FileUrl(const std::filesystem::path& file) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string url = "file://";
    for (const char c : file.string()) {
        // Where char is signed, a byte from 0x80 up would be negative and the shift below would
        // give a negative index into kHex.
        const auto byte = static_cast<unsigned char>(c);
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                           c == '.' || c == '_' || c == '~' || c == '/';
        if (plain) {
            url += c;
        } else {
            url += '%';
            // High half first, then low: a space, 0x20, becomes "%20", and the two UTF-8 bytes C3
            // A9 become "%C3%A9".
            url += kHex[byte >> 4];
            url += kHex[byte & 0x0F];
        }
    }
    return url;
}

}  // namespace

std::string ForwardingPageHtml(std::string_view address) {
    // The escaped text goes into two double-quoted attributes; a raw quote in the address would
    // end them early.
    const std::string target = EscapeHtml(address);
    return "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\">"
           "<meta name=\"referrer\" content=\"no-referrer\">"
           "<meta http-equiv=\"refresh\" content=\"0;url=" + target + "\">"
           "</head><body><a href=\"" + target + "\" rel=\"noreferrer\">Continue</a></body></html>\n";
}

std::string AddressSite(std::string_view address) {
    const std::optional<sUrlParts> parts = ParseUrl(address);
    // Path and query are left out, so a token carried there is not shown on the page.
    return parts ? parts->scheme + "://" + parts->host : std::string();
}

// mSite is computed from the member mAddress, as the parameter has been moved from by then. This
// relies on mAddress being declared before mSite. The opener is held by reference and must outlive
// this object.
cBrowserViewController::cBrowserViewController(iUrlOpener& opener, std::string address, eBrowserAddress kind,
                                               std::filesystem::path privateFolder)
    : mOpener(opener),
      mAddress(std::move(address)),
      mKind(kind),
      mPrivateFolder(std::move(privateFolder)),
      mSite(AddressSite(mAddress)) {}

cBrowserViewController::~cBrowserViewController() { RemoveForwardingPage(); }

bool cBrowserViewController::OpenInBrowser() {
    if (mOpened || mClosed) return false;
    // Set before the attempt, so a failed hand-over is not tried again: later calls return false.
    mOpened = true;
    const std::optional<std::string> handed = AddressForBrowser();
    if (!handed || !mOpener.Open(*handed)) {
        RemoveForwardingPage();
        return false;
    }
    return true;
}

std::optional<std::string> cBrowserViewController::AddressForBrowser() {
    if (mKind == eBrowserAddress::Public) return mAddress;
    if (!EnsureOwnerOnlyFolder(mPrivateFolder)) return std::nullopt;
    // A name nobody can guess, made only when nothing is there yet, so no
    // other user's file or link can stand in for it.
    const std::filesystem::path page = mPrivateFolder / (MakeRandomUuid() + ".html");
    // Any result but Created gives up, including a file already standing at that path. The path is
    // recorded only after this, so RemoveForwardingPage deletes only a file made here.
    if (CreateOwnerOnlyFile(page, ForwardingPageHtml(mAddress)) != eOwnFileCreate::Created) return std::nullopt;
    mForwardingPage = page;
    return FileUrl(page);
}

void cBrowserViewController::RemoveForwardingPage() {
    if (!mForwardingPage) return;
    std::error_code ignored;
    // The error_code overload reports failure without throwing, which matters because the
    // destructor comes through here. The path is forgotten even if the removal fails.
    std::filesystem::remove(*mForwardingPage, ignored);
    mForwardingPage.reset();
}

// The object must be owned by a shared_ptr, since shared_from_this throws otherwise.
void cBrowserViewController::Close() {
    if (mClosed) return;
    // Set before the dismissal starts, so a second Close, even one made from DidFinish, returns at
    // once.
    mClosed = true;
    RemoveForwardingPage();
    // The page may be released with its dismissal: the completion keeps it.
    auto self = std::static_pointer_cast<cBrowserViewController>(shared_from_this());
    if (!Dismiss(true, [self] { self->DidFinish(); })) DidFinish();
}

void cBrowserViewController::Draw(const sViewDraw& draw) {
    const sSize view{draw.target.width / draw.scale, draw.target.height / draw.scale};
    // Set before the painter check, so the close control answers the pointer even when nothing can
    // be drawn.
    mCloseRect = sRect{0.0, 0.0, kCloseWidth, kBarHeight};
    if (draw.painter == nullptr || draw.fonts == nullptr) return;
    cPainter& painter = *draw.painter;
    if (!painter.Begin(draw.target, draw.scale)) return;
    painter.PushOpacity(draw.opacity);
    painter.DrawBox({0.0, 0.0, view.width, view.height}, sBoxPaint::Filled(kBackground));

    const double textWidth = std::max(0.0, view.width - 2.0 * kMargin);
    const sTextSpan close{std::string(kCloseTitle), TextStyle(kControlText, kControlSize, mPressed ? 400 : 700)};
    cParagraph closeLabel;
    closeLabel.Layout(*draw.fonts, std::span(&close, 1), kCloseWidth, eTextAlign::Center, 1.0);
    painter.DrawParagraph(closeLabel, {(kCloseWidth - closeLabel.Width()) / 2.0,
                                       (kBarHeight - closeLabel.Height()) / 2.0});

    const sTextSpan heading{std::string(kHeading), TextStyle(kText, kHeadingSize, 700)};
    cParagraph headingText;
    headingText.Layout(*draw.fonts, std::span(&heading, 1), textWidth, eTextAlign::Center, 1.0);
    painter.DrawParagraph(headingText, {(view.width - headingText.Width()) / 2.0, kHeadingTop});
    // An address that could not be parsed leaves mSite empty, and the heading then stands alone.
    if (!mSite.empty()) {
        const sTextSpan site{mSite, TextStyle(kText, kSiteSize)};
        cParagraph siteText;
        siteText.Layout(*draw.fonts, std::span(&site, 1), textWidth, eTextAlign::Center, 1.0);
        painter.DrawParagraph(siteText,
                              {(view.width - siteText.Width()) / 2.0, kHeadingTop + headingText.Height() + kGap});
    }
    painter.PopOpacity();
    painter.End();
}

bool cBrowserViewController::Pointer(const VellumPointerEvent& event) {
    // Before the first Draw there is no rectangle, so no event counts as on the control.
    const bool onClose = mCloseRect && mCloseRect->Contains({event.x, event.y});
    switch (event.kind) {
        case VELLUM_POINTER_DOWN:
            mPressed = onClose;
            break;
        case VELLUM_POINTER_UP:
            // The exchange stands first so that each release clears the press, including one away
            // from the control.
            if (std::exchange(mPressed, false) && onClose) Close();
            break;
        case VELLUM_POINTER_CANCEL:
            mPressed = false;
            break;
        default:
            break;
    }
    // The page covers the application: nothing below gets the event.
    return true;
}
