#pragma once
// The styled button: a bordered, rounded box with a label and an optional
// second line, in one of the looks below, dimmed while pressed.
//
// Looks, applied in this order so that a later flag wins:
//   base      text white, border white, fill 0x66000000
//   primary   text black, border and fill 0xFFFCAF17
//   error     text white, border 0xFFE40E0E, fill 0xFFCB2323
//   issue     text 0xFFE0D9D9, border 0xFF616161, fill 0xDC494949
//   disabled  text 0xFF7F7F7F, border and fill kDisabledGrey
// While pressed the fill's alpha is 30 lower.

#include <functional>
#include <optional>
#include <string>

#include "platform/host/vellum/app/Component.h"

struct sButtonLook {
    tColor text;
    tColor border;
    tColor fill;
    bool operator==(const sButtonLook&) const = default;
};

class Button final : public cStatefulView {
public:
    // The disabled look's near-black grey, ours to choose: dark enough to
    // read as off on the dark screens, light enough to show the box.
    static constexpr tColor kDisabledGrey = 0xFF1F1F1F;
    static constexpr int kPressedAlphaDrop = 30;

    std::unique_ptr<cState> CreateState() const override;

    // The look these flags give, pressed or not.
    sButtonLook Look(bool pressed) const;

    std::string label;
    std::optional<std::string> subtitle;
    bool primary = false;
    bool error = false;
    bool issue = false;
    bool disabled = false;
    std::function<void()> onTap;
};
