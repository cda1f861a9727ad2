#pragma once
// An alert: a title, a message and its buttons, each an action with a style
// and an optional handler, drawn with the toolkit's painter in a box in the
// middle of its window over a dimmed backdrop. It is presented like any
// view controller, in the custom style, so what lies below stays visible.
// Choosing a button dismisses the alert, animated, and runs the button's
// handler once the dismissal has finished; it answers one choice only.
// Two buttons sit side by side, any other number one above the other, in
// the order they were added. Main thread only.

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/host/ui/ViewController.h"

enum class eAlertStyle : uint8_t {
    ActionSheet = 0,  // drawn as an alert on this platform
    Alert = 1,
};

enum class eAlertActionStyle : uint8_t {
    Default = 0,
    Cancel = 1,       // bold
    Destructive = 2,  // red
};

struct sAlertAction {
    std::string title;
    eAlertActionStyle style = eAlertActionStyle::Default;
    std::function<void()> handler;
};

class cAlertController final : public cViewController {
public:
    static std::shared_ptr<cAlertController> Make(std::string title, std::string message,
                                                  eAlertStyle style = eAlertStyle::Alert);

    const std::string& Title() const { return mTitle; }
    const std::string& Message() const { return mMessage; }
    eAlertStyle Style() const { return mStyle; }
    const std::vector<sAlertAction>& Actions() const { return mActions; }
    void AddAction(sAlertAction action);

    // Chooses the button as a tap on it would; false when the index is out
    // of range or a choice was made already.
    bool Choose(size_t index);

    // The rectangles of the box and of each button, in points of the view,
    // as last drawn; empty before the first drawing with fonts.
    const std::optional<sRect>& BoxRect() const { return mLayout.box; }
    std::vector<sRect> ButtonRects() const;

    void Draw(const sViewDraw& draw) override;
    bool Pointer(const VellumPointerEvent& event) override;

    static constexpr tColor kBackdrop = 0x66000000;
    static constexpr tColor kBoxFill = 0xF7F5F5F5;
    static constexpr tColor kText = 0xFF000000;
    static constexpr tColor kButtonText = 0xFF007AFF;
    static constexpr tColor kDestructiveText = 0xFFFF3B30;
    static constexpr tColor kSeparator = 0x33000000;

private:
    cAlertController(std::string title, std::string message, eAlertStyle style);

    struct sButton {
        sRect rect;
        cParagraph label;
    };
    struct sLayout {
        sSize view;
        const cFontSet* fonts = nullptr;
        size_t actions = 0;
        std::optional<sRect> box;
        cParagraph title;
        cParagraph message;
        sPoint titleAt;
        sPoint messageAt;
        std::vector<sButton> buttons;
    };

    void Layout(sSize view, const cFontSet& fonts);
    std::optional<size_t> ButtonAt(double x, double y) const;

    std::string mTitle;
    std::string mMessage;
    eAlertStyle mStyle;
    std::vector<sAlertAction> mActions;
    bool mChosen = false;
    std::optional<size_t> mPressed;
    sLayout mLayout;
};
