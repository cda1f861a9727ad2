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
