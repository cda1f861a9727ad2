/*
 * Implements both HUD interfaces with plain public fields: setters store the latest value, events
 * add one to a counter, and queries return the field. A test sets the answers before it runs
 * engine code and reads the records after.
 */
#pragma once
// Stand-ins for the HUD above the engine: they keep what the engine tells
// them and answer what a test sets, so an engine test sees what its code
// asks of the HUD without the HUD itself.

#include <cstdint>

#include "engine/core/HudRequests.h"

class cRecordingHudOverlay final : public iHudOverlay {
public:
    void SetVisible(bool on) override { visible = on; }
    bool IsVisible() override { return visible; }
    void SetHealthBarMode(int32_t mode) override { healthBarMode = mode; }
    void SetArmourBarMode(int32_t mode) override { armourBarMode = mode; }
    void SetLockMode(uint32_t mode) override { lockMode = mode; }
    uint32_t LockMode() override { return lockMode; }
    void OnWantedChanged() override { ++wantedChanges; }
    bool IsFirstStarShown() override { return firstStarShown; }
    // Keeps only the latest pointer, without owning it, so compare it freely but read through it
    // only while the ped still exists.
    void OnPedKilled(cPed* ped) override {
        lastKilled = ped;
        ++kills;
    }
    void ResetTakedowns() override { ++takedownResets; }
    bool TakedownAddsStar() override { return takedownAddsStar; }
    void ShowSaveIndicator() override { ++saveIndicators; }

    bool visible = true;
    // -1 stands for no call yet, so a test can tell an untouched bar from one set to mode 0.
    int32_t healthBarMode = -1;
    int32_t armourBarMode = -1;
    uint32_t lockMode = 0;
    uint32_t wantedChanges = 0;
    bool firstStarShown = false;
    cPed* lastKilled = nullptr;
    uint32_t kills = 0;
    uint32_t takedownResets = 0;
    bool takedownAddsStar = false;
    uint32_t saveIndicators = 0;
};

class cRecordingHudScreen final : public iHudScreen {
public:
    void ShowVehicleTheftNotice() override { ++theftNotices; }
    bool IsMarkerFlagUp() override { return markerFlagUp; }
    // Stays true once raised; a test that wants to see a second call has to clear the field
    // itself.
    void FlagMessageForRemoval() override { messageFlaggedForRemoval = true; }
    bool IsFeatDisplayEnabled() override { return featDisplay; }
    void SetFeatDisplayEnabled(bool on) override { featDisplay = on; }
    void OnWeaponChanged() override { ++weaponChanges; }
    bool IsParamedicShown() override { return paramedicShown; }
    void OnParamedicEvent() override { ++paramedicEvents; }

    uint32_t theftNotices = 0;
    bool markerFlagUp = false;
    bool messageFlaggedForRemoval = false;
    bool featDisplay = true;
    uint32_t weaponChanges = 0;
    bool paramedicShown = false;
    uint32_t paramedicEvents = 0;
};
