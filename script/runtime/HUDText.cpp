/*
 * Puts the scripts' texts on the HUD and writes them to the brief log. Layer() holds the shared
 * state: one text list per kind of message, the log, the title's fade and the help check. A
 * command turns an id into a string, or formats one, and then either passes it to the boxes of
 * HudTextBoxes() (objectives and helps) or builds a cScriptText, places it and adds it to its
 * list; many commands also log a second, separate text. HUDText::Update then steps the lists, the
 * fade and the boxes, while ResetAll and Shutdown empty the lists and the log.
 */
#include "script/runtime/HUDText.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "engine/audio/SoundEffects.h"
#include "engine/core/CurrentScreen.h"
#include "engine/core/HudRequests.h"
#include "engine/core/PdaSettings.h"
#include "engine/core/ProgressRecord.h"
#include "engine/foundation/Trace.h"
#include "engine/peds/Player.h"
#include "engine/peds/WeaponInfo.h"
#include "engine/renderer/Fonts.h"
#include "engine/renderer/SpriteManager.h"
#include "engine/renderer/TextBlock.h"
#include "engine/renderer/TextTable.h"
#include "platform/base/EnginePlatform.h"
#include "script/runtime/HelpText.h"
#include "script/runtime/HudLeftEdge.h"
#include "script/runtime/HudTextBoxes.h"
#include "script/runtime/ScriptSprite.h"
#include "script/runtime/ShellMovie.h"
#include "script/runtime/ScriptWorld.h"

