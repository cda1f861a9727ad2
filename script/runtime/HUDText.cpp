#include "script/runtime/HUDText.h"

#include "engine/audio/SoundEffects.h"
#include "engine/foundation/Trace.h"
#include "engine/peds/Player.h"
#include "engine/renderer/TextTable.h"
#include "gui/hud/HudTexts.h"
#include "gui/pda/Pda.h"

namespace {

constexpr int32_t kLastMenuAppId = 59;
// The objective's lower band while the player's input is locked.
constexpr int32_t kLockedHorizontalMode = 3;
constexpr int32_t kLockedVerticalMode = 4;
constexpr int32_t kTutorialObjectiveTutorial = 4;
constexpr uint16_t kTutorialObjectiveText = 889;

struct sTutorialHelp {
    uint16_t textId;
    int32_t icon;
};
constexpr sTutorialHelp kTutorialHelps[] = {{220, 82}, {219, 84}, {218, 83}};

uint32_t gResets = 0;
int32_t gLastMarkerText = -1;
uint32_t gMarkerTexts = 0;
uint32_t gSubtitleClears = 0;
sBigMessageRequest gLastBigMessage;
uint32_t gBigMessages = 0;

const uint16_t* TextById(uint16_t id) {
    const uint32_t last = GetLastMainTextId();
    if (id > last) return cTextTable::GetEntry(GetMissionTextTable(), id - last - 1);
    return cTextTable::GetEntry(GetMainTextTable(), id);
}

// The layout's vertical mode for a help text's vertical justification.
int32_t VerticalModeFor(int32_t justification) {
    switch (justification) {
        case 1:
            return 2;
        case 2:
            return 1;
        case 3:
            return 4;
        default:
            return 0;
    }
}

}  // namespace

void HUDText::Init() {
    TheObjectiveText();
    TheHelpText();
    DynamicHudLayout();
}

void HUDText::Shutdown() {
    TheObjectiveText().Reset();
    TheHelpText().Reset();
    DynamicHudLayout().Restart();
}

void HUDText::ResetAll() { ++gResets; }

uint32_t HUDText::ResetCount() { return gResets; }

void HUDText::AddObjective(const uint16_t* text, int32_t duration, bool clearFirst, bool, int32_t) {
    Gui::cObjectiveText& objective = TheObjectiveText();
    if (clearFirst) objective.ClearAll();
    auto entry = objective.MakeEntry(text, kObjectiveFont, duration);
    // The player's state byte and its count that also decide this are not
    // kept by the player yet: a locked input alone moves the objective to
    // the lower band.
    const cPlayer* player = PlayerTable().Current();
    if (player != nullptr && player->IsInputLocked()) {
        entry->horizontalMode = kLockedHorizontalMode;
        entry->verticalMode = kLockedVerticalMode;
        entry->noGlobalAlpha = 1;
    }
    objective.Append(std::move(entry));
}

void HUDText::DisplayHelp(const uint16_t* text, int32_t duration, bool toFront, bool replace,
                          std::shared_ptr<cPersistentCallBack_Base> callback, int32_t horizontal,
                          int32_t vertical) {
    if (Pda().GetCurrentAppId() > kLastMenuAppId) {
        const bool inRange = horizontal >= 1 && horizontal <= 3 && vertical >= 1 && vertical <= 3;
        if (!inRange) Trace("HUDText::DisplayHelp()....Mini game running..Get bollocks help text justification!");
        DynamicHudLayout().RequestMode(horizontal >= 1 && horizontal <= 3 ? horizontal : 0, VerticalModeFor(vertical));
    }
    Gui::HELP_TEXT_PARAMS params;
    params.callback = std::move(callback);
    TheHelpText().AddHelp(text, duration, toFront, replace, params);
}

void HUDText::ShowTutorialHelp(int32_t kind) {
    if (kind < 1 || kind > 3) return;
    const sTutorialHelp& tutorial = kTutorialHelps[kind - 1];
    // Without the main table there is no text to show: the help box keeps
    // what it holds rather than being emptied for nothing.
    const uint16_t* text = cTextTable::GetEntry(GetMainTextTable(), tutorial.textId);
    if (text == nullptr) return;
    Gui::cHelpText_DynamicHudElement& help = TheHelpText();
    help.ClearAll();
    auto entry = help.MakeEntry(text, kTutorialHelpFont, kTutorialHelpFrames);
    entry->params.icon = tutorial.icon;
    entry->params.iconLeft = 1;
    entry->noGlobalAlpha = 1;
    help.Append(std::move(entry));
    PlaySoundEffect(kTutorialHelpSound, kTutorialHelpVolume);
}

void HUDText::ClearHelp() {
    Gui::cHelpText_DynamicHudElement& help = TheHelpText();
    if (help.Current() != nullptr) {
        help.FlagCurrentForRemoval();
    } else {
        help.RemoveNext();
    }
}

void HUDText::ClearObjective() {
    Gui::cObjectiveText& objective = TheObjectiveText();
    if (objective.Current() != nullptr) {
        objective.FlagCurrentForRemoval();
    } else {
        objective.RemoveNext();
    }
}

void PrintObjective(uint16_t textId, int32_t duration, bool clearFirst) {
    const uint16_t id = Pda().TutorialId() == kTutorialObjectiveTutorial ? kTutorialObjectiveText : textId;
    const uint16_t* text = TextById(id);
    if (text == nullptr) return;
    HUDText::AddObjective(text, duration, clearFirst);
}

void ClearObjective() { HUDText::ClearObjective(); }

void ShowMarkerText(uint16_t textId) {
    gLastMarkerText = textId;
    ++gMarkerTexts;
}

int32_t LastMarkerText() { return gLastMarkerText; }

uint32_t MarkerTextCount() { return gMarkerTexts; }

void ClearSubtitles() { ++gSubtitleClears; }

uint32_t SubtitleClearCount() { return gSubtitleClears; }

bool IsBigMessageOnScreen() { return false; }

void ShowBigMessageLine(uint16_t textId, int32_t font, int32_t frames, bool showNow, bool clearObjectives) {
    gLastBigMessage = {textId, font, frames, showNow, clearObjectives};
    if (clearObjectives) TheObjectiveText().ClearAll();
    ++gBigMessages;
}

const sBigMessageRequest& LastBigMessage() { return gLastBigMessage; }

uint32_t BigMessageCount() { return gBigMessages; }
