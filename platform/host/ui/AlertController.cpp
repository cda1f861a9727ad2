/*
 * Lays out, draws and hit-tests the alert from one cached layout. Draw refreshes that layout when
 * the view size, the font set or the number of actions has changed. Pointer events are tested
 * against the rectangles the last layout left, so a button can be hit only after a drawing has
 * placed it. A press is held from pointer down to pointer up, and a release on the same button
 * goes to Choose, which uses the alert up, dismisses it and sees that the handler runs.
 */
#include "platform/host/ui/AlertController.h"

#include <algorithm>
#include <span>
#include <utility>

namespace {

constexpr double kBoxWidth = 270.0;
constexpr double kMargin = 16.0;
constexpr double kPaddingTop = 20.0;
constexpr double kPaddingBottom = 20.0;
constexpr double kTitleGap = 4.0;
constexpr double kButtonHeight = 44.0;
constexpr double kCornerRadius = 14.0;
constexpr double kTitleSize = 17.0;
constexpr double kMessageSize = 13.0;
constexpr double kButtonSize = 17.0;

tColor ButtonColor(eAlertActionStyle style) {
    return style == eAlertActionStyle::Destructive ? cAlertController::kDestructiveText : cAlertController::kButtonText;
}

}  // namespace

cAlertController::cAlertController(std::string title, std::string message, eAlertStyle style)
    : mTitle(std::move(title)), mMessage(std::move(message)), mStyle(style) {
    SetModalPresentationStyle(eModalPresentationStyle::Custom);
}

std::shared_ptr<cAlertController> cAlertController::Make(std::string title, std::string message, eAlertStyle style) {
    // The constructor is private, which std::make_shared cannot reach, so the object is made with
    // new here.
    return std::shared_ptr<cAlertController>(new cAlertController(std::move(title), std::move(message), style));
}

void cAlertController::AddAction(sAlertAction action) { mActions.push_back(std::move(action)); }

bool cAlertController::Choose(size_t index) {
    // A bad index returns before mChosen is set, so the alert stays open for a later choice.
    if (mChosen || index >= mActions.size()) return false;
    mChosen = true;
    // The handler is copied out of mActions, so running it does not depend on the alert outliving
    // its dismissal.
    std::function<void()> handler = mActions[index].handler;
    // Dismiss gets the handler as its completion. When it returns false there is no dismissal to
    // wait for, so the handler runs here at once; an empty one is skipped.
    if (!Dismiss(true, handler) && handler) handler();
    return true;
}

std::vector<sRect> cAlertController::ButtonRects() const {
    std::vector<sRect> rects;
    for (const sButton& button : mLayout.buttons) rects.push_back(button.rect);
    return rects;
}

void cAlertController::Layout(sSize view, const cFontSet& fonts) {
    // Fonts are compared by address and actions by count. The count is enough because AddAction
    // only appends and neither text changes after construction; code that edits an action in place
    // would also have to invalidate this cache.
    if (mLayout.box && mLayout.view == view && mLayout.fonts == &fonts && mLayout.actions == mActions.size()) return;
    mLayout.view = view;
    mLayout.fonts = &fonts;
    mLayout.actions = mActions.size();

    // A view 320 wide gives min(270, 288) = 270 and one 280 wide gives 248. Below 32 the inner max
    // keeps the width at 0 instead of negative.
    const double width = std::min(kBoxWidth, std::max(0.0, view.width - 2.0 * kMargin));
    const double textWidth = std::max(0.0, width - 2.0 * kMargin);
    const sTextSpan title{mTitle, TextStyle(kText, kTitleSize, 700)};
    const sTextSpan message{mMessage, TextStyle(kText, kMessageSize)};
    mLayout.title.Layout(fonts, std::span(&title, 1), textWidth, eTextAlign::Center, 1.0);
    mLayout.message.Layout(fonts, std::span(&message, 1), textWidth, eTextAlign::Center, 1.0);

    // textHeight is a running sum, and the tops are read off it on the way. A title 20 high and a
    // message 16 high give titleTop 20, messageTop 44 and a final 80. Without a title the message
    // starts at 20, with no gap.
    double textHeight = kPaddingTop;
    const double titleTop = textHeight;
    if (!mTitle.empty()) textHeight += mLayout.title.Height();
    if (!mTitle.empty() && !mMessage.empty()) textHeight += kTitleGap;
    const double messageTop = textHeight;
    if (!mMessage.empty()) textHeight += mLayout.message.Height();
    textHeight += kPaddingBottom;

    // Two actions share one row, so the box grows by 44; three take a row each and add 132; none
    // leaves the text alone.
    const bool sideBySide = mActions.size() == 2;
    const size_t rows = sideBySide ? 1 : mActions.size();
    const double height = textHeight + kButtonHeight * static_cast<double>(rows);
    const sRect box{(view.width - width) / 2.0, (view.height - height) / 2.0, width, height};
    mLayout.box = box;
    mLayout.titleAt = {box.x + (width - mLayout.title.Width()) / 2.0, box.y + titleTop};
    mLayout.messageAt = {box.x + (width - mLayout.message.Width()) / 2.0, box.y + messageTop};

    mLayout.buttons.resize(mActions.size());
    for (size_t i = 0; i < mActions.size(); ++i) {
        sButton& button = mLayout.buttons[i];
        const double buttonWidth = sideBySide ? width / 2.0 : width;
        const double row = sideBySide ? 0.0 : static_cast<double>(i);
        const double column = sideBySide ? static_cast<double>(i) : 0.0;
        // In a box 270 wide at x 25, two buttons start at x 25 and 160, each 135 wide. Stacked
        // ones all start at 25, each 44 below the one before.
        button.rect = {box.x + column * buttonWidth, box.y + textHeight + row * kButtonHeight, buttonWidth,
                       kButtonHeight};
        const sAlertAction& action = mActions[i];
        const sTextSpan label{action.title,
                              TextStyle(ButtonColor(action.style), kButtonSize,
                                    action.style == eAlertActionStyle::Cancel ? 700 : 400)};
        button.label.Layout(fonts, std::span(&label, 1), std::max(0.0, buttonWidth - kMargin),
                            eTextAlign::Center, 1.0);
    }
}

