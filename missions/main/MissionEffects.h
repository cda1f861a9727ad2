#pragma once
// What the mission director does to the open world when the story moves
// on: the lasting effects of a mission becoming done, the PDA features it
// unlocks, the world refresh after every mission end (and at world start),
// which puts back every switch a mission may have changed, and the
// once-only awards for activity medals and collectibles.
//
//   director.Effects().Partners().swaps = &swapManager;
//   director.ApplyMissionDoneEffects(947);   // through SetMissionDone
//   director.RefreshWorld();                 // from the director's update

#include <cstdint>
#include <span>

#include "engine/foundation/FixedMath.h"

class cGate;
class cMissionDirector;
class cScriptSwapManager;
class ProximityTriggerList;

// The garage manager's respray and bomb-shop switches; nothing while no
// garage manager exists.
void SetGarageManagerServicesDisabled(bool respray, bool bombShop);

// The main script's world objects that the effects reach and the director
// does not own. Each may be missing (a test, a world being built): the
// steps that need it are skipped.
struct sMissionEffectPartners {
    // The object-group table (the swap entries with their gating missions).
    cScriptSwapManager* swaps = nullptr;
    // The gate manager's gates and the trigger list that makes them, one
    // point per gate in gate order.
    std::span<cGate> gates;
    ProximityTriggerList* gateTriggers = nullptr;
    // The mode the refresh puts each gate back to, in gate order; a gate
    // past its end goes back to automatic.
    std::span<const int32_t> gateModes;
    // The gate manager's own removal of the gate at a point (its trigger
    // taken out of the streaming); when set it stands in for the mode and
    // trigger steps on the two above, which would leave the manager
    // building the gate again.
    bool (*takeOutGateAt)(const sFixedVector& point) = nullptr;
    // The gate manager's give-back of a gate a mission took out of the
    // streaming (by gate index); the refresh calls it for every gate not
    // removed for good.
    void (*giveBackGate)(int32_t gate) = nullptr;
    // The safehouse manager's unlock at a door point (free), the garage
    // manager's service switches and the e-mail manager's unlock mails.
    void (*unlockSafehouseAt)(const sFixedVector& point) = nullptr;
    void (*setGarageServicesDisabled)(bool respray, bool bombShop) = SetGarageManagerServicesDisabled;
    void (*sendUnlockEmails)(uint32_t missionId) = nullptr;
};

class cMissionEffects {
public:
    // Story missions with lasting effects.
    static constexpr uint32_t kFirstMission = 945;
    static constexpr uint32_t kPickupHelpMission = 946;
    static constexpr uint32_t kMapMission = 947;
    static constexpr uint32_t kMolotovMission = 948;
    static constexpr uint32_t kWantedFiveMission = 949;
    static constexpr uint32_t kStoryUnlockMission = 954;
    static constexpr uint32_t kPdaTutorialMission = 956;
    static constexpr uint32_t kFeature27Mission = 959;
    static constexpr uint32_t kFeature27Unlock = 965;
    static constexpr uint32_t kWantedSixMission = 967;
    static constexpr uint32_t kBombShopMission = 988;
    static constexpr uint32_t kEndGameMission = 991;
    static constexpr uint32_t kGateMission = 1003;
    static constexpr uint32_t kFeature27 = 27;
    static constexpr uint32_t kMapUnlockSwitch = 8;
    static constexpr uint16_t kPdaTutorialEmail = 1335;
    static constexpr uint32_t kRefreshedGroup = 13;
    // The gate the gate mission takes away, found within 0.1 unit.
    static constexpr sFixedVector kRemovedGate{200 * 4096, 1180 * 4096, 0};
    static constexpr int32_t kGateTolerance = 409;

    explicit cMissionEffects(cMissionDirector& director) : mDirector(director) {}
    cMissionEffects(const cMissionEffects&) = delete;
    cMissionEffects& operator=(const cMissionEffects&) = delete;

    sMissionEffectPartners& Partners() { return mPartners; }

    // Once for every mission that becomes done.
    void ApplyMissionDoneEffects(uint32_t id);
    // The effects a loaded game gets back for a mission saved as done: its
    // object groups, the gate mission's gate, its PDA features and the map
    // mission's unlock switch.
    void ApplySavedEffects(uint32_t id);
    void UnlockPdaFeatures(uint32_t id);
    // Steps 1 to 17 only while the director's refresh state is 0 or 1; the
    // launch points are armed again every time. True when every launch
    // point could be armed (the director then moves on to the awards).
    bool RefreshWorld();
    // The help call's answer, or false when no award is new.
    bool CheckCompletionAwards();

private:
    void ApplyObjectGroups(uint32_t id);
    void RemoveMissionGate();
    void ResetGates();
    void RefreshPlayer();
    void RefreshTutorials();
    void UnlockSafehouse(const sFixedVector& point) const;

    cMissionDirector& mDirector;
    sMissionEffectPartners mPartners;
};
