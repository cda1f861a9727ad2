#pragma once
// What the game, its players and the scripts ask of the HUD, which lives
// above them. Without a HUD wired every call does nothing and every
// question answers as a HUD that shows nothing.

#include <cstdint>

#include "engine/foundation/Seam.h"

class cPed;
class cPlayer;

// The overlay the game drives over the world: the wanted stars, the health
// and armour bars, the takedown display and the save indicator.
class iHudOverlay {
public:
    // Lock mode 1 (and any above 5) keeps everything on screen while the
    // player's input is locked.
    static constexpr uint32_t kLockKeepAll = 1;

    virtual ~iHudOverlay() = default;

    // Start-up, and the parts a restart destroys and makes again.
    virtual void Init() {}
    virtual void CreateProcesses() {}
    virtual void DestroyProcesses() {}
    virtual void HideStars() {}

    // Once per frame for the current player (null when there is none), or
    // while the game is paused.
    virtual void Update(cPlayer* /*player*/) {}
    virtual void UpdatePaused() {}

    virtual void SetVisible(bool /*on*/) {}
    // The last SetVisible asked for the overlay to be shown.
    virtual bool IsVisible() { return false; }
    // 0 hide, 1 show, 2 show blinking.
    virtual void SetHealthBarMode(int32_t /*mode*/) {}
    virtual void SetArmourBarMode(int32_t /*mode*/) {}
    virtual void SetLockMode(uint32_t /*mode*/) {}
    virtual uint32_t LockMode() { return 0; }

    // The current player's wanted record changed; the first star is up.
    virtual void OnWantedChanged() {}
    virtual bool IsFirstStarShown() { return false; }

    // The current player killed a ped that counts as a takedown.
    virtual void OnPedKilled(cPed* /*ped*/) {}
    virtual void ResetTakedowns() {}
    // The takedown display counts as one more star.
    virtual bool TakedownAddsStar() { return false; }

    // A save started.
    virtual void ShowSaveIndicator() {}
};

inline iHudOverlay& HudOverlayRequests() { return cSeam<iHudOverlay>::Get(); }

// The HUD screen's notices and flags, and what it shows of the weapons and
// the paramedic mini-game.
class iHudScreen {
public:
    virtual ~iHudScreen() = default;

    // The current player took a vehicle the police care about.
    virtual void ShowVehicleTheftNotice() {}
    // While up, the player's listener hears the marker's pad action as just
    // pressed.
    virtual bool IsMarkerFlagUp() { return false; }
    // A screen's message on the HUD is to go when its app task closes.
    virtual void FlagMessageForRemoval() {}
    // The player vehicle's feat messages show only while this is on.
    virtual bool IsFeatDisplayEnabled() { return false; }
    virtual void SetFeatDisplayEnabled(bool /*on*/) {}

    virtual void OnWeaponChanged() {}
    // The frame of the special weapon's icon a script chose, and its
    // default again at a shutdown.
    virtual void SetSpecialWeaponIcon(int32_t /*frame*/) {}
    virtual void ResetSpecialWeaponIcon() {}

    // The HUD hosts the paramedic element now.
    virtual bool IsParamedicShown() { return false; }
    virtual void OnParamedicEvent() {}
};

inline iHudScreen& HudScreenRequests() { return cSeam<iHudScreen>::Get(); }