void cAlertController::Draw(const sViewDraw& draw) {
    if (draw.painter == nullptr || draw.fonts == nullptr) return;
    const sSize view{draw.target.width / draw.scale, draw.target.height / draw.scale};
    // This comes before Begin, so the rectangles are current even when Begin refuses the target.
    Layout(view, *draw.fonts);
    cPainter& painter = *draw.painter;
    if (!painter.Begin(draw.target, draw.scale)) return;
    painter.PushOpacity(draw.opacity);
    painter.DrawBox({0.0, 0.0, view.width, view.height}, sBoxPaint::Filled(kBackdrop));
    const sRect& box = *mLayout.box;
    // The separators and the press highlight are square-cornered boxes, so this clip is what keeps
    // them inside the rounded corners.
    painter.PushClip(box, kCornerRadius);
    painter.DrawBox(box, sBoxPaint::Filled(kBoxFill, kCornerRadius));
    if (!mTitle.empty()) painter.DrawParagraph(mLayout.title, mLayout.titleAt);
    if (!mMessage.empty()) painter.DrawParagraph(mLayout.message, mLayout.messageAt);
    for (size_t i = 0; i < mLayout.buttons.size(); ++i) {
        const sButton& button = mLayout.buttons[i];
        // A hairline above every button, and between two side by side.
        painter.DrawBox({button.rect.x, button.rect.y, button.rect.width, 1.0 / draw.scale},
                        sBoxPaint::Filled(kSeparator));
        if (mLayout.buttons.size() == 2 && i == 1) {
            painter.DrawBox({button.rect.x, button.rect.y, 1.0 / draw.scale, button.rect.height},
                            sBoxPaint::Filled(kSeparator));
        }
        // An empty mPressed equals no index. Pointer moves do not change it, so the highlight
        // stays until the release or a cancel, even when the pointer slides off.
        if (mPressed == i) painter.DrawBox(button.rect, sBoxPaint::Filled(kSeparator));
        painter.DrawParagraph(button.label, {button.rect.x + (button.rect.width - button.label.Width()) / 2.0,
                                             button.rect.y + (button.rect.height - button.label.Height()) / 2.0});
    }
    painter.PopClip();
    painter.PopOpacity();
    painter.End();
}

std::optional<size_t> cAlertController::ButtonAt(double x, double y) const {
    for (size_t i = 0; i < mLayout.buttons.size(); ++i) {
        if (mLayout.buttons[i].rect.Contains({x, y})) return i;
    }
    return std::nullopt;
}

bool cAlertController::Pointer(const VellumPointerEvent& event) {
    switch (event.kind) {
        case VELLUM_POINTER_DOWN:
            mPressed = ButtonAt(event.x, event.y);
            break;
        case VELLUM_POINTER_UP: {
            // The press is cleared before Choose runs, so no handler finds it still set.
            const std::optional<size_t> pressed = std::exchange(mPressed, std::nullopt);
            // Two empty optionals compare equal, so without the first test a press and release
            // outside the buttons would dereference an empty value.
            if (pressed && ButtonAt(event.x, event.y) == pressed) Choose(*pressed);
            break;
        }
        case VELLUM_POINTER_CANCEL:
            mPressed.reset();
            break;
        default:
            break;
    }
    // Events outside the box count as handled too: a tap on the backdrop neither closes the alert
    // nor reaches what lies below.
    return true;
}
