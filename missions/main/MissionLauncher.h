#pragma once
// A launch point: where the player starts a story mission at a contact. The
// mission director keeps ten of them and re-arms them after every mission.
// A point that is switched on shows a blip and a marker; when the player
// arrives there fit to start (the driver or on foot, facing the door and
// with the doorway free for a walk-in point), it takes the entry cost,
// stops the player, walks him through the contact's door when the mission
// starts with a walk-in, and issues the launch command. Conditions that
// fail on arrival are tried again every 30 frames.
//
//   point.SetUp(trigger, heading, 950, 933, &titler, door, doorHeading, true);
//   point.SetCost(cMissionLauncher::kCash, 500);
//   point.SwitchOn(true);

#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "script/library/DoorHandler.h"
#include "script/runtime/Location.h"
#include "script/runtime/ScriptProcess.h"

class cMissionTitler;

class cMissionLauncher : public cScriptProcess<cMissionLauncher, 10> {
public:
    static constexpr uint32_t kNoMission = 0xffff;
    static constexpr uint32_t kCash = 0xffff;
    // The mission whose player walks to the door without a door of its own.
    static constexpr uint32_t kDoorlessWalkMission = 980;
    static constexpr int32_t kRetryFrames = 30;
    static constexpr int32_t kDoorlessWalkFrames = 30;
    static constexpr int32_t kDoorWalkLimit = 120;
    static constexpr int32_t kTitleDelay = 15;
    static constexpr uint8_t kSkipGuard = 60;

    // The director's, not a mission's, for the probe.
    cMissionLauncher();
    // The door walk lets go of its door and ped; the marker goes with its
    // handle.
    ~cMissionLauncher() override;
    cMissionLauncher(const cMissionLauncher&) = delete;
    cMissionLauncher& operator=(const cMissionLauncher&) = delete;

    // Clears callbacks, removes the marker and stores the fields; the point
    // stays off until SwitchOn.
    void SetUp(const sFixedVector& triggerPoint, int32_t triggerHeading, uint32_t missionId, uint32_t contactId,
               cMissionTitler* titler, const sFixedVector& doorPoint, int32_t doorHeading, bool walkIn);
    // The has-cost byte is SwitchOn's.
    void SetCost(uint32_t item, uint32_t amount);
    // Marks the contact as met, shows the marker and its blip and waits for
    // the player.
    void SwitchOn(bool hasCost);
    void SwitchOff();
    // Off, the door walk ended and every field as built: the director's
    // reset, after which the titler may go.
    void Forget();

    // --- states ---
    void CheckArrival();
    void StopPlayer();
    void WalkIn();
    void FinishArrival();
    void Launch();

    // Waits for the player inside the marker (or takes him there at once).
    void Arm();

    // --- the tables of a contact ---
    // The contact-mask bit of a contact met; 1 for any contact not listed.
    static uint32_t ContactMaskBit(uint32_t contactId);
    // The radar icon of the contact's blip; 13 for any contact not listed.
    static int32_t BlipIcon(uint32_t contactId);
    // Whether a heading (whole degrees) faces the trigger heading closely
    // enough for a walk-in: less than 60 degrees off either way.
    static bool FacesTrigger(int32_t heading, int32_t triggerHeading);

    // Switched on and still waiting for the player: the point shows its
    // marker. A point whose marker could not be made (the positions pool
    // full) is off, as nothing can enter it.
    bool IsOn() const { return mMarker.IsValid(); }
    uint32_t MissionId() const { return mMissionId; }
    uint32_t ContactId() const { return mContactId; }
    const sFixedVector& TriggerPoint() const { return mTriggerPoint; }
    int32_t TriggerHeading() const { return mTriggerHeading; }
    const sFixedVector& DoorPoint() const { return mDoorPoint; }
    int32_t DoorHeading() const { return mDoorHeading; }
    bool IsWalkIn() const { return mWalkIn != 0; }
    bool HasCost() const { return mHasCost != 0; }
    uint32_t CostItem() const { return mCostItem; }
    uint32_t CostAmount() const { return mCostAmount; }
    const cMissionTitler* Titler() const { return mTitler; }
    const Marker& GetMarker() const { return mMarker; }
    const cDoorHandler& DoorWalk() const { return mDoorWalk; }

private:
    // Clears the callbacks and tells the probe of the state.
    void BeginState(const char* name);
    void RemoveMarker();
    // Takes the entry cost; the launch parameter says whether it was paid.
    void Pay();
    // Every arrival test but the walk-in's door checks.
    bool PlayerFitToStart() const;
    bool DoorwayFree() const;
    void TurnCameraToDoor() const;

    cMissionTitler* mTitler = nullptr;
    Marker mMarker;
    sFixedVector mTriggerPoint{0, 0, 0};
    int32_t mTriggerHeading = 0;
    uint32_t mMissionId = kNoMission;
    uint32_t mContactId = 0;
    sFixedVector mDoorPoint{0, 0, 0};
    int32_t mDoorHeading = 0;
    uint8_t mWalkIn = 0;
    uint32_t mCostItem = kCash;
    uint32_t mCostAmount = 0;
    uint8_t mHasCost = 0;
    cDoorHandler mDoorWalk;
};
