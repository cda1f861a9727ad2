#pragma once
// The HUD text layer of scripts. What exists so far is its reset, which
// the module manager runs when it stops every module, the marker text and
// the subtitle clearing the world asks for; the script text lists, the
// message log and the HUD's marker text come with the HUD text commands,
// so until then the calls are recorded.

#include <cstdint>

class HUDText {
public:
    static void ResetAll();
    static uint32_t ResetCount();
};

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
