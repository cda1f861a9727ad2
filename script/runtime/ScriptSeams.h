#pragma once
// The script runtime's answers to what the engine asks of it: the shell
// registers one of each (shell/GameWiring.cpp).

#include <cstdint>

#include "engine/core/HelpBox.h"
#include "engine/core/MissionControl.h"
#include "engine/core/ScreenMessages.h"
#include "engine/core/ScriptHost.h"
#include "engine/core/WorldReports.h"

// Every report goes to every live script process as a broadcast.
class cScriptBroadcaster final : public iWorldReports {
public:
    void EntityKilled(cEntity* victim, cEntity* killer, int32_t weaponType) override;
    void Explosion(const sExplosionReport& explosion) override;
    void VehicleTaken(const sVehicleTakenReport& report) override;
    void ObjectThrown(const sObjectThrownReport& thrown) override;
    void VehicleCreated(cEntity* vehicle) override;
};

// The overlay (module) manager, the cut-scene sequences, the HUD texts and
// the scripts' world state.
class cScriptHost final : public iScriptHost {
public:
    void InitTexts() override;
    void ShutdownTexts() override;
    void StartMainScript() override;
    void StopAllScripts() override;
    void BindPlayerHandles() override;
    void ResetPlayerHandles() override;
    void ResetEntityRemovals() override;
    void ResetScriptAreas() override;
    void ResetCommandHandle() override;
    void ResetMissionControl() override;
    void UpdateSequences() override;
    void UpdateModules() override;
    void UpdateTexts(bool paused) override;
    void RenderTexts() override;
};

// The help texts (HelpText.h).
class cScriptHelpBox final : public iHelpBox {
public:
    void ShowHelp(uint16_t textId, int32_t frames, bool atFront, bool replace) override;
    int32_t CurrentHelpText() override;
    void ClearHelp() override;
    void ClearAllHelp() override;
    void SetPromptByte(uint8_t value) override;
    uint8_t ActionPressedByte() override;
    void SetAcceptArmed(bool armed) override;
    bool WasAccepted() override;
};

// The HUD texts (HUDText.h).
class cScriptScreenMessages final : public iScreenMessages {
public:
    void ShowMarkerText(uint16_t textId) override;
    void ShowBigMessageLine(uint16_t textId, int32_t font, int32_t duration, bool showNow,
                            bool clearObjectives) override;
};

// The mission-control group and the local script player (handle 0).
class cScriptMissionControl final : public iMissionControl {
public:
    void SetWorldStartRequest(bool on) override;
    void EndMission(bool passed, uint32_t kind, uint32_t textId) override;
    void SetPlayerControlLock(int32_t enabled, int32_t option) override;
    void SetPlayerCutsceneMode(bool on) override;
    bool IsPlayerWastedOrBusted() override;
};
