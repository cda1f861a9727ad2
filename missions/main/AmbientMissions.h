#pragma once
// The two watchers that start odd jobs and side activities, which have no
// launch point at a contact: one when the player gets into a suitable
// vehicle, one when he walks up to an activity place on foot. Both stop
// while a mission runs and start again with the world refresh. Each keeps
// a quit watcher (script/library/AmbientQuit.h) for the activity it starts.

#include <array>
#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "script/library/AmbientQuit.h"
#include "script/library/MissionTitler.h"
#include "script/runtime/HeldCallbackHandle.h"
#include "script/runtime/Location.h"
#include "script/runtime/ProximityTriggerList.h"
#include "script/runtime/ScriptProcess.h"

// One activity place or vehicle kind.
struct sActivityEntry {
    static constexpr uint32_t kNoText = 0xffff;
    static constexpr uint32_t kOnFoot = 127;
    uint32_t missionId = 0;
    uint32_t helpText = kNoText;
    // 0: always offered; else only once that mission is done.
    uint32_t conditionId = 0;
    uint32_t model = kOnFoot;
    // 4.12; (0, 0) anywhere.
    sFixedVector position{};
    int32_t heading = 0;
    Marker marker;
};

// What the map reads of an entry.
struct sActivityEntryInfo {
    uint32_t missionId = 0;
    sFixedVector position{};
};

class cAmbientCarMission : public cScriptProcess<cAmbientCarMission, 10u> {
public:
    static constexpr uint32_t kMaxEntries = 33;
    static constexpr int32_t kVehicleReach = 24576;
    static constexpr int32_t kRecheckFrames = 60;
    static constexpr int32_t kOfferFrames = 150;
    static constexpr int32_t kTitleFrames = 15;

    cAmbientCarMission() = default;

    void Start();
    void Stop();
    bool IsRunning() const { return mRunning != 0; }

    void OnEnterCar();
    void OfferActivity();
    void StartActivity();
    void OnLeaveCar();

    uint32_t EntryCount() const { return mCount; }
    uint32_t FirstTurretEntry() const { return mFirstTurret; }
    // False outside the entries.
    bool GetEntry(uint32_t index, sActivityEntryInfo& info) const;
    uint32_t MatchedMission() const { return mMatchedId; }
    uint32_t MatchedText() const { return mMatchedText; }
    cAmbientQuit& QuitWatcher() { return mQuit; }
    cMissionTitler& Titler() { return mTitler; }

    // The index of the entry that the vehicle of that model at that place
    // starts; -1 for none.
    int32_t MatchEntry(int32_t model, const sFixedVector& position) const;

private:
    void Add(uint32_t missionId, uint32_t helpText, uint32_t model, double x, double y);
    void BuildEntries();
    // The vehicle the player sits in starts an entry: matched id and text
    // are stored.
    bool VehicleCheck();

    cAmbientQuit mQuit;
    std::array<sActivityEntry, kMaxEntries> mEntries{};
    uint32_t mCount = 0;
    uint32_t mFirstTurret = 0;
    uint32_t mMatchedId = 0;
    uint32_t mMatchedText = 0;
    cMissionTitler mTitler;
    uint8_t mRunning = 0;
};

class cAmbientFootMission : public cScriptProcess<cAmbientFootMission, 10u> {
public:
    static constexpr uint32_t kCapacity = 47;
    static constexpr uint32_t kEntries = 46;
    static constexpr int32_t kListRadius = 344040;
    static constexpr int32_t kFootReach = 12288;
    static constexpr int32_t kFacingDegrees = 60;
    static constexpr int32_t kWatchFrames = 3;
    static constexpr int32_t kTitleFrames = 15;

    cAmbientFootMission() = default;

    void Start();
    // Callbacks cleared and every entry's marker removed.
    void Stop();
    bool IsRunning() const { return mRunning != 0; }
    // The word the PDA's app leaves for the foot activities.
    void SetParam(int32_t param) { mParam = param; }
    int32_t Param() const { return mParam; }

    void Watch();
    void OnNear();
    void OnLeave();
    void StartFootActivity();

    uint32_t EntryCount() const { return mCount; }
    bool GetEntry(uint32_t index, sActivityEntryInfo& info) const;
    bool IsMarkerShown(uint32_t index) const;
    uint32_t MatchedMission() const { return mMatchedId; }
    cAmbientQuit& QuitWatcher() { return mQuit; }
    cMissionTitler& Titler() { return mTitler; }
    const ProximityTriggerList& Triggers() const { return mTriggers; }

    // The player on foot, within 3 units on both axes, and (unless
    // skipHeading, for the places that must be faced) facing it within 60
    // degrees.
    bool EntryMatch(uint32_t index, bool skipHeading) const;
    // Whether the heading is within 60 degrees of the entry's (whole
    // degrees, any turn).
    static bool Facing(int32_t heading, int32_t entryHeading);

private:
    void Add(uint32_t missionId, uint32_t conditionId, double x, double y, int32_t heading);
    void BuildEntries();
    bool ConditionMet(const sActivityEntry& entry) const;
    void ShowMarker(uint32_t index);
    void HideMarker(uint32_t index);
    // The entry of the point being reported; -1 for none.
    int32_t ReportedEntry() const;

    cAmbientQuit mQuit;
    ProximityTriggerList mTriggers;
    std::array<sActivityEntry, kCapacity> mEntries{};
    uint32_t mCount = 0;
    uint32_t mMatchedId = 0;
    uint32_t mMatchedText = 0;
    int32_t mParam = 0;
    // The points entered during the list's update, re-armed after it.
    std::array<uint8_t, kCapacity> mRearm{};
    uint32_t mRearmCount = 0;
    cMissionTitler mTitler;
    uint8_t mRunning = 0;
};

// The map's entry getters: mission id and position of entry i of the car
// and foot starters; false outside the entries.
bool GetTable33Entry(uint32_t index, sActivityEntryInfo& info);
bool GetTable46Entry(uint32_t index, sActivityEntryInfo& info);
