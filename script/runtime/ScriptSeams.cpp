/*
 * Passes calls on cScriptBroadcaster, cScriptHost, cScriptHelpBox, cScriptScreenMessages and
 * cScriptMissionControl to the script runtime, keeping no state here. World reports go through the
 * static broadcasts of cScriptProcessBase, which run a hook on the live processes before
 * returning. The rest hand their arguments to the overlay manager, the script player or free
 * functions, and return what those give back.
 */
#include "script/runtime/ScriptSeams.h"

#include "script/runtime/EntityHandle.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/HelpText.h"
#include "script/runtime/MissionControlCommands.h"
#include "script/runtime/MissionControlState.h"
#include "script/runtime/MissionEnd.h"
#include "script/runtime/OverlayManager.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptPlayerHandles.h"
#include "script/runtime/ScriptProcessBase.h"
#include "script/runtime/ScriptReports.h"
#include "script/runtime/ScriptSequences.h"
#include "script/runtime/ScriptWorld.h"
#include "script/runtime/VehicleHandle.h"

// --- the world's reports ---

void cScriptBroadcaster::EntityKilled(cEntity* victim, cEntity* killer, int32_t weaponType) {
    // A killer that is null or already dying reaches the hooks as an empty handle. Both handles
    // are built before the walk and last until it ends.
    cScriptProcessBase::BroadcastEntityKilled(victim, killer, weaponType);
}

// The hooks run before this returns, so the report need only outlive the call. A process created
// by a hook joins at the tail and is told too, unless the hook ran on the last process: the cursor
// then already stands at the list's end.
void cScriptBroadcaster::Explosion(const sExplosionReport& explosion) {
    cScriptProcessBase::BroadcastExplosion(explosion);
}

void cScriptBroadcaster::VehicleTaken(const sVehicleTakenReport& report) {
    cScriptProcessBase::BroadcastVehicleTaken(report);
}

void cScriptBroadcaster::ObjectThrown(const sObjectThrownReport& thrown) {
    cScriptProcessBase::BroadcastObjectThrown(thrown);
}

void cScriptBroadcaster::VehicleCreated(cEntity* vehicle) {
    // The temporary handle lives to the end of the full expression, so it covers the whole walk.
    cScriptProcessBase::BroadcastVehicleCreated(Vehicle(vehicle));
}

// --- the host ---

void cScriptHost::InitTexts() { HUDText::Init(); }
void cScriptHost::ShutdownTexts() { HUDText::Shutdown(); }
// The descriptor is dereferenced at once, so kMainScriptDescriptor must name an existing one.
void cScriptHost::StartMainScript() { GetOverlayManager().Start(*GetOverlayDescriptor(kMainScriptDescriptor)); }
void cScriptHost::StopAllScripts() { GetOverlayManager().RequestStopAll(); }
void cScriptHost::BindPlayerHandles() { BindScriptPlayerHandles(); }
void cScriptHost::ResetPlayerHandles() { ResetScriptPlayerHandles(); }
// The leading :: is needed wherever member and free function share a name; without it the member
// would call itself without end.
void cScriptHost::ResetEntityRemovals() { ::ResetEntityRemovals(); }
void cScriptHost::ResetScriptAreas() { ::ResetScriptAreas(); }
void cScriptHost::ResetCommandHandle() { ResetScriptCommandHandle(); }
void cScriptHost::ResetMissionControl() { ResetMissionControlState(); }
void cScriptHost::UpdateSequences() { SequenceUpdateAll(); }
void cScriptHost::UpdateModules() { GetOverlayManager().Update(); }
void cScriptHost::UpdateTexts(bool paused) { UpdateHudText(paused); }
void cScriptHost::RenderTexts() { RenderHudText(); }

// --- the help box ---

void cScriptHelpBox::ShowHelp(uint16_t textId, int32_t frames, bool atFront, bool replace) {
    ShowHelpTextWithCallback(textId, frames, atFront, replace);
}
int32_t cScriptHelpBox::CurrentHelpText() { return GetCurrentHelpText(); }
void cScriptHelpBox::ClearHelp() { ::ClearHelp(); }
void cScriptHelpBox::ClearAllHelp() { ::ClearAllHelp(); }
void cScriptHelpBox::SetPromptByte(uint8_t value) { SetHelpPromptByte(value); }
uint8_t cScriptHelpBox::ActionPressedByte() { return HelpActionPressedByte(); }
void cScriptHelpBox::SetAcceptArmed(bool armed) { SetHelpAcceptArmed(armed); }
bool cScriptHelpBox::WasAccepted() { return WasHelpAccepted(); }

// --- the screen's messages ---

void cScriptScreenMessages::ShowMarkerText(uint16_t textId) { ::ShowMarkerText(textId); }
// Neighbouring parameters share types (font and duration, showNow and clearObjectives), so a
// swapped pair would still compile.
void cScriptScreenMessages::ShowBigMessageLine(uint16_t textId, int32_t font, int32_t duration, bool showNow,
                                               bool clearObjectives) {
    ::ShowBigMessageLine(textId, font, duration, showNow, clearObjectives);
}

// --- mission control ---

void cScriptMissionControl::SetWorldStartRequest(bool on) { ::SetWorldStartRequest(on); }
void cScriptMissionControl::EndMission(bool passed, uint32_t kind, uint32_t textId) {
    ::EndMission(passed, kind, textId);
}
void cScriptMissionControl::SetPlayerControlLock(int32_t enabled, int32_t option) {
    // Player 0 is looked up afresh on each call, so no reference to it is kept here.
    GetScriptPlayer(0).SetControlLock(enabled, option);
}
void cScriptMissionControl::SetPlayerCutsceneMode(bool on) { GetScriptPlayer(0).SetCutsceneMode(on); }
bool cScriptMissionControl::IsPlayerWastedOrBusted() { return GetScriptPlayer(0).IsWastedOrBusted(); }
