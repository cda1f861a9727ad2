#pragma once
// The mission flow's answers to what the layers below it ask: the engine,
// the script runtime, the script library and the HUD reach the director,
// the help gate, the e-mail table, the stock market and the weapon-wheel
// block only through these. Each forwards to the main script's object of
// the moment, so it answers for whichever world runs; the shell registers
// one of each.

#include <cstdint>

#include "engine/core/MarketTip.h"
#include "engine/core/MissionState.h"
#include "engine/core/OwnedSafehouses.h"
#include "engine/core/ProgressHelp.h"
#include "engine/core/ScriptMail.h"
#include "gui/hud/WeaponSelectAsks.h"
#include "gui/map/MapMissions.h"
#include "script/library/AmbientQuit.h"
#include "script/library/KeptPlayerCar.h"
#include "script/runtime/MissionEnd.h"
#include "script/runtime/MissionFrame.h"

class cDirectorAnswers final : public iMissionState, public iMissionRecordTable, public iMissionEndReports {
public:
    bool IsMissionRunning() const override;
    bool IsMissionComplete(uint32_t missionId) const override;
    uint32_t ActiveMissionId() const override;
    uint32_t CurrentMissionId() const override;
    sFixedVector ActiveContactPoint() const override;
    uint32_t ContactStoryStage(uint32_t contactId) const override;

    int32_t FindRecord(uint32_t missionId) const override;
    bool HasRecord(int32_t index) const override;
    uint32_t RecordMissionId(int32_t index) const override;
    void SetupReplay(int32_t index) override;
    void StartReplayMission(int32_t index) override;
    void LoadRecords() override;

    void OnMissionEnd(bool passed, uint32_t kind, uint32_t textId) override;
};

class cMapMissionsAnswers final : public iMapMissions {
public:
    bool IsActiveModuleRunning() const override;
    bool IsBusy() const override;
    int32_t RecordCount() const override;
    sMapMission Record(int32_t index) const override;
    bool IsMissionStartAvailable(int32_t index) const override;
    sFixedVector MissionStartPosition(uint32_t missionId, int32_t variant) const override;
    bool IsMissionHighlighted(uint32_t missionId) const override;
};

class cWeaponSelectAnswers final : public iWeaponSelectAsks {
public:
    bool IsWeaponSelectBlocked() const override;
    uint32_t HudButtonMode() const override;
    bool QuitButton() const override;
};

class cProgressHelpAnswer final : public iProgressHelp {
public:
    void ShowMilestoneHelp(uint16_t textId) override;
};

class cScriptMailAnswers final : public iScriptMail {
public:
    // Neither makes the e-mail manager: before the main script has one no
    // mail is due and none unlocks anything.
    void SendDueEmails(uint32_t missionId) override;
    int32_t UnlockMission(uint32_t body, uint32_t subject) const override;
};

class cOwnedSafehousesAnswer final : public iOwnedSafehouses {
public:
    int32_t FindNearestOwned(const sFixedVector& point, bool lockupRequired, bool preferred) const override;
    // None makes the safehouse manager: before the main script has one the
    // commands reach nothing.
    void EndScene(bool end) override;
    void HighlightNearestOwned(bool on, bool preferred) override;
    sFixedVector GetNearestStartPoint(const sFixedVector& point, bool preferred) const override;
    void SetExitHandle(const sCallbackHandle& handle) override;
    void BuyAt(const sFixedVector& point, bool free) override;
    // The record's flag byte is its preferred mark.
    bool GetDeed(int32_t index, sSafehouseDeed& deed) const override;
};

class cKeptPlayerCarAnswers final : public iKeptPlayerCar {
public:
    Vehicle KeptCar() const override;
    void MoveIfInArea(const Location& area, const sFixedVector& point, int32_t heading) override;
};

// The HUD's quit button is the director's flag; the starters' watchers are
// the director's.
class cAmbientQuitAnswers final : public iAmbientQuitAsks {
public:
    void SetQuitButton(bool shown) override;
    void StopStarterWatchers(const cAmbientQuit* keep) override;
};

class cMarketTipAnswer final : public iMarketTip {
public:
    int32_t TipIndex() const override;
    void SetMarketWord(int32_t value) override;
};

// What a reported mission run's reap gives back from the layers above the
// runtime: the control hand-over, the touch controls' script layout, and
// the death-or-arrest scene it waits for.
class cMissionGiveBackAnswers final : public iMissionGiveBack {
public:
    bool IsPlayerControlTaken() override;
    void RestorePlayerControl() override;
    void LeaveTouchScriptMode() override;
    bool IsWastedOrBustedScenePlaying() override;
};
