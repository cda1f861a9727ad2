#pragma once
// The cut-scene bookend: before a cut-scene it brings up to four peds and
// cars to their marks (one of them optionally through a door) and checks
// that up to four areas and the entities' paths are free; after the scene
// it does the same while the scene's last camera shot takes the view back
// into play. When that cannot be done in time, an entity jumps into water
// or something stands in the way, the screen fades to black, the areas are
// cleared, everybody is put at their places at once and the screen fades
// back in. Either way the mission is called back when it is done.
//
// There is one instance, the main script's; each run is configured afresh:
//
//   bookend.Reset();
//   bookend.SetSequence(this, &mSlot);              // before-runs
//   bookend.AddBoxArea(centre, halfSizes);
//   bookend.AddRecord(ped, place, heading, exact);
//   bookend.Start(MakeCallback(...), 300, true, -1, false, false, true);

#include <array>
#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "engine/foundation/WeakRef.h"
#include "script/library/DoorHandler.h"
#include "script/runtime/EntityHandle.h"
#include "script/runtime/HeldCallbackHandle.h"
#include "script/runtime/Location.h"
#include "script/runtime/ScriptProcess.h"
#include "script/runtime/VehicleHandle.h"

class FadeOutAndFadeIn;

class cScriptSequenceBase;

struct sBookendEntity {
    static constexpr uint32_t kNotStarted = 0;
    static constexpr uint32_t kThroughDoor = 1;
    static constexpr uint32_t kOnItsWay = 2;
    static constexpr uint32_t kPlaced = 3;
    static constexpr int32_t kNoDoor = -1;

    uint32_t state = kNotStarted;
    SimpleMover entity;
    // One unit beyond the place, seen from where the entity stood when the
    // record was added.
    sFixedVector walkPoint{};
    sFixedVector place{};
    int32_t heading = 0;
    // 0: under the fade a ped is put 6 units behind its place and walks in.
    uint8_t exact = 0;
    sFixedVector doorPosition{};
    int32_t doorHeading = kNoDoor;
    // cDoorHandler::kEnter: the ped walks in and stays; kLeave: it comes out
    // and then goes to its place.
    uint8_t doorDirection = 0;
    // Miles per hour.
    int32_t driveSpeed = 30;
};

class cCutsceneBookend : public cScriptProcess<cCutsceneBookend, 10> {
public:
    static constexpr int32_t kMaxRecords = 4;
    static constexpr int32_t kMaxAreas = 4;
    // The PDA stays on the cut-scene screen when an after-run's sequence
    // ends.
    static constexpr int32_t kSequenceScreenApp = 58;
    static constexpr int32_t kCameraMoveFrames = 45;
    static constexpr int32_t kBreathFrames = 60;
    static constexpr int32_t kHeldBlackFrames = 15;
    static constexpr int32_t kFadeFrames = 15;
    static constexpr int32_t kEndCameraDelay = 20;

    // The fade fall-back's process is made here, idle until a run falls
    // back: the bookend lives for the game, so its one fade is part of the
    // world from the start rather than something its first fade leaves
    // behind.
    cCutsceneBookend();
    // The fade it holds goes with it.
    ~cCutsceneBookend() override;
    cCutsceneBookend(const cCutsceneBookend&) = delete;
    cCutsceneBookend& operator=(const cCutsceneBookend&) = delete;

    // --- configuration by the mission ---
    // Lets go of every record's entity; no records and no areas remain. A
    // walk through the door under way goes on to its end.
    void Reset();
    // Ends a walk through the door under way at once, its walker and door
    // let go: the instance outlives the mission whose run started the walk.
    void EndDoorWalk();
    // Lets go of the player's car that the run holds; the run itself goes on.
    void ReleasePlayerVehicle();
    // The mission's cut-scene process and its variable that holds the
    // scene's slot (read at each use). The process is held weakly: one
    // that is gone mid-run leaves the slot operations undone.
    void SetSequence(cScriptSequenceBase* owner, const int32_t* slotIndex);
    // Where the kept player car goes when it stands in a cleared area.
    void SetCarPoint(const sFixedVector& point, int32_t heading);
    // A fifth area or record is refused with a trace line (false).
    bool AddArea(const Area& area);
    bool AddBoxArea(const sFixedVector& centre, const sFixedVector& halfSizes);
    bool AddRecord(const SimpleMover& entity, const sFixedVector& place, int32_t heading, bool exact,
                   int32_t driveSpeed = 30);
    bool AddDoorRecord(const SimpleMover& entity, const sFixedVector& place, int32_t heading, bool exact,
                       const sFixedVector& doorPosition, int32_t doorHeading, uint8_t doorDirection);