namespace {

// DisplayHelp asks for a mini-game layout on screens above this id: app 60 gets one, app 59 does
// not.
constexpr int32_t kLastMenuAppId = 59;
// The objective's lower band while the player's input is locked.
constexpr int32_t kLockedHorizontalMode = 3;
constexpr int32_t kLockedVerticalMode = 4;
constexpr int32_t kLowerBandDisplayType = 4;
constexpr int32_t kTutorialObjectiveTutorial = 4;
constexpr uint16_t kTutorialObjectiveText = 889;

constexpr uint8_t kLogColourById = 0;
constexpr uint8_t kLogColourByText = 1;

// This is the middle line of the text, not its top: a text 30 high is placed at y 25.
constexpr int32_t kTopCentredY = 40;
constexpr int32_t kScreenMiddle = 384;
constexpr int32_t kSecondLineGap = 2;
constexpr int32_t kSmallSecondLineFont = 3;
constexpr int32_t kSecondLineFont = 0;

constexpr int32_t kSubtitleY = 720;
constexpr int32_t kSubtitleMargin = 20;
constexpr int32_t kSubtitleFrames = 100;
constexpr uint8_t kSubtitleFont = 5;

constexpr int32_t kTitleFrames = 240;
constexpr uint8_t kTitleFont = 5;
constexpr float kTitleFadeIn = 0.02f;
constexpr float kTitleFadeOut = 0.01f;
constexpr std::array<uint16_t, 4> kCentredTitleJobs = {822, 823, 824, 842};

struct sTutorialHelp {
    uint16_t textId;
    int32_t icon;
};
// Indexed by kind minus one, so the order matters: kind 1 shows text 220 with icon 82, kind 3 text
// 218 with icon 83.
constexpr sTutorialHelp kTutorialHelps[] = {{220, 82}, {219, 84}, {218, 83}};

struct sLayerState {
    std::array<TextList, HUDText::kListCount> lists;
    MessageLog log;
    uint8_t helpCheckEnabled = 0;
    uint8_t helpCheckResult = 0;
    // Whether the help box was showing at the end of the last update. Update reads it before
    // writing it, which makes the help check lag by one update.
    uint8_t helpBoxState = 0;
    // Must go back to 0 whenever the log is cleared. If it stayed 1, LogMessage would take a group
    // to be open and leave out the objectives heading.
    uint8_t logGroupOpen = 0;
    uint8_t titleFade = HUDText::kTitleDone;
    float titleAlpha = 0.0f;
    int32_t missionNumber = 0;
};

// The state is built on the first call, so no command depends on the construction order of
// globals.
sLayerState& Layer() {
    static sLayerState state;
    return state;
}

uint32_t gResets = 0;
// Stays -1 until a first marker text is asked for, which no 16-bit text id can equal.
int32_t gLastMarkerText = -1;
uint32_t gMarkerTexts = 0;

// A headless run reports a screen height of 0: it counts as 1.
float ScreenAspect() {
    const uint32_t height = std::max<uint32_t>(GetScreenHeight(), 1);
    return static_cast<float>(GetScreenWidth()) / static_cast<float>(height);
}

// Maps the aspect from 1.8 to 2.25 onto 0 to 1 and clamps outside that: 2.025 gives 0.5, and 16:9
// gives 0.
float TitleAspectFactor() { return (std::clamp(ScreenAspect(), 1.8f, 2.25f) - 1.8f) / 0.45f; }

// A text by id for the log: the id's table and entry.
cScriptText* LogTextForId(uint16_t id, uint8_t font) {
    cScriptText* text = cScriptText::Create();
    if (text == nullptr) return nullptr;
    const uint32_t last = GetLastMainTextId();
    // Ids past the main table's last one count on into the mission table from entry 0. With a last
    // main id of 1000, id 1000 is main entry 1000 and id 1001 is mission entry 0.
    if (id > last) {
        text->SetTextId(cScriptText::kMissionId, static_cast<uint16_t>(id - last - 1), font);
    } else {
        text->SetTextId(cScriptText::kMainId, id, font);
    }
    return text;
}

cScriptText* LogTextCopy(const uint16_t* string, int32_t duration, uint8_t font) {
    cScriptText* text = cScriptText::Create();
    if (text == nullptr) return nullptr;
    // The text takes a copy of the string, as formatted strings sit in a buffer that the next
    // format may overwrite.
    text->SetText(true, string, 0, 0, duration, font, false, false);
    return text;
}

// Close the open group, add the heading, open a group under it. The layer
// keeps its own byte for the group: the log's flag only lasts until the
// group's first entry.
void LogHeading(cScriptText* text, uint8_t kind) {
    // A text that could not be made leaves the log alone, and an open group stays open.
    if (text == nullptr) return;
    sLayerState& layer = Layer();
    if (layer.logGroupOpen != 0) layer.log.CloseGroup();
    layer.log.Add(text, false, kind);
    layer.log.OpenGroup();
    layer.logGroupOpen = 1;
}

// Objectives and helps go into the brief under the objectives heading when
// no group is open; a text that heads the log already is not added again.
void LogMessage(const uint16_t* string, cScriptText* text, uint8_t colour) {
    // Takes over the text it is given: it ends up in the log or is deleted here, so callers must
    // not use it afterwards.
    MessageLog& log = Layer().log;
    if (text == nullptr) return;
    if (log.IsHeadText(string)) {
        delete text;
        return;
    }
    // The heading is logged first so that the message falls inside its group. Later messages find
    // the byte set and join the same group until something closes it or clears the log.
    if (Layer().logGroupOpen == 0) LogHeading(LogTextForId(HUDText::kObjectiveHeading, 0), kLogColourById);
    log.Add(text, false, colour);
}

// The lists keep copies of their strings: a mission's table may be unloaded
// (and a formatter's buffer reused) while its text is still on screen.
cScriptText* MakeListText(const uint16_t* string, int32_t x, int32_t y, int32_t duration, uint8_t font,
                          bool largeScale = false) {
    cScriptText* text = cScriptText::Create();
    if (text == nullptr) return nullptr;
    text->SetText(true, string, x, y, duration, font, true, largeScale);
    // A text left without a string is deleted here, so a null result leaves the caller nothing to
    // free.
    if (text->GetString() == nullptr) {
        delete text;
        return nullptr;
    }
    return text;
}

// A list text measured and laid out at the 1.5 scale of the large texts;
// the text keeps the scale, so a queued one shows at it later too.
cScriptText* MakeLargeText(const uint16_t* string, int32_t duration, uint8_t font) {
    return MakeListText(string, 0, 0, duration, font, true);
}

void AddLarge(HUDText::eList list, cScriptText* text, bool showNow) { Layer().lists[list].Add(text, showNow); }

int32_t CentredX(const cScriptText& text) { return (HUDText::kVirtualWidth - text.Width()) / 2; }

bool IsBigMessageShowing() { return !Layer().lists[HUDText::kBigFirstLine].IsEmpty(); }

// The player's controls are taken by a scripted scene: his controls-enabled
// byte is 0.
bool ControlsTaken() {
    const cPlayer* player = PlayerTable().Current();
    return player != nullptr && !player->IsControlsEnabled();
}

// The number arguments point into this array instead of holding their values, so it has to outlive
// the call that fills it. All the formatters here share it, and each call overwrites the numbers
// of the one before. Values are cut to 16 bits: 65536 formats as 0 and -1 as 65535.
std::array<uint16_t, cTextTable::kMaxFormatArguments> gFormatNumbers{};

const uint16_t* FormatWithArguments(uint16_t id, std::span<const sTextArgument> given) {
    const uint32_t last = GetLastMainTextId();
    // The same split as in LogTextForId: ids above the last main id are mission entries counted
    // from 0. A table that is not loaded gives null, which the callers take as no text.
    if (id > last) {
        if (GetMissionTextTable() == nullptr) return nullptr;
        return cTextTable::Format(GetMissionTextTable(), id - last - 1, given);
    }
    if (GetMainTextTable() == nullptr) return nullptr;
    return cTextTable::Format(GetMainTextTable(), id, given);
}

const uint16_t* FormatById(uint16_t id, std::span<const int32_t> values) {
    std::array<sTextArgument, cTextTable::kMaxFormatArguments> args{};
    // Values beyond the formatter's maximum are dropped, which also keeps the loop inside both
    // arrays.
    const size_t count = std::min(values.size(), args.size());
    for (size_t i = 0; i < count; ++i) {
        gFormatNumbers[i] = static_cast<uint16_t>(values[i]);
        args[i] = sTextArgument::Number(&gFormatNumbers[i]);
    }
    return FormatWithArguments(id, std::span<const sTextArgument>(args.data(), count));
}

// Width and height come back packed in one number, the height in the upper 16 bits and the width
// under kTextWidthMask. A null text measures as 0 both ways.
uint32_t Measure(int32_t font, const uint16_t* text) {
    if (text == nullptr) return 0;
    // Every line: a text that wraps is as high as all of its lines.
    return MeasureText(text, cScriptText::kWrapWidth, font, 0, 0xFFFF);
}

// The layout's vertical mode for a help text's vertical justification.
int32_t VerticalModeFor(int32_t justification) {
    // The two numberings do not run in step: 1 gives 2, 2 gives 1 and 3 gives 4, the mode
    // AddObjective also uses for its lower band. Values outside 1 to 3 give 0.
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

void PlaceTopCentred(cScriptText& text) {
    text.SetPosition(CentredX(text), kTopCentredY - text.Height() / 2);
}

// Runs one step of the title's fade per unpaused update: one update at alpha 0, then about 50
// steps of 0.02 up to 1, then about 100 steps of 0.01 down to 0. A pause holds the alpha where it
// is.
void StepTitleFade(bool paused) {
    sLayerState& layer = Layer();
    if (paused || layer.titleFade == HUDText::kTitleDone) return;
    cScriptText* title = layer.lists[HUDText::kMissionTitle].First();
    // The title may already have left its list. The fade then runs on without a sprite, so that it
    // still reaches kTitleDone.
    cSprite* sprite = title != nullptr ? title->Sprite() : nullptr;
    switch (layer.titleFade) {
        case HUDText::kTitleMakeTransparent:
            layer.titleAlpha = 0.0f;
            layer.titleFade = HUDText::kTitleFadingIn;
            break;
        case HUDText::kTitleFadingIn:
            layer.titleAlpha += kTitleFadeIn;
            // Adding 0.02 over and over in floats may end a hair under 1. The margin ends the fade
            // on that step instead of one later, and the fade out has the same margin at 0.
            if (layer.titleAlpha >= 1.0f - 1e-4f) {
                layer.titleAlpha = 1.0f;
                layer.titleFade = HUDText::kTitleFadingOut;
            }
            break;
        default:
            layer.titleAlpha -= kTitleFadeOut;
            if (layer.titleAlpha <= 1e-4f) {
                layer.titleAlpha = 0.0f;
                layer.titleFade = HUDText::kTitleDone;
            }
            break;
    }
    if (sprite != nullptr) sprite->SetAlpha(layer.titleAlpha);
}

}  // namespace

// ---------------------------------------------------------------------------
// The layer

void HUDText::Init() {
    HudTextBoxes().Build();
    // Called for its effect alone: it builds the layer's state now rather than at the first text.
    Layer();
}

void HUDText::Shutdown() {
    sLayerState& layer = Layer();
    for (TextList& list : layer.lists) list.Clear();
    layer.log.Clear();
    layer.logGroupOpen = 0;
    cScriptSprite::DeleteAll();
    HudTextBoxes().Reset();
}

void HUDText::ResetAll() {
    // Counted so that other code can tell through ResetCount that a reset has happened.
    ++gResets;
    sLayerState& layer = Layer();
    for (TextList& list : layer.lists) list.Clear();
    layer.log.Clear();
    // The scripts' sprites go with them; their handles only go empty.
    cScriptSprite::DeleteAll();
    layer.helpCheckEnabled = 0;
    layer.helpCheckResult = 0;
    layer.helpBoxState = 0;
    layer.logGroupOpen = 0;
    // With the fade done StepTitleFade does not touch the old alpha, and ShowMissionTitle sets it
    // to 0 before the next fade.
    layer.titleFade = kTitleDone;
    layer.missionNumber = 0;
}

uint32_t HUDText::ResetCount() { return gResets; }

TextList& HUDText::List(eList list) { return Layer().lists[list]; }

MessageLog& HUDText::Log() { return Layer().log; }

uint8_t HUDText::TitleFadeStep() { return Layer().titleFade; }

int32_t HUDText::MissionNumber() { return Layer().missionNumber; }

void HUDText::SetHelpCheck(bool enabled) { Layer().helpCheckEnabled = enabled ? 1 : 0; }

uint8_t HUDText::GetHelpCheckResult() { return Layer().helpCheckResult; }

void HUDText::AddObjective(const uint16_t* text, int32_t duration, bool clearFirst, bool log, int32_t logColour) {
    if (text == nullptr) return;
    // The player's state byte and its count that also decide this are not
    // kept by the player yet: a locked input alone moves the objective to
    // the lower band.
    static constexpr sHudTextBand kLockedBand{kLockedHorizontalMode, kLockedVerticalMode};
    const cPlayer* player = PlayerTable().Current();
    const bool locked = player != nullptr && player->IsInputLocked();
    // The band is static, so its address stays valid after this call. A null band means the
    // objective asks for no special place.
    HudTextBoxes().AddObjective(text, kObjectiveFont, duration, clearFirst, locked ? &kLockedBand : nullptr);
    if (!log) return;
    // The log gets a text of its own, apart from what the box shows. If it cannot be made the
    // objective is still on screen, just not in the brief.
    cScriptText* logged = LogTextCopy(text, duration, kObjectiveFont);
    if (logged == nullptr) return;
    LogMessage(text, logged, static_cast<uint8_t>(logColour));
}

void HUDText::DisplayHelp(const uint16_t* text, int32_t duration, bool toFront, bool replace,
                          std::shared_ptr<cPersistentCallBack_Base> callback, int32_t horizontal,
                          int32_t vertical) {
    if (text == nullptr) return;
    if (CurrentScreen().GetCurrentAppId() > kLastMenuAppId) {
        const bool inRange = horizontal >= 1 && horizontal <= 3 && vertical >= 1 && vertical <= 3;
        // The trace is a note and stops nothing: the request still goes out, and
        // RequestMiniGameHelpLayout turns the values out of range into 0.
        if (!inRange) Trace("HUDText::DisplayHelp: a mini-game's help without a justification");
        RequestMiniGameHelpLayout(horizontal, vertical);
    }
    // The callback is moved into the box here and must not be used below.
    HudTextBoxes().AddHelp(text, duration, toFront, replace, std::move(callback));
    // Helps are logged without a flag to ask for it, unlike objectives; LogMessage drops one whose
    // text heads the log already.
    LogMessage(text, LogTextCopy(text, duration, kHelpFont), kLogColourByText);
}

void RequestMiniGameHelpLayout(int32_t horizontal, int32_t vertical) {
    HudTextBoxes().RequestLayoutMode(horizontal >= 1 && horizontal <= 3 ? horizontal : 0, VerticalModeFor(vertical));
}

void HUDText::ShowTutorialHelp(int32_t kind) {
    // Keeps the index into the table of three within 0 to 2.
    if (kind < 1 || kind > 3) return;
    const sTutorialHelp& tutorial = kTutorialHelps[kind - 1];
    // Without the main table there is no text to show: the help box keeps
    // what it holds rather than being emptied for nothing.
    const uint16_t* text = cTextTable::GetEntry(GetMainTextTable(), tutorial.textId);
    if (text == nullptr) return;
    HudTextBoxes().ShowIconHelp(text, kTutorialHelpFont, kTutorialHelpFrames, tutorial.icon);
    PlaySoundEffect(kTutorialHelpSound, kTutorialHelpVolume);
}

void HUDText::ClearHelp() { HudTextBoxes().ClearHelp(); }

void HUDText::ClearObjective() { HudTextBoxes().ClearObjective(); }

void HUDText::Update(bool paused) {
    // Runs in a fixed order: the lists first, then the top text's place, the title's fade, the
    // boxes, the subtitles and last the help check, which reads the state the boxes have just
    // reached.
    sLayerState& layer = Layer();
    for (size_t i = 0; i < layer.lists.size(); ++i) {
        // The subtitles wait while the player's controls are taken.
        if (i == kSubtitles) continue;
        layer.lists[i].Update(paused);
    }
    // Placed again on each update because the list may have moved on to a queued text, whose size
    // can differ from the one before.
    if (cScriptText* top = layer.lists[kTopCentred].First(); top != nullptr && top->IsShown()) PlaceTopCentred(*top);
    StepTitleFade(paused);
    // The mini-game help justifier is the HUD layout's mode request; the
    // text boxes move and fade while paused too, only taps wait.
    HudTextBoxes().UpdateLayout(paused);
    TextList& subtitles = layer.lists[kSubtitles];
    cScriptText* subtitle = subtitles.First();
    cSprite* sprite = subtitle != nullptr ? subtitle->Sprite() : nullptr;
    // While the controls are taken the subtitle is hidden and its list is not stepped, so its time
    // stands still: one with 60 frames left still has 60 when the controls come back.
    if (ControlsTaken()) {
        if (sprite != nullptr) sprite->SetVisible(false);
    } else {
        // The sprite is set before the list is stepped, because the step may end the subtitle and
        // the pointer is not to be used after that.
        if (sprite != nullptr) {
            sprite->SetVisible(true);
            sprite->SetAlpha(1.0f);
        }
        subtitles.Update(paused);
    }
    const iHudTextBoxes& help = HudTextBoxes();
    if (layer.helpCheckEnabled != 0) {
        // The player's control words are not kept yet: the help button is
        // the dismissal of the help box, for the container's help 878 too.
        const uint8_t pressed = help.WasHelpDismissed() ? 1 : 0;
        // Joins the box's state from the last update with a dismissal seen in this one. A box that
        // opens during this update gives 0 now and 1 on the next; one that was open and has just
        // been dismissed still gives 1.
        layer.helpCheckResult = static_cast<uint8_t>(layer.helpBoxState | pressed);
    } else {
        layer.helpCheckResult = 0;
    }
    // Kept even while the check is off, so the first result after SetHelpCheck(true) rests on the
    // true state of the last update.
    layer.helpBoxState = static_cast<uint8_t>(help.IsHelpShowing() ? 1 : 0);
    // Passed on at each update, also when nothing was dismissed, so the note does not hold an old
    // dismissal.
    NoteHelpDismissed(help.WasHelpDismissed());
}

void UpdateHudText(bool paused) { HUDText::Update(paused); }

// ---------------------------------------------------------------------------
// Objectives

void PrintObjectiveText(const uint16_t* text, int32_t duration, bool clearQueue, bool log) {
    HUDText::AddObjective(text, duration, clearQueue, log, kLogColourByText);
}

void PrintObjective(uint16_t textId, int32_t duration, bool clearQueue, bool log) {
    // While the tutorial id is 4, text 889 replaces whatever objective was asked for, on screen
    // and in the log.
    const uint16_t id = PdaSettings().TutorialId() == kTutorialObjectiveTutorial ? kTutorialObjectiveText : textId;
    const uint16_t* text = ScriptTextById(id);
    if (text == nullptr) return;
    // The display call is told not to log: the entry is made below by id instead of as a copy of
    // the string.
    HUDText::AddObjective(text, duration, clearQueue, false);
    if (log) LogMessage(text, LogTextForId(id, HUDText::kObjectiveFont), kLogColourById);
}

void PrintObjectiveFormatted(uint16_t textId, std::span<const int32_t> values, uint64_t packed) {
    const uint16_t* text = FormatById(textId, values);
    if (text == nullptr) return;
    // The last three parameters come packed in one value: the duration in the low 32 bits, the
    // clear flag in the byte at bit 40 and the log flag in the byte at bit 48. 0x0001010000000078
    // means 120 frames with both flags set. A flag counts as set for any byte other than 0, and
    // the byte at bit 32 is ignored.
    const auto duration = static_cast<int32_t>(static_cast<uint32_t>(packed));
    const bool clear = ((packed >> 40) & 0xFF) != 0;
    const bool log = ((packed >> 48) & 0xFF) != 0;
    HUDText::AddObjective(text, duration, clear, log, kLogColourById);
}

void PrintObjectiveWithTexts(uint16_t textId, std::span<const sTextArgument> texts, int32_t duration, bool clearQueue,
                             bool log) {
    const uint16_t* text = FormatWithArguments(textId, texts);
    // The formatted string is passed on as text, so the log keeps a copy of it with the arguments
    // filled in.
    if (text != nullptr) PrintObjectiveText(text, duration, clearQueue, log);
}

void ClearObjective() { HUDText::ClearObjective(); }

void RemoveObjectiveText(const uint16_t* text) { HudTextBoxes().RemoveObjective(text); }

void ClearAllObjectives() { HudTextBoxes().ClearAllObjectives(); }

const uint16_t* GetCurrentObjectiveText() { return HudTextBoxes().CurrentObjective(); }

// Display type 4 is the lower band the box shows in during scripted scenes.
bool IsObjectiveTextType4() { return HudTextBoxes().ObjectiveVerticalMode() == kLowerBandDisplayType; }

// ---------------------------------------------------------------------------
// Help

void ShowHelpText(const uint16_t* text, int32_t duration, bool atFront, bool replace, int32_t horizontal,
                  int32_t vertical, std::shared_ptr<cPersistentCallBack_Base> callback) {
    HUDText::DisplayHelp(text, duration, atFront, replace, std::move(callback), horizontal, vertical);
}

void AwardActivityMedal(uint32_t activity, int32_t level) {
    // A level above 3 would spill into the next activity's two bits.
    if (level < 1 || level > 3) return;
    cProgressRecord::RaiseActivityLevel(activity, static_cast<uint8_t>(level));
    // The level doubles as the kind of tutorial help: level 1 shows text 220, level 3 text 218.
    HUDText::ShowTutorialHelp(level);
}

void ClearHelpById(uint16_t textId) {
    const uint16_t* text = ScriptTextById(textId);
    // An id without a text leaves the help box alone.
    if (text == nullptr) return;
    HudTextBoxes().ClearHelpText(text);
}

// ---------------------------------------------------------------------------
// Big and centred messages

namespace {

// Both lines centred at the large scale; a centred message showing makes
// room above the middle. False when a text could not be made.
bool PlaceBigMessage(const uint16_t* first, const uint16_t* second, int32_t font, int32_t duration, bool showNow,
                     bool clearObjectives, bool smallSecondLine) {
    // Done before the texts are made, so the objectives are cleared even when the message then
    // fails.
    if (clearObjectives) HudTextBoxes().ClearAllObjectives();
    sLayerState& layer = Layer();
    cScriptText* line1 = MakeLargeText(first, duration, static_cast<uint8_t>(font));
    if (line1 == nullptr) return false;
    cScriptText* line2 = nullptr;
    if (second != nullptr) {
        const int32_t secondFont = smallSecondLine ? kSmallSecondLineFont : kSecondLineFont;
        line2 = MakeLargeText(second, duration, static_cast<uint8_t>(secondFont));
        if (line2 == nullptr) {
            // The first line is in no list yet and would leak if it were not deleted here. A
            // message thus shows with both its lines or not at all.
            delete line1;
            return false;
        }
    }
    // Alone, the first line sits in the middle of the screen. With a centred message up, that one
    // moves to end at 384 and the first line starts there: a centred message 60 high goes to y
    // 324.
    int32_t y = (HUDText::kVirtualHeight - line1->Height()) / 2;
    if (cScriptText* centred = layer.lists[HUDText::kCentredMessage].First(); centred != nullptr) {
        centred->SetPosition(CentredX(*centred), kScreenMiddle - centred->Height());
        y = kScreenMiddle;
    }
    line1->SetPosition(CentredX(*line1), y);
    AddLarge(HUDText::kBigFirstLine, line1, showNow);
    if (line2 != nullptr) {
        line2->SetPosition(CentredX(*line2), y + line1->Height() + kSecondLineGap);
        AddLarge(HUDText::kBigSecondLine, line2, showNow);
    }
    return true;
}

}  // namespace

void ShowBigMessageText(const uint16_t* first, const uint16_t* second, int32_t font, int32_t duration,
                        bool showNow, bool clearObjectives, bool smallSecondLine) {
    if (first == nullptr) return;
    if (!PlaceBigMessage(first, second, font, duration, showNow, clearObjectives, smallSecondLine)) return;
    // The heading closes any open group and opens a new one, so the second line, and objectives
    // that follow, are listed under this message.
    LogHeading(LogTextCopy(first, duration, static_cast<uint8_t>(font)), kLogColourByText);
    if (second != nullptr) {
        Layer().log.Add(LogTextCopy(second, duration, static_cast<uint8_t>(font)), false, kLogColourByText);
    }
}

namespace {

sBigMessageRequest gLastBigMessage;
uint32_t gBigMessages = 0;

// Keeps the last request and a running count. The id forms call it before they look up a text, so
// a request whose text is missing is still noted and counted.
void NoteBigMessage(uint16_t firstId, uint16_t secondId, int32_t font, int32_t duration, bool showNow,
                    bool clearObjectives) {
    gLastBigMessage = {firstId, font, duration, showNow, clearObjectives, secondId};
    ++gBigMessages;
}

}  // namespace

void ShowBigMessageFormatted(uint16_t firstId, uint16_t secondId, std::span<const int32_t> values, int32_t font,
                             int32_t duration, bool showNow, bool clearObjectives, bool smallSecondLine) {
    NoteBigMessage(firstId, secondId, font, duration, showNow, clearObjectives);
    const uint16_t* first = ScriptTextById(firstId);
    if (first == nullptr) return;
    // If the second text cannot be formatted it is null, and the message goes on with its first
    // line alone.
    const uint16_t* second = FormatById(secondId, values);
    if (!PlaceBigMessage(first, second, font, duration, showNow, clearObjectives, smallSecondLine)) return;
    LogHeading(LogTextForId(firstId, static_cast<uint8_t>(font)), kLogColourById);
    if (second != nullptr) {
        // The second line is logged as a copy because the filled-in numbers exist only in the
        // formatted string; logged by id it would lose them. The first line has none and is logged
        // by id.
        Layer().log.Add(LogTextCopy(second, duration, static_cast<uint8_t>(font)), false, kLogColourByText);
    }
}

void ShowBigMessageNamedCount(uint16_t firstId, uint16_t secondId, uint16_t nameId, int32_t count, int32_t font,
                              int32_t duration, bool showNow, bool clearObjectives, bool smallSecondLine) {
    NoteBigMessage(firstId, secondId, font, duration, showNow, clearObjectives);
    const uint16_t* first = ScriptTextById(firstId);
    if (first == nullptr) return;
    // A name missing from the tables formats as an empty word.
    static constexpr uint16_t kNoName[] = {0};
    const uint16_t* name = ScriptTextById(nameId);
    // The number takes slot 1 to match its place as the second argument. It is cut to 16 bits like
    // the others.
    gFormatNumbers[1] = static_cast<uint16_t>(count);
    const std::array<sTextArgument, 2> args = {sTextArgument::Text(name != nullptr ? name : kNoName),
                                               sTextArgument::Number(&gFormatNumbers[1])};
    const uint16_t* second = FormatWithArguments(secondId, args);
    if (!PlaceBigMessage(first, second, font, duration, showNow, clearObjectives, smallSecondLine)) return;
    LogHeading(LogTextForId(firstId, static_cast<uint8_t>(font)), kLogColourById);
    if (second != nullptr) {
        Layer().log.Add(LogTextCopy(second, duration, static_cast<uint8_t>(font)), false, kLogColourByText);
    }
}

void ShowBigMessage(uint16_t firstId, uint16_t secondId, int32_t font, int32_t duration, bool showNow,
                    bool clearObjectives, bool smallSecondLine) {
    NoteBigMessage(firstId, secondId, font, duration, showNow, clearObjectives);
    const uint16_t* first = ScriptTextById(firstId);
    if (first == nullptr) return;
    // A second id of 0 means there is no second line, which is what ShowBigMessageLine relies on.
    // Text 0 can therefore not be a second line here.
    const uint16_t* second = secondId != 0 ? ScriptTextById(secondId) : nullptr;
    if (!PlaceBigMessage(first, second, font, duration, showNow, clearObjectives, smallSecondLine)) return;
    LogHeading(LogTextForId(firstId, static_cast<uint8_t>(font)), kLogColourById);
    if (second != nullptr) Layer().log.Add(LogTextForId(secondId, static_cast<uint8_t>(font)), false, kLogColourById);
}

const sBigMessageRequest& LastBigMessage() { return gLastBigMessage; }

uint32_t BigMessageCount() { return gBigMessages; }

void ShowBigMessageLine(uint16_t textId, int32_t font, int32_t duration, bool showNow, bool clearObjectives) {
    ShowBigMessage(textId, 0, font, duration, showNow, clearObjectives, false);
}

// The counterpart of PlaceBigMessage: whichever of the two comes second moves the other, and both
// orders end in the same layout. It makes no log entry.
void ShowCentredMessage(uint16_t textId, int32_t font, int32_t duration, bool showNow, bool clearObjectives) {
    const uint16_t* string = ScriptTextById(textId);
    if (string == nullptr) return;
    if (clearObjectives) HudTextBoxes().ClearAllObjectives();
    sLayerState& layer = Layer();
    cScriptText* text = MakeLargeText(string, duration, static_cast<uint8_t>(font));
    if (text == nullptr) return;
    int32_t y = (HUDText::kVirtualHeight - text->Height()) / 2;
    if (cScriptText* first = layer.lists[HUDText::kBigFirstLine].First(); first != nullptr) {
        first->SetPosition(CentredX(*first), kScreenMiddle);
        if (cScriptText* second = layer.lists[HUDText::kBigSecondLine].First(); second != nullptr) {
            second->SetPosition(CentredX(*second), kScreenMiddle + first->Height() + kSecondLineGap);
        }
        y = kScreenMiddle - text->Height();
    }
    text->SetPosition(CentredX(*text), y);
    AddLarge(HUDText::kCentredMessage, text, showNow);
}

void ClearCentredMessage() { Layer().lists[HUDText::kCentredMessage].Clear(); }

void ClearBigMessageLines() {
    // Both lists have to go together, or a second line could stay up without its first. The
    // entries in the log remain.
    Layer().lists[HUDText::kBigFirstLine].Clear();
    Layer().lists[HUDText::kBigSecondLine].Clear();
}

bool IsBigMessageOnScreen() { return IsBigMessageShowing(); }

// ---------------------------------------------------------------------------
// Other texts

namespace {

// A log id of 0 means that the string was formatted, and the log then keeps a copy of it instead
// of an id.
void AddTopCentred(const uint16_t* string, uint16_t logId, int32_t font, int32_t duration) {
    cScriptText* text = MakeListText(string, 0, 0, duration, static_cast<uint8_t>(font));
    if (text == nullptr) return;
    PlaceTopCentred(*text);
    // Queued behind the texts already there. Update places the first one again once it shows.
    Layer().lists[HUDText::kTopCentred].Add(text, false);
    LogHeading(logId != 0 ? LogTextForId(logId, static_cast<uint8_t>(font))
                          : LogTextCopy(string, duration, static_cast<uint8_t>(font)),
               logId != 0 ? kLogColourById : kLogColourByText);
}

}  // namespace

// The colour is that of the brief's entry; the text keeps its own codes.
void PrintCentredText(uint16_t textId, int32_t font, int32_t duration, int32_t) {
    const uint16_t* string = ScriptTextById(textId);
    if (string == nullptr) return;
    AddTopCentred(string, textId, font, duration);
}

void PrintCentredTextFormatted(uint16_t textId, std::span<const int32_t> values, int32_t font, int32_t duration,
                               int32_t) {
    const uint16_t* string = FormatById(textId, values);
    if (string == nullptr) return;
    // Passes 0 as the log id so that the brief keeps the string with its numbers filled in.
    AddTopCentred(string, 0, font, duration);
}

void ClearCentredText() { Layer().lists[HUDText::kTopCentred].Clear(); }

void ShowSubtitle(uint16_t textId) {
    if (AreSubtitlesSuppressed()) return;
    const uint16_t* string = ScriptTextById(textId);
    if (string == nullptr) return;
    // Kept within the text's 16-bit position (a headless screen is very wide).
    const int32_t x = std::max<int32_t>(LeftEdgeX(kSubtitleMargin, GetScreenWidth(), GetScreenHeight()), INT16_MIN);
    cScriptText* text = MakeListText(string, x, kSubtitleY, kSubtitleFrames, kSubtitleFont);
    if (text == nullptr) return;
    // Shown at once instead of waiting behind the subtitle before it.
    Layer().lists[HUDText::kSubtitles].Add(text, true);
    // Hidden right away, since Update would not hide it before its next run and the subtitle could
    // show for a moment in a scene.
    if (ControlsTaken() && text->Sprite() != nullptr) text->Sprite()->SetVisible(false);
}

void ClearSubtitles() { Layer().lists[HUDText::kSubtitles].Clear(); }

void ShowMissionTitle(int32_t missionNumber, uint16_t textId) {
    sLayerState& layer = Layer();
    // Stored before the test below, so MissionNumber is right even when titles are suppressed.
    layer.missionNumber = missionNumber;
    if (AreMissionTitlesSuppressed()) return;
    // The title is the global entry of the mission id, never a mission text.
    const uint16_t* string = cTextTable::GetEntry(GetMainTextTable(), textId);
    if (string == nullptr) return;
    cScriptText* text = MakeListText(string, 0, 0, kTitleFrames, kTitleFont);
    if (text == nullptr) return;
    const float aspect = ScreenAspect();
    int32_t x = 8;
    int32_t y = 133;
    // The listed titles are centred on x 512: one 200 wide starts at 412. Their y is 8 on a 4:3
    // screen, 95 at an aspect of 1.8 and 161 from 2.25 up. Other titles sit at 8, 133, or at 28,
    // 144 on screens wider than 1.8.
    if (std::find(kCentredTitleJobs.begin(), kCentredTitleJobs.end(), textId) != kCentredTitleJobs.end()) {
        x = 512 - text->Width() / 2;
        y = aspect > 1.34f ? static_cast<int32_t>(95.0f + 66.0f * TitleAspectFactor()) : 8;
    } else if (aspect > 1.8f) {
        x = 28;
        y = 144;
    }
    text->SetPosition(x, y);
    layer.lists[HUDText::kMissionTitle].Add(text, false);
    // Made transparent at once, or the title could show at full strength until the fade's first
    // step.
    if (text->Sprite() != nullptr) text->Sprite()->SetAlpha(0.0f);
    layer.titleAlpha = 0.0f;
    // Restarts the fade from its first step, also when an earlier title was still fading.
    layer.titleFade = HUDText::kTitleMakeTransparent;
}

// The fade is not stopped: StepTitleFade finds no sprite and merely counts on to its end.
void ClearMissionTitle() { Layer().lists[HUDText::kMissionTitle].Clear(); }

bool IsMissionTitleShown() { return !Layer().lists[HUDText::kMissionTitle].IsEmpty(); }

MessageLog& GetBriefLog() { return Layer().log; }

void StartBrief(int32_t missionNumber, uint16_t titleId) {
    sLayerState& layer = Layer();
    layer.log.Clear();
    // Reset together with the log, so that LogHeading below does not try to close a group that
    // went with the old entries.
    layer.logGroupOpen = 0;
    layer.missionNumber = missionNumber;
    LogHeading(LogTextForId(titleId, 0), kLogColourById);
}

void ClearBrief() {
    Layer().log.Clear();
    // With the group marked closed, the next objective or help brings its heading with it.
    Layer().logGroupOpen = 0;
}

MessageLog::sNode* FindBriefEntry(const uint16_t* text) { return Layer().log.FindByText(text); }

void LogSequenceText(uint16_t textId, uint8_t font) {
    cScriptText* text = cScriptText::Create();
    if (text == nullptr) return;
    text->SetTextId(cScriptText::kSequenceId, textId, font);
    // Goes straight into the log, without the heading and the check for a repeated text that
    // LogMessage makes.
    Layer().log.Add(text, false, kLogColourById);
}

void LogSequenceHeading(uint16_t missionTextId, uint8_t kind, uint8_t font) {
    cScriptText* text = cScriptText::Create();
    if (text == nullptr) return;
    const uint32_t last = GetLastMainTextId();
    // An id above the last main id becomes an entry counted from 0: with a last id of 1000, id
    // 1003 becomes 2. Lower ids pass unchanged. The kind comes from the caller and is not worked
    // out from the id.
    text->SetTextId(kind, static_cast<uint16_t>(missionTextId > last ? missionTextId - last - 1 : missionTextId),
                    font);
    LogHeading(text, kLogColourById);
}

ScriptTextRef ShowScriptText(const uint16_t* string, int32_t x, int32_t y, int32_t font, int32_t width,
                             int32_t duration, bool shadow) {
    if (string == nullptr) return {};
    cScriptText* text = cScriptText::Create();
    if (text == nullptr) return {};
    // Set before the string is given to the text. Widths above kWrapWidth are cut to it, and 0 or
    // less keeps the text's own default.
    if (width > 0) text->SetWrapWidth(static_cast<uint16_t>(std::min<int32_t>(width, cScriptText::kWrapWidth)));
    // Free texts keep a copy: the caller's string may be a shared buffer.
    text->SetText(true, string, x, y, duration, static_cast<uint8_t>(font), shadow, false);
    // Every free text shows at once, each at its own place: the list only
    // holds and times them.
    Layer().lists[HUDText::kFreeTexts].Add(text, false);
    text->Show();
    // The list holds the text and times it out, so the caller gets a reference to check through
    // Get and not a pointer to keep or delete.
    return ScriptTextRef(text);
}

ScriptTextRef ShowCountdownText(uint16_t textId, int32_t x, int32_t y, int32_t font, int32_t width,
                                int32_t duration) {
    return ShowScriptText(ScriptTextById(textId), x, y, font, width, duration, true);
}

void RemoveScriptText(ScriptTextRef& text) {
    // The text may have run out before the script removes it. Get then gives null, the list is
    // left alone and the reference is just emptied.
    if (cScriptText* live = text.Get()) Layer().lists[HUDText::kFreeTexts].Remove(live);
    text.Reset();
}

void ClearScriptTexts() { Layer().lists[HUDText::kFreeTexts].Clear(); }

void RemoveScriptTextById(uint16_t textId) { Layer().lists[HUDText::kFreeTexts].RemoveById(textId); }

// ---------------------------------------------------------------------------
// Text lookup and measuring

const uint16_t* GetText(uint16_t textId) { return ScriptTextById(textId); }

int32_t GetTextLength(uint16_t textId) {
    const uint16_t* text = ScriptTextById(textId);
    // Counted in characters without the closing zero; an id without a text counts as 0, like an
    // empty one.
    return text != nullptr ? static_cast<int32_t>(WideStrLength(text)) : 0;
}

// The string may sit in a buffer that the next format reuses, so a caller that needs it for longer
// has to copy it.
const uint16_t* FormatText(uint16_t textId, std::span<const int32_t> values) { return FormatById(textId, values); }

const uint16_t* FormatTextWithArguments(uint16_t textId, std::span<const sTextArgument> args) {
    return FormatWithArguments(textId, args);
}

int32_t GetStringWidth(int32_t font, const uint16_t* text) {
    // Masks the height out of the packed measure; without the mask a text of any height would seem
    // enormously wide.
    return static_cast<int32_t>(Measure(font, text) & kTextWidthMask);
}

int32_t GetTextWidth(int32_t font, uint16_t textId) {
    return static_cast<int32_t>(Measure(font, ScriptTextById(textId)) & kTextWidthMask);
}

int32_t GetFormattedTextWidth(int32_t font, uint16_t textId, std::span<const int32_t> values) {
    return static_cast<int32_t>(Measure(font, FormatById(textId, values)) & kTextWidthMask);
}

int32_t GetTextHeight(int32_t font, uint16_t textId) {
    // The height is the upper half of the measure: a packed value of 40 * 65536 + 200 gives 40. It
    // covers every line of a text that wraps.
    return static_cast<int32_t>(Measure(font, ScriptTextById(textId)) >> 16);
}

int32_t GetFormattedTextHeight(int32_t font, uint16_t textId, std::span<const int32_t> values) {
    return static_cast<int32_t>(Measure(font, FormatById(textId, values)) >> 16);
}

int32_t GetWeaponNameTextId(int32_t weapon) { return GetWeaponInfo(weapon).textId; }

void SetHudSpecialWeaponIcon(int32_t frame) { HudScreenRequests().SetSpecialWeaponIcon(frame); }

// ---------------------------------------------------------------------------
// The marker text

void ShowMarkerText(uint16_t textId) {
    // Records the id and raises the count, and draws nothing itself. The count tells a repeated
    // request for the same text from no new request.
    gLastMarkerText = textId;
    ++gMarkerTexts;
}

int32_t LastMarkerText() { return gLastMarkerText; }

uint32_t MarkerTextCount() { return gMarkerTexts; }

void SetShellCallback(const sCallbackHandle& handle) { ShellMovie().SetCallback(handle); }
