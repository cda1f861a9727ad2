#pragma once
// The layer of screens drawn over the world, as the game core drives it
// through start-up, each step, the game's reset and the pause, and as the
// renderer and the clock reach it. Until the layer is wired, it does and
// draws nothing and holds nothing back.

#include <cstdint>

#include "engine/foundation/Seam.h"

struct cSprite;

class iScreenLayer {
public:
    virtual ~iScreenLayer() = default;

    // Once at the game's start-up.
    virtual void Init() {}
    // Once per process step.
    virtual void Update() {}
    // Once per render step, over the world.
    virtual void Draw() {}

    // --- the game's reset ---
    // Before the reset releases the world memory.
    virtual void ReleaseForReload() {}
    virtual void ClearResetCounter() {}
    virtual void ForgetWatchedObject() {}
    virtual void ClearPendingMessage() {}
    // Builds the app asked for at once, in place of the current one.
    virtual void BuildRequestedApp() {}
    virtual void ClearResetFlags() {}
    virtual void SetReloadOnExit(bool /*on*/) {}
    virtual void ClearAlarm() {}
    // Which additional element the HUD builds (0 weapon select, 1
    // paramedic, 2 sonar ping, 3 dragon dance); false when refused.
    virtual int32_t HudElementMode() const { return 0; }
    virtual bool SetHudElementMode(int32_t /*mode*/) { return false; }

    // --- each step ---
    // The one pending action on the local player, run and cleared once per
    // process step.
    virtual int32_t DeferredActionKind() const { return 0; }
    virtual int32_t DeferredActionArgument() const { return 0; }
    virtual void RunDeferredPlayerAction(int32_t /*player*/, int32_t /*kind*/, int32_t /*argument*/) {}
    // Nothing holds the pause control back without the layer.
    virtual bool IsPauseAllowed() const { return true; }
    virtual uint8_t BlockingByte() const { return 0; }
    // The shortcut strip under the task bar slides out of view; a replay's
    // start resets it.
    virtual void HideShortcutBar() {}
    virtual void ResetShortcutBar() {}
    // The weapon select stays locked while a replay runs.
    virtual void SetWeaponSelectLock(bool /*on*/) {}
    // The time cycle's notice of a new day of the week.
    virtual void OnDayChanged() {}

    // --- drawing ---
    // The controller pointer, drawn after the rest of sprite layer 0; null
    // when none.
    virtual cSprite* HighlightSprite() const { return nullptr; }
    // Apps laid out in 480 x 320 in the middle of the screen.
    virtual bool IsSmallScreenMode() const { return false; }
    // Leaves (false) and re-enters (true) small-screen drawing.
    virtual void SwitchSmallScreen(bool /*on*/) {}
};

inline iScreenLayer& ScreenLayer() { return cSeam<iScreenLayer>::Get(); }
