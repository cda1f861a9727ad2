/*
 * Passes the scripts' requests for objective and help texts on to two long-lived boxes and to the
 * layout that places them. Boxes and layout are function-local statics, each constructed on the
 * first call of its accessor. A request deals with a box in two parts: the entry on screen,
 * reached through Current, and the queue behind it. An entry whose timer is kFinishNow still sits
 * in the box but no longer counts as the text in force, so the queries look past it.
 */
#include "gui/hud/HudTexts.h"

#include <array>

#include "engine/renderer/SpriteManager.h"

namespace {

// The layout's base y: the top of its fixed placement.
constexpr int32_t kLayoutBaseY = 40;

}  // namespace

Gui::cObjectiveText& TheObjectiveText() {
    // Makes the sprite manager exist before the box, the same order TheHelpText relies on.
    static cSpriteManager& sprites = SpriteManager();
    (void)sprites;
    static Gui::cObjectiveText text;
    return text;
}

Gui::cHelpText_DynamicHudElement& TheHelpText() {
    // The sprite manager first, so that it outlives the box's sprites.
    static cSpriteManager& sprites = SpriteManager();
    (void)sprites;
    static Gui::cHelpText_DynamicHudElement text;
    return text;
}

Gui::cDynamicHudLayout& DynamicHudLayout() {
    // The texts are made first, so they outlive the layout that points at
    // them.
    static const std::array<Gui::cDynamicHudElement*, 2> elements{&TheObjectiveText(), &TheHelpText()};
    static Gui::cDynamicHudLayout layout(elements, kLayoutBaseY);
    return layout;
}

// The calls are made for their side effect alone: the first call of each accessor constructs its
// object here instead of in the middle of a request.
void cHudTextBoxAnswers::Build() {
    TheObjectiveText();
    TheHelpText();
    DynamicHudLayout();
}

void cHudTextBoxAnswers::Reset() {
    TheObjectiveText().Reset();
    TheHelpText().Reset();
    DynamicHudLayout().Restart();
}

void cHudTextBoxAnswers::UpdateLayout(bool paused) { DynamicHudLayout().Update(paused); }

void cHudTextBoxAnswers::RequestLayoutMode(int32_t horizontal, int32_t vertical) {
    DynamicHudLayout().RequestMode(horizontal, vertical);
}

void cHudTextBoxAnswers::AddObjective(const uint16_t* text, int32_t font, int32_t duration, bool clearFirst,
                                      const sHudTextBand* band) {
    Gui::cObjectiveText& objective = TheObjectiveText();
    if (clearFirst) objective.ClearAll();
    auto entry = objective.MakeEntry(text, font, duration);
    // A band replaces both layout modes and sets noGlobalAlpha for this one entry; without a band
    // the entry keeps what MakeEntry gave it.
    if (band != nullptr) {
        entry->horizontalMode = band->horizontalMode;
        entry->verticalMode = band->verticalMode;
        entry->noGlobalAlpha = 1;
    }
    // Ownership moves to the queue and leaves the local pointer empty, so the entry must be
    // complete by now.
    objective.Append(std::move(entry));
}

// Clears one objective only. With A shown and B queued, A is flagged and B stays; with nothing
// shown, B is dropped.
void cHudTextBoxAnswers::ClearObjective() {
    Gui::cObjectiveText& objective = TheObjectiveText();
    if (objective.Current() != nullptr) {
        objective.FlagCurrentForRemoval();
    } else {
        objective.RemoveNext();
    }
}

// Null stands for every objective; a text goes to the box's own Remove.
void cHudTextBoxAnswers::RemoveObjective(const uint16_t* text) {
    if (text == nullptr) {
        TheObjectiveText().ClearAll();
        return;
    }
    TheObjectiveText().Remove(text);
}

void cHudTextBoxAnswers::ClearAllObjectives() { TheObjectiveText().ClearAll(); }

const uint16_t* cHudTextBoxAnswers::CurrentObjective() const {
    Gui::cObjectiveText& objective = TheObjectiveText();
    // A shown objective flagged to finish is gone: what comes next is the
    // objective, whether it takes the box in place or once the box has
    // closed and opened again for a text of another height.
    const auto* current = objective.Current();
    if (current != nullptr && current->timer != Gui::cObjectiveText::tEntry::kFinishNow) return current->text.get();
    return objective.PeekQueuedText();
}

