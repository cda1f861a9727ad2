/*
 * Moves a cover's level by a fixed step per call and draws it as one quad whose alpha follows that
 * level. FadeOut and FadeIn choose colour, target and step; Step does the moving, snaps to the
 * target on arrival and may start the automatic clearing. Step has to run once per frame for the
 * frame counts to hold, while Draw leaves the fade unchanged.
 */
#include "engine/renderer/ScreenFade.h"

#include <algorithm>

#include "engine/core/ScreenLayer.h"
#include "engine/renderer/GlInterface.h"
#include "engine/renderer/GlVertex.h"
#include "engine/renderer/ScreenAnchors.h"
#include "platform/base/EnginePlatform.h"

namespace {

constexpr int32_t kLevelPerTarget = 4096;  // a target of 16 is the full level
constexpr int32_t kFadeAnchorFlags = 8;
constexpr int32_t kDesignWidth = 1024;
constexpr int32_t kDesignHeight = 768;
// The cover reaches past the top and bottom edges.
constexpr int32_t kCoverTop = -32;
constexpr int32_t kCoverBottom = 800;
constexpr int32_t kFormatColour = 5;

uint8_t ColourByteFor(bool black) { return black ? cScreenFade::kBlack : cScreenFade::kWhite; }

// The per-frame step that covers distance over frames; a step that would
// round to nothing covers it all in one frame.
int32_t StepOver(int32_t distance, int32_t frames) {
    // The remainder is dropped: full cover over 30 frames gives 65536 / 30 = 2184 a frame, 16
    // short after 30, which Step makes up by snapping. Zero or negative frames count as one.
    const int32_t step = distance / std::max(frames, 1);
    return step != 0 ? step : distance;
}

}  // namespace

void cScreenFade::FadeOut(int32_t frames, bool black, bool resetToFull) {
    mColour = ColourByteFor(black);
    if (resetToFull) mLevel = static_cast<int32_t>(kFullLevel);
    mTarget = kTargetClear;
    mStep = StepOver(-mLevel, frames);
}

void cScreenFade::FadeIn(int32_t frames, bool black, bool fadeBack) {
    mColour = ColourByteFor(black);
    mTarget = kTargetFull;
    mStep = StepOver(static_cast<int32_t>(kFullLevel) - mLevel, frames);
    if (fadeBack) mRememberedFrames = static_cast<uint32_t>(frames);
}

int32_t cScreenFade::Step() {
    if (mStep == 0) return kIdle;
    const int64_t target = int64_t{mTarget} * kLevelPerTarget;
    mLevel = static_cast<int32_t>(mLevel + int64_t{mStep});
    const int64_t level = mLevel;
    const int32_t whole = mLevel / kLevelPerTarget;
    // A fall ends once the level is under 4096, where whole is 0: from full at -2184 that is the
    // 29th call, at 2200. A rise ends less than one step from the target: from clear at 2184 that
    // is the 30th call, at 65520.
    if (mStep < 0) {
        if (level >= target + mStep && whole > mTarget) return kMoving;
    } else {
        if (level <= target - mStep && whole < mTarget) return kMoving;
    }
    mLevel = static_cast<int32_t>(target);
    const bool wentDown = mStep < 0;
    mStep = 0;
    mActive = 0;
    if (wentDown) return kArrivedDown;
    if (mRememberedFrames != 0) {
        // Clears again, always from black.
        mColour = kBlack;
        mTarget = kTargetClear;
        const int64_t frames = mRememberedFrames;
        // A count above 65536 would divide to a step of zero and never clear, so it clears in one
        // frame instead.
        mStep = static_cast<int32_t>(frames > target ? -target : -(target / frames));
        mRememberedFrames = 0;
    }
    return kArrivedUp;
}

void cScreenFade::Draw() const {
    // Full cover gives 256, capped to 255; a level below 256 gives 0 and draws nothing.
    const int32_t b = std::min(mLevel / 256, 255);
    if (b <= 0) return;
    const uint8_t shade = (mColour & 0xC0) == 0xC0 ? 0 : 255;
    const auto alpha = static_cast<uint8_t>(b);

    const int64_t screenHeight = std::max<uint32_t>(GetScreenHeight(), 1);
    // Screen width in units of a 768-high design: 1920x1080 gives 1365, a margin of 170 and a quad
    // from -170 to 1194.
    const auto width = static_cast<int32_t>(int64_t{GetScreenWidth()} * kDesignHeight / screenHeight);
    const int32_t margin = (width - kDesignWidth) / 2;
    const auto left = static_cast<int16_t>(-margin);
    const auto right = static_cast<int16_t>(kDesignWidth + margin);
    const auto top = static_cast<int16_t>(kCoverTop);
    const auto bottom = static_cast<int16_t>(kCoverBottom);
    const cGlVtx2dPC quad[4] = {{left, bottom, shade, shade, shade, alpha},
                                {right, bottom, shade, shade, shade, alpha},
                                {left, top, shade, shade, shade, alpha},
                                {right, top, shade, shade, shade, alpha}};

    iScreenLayer& layer = ScreenLayer();
    const bool smallScreen = layer.IsSmallScreenMode();
    if (smallScreen) layer.SwitchSmallScreen(false);
    {
        // The inner block ends the anchor's scope before small-screen mode is switched back on.
        const cScreenAnchorScope anchor(kFadeAnchorFlags);
        cGlInterface& gl = GetGlInterface();
        gl.BindTexture(0, true);
        gl.DrawQuadTEMP(quad, kFormatColour, 0);
    }
    if (smallScreen) layer.SwitchSmallScreen(true);
}
