#pragma once
// The dragon-dance panel: the HUD's additional element of the dance job.
// What exists so far is the state the scripts read and complete: the score,
// the rating and the meter (4.12, 4096 = 1.0), the move-done flag, the beat
// countdown and the callback that a completed move calls. Its drawing and
// the taps that score a move come with the HUD screen.

#include <cstdint>

#include "engine/foundation/EventWord.h"
#include "gui/hud/HudAdditionalElement.h"
#include "script/runtime/EventHandler.h"

namespace Gui {

class cDragonDanceElement final : public cHudAdditionalElement {
public:
    static constexpr int32_t kFullMeter = 4096;

    // The HUD builds it over the whole design area.
    explicit cDragonDanceElement(uint8_t id = 0, cPdaApp* owner = nullptr, int32_t x = 0, int32_t y = 0,
                                 int32_t width = 1024, int32_t height = 768)
        : cHudAdditionalElement(id, owner, x, y, width, height) {}

    int32_t Kind() const override { return kDragonDance; }

    int32_t score = 0;
    int32_t rating = kFullMeter;
    int32_t meter = kFullMeter;
    uint8_t moveDone = 0;
    // Frames left of the current beat; 0 between beats.
    int32_t beatCountdown = 0;
    int32_t requestedMove = 0;
    sCallbackHandle onMoveCompleted;

    // The move ends: its callback (when its receiver lives) and no move
    // asked for any more.
    void CompleteMove() {
        requestedMove = 0;
        if (auto* receiver = onMoveCompleted.receiver.Get<cEventHandler>()) {
            receiver->HandleEvent(onMoveCompleted.Index());
        }
    }
};

}  // namespace Gui
