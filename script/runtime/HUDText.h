#pragma once
// The HUD text layer of scripts: every word a mission puts on screen. The
// objective and help texts go into the HUD's two text boxes; big and centred
// messages, the top-centred text, subtitles, the mission title and free
// texts are script texts in seven lists; what was said during a mission is
// kept in the message log that the pause menu's brief lists.

#include <array>
#include <cstdint>
#include <memory>
#include <span>

#include "engine/core/ScreenMessages.h"
#include "engine/foundation/PersistentCallBack.h"
#include "engine/renderer/TextTable.h"
#include "script/runtime/ScriptText.h"

class HUDText {
public:
    enum eList : uint8_t {
        kTopCentred = 0,
        kBigFirstLine = 1,
        kBigSecondLine = 2,
        kCentredMessage = 3,
        kSubtitles = 4,
        kMissionTitle = 5,
        kFreeTexts = 6,
        kListCount = 7,
    };
    enum eTitleFade : uint8_t { kTitleMakeTransparent = 0, kTitleFadingIn = 1, kTitleFadingOut = 2, kTitleDone = 3 };

    static constexpr int32_t kObjectiveFont = 2;
    static constexpr int32_t kHelpFont = 2;
    static constexpr int32_t kTutorialHelpFont = 0;
    static constexpr int32_t kTutorialHelpFrames = 150;
    static constexpr int32_t kTutorialHelpSound = 486;
    static constexpr int32_t kTutorialHelpVolume = 127;
    static constexpr uint16_t kObjectiveHeading = 286;
    static constexpr int32_t kVirtualWidth = 1024;
    static constexpr int32_t kVirtualHeight = 768;
    static constexpr float kLargeTextScale = cScriptText::kLargeScale;

    // Builds the objective text, the help text and the layout over them.
    static void Init();
    // The game's shutdown: every text goes with its sprites; the layout
    // starts afresh.
    static void Shutdown();
    // Every module stops: the lists, the log, the scripts' sprites and the
    // layer's state go.
    static void ResetAll();
    static uint32_t ResetCount();

    static TextList& List(eList list);
    static MessageLog& Log();

    // Appends an objective; clearFirst empties the objectives first. With
    // log the text goes into the brief unless it heads it already.
    static void AddObjective(const uint16_t* text, int32_t duration, bool clearFirst, bool log = false,
                             int32_t logColour = 0);
    // Adds or refreshes a help text; during a mini-game the justification
    // (horizontal 1-3; vertical 1, 2, 3 as the bottom, top and lower band)
    // moves the layout. The help goes into the brief as objectives do.
    static void DisplayHelp(const uint16_t* text, int32_t duration, bool toFront, bool replace,
                            std::shared_ptr<cPersistentCallBack_Base> callback, int32_t horizontal,
                            int32_t vertical);
    template <class T>
    static void DisplayHelp(const uint16_t* text, int32_t duration, bool toFront, bool replace,
                            const cPersistentCallBack<T>& callback, int32_t horizontal, int32_t vertical) {
        std::shared_ptr<cPersistentCallBack_Base> call;
        if (callback.IsSet()) call = std::make_shared<cPersistentCallBack<T>>(callback);
        DisplayHelp(text, duration, toFront, replace, std::move(call), horizontal, vertical);
    }
    // The medal help of levels 1 to 3; anything else does nothing.
    static void ShowTutorialHelp(int32_t kind);
    static void ClearHelp();
    static void ClearObjective();

    static void SetHelpCheck(bool enabled);
    static uint8_t GetHelpCheckResult();

    // The once-a-frame step of the game's process step.
    static void Update(bool paused);
    static uint8_t TitleFadeStep();
    static int32_t MissionNumber();
};

// ---- Objectives ----
void PrintObjectiveText(const uint16_t* text, int32_t duration, bool clearQueue, bool log);
// During PDA tutorial 4 the tutorial's own text shows.
void PrintObjective(uint16_t textId, int32_t duration, bool clearQueue, bool log = false);
// packed: the duration in bits 0-31, the clear flag in bits 40-47 and the log
// flag in bits 48-55.
void PrintObjectiveFormatted(uint16_t textId, std::span<const int32_t> values, uint64_t packed);
constexpr uint64_t PackObjective(int32_t duration, bool clearQueue, bool log) {
    return static_cast<uint32_t>(duration) | (uint64_t{clearQueue ? 1u : 0u} << 40) | (uint64_t{log ? 1u : 0u} << 48);
}
// The same with text arguments (a place's name in a sentence).
void PrintObjectiveWithTexts(uint16_t textId, std::span<const sTextArgument> texts, int32_t duration, bool clearQueue,
                             bool log);
void ClearObjective();
// Null empties the queue.
void RemoveObjectiveText(const uint16_t* text);
void ClearAllObjectives();
const uint16_t* GetCurrentObjectiveText();
bool IsObjectiveTextType4();

// ---- Help texts (the id forms are in HelpText.h) ----
// The layout a mini-game's help pair asks of the HUD texts, as a help shown
// over a mini-game moves it: horizontal 1-3 as it is, vertical 1, 2, 3 as
// the bottom, top and lower band; other values 0. (0, 0) is the plain one.
void RequestMiniGameHelpLayout(int32_t horizontal, int32_t vertical);
void ShowHelpText(const uint16_t* text, int32_t duration, bool atFront, bool replace, int32_t horizontal,
                  int32_t vertical, std::shared_ptr<cPersistentCallBack_Base> callback = {});
