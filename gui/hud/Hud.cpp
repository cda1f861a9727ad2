#include "gui/hud/Hud.h"

namespace {

uint8_t gKeyboardPadBlock = 0;

struct sHudRequests {
    uint8_t markerFlag = 0;
    uint8_t messageRemoval = 0;
    uint8_t featDisplay = 1;
    uint32_t theftNotices = 0;
};
sHudRequests gRequests;

}  // namespace

bool IsKeyboardPadBlocked() { return gKeyboardPadBlock != 0; }

void SetKeyboardPadBlocked(bool blocked) { gKeyboardPadBlock = blocked ? 1 : 0; }

void ShowVehicleTheftNotice() { ++gRequests.theftNotices; }

uint32_t VehicleTheftNotices() { return gRequests.theftNotices; }

bool IsHudMarkerFlagUp() { return gRequests.markerFlag != 0; }

void SetHudMarkerFlag(bool up) { gRequests.markerFlag = up ? 1 : 0; }

void FlagHudMessageForRemoval() { gRequests.messageRemoval = 1; }

bool IsHudMessageFlaggedForRemoval() { return gRequests.messageRemoval != 0; }

void ClearHudMessageRemovalFlag() { gRequests.messageRemoval = 0; }

bool IsFeatDisplayEnabled() { return gRequests.featDisplay != 0; }

void SetFeatDisplayEnabled(bool on) { gRequests.featDisplay = on ? 1 : 0; }
