/*
 * Passes questions and orders from other parts of the game on to the mission director, the
 * safehouse and mail managers, and a few free functions. The classes here keep no pointer to a
 * manager: it is looked up on each call, so one that was replaced in between is picked up. Calls
 * to the director are mostly made without a check, while most safehouse calls and the mail calls
 * first test that their manager exists. Where it does not, orders are dropped and questions get a
 * neutral answer.
 */
#include "missions/main/MissionAnswers.h"

#include "gui/controls/TouchLayer.h"
#include "gui/minigames/touch/PlayerControl.h"
#include "missions/ambient/StockMarket.h"
#include "missions/main/ContextHelp.h"
#include "missions/main/MainScript.h"
#include "missions/main/MissionDirector.h"
#include "missions/main/MissionRecords.h"
#include "missions/main/PlayerCarPreserver.h"
#include "missions/main/SafehouseManager.h"
#include "missions/main/ScriptEmailManager.h"
#include "missions/rampages/RampageGames.h"
#include "script/runtime/OverlayManager.h"

bool cDirectorAnswers::IsMissionRunning() const { return MissionDirector().IsMissionRunning(); }

// The leading :: picks the free function. Without it the name would find this method and call
// itself without end; the same goes for IsWeaponSelectBlocked and IsPlayerControlTaken below.
bool cDirectorAnswers::IsMissionComplete(uint32_t missionId) const { return ::IsMissionComplete(missionId); }

// Gives the id in the active record whether or not that mission's module is running;
// CurrentMissionId makes that check.
uint32_t cDirectorAnswers::ActiveMissionId() const { return MissionDirector().ActiveRecord().missionId; }

// The active record counts only while its overlay runs; otherwise the director's pending id is the
// answer. With 945 in the active record, the result is 945 while the module runs, and whatever
// PendingId gives once it has stopped.
uint32_t cDirectorAnswers::CurrentMissionId() const {
    const cMissionDirector& director = MissionDirector();
    const MissionRecord& active = director.ActiveRecord();
    if (IsOverlayRunning(active.overlay)) return active.missionId;
    return director.PendingId();
}

sFixedVector cDirectorAnswers::ActiveContactPoint() const { return MissionDirector().GetActiveContactPoint(); }

uint32_t cDirectorAnswers::ContactStoryStage(uint32_t contactId) const {
    return GetContactStoryStage(MissionDirector(), contactId);
}

int32_t cDirectorAnswers::FindRecord(uint32_t missionId) const { return MissionDirector().FindRecord(missionId); }

bool cDirectorAnswers::HasRecord(int32_t index) const { return MissionDirector().Record(index) != nullptr; }

uint32_t cDirectorAnswers::RecordMissionId(int32_t index) const { return MissionDirector().RecordMissionId(index); }

// Here the :: is needed to compile: the plain name would stop at this method, which takes one
// argument and not two.
void cDirectorAnswers::SetupReplay(int32_t index) { ::SetupReplay(MissionDirector(), index); }

void cDirectorAnswers::StartReplayMission(int32_t index) { ::StartReplayMission(MissionDirector(), index); }

void cDirectorAnswers::LoadRecords() { LoadMissionRecords(MissionDirector()); }

void cDirectorAnswers::OnMissionEnd(bool passed, uint32_t kind, uint32_t textId) {
    MissionDirector().OnMissionEnd(passed, kind, textId);
}

// An active record alone does not show that its module is loaded, so the overlay itself is asked,
// as in CurrentMissionId.
bool cMapMissionsAnswers::IsActiveModuleRunning() const {
    return IsOverlayRunning(MissionDirector().ActiveRecord().overlay);
}

bool cMapMissionsAnswers::IsBusy() const { return MissionDirector().IsBusy(); }

// Cast to signed because the record indices passed through these classes are int32_t.
int32_t cMapMissionsAnswers::RecordCount() const { return static_cast<int32_t>(MissionDirector().RecordCount()); }

// Hands out four values of the record and not the record itself, so the map cannot change the
// director's table through it. An index without a record gives a default sMapMission.
sMapMission cMapMissionsAnswers::Record(int32_t index) const {
    const MissionRecord* record = MissionDirector().Record(index);
    if (record == nullptr) return {};
    return {record->missionId, record->contactId, record->status, record->walkIn != 0};
}

bool cMapMissionsAnswers::IsMissionStartAvailable(int32_t index) const {
    return ::IsMissionStartAvailable(MissionDirector(), index);
}

sFixedVector cMapMissionsAnswers::MissionStartPosition(uint32_t missionId, int32_t variant) const {
    return GetMissionStartPosition(MissionDirector(), missionId, variant);
}

bool cMapMissionsAnswers::IsMissionHighlighted(uint32_t missionId) const {
    return ::IsMissionHighlighted(MissionDirector(), missionId);
}

bool cWeaponSelectAnswers::IsWeaponSelectBlocked() const { return ::IsWeaponSelectBlocked(); }

