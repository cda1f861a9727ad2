#include "gui/hud/HudAnswers.h"

#include "gui/hud/DragonDanceElement.h"
#include "gui/hud/DynamicHudLayout.h"
#include "gui/hud/Hud.h"
#include "gui/hud/HudAdditionalElement.h"
#include "gui/hud/HudApp.h"
#include "gui/hud/HudOverlay.h"
#include "gui/hud/HudWeaponSelect.h"
#include "gui/hud/SonarPingElement.h"

namespace Gui {

static_assert(iHudPanels::kWeaponSelect == cHudAdditionalElement::kWeaponSelect);
static_assert(iHudPanels::kParamedic == cHudAdditionalElement::kParamedic);
static_assert(iHudPanels::kSonarPing == cHudAdditionalElement::kSonarPing);
static_assert(iHudPanels::kDragonDance == cHudAdditionalElement::kDragonDance);
static_assert(iHudPanels::kFullDanceMeter == cDragonDanceApp::kFullMeter);

namespace {

cDragonDanceApp* ShownDancePanel() { return dynamic_cast<cDragonDanceApp*>(CurrentHudElement()); }

cSonarPingApp* ShownSonarPing() {
    cHudAdditionalElement* element = CurrentHudElement();
    if (element == nullptr || element->Kind() != cHudAdditionalElement::kSonarPing) return nullptr;
    return dynamic_cast<cSonarPingApp*>(element);
}

}  // namespace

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

void cHudPanelsAnswers::ResetLayoutMode() { DynamicHudLayout().ResetMode(); }

int32_t cHudPanelsAnswers::ShownElementKind() const {
    const cHudAdditionalElement* element = CurrentHudElement();
    return element != nullptr ? element->Kind() : kNoElement;
}

bool cHudPanelsAnswers::IsSonarPingShown() const { return ShownSonarPing() != nullptr; }

void cHudPanelsAnswers::SetSonarPingRadius(int32_t radius) {
    if (cSonarPingApp* ping = ShownSonarPing()) ping->SetRadius(radius);
}

void cHudPanelsAnswers::ClearDanceScore() {
    if (cDragonDanceApp* panel = ShownDancePanel()) panel->score = 0;
}

int32_t cHudPanelsAnswers::DanceRating() const {
    const cDragonDanceApp* panel = ShownDancePanel();
    return panel != nullptr ? panel->rating : kFullDanceMeter;
}

bool cHudPanelsAnswers::IsDanceMoveDone() const {
    const cDragonDanceApp* panel = ShownDancePanel();
    return panel != nullptr && panel->moveDone != 0;
}

int32_t cHudPanelsAnswers::FinishDanceMove() {
    cDragonDanceApp* panel = ShownDancePanel();
    return panel != nullptr ? panel->FinishMove() : kFullDanceMeter;
}

int32_t cHudPanelsAnswers::DanceHitTimer() const {
    const cDragonDanceApp* panel = ShownDancePanel();
    return panel != nullptr ? panel->HitTimer() : 0;
}

}  // namespace Gui