    // A run: done fires when everybody is in place. A delay of 1 or more
    // puts the camera on the scene's first shot at once and begins that many
    // frames later. A run started during another takes the instance over;
    // the earlier done callback never fires.
    void Start(const sCallbackHandle& done, int32_t timeLimit, bool before, int32_t delay, bool extraKind, bool run,
               bool firstCamera);

    // True when nothing is in the way; with clear, removes what is in the
    // way and answers true.
    bool SweepAreas(bool clear);

    // --- what the mission reads ---
    // The last run fell back to the fade.
    bool IsFaded() const { return mFaded != 0; }
    bool TimedOut() const { return mTimedOut != 0; }
    int32_t RecordCount() const { return mRecordCount; }
    int32_t AreaCount() const { return mAreaCount; }
    const sBookendEntity& Record(int32_t index) const { return mRecords[static_cast<size_t>(index)]; }
    int32_t CameraStage() const { return mCameraStage; }
    const Vehicle& PlayerVehicle() const { return mPlayerVehicle; }
    // Where the kept player car is parked, and its heading.
    const sFixedVector& CarPoint() const { return mCarPoint; }
    int32_t CarHeading() const { return mCarHeading; }

    // --- states ---
    void CallBegin();
    void Begin();
    void SetFirstCameraWhenLoaded();
    void StartCameraInPosition();
    void CameraInPosition();
    void CheckEntities();
    void LetsGoSeeWhoIsAtTheDoorThen();
    void SomebodyHasJumpedIntoWater();
    void TimeRunOut();
    void FailCheck();
    void FadedDown();
    void WaitBeforeDoneFade();
    void BreathBeforeFinish();
    void DoneFade();
    void Continue();

private:
    void MoveCarOutOfArea(const Location& area);
    void SendToPlace(int32_t index);
    void StartDoorWalk(int32_t index);
    void PlaceEntities();
    // Null when no scene was named or its process is gone.
    cScriptSequenceBase* SequenceOwner() const;
    int32_t SlotIndex() const { return mSlotIndex != nullptr ? *mSlotIndex : -1; }
    bool AllPlaced() const;

    std::array<sBookendEntity, kMaxRecords> mRecords{};
    int32_t mRecordCount = 0;
    std::array<Area, kMaxAreas> mAreas{};
    int32_t mAreaCount = 0;

public:
    cHeldCallbackHandle doneCallback{*this};

private:
    int32_t mTimeLimit = 0;
    // The owner's sequence handler lives exactly as long as the owner and
    // keeps its weak proxy through the owner's state changes.
    cWeakRef mSequenceOwner;
    const int32_t* mSlotIndex = nullptr;
    uint8_t mBefore = 0;
    sFixedVector mCarPoint{};
    int32_t mCarHeading = 0;
    uint8_t mCameraInPosition = 0;
    uint8_t mFaded = 0;
    uint8_t mRun = 0;
    int32_t mDelay = 0;
    uint8_t mExtraKind = 0;
    uint8_t mFirstCamera = 0;
    cDoorHandler mDoorHandler;
    int32_t mCurrentDoorRecord = 0;
    Vehicle mPlayerVehicle;
    // The fade fall-back's fade, the bookend's own from its making to its
    // end; never null.
    FadeOutAndFadeIn* mFade = nullptr;
    uint8_t mTimedOut = 0;
    int32_t mCameraStage = 0;
};

// A scene's hold on the one bookend: taking it points the bookend, reset,
// at the scene's sequence slot; giving it back, once however many ends the
// scene has, resets it and points it at nothing. The hold keeps the bookend
// it took, so a scene's ends (its destructor among them) give back without
// asking for the bookend, which a hold that took nothing never reaches.
class cCutsceneBookendHold {
public:
    void Take(cCutsceneBookend& bookend, cScriptSequenceBase& owner, const int32_t& slot);
    // Whether it was held.
    bool Give();

private:
    cCutsceneBookend* mBookend = nullptr;
};
