#pragma once
// The HUD as the layers below it reach it: the overlay, the HUD screen and
// its panels answer the engine's and the scripts' requests. The shell
// registers one of each when it wires the game.

#include "engine/core/HudRequests.h"
#include "script/runtime/HudPanels.h"

namespace Gui {

class cHudOverlayAnswers final : public iHudOverlay {
public:
    void Init() override;
    void CreateProcesses() override;
    void DestroyProcesses() override;
    void HideStars() override;
    void Update(cPlayer* player) override;
    void UpdatePaused() override;
    void SetVisible(bool on) override;
    bool IsVisible() override;
    void SetHealthBarMode(int32_t mode) override;
    void SetArmourBarMode(int32_t mode) override;
    void SetLockMode(uint32_t mode) override;
    uint32_t LockMode() override;
    void OnWantedChanged() override;
    bool IsFirstStarShown() override;
    void OnPedKilled(cPed* ped) override;
    void ResetTakedowns() override;
    bool TakedownAddsStar() override;
    void ShowSaveIndicator() override;
};

class cHudScreenAnswers final : public iHudScreen {
public:
    void ShowVehicleTheftNotice() override;
    bool IsMarkerFlagUp() override;
    void FlagMessageForRemoval() override;
    bool IsFeatDisplayEnabled() override;
    void SetFeatDisplayEnabled(bool on) override;
    void OnWeaponChanged() override;
    void SetSpecialWeaponIcon(int32_t frame) override;
    void ResetSpecialWeaponIcon() override;
    bool IsParamedicShown() override;
    void OnParamedicEvent() override;
};

class cHudPanelsAnswers final : public iHudPanels {
public:
    void ResetLayoutMode() override;
    int32_t ShownElementKind() const override;
    bool IsSonarPingShown() const override;
    void SetSonarPingRadius(int32_t radius) override;
    void ClearDanceScore() override;
    int32_t DanceRating() const override;
    bool IsDanceMoveDone() const override;
    int32_t FinishDanceMove() override;
    int32_t DanceHitTimer() const override;
};

}  // namespace Gui
