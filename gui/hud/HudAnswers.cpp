#include "gui/hud/HudAnswers.h"

#include "gui/hud/Hud.h"
#include "gui/hud/HudAdditionalElement.h"
#include "gui/hud/HudApp.h"
#include "gui/hud/HudOverlay.h"
#include "gui/hud/HudWeaponSelect.h"

namespace Gui {

void cHudOverlayAnswers::Init() { HudOverlay::Init(); }

void cHudOverlayAnswers::CreateProcesses() { HudOverlay::CreateProcesses(); }

void cHudOverlayAnswers::DestroyProcesses() { HudOverlay::DestroyProcesses(); }

void cHudOverlayAnswers::HideStars() { HudOverlay::HideStars(); }

void cHudOverlayAnswers::Update(cPlayer* player) { HudOverlay::Update(player); }

void cHudOverlayAnswers::UpdatePaused() { HudOverlay::UpdatePaused(); }

void cHudOverlayAnswers::SetVisible(bool on) { HudOverlay::SetVisible(on); }

bool cHudOverlayAnswers::IsVisible() { return HudOverlay::IsVisible(); }

void cHudOverlayAnswers::SetHealthBarMode(int32_t mode) { HudOverlay::SetHealthBarMode(mode); }

void cHudOverlayAnswers::SetArmourBarMode(int32_t mode) { HudOverlay::SetArmourBarMode(mode); }

void cHudOverlayAnswers::SetLockMode(uint32_t mode) { HudOverlay::SetLockMode(mode); }

uint32_t cHudOverlayAnswers::LockMode() { return HudOverlay::LockMode(); }

void cHudOverlayAnswers::OnWantedChanged() { HudOverlay::OnWantedChanged(); }

bool cHudOverlayAnswers::IsFirstStarShown() { return HudOverlay::IsFirstStarShown(); }

void cHudOverlayAnswers::OnPedKilled(cPed* ped) { HudOverlay::OnPedKilled(ped); }

void cHudOverlayAnswers::ResetTakedowns() { HudOverlay::ResetTakedowns(); }

bool cHudOverlayAnswers::TakedownAddsStar() { return HudOverlay::TakedownAddsStar(); }

void cHudOverlayAnswers::ShowSaveIndicator() { HudOverlay::ShowSaveIndicator(); }

void cHudScreenAnswers::ShowVehicleTheftNotice() { ::ShowVehicleTheftNotice(); }

bool cHudScreenAnswers::IsMarkerFlagUp() { return IsHudMarkerFlagUp(); }

void cHudScreenAnswers::FlagMessageForRemoval() { FlagHudMessageForRemoval(); }

bool cHudScreenAnswers::IsFeatDisplayEnabled() { return ::IsFeatDisplayEnabled(); }

void cHudScreenAnswers::SetFeatDisplayEnabled(bool on) { ::SetFeatDisplayEnabled(on); }

void cHudScreenAnswers::OnWeaponChanged() { cHudApp::OnWeaponChanged(); }

void cHudScreenAnswers::SetSpecialWeaponIcon(int32_t frame) { WeaponType24Frame() = frame; }

void cHudScreenAnswers::ResetSpecialWeaponIcon() { WeaponType24Frame() = cHudWeaponSelect::kType24DefaultFrame; }

bool cHudScreenAnswers::IsParamedicShown() {
    const cHudAdditionalElement* element = CurrentHudElement();
    return element != nullptr && element->Kind() == cHudAdditionalElement::kParamedic;
}

void cHudScreenAnswers::OnParamedicEvent() { cHudApp::OnParamedicEvent(); }

}  // namespace Gui