uint32_t cWeaponSelectAnswers::HudButtonMode() const { return MissionDirector().HudButtonMode(); }

bool cWeaponSelectAnswers::QuitButton() const { return MissionDirector().QuitButton(); }

void cProgressHelpAnswer::ShowMilestoneHelp(uint16_t textId) {
    ContextHelp().ShowOnceHelp(textId, cContextHelp::kNoFlag, true, false);
}

void cScriptMailAnswers::SendDueEmails(uint32_t missionId) {
    // With no mail manager nothing is sent and the request is not kept for later.
    if (cScriptEmailManager* mail = FindScriptEmailManager()) mail->SendDueEmails(missionId);
}

// kNoMailMission is the answer when there is no manager to ask, so callers must test for it before
// using the result as a mission id.
int32_t cScriptMailAnswers::UnlockMission(uint32_t body, uint32_t subject) const {
    const cScriptEmailManager* mail = FindScriptEmailManager();
    return mail != nullptr ? mail->GetUnlockMission(body, subject) : kNoMailMission;
}

int32_t cOwnedSafehousesAnswer::FindNearestOwned(const sFixedVector& point, bool lockupRequired,
                                                 bool preferred) const {
    return FindNearestOwnedSafehouse(point, lockupRequired, preferred);
}

// Without a safehouse manager the order is dropped, not queued; HighlightNearestOwned,
// SetExitHandle and BuyAt do the same. None of them reports it, so a caller that depends on the
// effect must know that the manager exists.
void cOwnedSafehousesAnswer::EndScene(bool end) {
    if (HasSafehouseManager()) SafehouseManager().EndScene(end);
}

void cOwnedSafehousesAnswer::HighlightNearestOwned(bool on, bool preferred) {
    if (HasSafehouseManager()) SafehouseManager().HighlightNearestOwned(on, preferred);
}

sFixedVector cOwnedSafehousesAnswer::GetNearestStartPoint(const sFixedVector& point, bool preferred) const {
    // The zero vector stands in when there is no manager. No separate flag comes with it, so the
    // caller cannot tell it from a start point at the origin.
    if (!HasSafehouseManager()) return {0, 0, 0};
    return SafehouseManager().GetNearestStartPoint(point, preferred);
}

void cOwnedSafehousesAnswer::SetExitHandle(const sCallbackHandle& handle) {
    if (HasSafehouseManager()) SafehouseManager().SetExitHandle(handle);
}

void cOwnedSafehousesAnswer::BuyAt(const sFixedVector& point, bool free) {
    if (HasSafehouseManager()) SafehouseManager().BuyAt(point, free);
}

// The deed is written only when the result is true; on false it keeps what the caller had in it.
// Both a lack of a manager and an index without a record give false.
bool cOwnedSafehousesAnswer::GetDeed(int32_t index, sSafehouseDeed& deed) const {
    if (!HasSafehouseManager()) return false;
    const sSafehouse* record = SafehouseManager().Safehouse(index);
    if (record == nullptr) return false;
    deed.price = record->price;
    deed.lockupPoint = record->lockupPoint;
    deed.flag = record->preferred;
    return true;
}

Vehicle cKeptPlayerCarAnswers::KeptCar() const { return PreservedCar(); }

void cKeptPlayerCarAnswers::MoveIfInArea(const Location& area, const sFixedVector& point, int32_t heading) {
    MovePreservedCarIfInArea(area, point, heading);
}

void cAmbientQuitAnswers::SetQuitButton(bool shown) {
    // A watch stopped while the world objects are taken down makes no
    // director again: with none there is no button to take down.
    if (!shown && !gScriptMain.HasDirector()) return;
    // Reached for every show, and for a hide while a director exists. Only the hide can be
    // skipped, since showing the button needs a director to carry it.
    MissionDirector().SetQuitButton(shown);
}

void cAmbientQuitAnswers::StopStarterWatchers(const cAmbientQuit* keep) {
    MissionDirector().StopStarterQuitWatchers(keep);
}

int32_t cMarketTipAnswer::TipIndex() const { return StockMarket().TipIndex(); }

void cMarketTipAnswer::SetMarketWord(int32_t value) { StockMarket().SetMarketWord(value); }

bool cMissionGiveBackAnswers::IsPlayerControlTaken() { return ::IsPlayerControlTaken(); }

// The hand-over's restore with the camera put back behind the player at
// once.
void cMissionGiveBackAnswers::RestorePlayerControl() { ::RestorePlayerControl(0, 1); }

// Only a script's layout is left: any other is the player's own.
void cMissionGiveBackAnswers::LeaveTouchScriptMode() {
    // The mode is read at the moment of the call, so a give-back that finds no script layout up
    // changes nothing.
    if (TouchControlLayer::Mode() == TouchControlLayer::kScriptMode) TouchControlLayer::LeaveScriptMode();
}

bool cMissionGiveBackAnswers::IsWastedOrBustedScenePlaying() { return IsBustedWastedScenePlaying(); }
