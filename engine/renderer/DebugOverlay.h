#pragma once
// Developer overlays drawn over the frame: a one-line debug text, the timing
// bars of the frame profile, and a plain coloured rectangle.

#include <cstdint>
#include <string_view>

#include "engine/foundation/Profile.h"

struct cSprite;

constexpr int32_t kDebugTextCapacity = 256;  // bytes, terminator included

void SetDebugText(std::string_view text);
void ClearDebugText();
std::string_view GetDebugText();

// Replaces last frame's debug text sprite with one for the current text
// (none when the text is empty).
void DrawDebugText();
const cSprite* GetDebugTextSprite();

// Leaves the GL interface set for 2D drawing over the 768-unit-high design
// space. The bars themselves are a developer switch that is off.
void DrawTimingBars(const sFrameProfile& values);

struct sDebugRect {
    int32_t x, y;           // 4.12 pixels, y downwards from the top
    int32_t width, height;  // 4.12 pixels
};

// colour: red, green, blue, alpha bytes.
void DrawColouredRect(const sDebugRect& rect, const uint8_t colour[4]);
