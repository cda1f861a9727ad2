/*
 * Steps an idle-time hint that is either counting or running. A touch stops the run and clears the
 * count; path.idleFrames untouched calls start it again, and the finger moves from the call after
 * that. The counting doesn't need a window, so hint may be null.
 */
#include "gui/minigames/touch/FingerHint.h"

#include "engine/renderer/SpriteManager.h"
#include "gui/controls/GameControllerState.h"
#include "gui/controls/TouchState.h"
#include "gui/window/SpriteWindow.h"

namespace Gui {

void SetSpritePulse(cSprite* sprite, bool on) {
    if (sprite == nullptr) return;
    sprite->pulsing = on ? 1 : 0;
    sprite->phase = on ? 1.0f : 0.0f;
}

void cFingerHint::Step(cSpriteWindow* hint, const sFingerHintPath& path) {
    const bool controller = GetGameControllerState().inUse != 0;
    if (TouchState().ActiveCount() != 0) {
        mRunning = 0;
        if (hint != nullptr && !controller) {
            hint->SetVisible(false);
            SetSpritePulse(hint->GetSprite(), false);
            hint->SetPosition(path.startX, path.startY);
        }
        mIdleFrames = 0;
        return;
    }
    if (mRunning == 0) {
        if (++mIdleFrames >= path.idleFrames) {
            mRunning = 1;
            mIdleFrames = 0;
        }
        return;
    }
    if (hint == nullptr) return;
    if (controller) {
        hint->SetVisible(false);
        return;
    }
    // The limit is tested before the move, so the finger can pass it by up to a step: start 500,
    // leftmost 480, step 8 gives 500, 492, 484, 476, 500. x and y wrap separately.
    const int32_t x = hint->X() < path.leftmost ? path.startX : hint->X() - path.step;
    const int32_t y = hint->Y() > path.lowest ? path.startY : hint->Y() + path.step;
    hint->SetPosition(x, y);
    hint->SetVisible(true);
    SetSpritePulse(hint->GetSprite(), true);
}

}  // namespace Gui
