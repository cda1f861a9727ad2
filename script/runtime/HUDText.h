#pragma once
// The HUD text layer of scripts: the objective and help texts in the HUD's
// two text boxes, the layout's mode during mini-games, and the reset the
// module manager runs when it stops every module. The marker text, the
// subtitle clearing and the big messages are recorded until the script
// text lists exist.

#include <cstdint>
#include <memory>

#include "engine/foundation/PersistentCallBack.h"

class HUDText {
public:
    static constexpr int32_t kObjectiveFont = 2;
    static constexpr int32_t kTutorialHelpFont = 0;
    static constexpr int32_t kTutorialHelpFrames = 150;
    static constexpr int32_t kTutorialHelpSound = 486;
    static constexpr int32_t kTutorialHelpVolume = 127;

    // Builds the objective text, the help text and the layout over them.
    static void Init();
    // The game's shutdown: every text goes with its sprites; the layout
    // starts afresh.
    static void Shutdown();
    static void ResetAll();
    static uint32_t ResetCount();

    // Appends an objective; clearFirst empties the objectives first. The
    // log flag and colour are for the mission brief, which does not exist.
    static void AddObjective(const uint16_t* text, int32_t duration, bool clearFirst, bool log = false,
                             int32_t logColour = 0);
    // Adds or refreshes a help text; during a mini-game the justification
    // (horizontal 1-3; vertical 1, 2, 3 as the bottom, top and lower band)
    // moves the layout.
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
    // Kinds 1 to 3; 0 does nothing.
    static void ShowTutorialHelp(int32_t kind);
    static void ClearHelp();
    static void ClearObjective();
};

// Shows the text by id (the main table up to its last id, the mission
// table above it) as the objective for the frames; clearFirst empties the
// objectives first. During PDA tutorial 4 the tutorial's own text shows.
void PrintObjective(uint16_t textId, int32_t duration, bool clearFirst);
// ClearHelp is in HelpText.h.
void ClearObjective();

// Shows the text by id as the HUD's marker text (zone and vehicle names).
void ShowMarkerText(uint16_t textId);
// The last marker text asked for, or -1 for none, and how many were.
int32_t LastMarkerText();
uint32_t MarkerTextCount();

// Deletes every script text of the subtitle list.
void ClearSubtitles();
uint32_t SubtitleClearCount();

// Big centred messages of one line: the text by id in the font for the
// frames; showNow makes it replace the message shown at once rather than
// wait its turn, clearObjectives empties the objective box first. Recorded
// until the script text lists exist.
struct sBigMessageRequest {
    uint16_t textId = 0;
    int32_t font = 0;
    int32_t frames = 0;
    bool showNow = false;
    bool clearObjectives = false;
};
// The messages of the local player's death and arrest.
inline constexpr uint16_t kWastedMessage = 98;
inline constexpr uint16_t kBustedMessage = 99;
void ShowBigMessageLine(uint16_t textId, int32_t font, int32_t frames, bool showNow, bool clearObjectives);
const sBigMessageRequest& LastBigMessage();
uint32_t BigMessageCount();
// While the queue of big centred messages is not empty; the HUD does not
// rebuild its money text meanwhile. The requests above are only recorded,
// so no big message is ever on screen yet.
bool IsBigMessageOnScreen();
