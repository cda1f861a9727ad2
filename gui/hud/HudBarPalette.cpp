/*
 * Turns a value and its maximum into colours for 32 palette entries, so a bar that is already
 * drawn changes without new sprites. Init must run first: it saves the colours that Update later
 * picks from by index. Update then returns early when nothing shown has changed, or else moves the
 * trail, scales value and trail to bar units and rewrites every entry. The linked cHudBar is only
 * read, for its blink state.
 */
#include "gui/hud/HudBarPalette.h"

#include <algorithm>

#include "engine/audio/SoundEffects.h"
#include "engine/core/FrameCounters.h"
#include "engine/peds/Player.h"
#include "engine/renderer/BgManager.h"
#include "engine/renderer/Palette.h"
#include "engine/renderer/SpriteManager.h"
#include "gui/hud/HudBar.h"

namespace Gui {

namespace {

constexpr uint32_t kFlashFrames = 0x1C;  // frames 28..31 of every 32
constexpr uint32_t kSoundFrame = 0x1F;   // once every 32 frames
constexpr int32_t kLowSoundPriority = 2;

bool IsBlinking(const cHudBar* bar) {
    const cSprite* frame = bar != nullptr ? bar->FrameSprite() : nullptr;
    return frame != nullptr && (frame->blink & 0x80) != 0;
}

bool IsBlinkHidden(const cHudBar* bar) { return IsBlinking(bar) && bar->FrameSprite()->visible == 0; }

}  // namespace

bool IsLetterboxUp() {
    const cPlayer* player = PlayerTable().Get(0);
    if (player == nullptr) return false;
    const cPlayerCamManager& cam = player->CamManager();
    return cam.GetLetterboxAmount() > 0.0f && cam.GetLetterboxDirection() >= 0;
}

// Entries past the end of the palette are saved as 0. The value -1 differs from any real value, so
// the first Update draws.
void SHudBarPalette::Init(uint8_t paletteRow, cHudBar* linkedBar) {
    const Gfx2d::cPalette& palette = Gfx2d::BgManager().Palette(Gfx2d::kScreenBottom);
    const uint32_t first = uint32_t{paletteRow} * Gfx2d::cPalette::kRowLength;
    for (int32_t i = 0; i < kSavedColours; ++i) {
        const uint32_t entry = first + static_cast<uint32_t>(i);
        colours[static_cast<size_t>(i)] = entry < Gfx2d::cPalette::kColourCount ? palette.Entry(entry) : 0;
    }
    value = -1;
    trail = 0;
    row = paletteRow;
    bar = linkedBar;
    lit = 1;
}

void SHudBarPalette::Update(int32_t newValue, int32_t maximum, bool flashAllowed, bool force) {
    if (lit == 0 || IsBlinking(bar)) force = true;
    // This tests the value of the previous call, so the flash starts one call after the drop.
    // While low, every call redraws, as the flash follows the frame counter.
    const bool low = flashAllowed && value < maximum / 4;
    if (!low && newValue == value && trail == value && !force) return;

    // A falling value leaves a trail that shrinks by 1 a call; a rising one takes the trail along
    // at once.
    if (trail > newValue) {
        trail = static_cast<int16_t>(std::max(trail - 1, newValue));
    } else if (trail < newValue) {
        trail = static_cast<int16_t>(newValue);
    }
    value = static_cast<int16_t>(newValue);

    // 96 units over the value range in 4.12, rounded down as the bar's art
    // was laid out for (3120 for a maximum of 127).
    const int64_t span = int64_t{maximum} * 4096 - 4096;
    // A maximum of 128 gives 3096, so value 128 fills 128 * 3096 / 4096 = 96 units. A maximum of 1
    // or less gives 0, an empty bar.
    const int64_t k = span > 0 ? ((int64_t{6} << 48) / span) >> 20 : 0;
    int32_t fill = static_cast<int32_t>(std::clamp<int64_t>(value * k / 4096, 0, kMaxFill));
    int32_t trailFill = static_cast<int32_t>(std::clamp<int64_t>(trail * k / 4096, 0, kMaxFill));

    const bool overflow = fill > kFullBar;
    int32_t fullColour = kFull;
    int32_t emptyColour = kEmpty;
    if (overflow) {
        fill -= kFullBar;
        trailFill = 0;
        fullColour = kSecondFull;
        emptyColour = kFull;
    }
    if (low && !overflow) {
        const uint32_t frame = FrameCounter();
        if ((frame & kFlashFrames) == kFlashFrames) emptyColour = kFlash;
        if ((frame & kSoundFrame) == kSoundFrame && !IsLetterboxUp()) {
            ScriptPlaySound(kLowSound, kLowSoundVolume, kLowSoundPriority, false, kLowSoundMode, kLowSoundPan);
        }
        lit = 1;
    } else {
        lit = IsBlinkHidden(bar) ? 0 : 1;
    }

    Gfx2d::cPalette& palette = Gfx2d::BgManager().EditPalette(Gfx2d::kScreenBottom);
    for (int32_t e = 0; e < kEntries; ++e) {
        const int32_t lo = e * kUnitsPerEntry;
        const int32_t hi = lo + kUnitsPerEntry;
        int32_t colour = emptyColour;
        if (lit != 0) {
            if (hi <= fill) {
                colour = fullColour;
            } else if (lo < fill) {
                // With fill 50 and trail 60, entry 16 (units 48 to 50) has 2 thirds and takes
                // colour 4, entries 17 to 19 are full trail and entry 20 is empty.
                const int32_t thirds = fill - lo;  // 1 or 2
                if (overflow) {
                    colour = kEmpty + thirds;
                } else {
                    colour = (trailFill >= hi ? kPartialTrail : kPartial) + thirds - 1;
                }
            } else if (hi <= trailFill) {
                colour = kFullTrail;
            } else if (lo < trailFill) {
                colour = kTrailPartial + (trailFill - lo) - 1;
            }
        }
        // The 32 entries run on into the next palette row, so row and column are worked out anew
        // for each.
        const auto at = static_cast<uint32_t>(row) * Gfx2d::cPalette::kRowLength + static_cast<uint32_t>(e);
        palette.SetEntry(at / Gfx2d::cPalette::kRowLength, at % Gfx2d::cPalette::kRowLength,
                         colours[static_cast<size_t>(colour)]);
    }
    palette.Apply();
    ++redraws;
}

}  // namespace Gui
