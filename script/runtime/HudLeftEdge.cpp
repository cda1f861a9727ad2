/*
 * Turns a screen size into the x of elements placed from the left edge.
 */
#include "script/runtime/HudLeftEdge.h"

#include "engine/core/Game.h"
#include "platform/base/EnginePlatform.h"

namespace {

constexpr int32_t kColumnWidth = 1024;
constexpr int32_t kMissionMargin = 20;
constexpr int32_t kWideScreenInset = 70;

}  // namespace

// For a margin of 20, a virtual width of 1366 gives 20 - 171 = -151, and 960 gives 20 + 32 = 52.
int32_t LeftEdgeX(int32_t margin, uint32_t width, uint32_t height) {
    // Integer division rounds towards zero on both sides of 4:3.
    return margin - (VirtualWidthOf(width, height) - kColumnWidth) / 2;
}

int32_t MissionHudLeftX(uint32_t width, uint32_t height, bool over190) {
    return LeftEdgeX(kMissionMargin, width, height) + (over190 ? kWideScreenInset : 0);
}

int32_t MissionHudLeftX() { return MissionHudLeftX(GetScreenWidth(), GetScreenHeight(), IsAspectOver190()); }