int32_t cHudTextBoxAnswers::ObjectiveVerticalMode() const { return TheObjectiveText().GetVerticalMode(); }

void cHudTextBoxAnswers::AddHelp(const uint16_t* text, int32_t duration, bool toFront, bool replace,
                                 std::shared_ptr<cPersistentCallBack_Base> callback) {
    Gui::HELP_TEXT_PARAMS params;
    params.callback = std::move(callback);
    TheHelpText().AddHelp(text, duration, toFront, replace, params);
}

// Clears the help first, so the icon text does not wait behind older requests.
void cHudTextBoxAnswers::ShowIconHelp(const uint16_t* text, int32_t font, int32_t frames, int32_t icon) {
    Gui::cHelpText_DynamicHudElement& help = TheHelpText();
    help.ClearAll();
    auto entry = help.MakeEntry(text, font, frames);
    entry->params.icon = icon;
    entry->params.iconLeft = 1;
    entry->noGlobalAlpha = 1;
    help.Append(std::move(entry));
}

void cHudTextBoxAnswers::ClearHelp() {
    Gui::cHelpText_DynamicHudElement& help = TheHelpText();
    if (help.Current() != nullptr) {
        help.FlagCurrentForRemoval();
    } else {
        help.RemoveNext();
    }
}

// A shown entry has left the queue, so it is compared first. If the same text is both shown and
// queued, one call flags the shown one and leaves the queued copy.
void cHudTextBoxAnswers::ClearHelpText(const uint16_t* text) {
    Gui::cHelpText_DynamicHudElement& help = TheHelpText();
    const auto* current = help.Current();
    if (current != nullptr && Gui::SameHudText(current->text.get(), text)) {
        help.FlagCurrentForRemoval();
        return;
    }
    // The qualified name bypasses virtual dispatch: only the queue is searched, and the first
    // match is removed.
    help.cEasyClearAndRemoveTextQueue<Gui::HELP_TEXT_PARAMS>::Remove(text);
}

void cHudTextBoxAnswers::ClearAllHelp() { TheHelpText().ClearAll(); }

bool cHudTextBoxAnswers::ShowsHelp(const uint16_t* text) const {
    Gui::cHelpText_DynamicHudElement& help = TheHelpText();
    // A shown help flagged to finish is on its way out: the next one counts.
    const auto* current = help.Current();
    const uint16_t* shown = current != nullptr && current->timer != Gui::HudTextEntry<Gui::HELP_TEXT_PARAMS>::kFinishNow
                                ? current->text.get()
                                : help.cEasyClearAndRemoveTextQueue<Gui::HELP_TEXT_PARAMS>::GetNextText();
    // An empty queue gives a null shown text, which matches nothing.
    return shown != nullptr && text != nullptr && Gui::SameHudText(shown, text);
}

bool cHudTextBoxAnswers::RestartCurrentHelp() {
    auto* current = TheHelpText().Current();
    if (current == nullptr) return false;
    // Overwrites whatever the timer held, kFinishNow included. A duration of 0 gives a text that
    // never runs out.
    current->timer = current->duration;
    return true;
}

bool cHudTextBoxAnswers::IsHelpShowing() const { return TheHelpText().IsShowing(); }

bool cHudTextBoxAnswers::WasHelpDismissed() const { return TheHelpText().WasDismissed(); }

// Visits the shown entry first, with true, then the queued ones in order, with false; entries
// without a callback are passed over.
void cHudTextBoxAnswers::VisitHelpCallbacks(iHelpCallbackVisitor& visitor) const {
    const Gui::cHelpText_DynamicHudElement& help = TheHelpText();
    if (const auto* current = help.Current(); current != nullptr && current->params.callback != nullptr) {
        visitor.Visit(*current->params.callback, true);
    }
    help.ForEachQueued([&visitor](const Gui::HudTextEntry<Gui::HELP_TEXT_PARAMS>& entry) {
        if (entry.params.callback != nullptr) visitor.Visit(*entry.params.callback, false);
    });
}
