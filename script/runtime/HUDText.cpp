#include "script/runtime/HUDText.h"

namespace {

uint32_t gResets = 0;
int32_t gLastMarkerText = -1;
uint32_t gMarkerTexts = 0;
uint32_t gSubtitleClears = 0;
sBigMessageRequest gLastBigMessage;
uint32_t gBigMessages = 0;

}  // namespace

void HUDText::ResetAll() { ++gResets; }

uint32_t HUDText::ResetCount() { return gResets; }

void ShowMarkerText(uint16_t textId) {
    gLastMarkerText = textId;
    ++gMarkerTexts;
}

int32_t LastMarkerText() { return gLastMarkerText; }

uint32_t MarkerTextCount() { return gMarkerTexts; }

void ClearSubtitles() { ++gSubtitleClears; }

uint32_t SubtitleClearCount() { return gSubtitleClears; }

void ShowBigMessageLine(uint16_t textId, int32_t font, int32_t frames, bool showNow, bool clearObjectives) {
    gLastBigMessage = {textId, font, frames, showNow, clearObjectives};
    ++gBigMessages;
}

const sBigMessageRequest& LastBigMessage() { return gLastBigMessage; }

uint32_t BigMessageCount() { return gBigMessages; }
