#pragma once
// The developer overlay of the game events: a window above the alerts that
// lists the latest events at the top left of the screen, newest on top, one
// black rounded entry each ("name(key=value\n\tkey=value)" in white bold),
// the older ones fainter. An entry stays ten seconds, then fades out over
// half a second; at most nine are shown, a tenth pushing out the oldest.
//
// Entries are built on the main queue, after show returns; their labels are
// laid out when first drawn, in the fonts the window system draws with (no
// fonts, no overlay). Dropping the overlay takes its window and entries off
// the screen at once; work it queued then finds nothing to do.
//
// Main thread only.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host/system/DynamicValue.h"
#include "platform/host/ui/Window.h"
#include "platform/host/vellum/text/Paragraph.h"

class debugWindow {
public:
    static constexpr sPoint kOrigin{0.0, 10.0};
    static constexpr double kLevel = kWindowLevelAlert + 100.0;
    static constexpr size_t kMaxEntries = 9;
    static constexpr double kEntrySeconds = 10.0;
    static constexpr double kFadeSeconds = 0.5;
    // The entries' left edge, the gap below each, and the label's inset.
    static constexpr double kMargin = 5.0;
    static constexpr double kTextSize = 14.0;
    static constexpr tColor kEntryColor = 0xFF000000;
    static constexpr tColor kTextColor = 0xFFFFFFFF;

    struct sEntry {
        uint64_t id = 0;
        std::string text;  // the label's
        size_t arguments = 0;
        double alpha = 1.0;  // from the entries' layout
        std::optional<double> fadeStart;  // on the main queue's clock
        // Where it was last drawn, in points from the window's origin;
        // empty before its first drawing.
        sRect frame;

        // Laid out at the first drawing in a set of fonts.
        cParagraph label;
        const cFontSet* labelFonts = nullptr;
        double labelLimit = 0.0;
        sSize labelSize;
    };

    // Makes the window on the system's main screen, visible.
    explicit debugWindow(cWindowSystem& windows);
    ~debugWindow();
    debugWindow(const debugWindow&) = delete;
    debugWindow& operator=(const debugWindow&) = delete;

    // Places the window again and queues the building of the event's entry.
    void show(std::string_view name, const cDynamicValue::Map& arguments);

    // The event's label: the name, "(", one "key=value" item per argument
    // in the map's order joined by "\n\t", ")".
    static std::string LabelText(std::string_view name, const cDynamicValue::Map& arguments);
    // A double to two places without any ".00" (3.0 gives "3", 3.25
    // "3.25"), a text as it stands, anything else in its printed form.
    static std::string ValueText(const cDynamicValue& value);

    const std::shared_ptr<cWindow>& window() const { return mWindow; }
    // The entries shown, newest first.
    const std::vector<sEntry>& events() const;
    // The opacity an entry is drawn with at the time: its alpha, fading to
    // nothing once its fade began.
    static double Opacity(const sEntry& entry, double now);

private:
    class cEntriesView;

    void Place();

    cWindowSystem& mWindows;
    std::shared_ptr<cEntriesView> mView;
    std::shared_ptr<cWindow> mWindow;
};
