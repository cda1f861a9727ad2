/*
 * Keeps one debug text in a shared static record, turns it into a sprite on request, and sends 2D
 * set-up and flat rectangles straight to the GL interface. Setting or clearing the text leaves the
 * sprite alone until DrawDebugText next rebuilds it. The record then holds that sprite until the
 * following rebuild.
 */
#include "engine/renderer/DebugOverlay.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "engine/renderer/GlInterface.h"
#include "engine/renderer/GlVertex.h"
#include "engine/renderer/SpriteManager.h"
#include "engine/renderer/TextTable.h"

namespace {

constexpr int32_t kDebugTextX = 110;
constexpr int32_t kDebugTextY = 40;
constexpr int32_t kDesignHeight = 768;

struct sDebugText {
    char text[kDebugTextCapacity] = {};
    cSprite* sprite = nullptr;
};

sDebugText& DebugText() {
    static sDebugText debugText;
    return debugText;
}

int16_t FixedToPixel(int32_t value) { return static_cast<int16_t>(value >> 12); }

}  // namespace

void SetDebugText(std::string_view text) {
    char* buffer = DebugText().text;
    // Longer texts are cut to 255 bytes, which leaves the last byte for the terminator.
    const size_t length = std::min(text.size(), static_cast<size_t>(kDebugTextCapacity - 1));
    std::memcpy(buffer, text.data(), length);
    buffer[length] = '\0';
}

void ClearDebugText() { DebugText().text[0] = '\0'; }

// The result is a view into the shared buffer, so a later SetDebugText changes what it shows. It
// ends at the first zero byte.
std::string_view GetDebugText() { return DebugText().text; }

void DrawDebugText() {
    sDebugText& debugText = DebugText();
    std::array<uint16_t, kDebugTextCapacity> wide;
    WideFromAscii(debugText.text, wide);

    SpriteManager().DestroySprite(debugText.sprite, true);
    // Reset at once, because an empty text creates no new sprite and the destroyed one would
    // otherwise stay reachable through GetDebugTextSprite.
    debugText.sprite = nullptr;
    if (wide[0] != 0) {
        // Always drawn, ordinary style, all lines of the text, no anchoring.
        debugText.sprite = SpriteManager().CreateTextSprite(
            wide.data(), 0, kDebugTextX, kDebugTextY, 1, 16, 0, 0xFFFF000000000000ull, nullptr,
            nullptr, 0);
    }
}

const cSprite* GetDebugTextSprite() { return DebugText().sprite; }

// The bars themselves are a developer switch that stays off in this game, so
// only the 2D set-up that the frame's end relies on remains.
void DrawTimingBars([[maybe_unused]] const sFrameProfile& values) {
    cGlInterface& gl = GetGlInterface();
    gl.MatrixMode(kGlProjection);
    gl.LoadIdentity();
    gl.OrthoScreen(0.0f, 0.0f, 0.0f, static_cast<float>(kDesignHeight), -1.0f, 1.0f);
    gl.MatrixMode(kGlModelView);
    gl.LoadIdentity();
    gl.SetDepthTest(false);
    gl.SetBlendEnabled(false);
}

void DrawColouredRect(const sDebugRect& rect, const uint8_t colour[4]) {
    const int16_t left = FixedToPixel(rect.x);
    // The sum is converted rather than the width alone, so rectangles that touch share an edge: x
    // 0.5 with width 0.5 gives edges 0 and 1.
    const int16_t right = FixedToPixel(rect.x + rect.width);
    // Flips y against the design height: y 8.0 with height 16.0 gives top 760 and bottom 744.
    const auto top = static_cast<int16_t>(kDesignHeight - FixedToPixel(rect.y));
    const auto bottom = static_cast<int16_t>(kDesignHeight - FixedToPixel(rect.y + rect.height));
    const cGlVtx2dPC corners[4] = {
        {left, top, colour[0], colour[1], colour[2], colour[3]},
        {right, top, colour[0], colour[1], colour[2], colour[3]},
        {left, bottom, colour[0], colour[1], colour[2], colour[3]},
        {right, bottom, colour[0], colour[1], colour[2], colour[3]},
    };
    cGlInterface& gl = GetGlInterface();
    gl.DrawQuadTEMP(corners, 5, 0);
    gl.Flush();
}