// Levels 1 to 3 raise the activity's medal and show its help; 0 and levels
// above 3 do nothing.
void AwardActivityMedal(uint32_t activity, int32_t level);
void ClearHelpById(uint16_t textId);

// ---- Big and centred messages ----
// secondId 0 shows one line.
void ShowBigMessage(uint16_t firstId, uint16_t secondId, int32_t font, int32_t duration, bool showNow,
                    bool clearObjectives, bool smallSecondLine);
void ShowBigMessageText(const uint16_t* first, const uint16_t* second, int32_t font, int32_t duration,
                        bool showNow, bool clearObjectives, bool smallSecondLine);
// The second line formatted with the values.
void ShowBigMessageFormatted(uint16_t firstId, uint16_t secondId, std::span<const int32_t> values, int32_t font,
                             int32_t duration, bool showNow, bool clearObjectives, bool smallSecondLine);
// The second line formatted with the text of nameId and the count (a thing's
// name and how many).
void ShowBigMessageNamedCount(uint16_t firstId, uint16_t secondId, uint16_t nameId, int32_t count, int32_t font,
                              int32_t duration, bool showNow, bool clearObjectives, bool smallSecondLine);
void ShowBigMessageLine(uint16_t textId, int32_t font, int32_t duration, bool showNow, bool clearObjectives);
void ShowCentredMessage(uint16_t textId, int32_t font, int32_t duration, bool showNow, bool clearObjectives);
void ClearCentredMessage();
void ClearBigMessageLines();
// A big message is queued or shown; the HUD skips its money text meanwhile.
bool IsBigMessageOnScreen();
// The last big message asked for and how many were, shown or not (its table
// may not be loaded), so callers can be checked.
struct sBigMessageRequest {
    uint16_t textId = 0;
    int32_t font = 0;
    int32_t frames = 0;
    bool showNow = false;
    bool clearObjectives = false;
    uint16_t secondId = 0;
};
const sBigMessageRequest& LastBigMessage();
uint32_t BigMessageCount();

// ---- Other texts ----
void PrintCentredText(uint16_t textId, int32_t font, int32_t duration, int32_t colour);
void PrintCentredTextFormatted(uint16_t textId, std::span<const int32_t> values, int32_t font, int32_t duration,
                               int32_t colour);
// Empties the top-centred texts that PrintCentredText shows.
void ClearCentredText();
void ShowSubtitle(uint16_t textId);
void ClearSubtitles();
void ShowMissionTitle(int32_t missionNumber, uint16_t textId);
void ClearMissionTitle();
bool IsMissionTitleShown();
MessageLog& GetBriefLog();
void StartBrief(int32_t missionNumber, uint16_t titleId);
void ClearBrief();
MessageLog::sNode* FindBriefEntry(const uint16_t* text);
void LogSequenceText(uint16_t textId, uint8_t font);
void LogSequenceHeading(uint16_t missionTextId, uint8_t kind, uint8_t font);

// Free texts in list 6; the answer refers to the new text (empty when there
// was no text or no room).
ScriptTextRef ShowScriptText(const uint16_t* text, int32_t x, int32_t y, int32_t font, int32_t width,
                             int32_t duration = 0, bool shadow = true);
ScriptTextRef ShowCountdownText(uint16_t textId, int32_t x, int32_t y, int32_t font, int32_t width,
                                int32_t duration = 0);
// The text goes when it still lives; the reference is emptied either way.
void RemoveScriptText(ScriptTextRef& text);
void ClearScriptTexts();
void RemoveScriptTextById(uint16_t textId);

// ---- Text lookup and measuring ----
const uint16_t* GetText(uint16_t textId);
int32_t GetTextLength(uint16_t textId);
const uint16_t* FormatText(uint16_t textId, std::span<const int32_t> values);
// The same with typed arguments (a name among the numbers); the shared
// buffer the next format overwrites.
const uint16_t* FormatTextWithArguments(uint16_t textId, std::span<const sTextArgument> args);
int32_t GetTextWidth(int32_t font, uint16_t textId);
int32_t GetFormattedTextWidth(int32_t font, uint16_t textId, std::span<const int32_t> values);
// The width of a string already made (a formatted text), in the font.
int32_t GetStringWidth(int32_t font, const uint16_t* text);
int32_t GetTextHeight(int32_t font, uint16_t textId);
int32_t GetFormattedTextHeight(int32_t font, uint16_t textId, std::span<const int32_t> values);

// The text id of the weapon's name; 0 for a type outside the weapon table.
int32_t GetWeaponNameTextId(int32_t weapon);
// The icon frame the HUD's weapon selector shows for weapon type 24 (-1 for
// none).
void SetHudSpecialWeaponIcon(int32_t frame);

// Returns its argument and does nothing else.
template <class T>
T EmptyCommandStub(T value) {
    return value;
}

// The handle the shell calls once, from its frame step, when the movie it
// waits for is over (ShellMovie.h).
void SetShellCallback(const sCallbackHandle& handle);

// ---- Per-frame hooks ----
void UpdateHudText(bool paused);
// The texts are sprites and are drawn with them.
inline void RenderHudText() {}

// Shows the text by id as the HUD's marker text (zone and vehicle names).
void ShowMarkerText(uint16_t textId);
// The last marker text asked for, or -1 for none, and how many were.
int32_t LastMarkerText();
uint32_t MarkerTextCount();
