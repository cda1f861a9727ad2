#include "services/gameservices/DebugWindow.h"

#include <algorithm>
#include <cstdio>
#include <span>

#include "platform/host/ui/WindowSystem.h"

// The root of the overlay's window: the entries, newest first, each built,
// faded and removed on the window system's clock, which is the main queue's.
class debugWindow::cEntriesView final : public cViewController {
public:
    std::vector<sEntry> events;

    void Add(std::string text, size_t arguments) {
        const std::shared_ptr<cWindow> window = Window();
        if (!window) return;
        sEntry entry;
        entry.id = ++mIds;
        entry.text = std::move(text);
        entry.arguments = arguments;
        events.insert(events.begin(), std::move(entry));
        if (events.size() > kMaxEntries) events.pop_back();
        LayOut();
        Schedule(window->System().Queue(), kEntrySeconds, events.front().id, &cEntriesView::BeginFade);
    }

    void Draw(const sViewDraw& draw) override {
        if (draw.painter == nullptr || draw.fonts == nullptr || events.empty()) return;
        // Labels wrap within the screen: the entry's left edge, the label's
        // inset on both sides and a margin on the right.
        const double limit = std::max(0.0, draw.target.width / draw.scale - 4.0 * kMargin);
        double top = 0.0;
        for (sEntry& entry : events) {
            LayOutLabel(entry, *draw.fonts, limit);
            entry.frame = {kMargin, top, entry.labelSize.width + 2.0 * kMargin, entry.labelSize.height};
            top = entry.frame.Bottom() + kMargin;
        }
        cPainter& painter = *draw.painter;
        if (!painter.Begin(draw.target, draw.scale)) return;
        for (const sEntry& entry : events) {
            const double opacity = draw.opacity * debugWindow::Opacity(entry, draw.now);
            if (opacity <= 0.0) continue;
            // An event without arguments has one line; its entry is a pill
            // like a one-argument entry's.
            const double lines = static_cast<double>(std::max<size_t>(entry.arguments, 1));
            const double radius = entry.frame.height / (2.0 * lines);
            painter.PushOpacity(opacity);
            painter.PushClip(entry.frame, radius);
            painter.DrawBox(entry.frame, sBoxPaint::Filled(kEntryColor, radius));
            painter.DrawParagraph(entry.label, {entry.frame.x + kMargin, entry.frame.y});
            painter.PopClip();
            painter.PopOpacity();
        }
        painter.End();
    }

private:
    using tStep = void (cEntriesView::*)(uint64_t id);

    // Runs the step for the entry after the delay, unless the view or the
    // entry has gone by then.
    void Schedule(cMainQueue& queue, double delay, uint64_t id, tStep step) {
        const std::weak_ptr<cViewController> weak = weak_from_this();
        queue.PostAfter(delay, [weak, id, step] {
            if (const std::shared_ptr<cViewController> view = weak.lock()) {
                (static_cast<cEntriesView&>(*view).*step)(id);
            }
        });
    }

    sEntry* Find(uint64_t id) {
        const auto it = std::find_if(events.begin(), events.end(), [id](const sEntry& e) { return e.id == id; });
        return it == events.end() ? nullptr : &*it;
    }

    void BeginFade(uint64_t id) {
        sEntry* entry = Find(id);
        const std::shared_ptr<cWindow> window = Window();
        if (entry == nullptr || !window) return;
        entry->fadeStart = window->System().Now();
        Schedule(window->System().Queue(), kFadeSeconds, id, &cEntriesView::Remove);
    }

    void Remove(uint64_t id) {
        std::erase_if(events, [id](const sEntry& e) { return e.id == id; });
        LayOut();
    }

    // Each older entry fainter: the newest opaque, the oldest of n at
    // 1 - (n - 1) / 1.5n. Positions follow the label sizes at drawing.
    void LayOut() {
        const double count = static_cast<double>(events.size());
        for (size_t j = 0; j < events.size(); ++j) events[j].alpha = 1.0 - static_cast<double>(j) / (1.5 * count);
    }

    // The label at its size to fit, with at most one line per argument (any
    // number without arguments): lines past those are cut off.
    static void LayOutLabel(sEntry& entry, const cFontSet& fonts, double limit) {
        if (entry.labelFonts == &fonts && entry.labelLimit == limit) return;
        const sTextSpan span{entry.text, TextStyle(kTextColor, kTextSize, 700)};
        entry.label.Layout(fonts, std::span(&span, 1), limit, eTextAlign::Left, 1.0);
        entry.labelFonts = &fonts;
        entry.labelLimit = limit;
        double height = entry.label.Height();
        const size_t lines = entry.label.LineCount();
        if (entry.arguments > 0 && lines > entry.arguments) {
            height *= static_cast<double>(entry.arguments) / static_cast<double>(lines);
        }
        entry.labelSize = {entry.label.Width(), height};
    }

    uint64_t mIds = 0;
};

debugWindow::debugWindow(cWindowSystem& windows)
    : mWindows(windows), mView(std::make_shared<cEntriesView>()), mWindow(windows.MakeWindow()) {
    Place();
    mWindow->SetLevel(kLevel);
    mWindow->SetRootViewController(mView);
    // Shown without becoming the key window: the game's stays key.
    mWindow->SetHidden(false);
}

debugWindow::~debugWindow() {
    mWindow->SetHidden(true);
    mWindow->SetRootViewController(nullptr);
}

// A window of no size draws nothing on this platform, so the overlay's
// window spans the screen below its origin; with a root that takes no
// pointer events, every touch passes through it to what lies below.
void debugWindow::Place() {
    const sMainScreen& screen = mWindows.MainScreen();
    mWindow->SetFrame(
        {kOrigin.x, kOrigin.y, std::max(0.0, screen.width - kOrigin.x), std::max(0.0, screen.height - kOrigin.y)});
}

void debugWindow::show(std::string_view name, const cDynamicValue::Map& arguments) {
    Place();
    const std::weak_ptr<cViewController> weak = mView;
    mWindows.Queue().Post([weak, text = LabelText(name, arguments), count = arguments.size()]() mutable {
        if (const std::shared_ptr<cViewController> view = weak.lock()) {
            static_cast<cEntriesView&>(*view).Add(std::move(text), count);
        }
    });
}

std::string debugWindow::LabelText(std::string_view name, const cDynamicValue::Map& arguments) {
    std::string text(name);
    text += '(';
    const char* separator = "";
    for (const auto& [key, value] : arguments) {
        text += separator;
        text += key;
        text += '=';
        text += ValueText(value);
        separator = "\n\t";
    }
    text += ')';
    return text;
}

std::string debugWindow::ValueText(const cDynamicValue& value) {
    if (const double* number = value.AsDouble()) {
        const int length = std::snprintf(nullptr, 0, "%.2f", *number);
        if (length <= 0) return {};
        std::string text(static_cast<size_t>(length), '\0');
        std::snprintf(text.data(), text.size() + 1, "%.2f", *number);
        for (size_t at = text.find(".00"); at != std::string::npos; at = text.find(".00", at)) text.erase(at, 3);
        return text;
    }
    if (const std::string* text = value.AsText()) return *text;
    return value.Describe();
}

const std::vector<debugWindow::sEntry>& debugWindow::events() const { return mView->events; }

double debugWindow::Opacity(const sEntry& entry, double now) {
    if (!entry.fadeStart) return entry.alpha;
    const double progress = std::clamp((now - *entry.fadeStart) / kFadeSeconds, 0.0, 1.0);
    return entry.alpha * (1.0 - progress);
}
