#pragma once
// Races: the record a race controller owns (the course, the racers by
// index and by place, the race-wide events) and the racer process that
// follows one racer, the player's or a computer's, through the checkpoints
// and laps. The racer keeps the checkpoint markers, passes checkpoints,
// finishes or retires once, and tells the controller and the HUD through
// event words; UpdateRacePlaces sorts the places.

#include <array>
#include <cstdint>

#include "engine/foundation/EventWord.h"
#include "engine/foundation/FixedMath.h"
#include "script/runtime/DynamicPropHandle.h"
#include "script/runtime/HudCounterHandle.h"
#include "script/runtime/Location.h"
#include "script/runtime/PedHandle.h"
#include "script/runtime/ScriptProcess.h"
#include "script/runtime/ScriptText.h"

class cRacer;
class iScriptWaitKind;

struct sRace {
    static constexpr int32_t kMaxRacers = 5;

    sRace();
    ~sRace();
    sRace(const sRace&) = delete;
    sRace& operator=(const sRace&) = delete;

    // The course; the controller owns the arrays.
    const sFixedVector* checkpoints = nullptr;
    // A closed loop.
    const sFixedVector* nodes = nullptr;
    const sFixedVector* gridPositions = nullptr;
    const int32_t* gridHeadings = nullptr;
    int32_t checkpointCount = 0;
    int32_t nodeCount = 0;
    int32_t laps = 1;
    int32_t finishPropHeading = 0;
    int32_t normalSpeed;
    int32_t normalDriveFlags = 512;
    int32_t resumeNearReference = 81920;
    int32_t resumeNearBehind = 204800;
    int32_t referenceJitter = 0;
    int32_t behindJitter = 10240;
    int32_t slowSpeed;
    int32_t slowDriveFlags = 512;
    int32_t leadOverReference = 163840;
    int32_t leadOverBehind = 348160;
    int32_t defaultSpeed;
    int32_t defaultDriveFlags = 512;
    int32_t spreadMin = 40960;
    int32_t spreadMax = 122880;
    // 4096 = 1.0.
    int32_t spreadSpeedFactor = 2457;
    // 127 leaves every car its own handling.
    int32_t handling = 127;
    int32_t minimumSpeed;
    int32_t avoidanceMargin = 12;
    uint8_t rubberBanding = 1;
    uint8_t racerBlips = 0;
    std::array<cRacer*, kMaxRacers> racers{};
    // Racer indexes by place, first place first.
    std::array<int32_t, kMaxRacers> order{};
    uint8_t timerRunning = 0;
    int32_t racerCount = 0;
    int32_t retiredCount = 0;
    int32_t finishedCount = 0;
    uint32_t startFrame = 0;
    int32_t playerRacerIndex = -1;
    int32_t referenceRacerIndex = -1;
    sEvent onRaceStart;
    sEvent onGridDamage;
    sEvent onRacerRetired;
    sEvent onRacerFinished;

    // Null outside 0 .. racerCount - 1.
    cRacer* Racer(int32_t index) const;
    // A course the racers can follow: checkpoints to pass.
    bool HasCheckpoints() const { return checkpoints != nullptr && checkpointCount > 0; }
    bool HasNodes() const { return nodes != nullptr && nodeCount > 0; }
};

class cRacer : public cScriptProcess<cRacer, 10u> {
public:
    // Checkpoint radii: the player's and every lap's last checkpoint, and
    // the computer racers' others.
    static constexpr int32_t kTightRadius = 55296;
    static constexpr int32_t kWideRadius = 81920;

    cRacer();
    ~cRacer() override;

    // Links the racer to the race under the next racer index; false (and
    // nothing changed) when the race holds five racers already.
    bool Join(sRace& race, const Ped& ped);
    // Moves a living ped (with its car) to its grid position and heading;
    // with stop a car is brought to a halt.
    void PlaceOnGrid(bool stop);
    // On with a living ped: checkpoint tracking (with or without markers);
    // off: no tracking, no markers, no finish prop.
    void Track(bool on, bool showMarkers);
    // Out of the race: every field back to its start.
    void Reset();
    // Each happens once per racer, and not after the other.
    void Finish();
    void Retire(bool dropPed);
    // The HUD's lap counter, lapShown of laps; held until Reset.
    void CreateLapCounter();
    void ShowPlace(bool show);

    void PROGRESS();
    void PROGRESS_AtVis();

    bool InRace() const { return race != nullptr; }
    bool IsOut() const { return finished != 0 || retired != 0; }
    // The point of the next checkpoint; the origin without a course.
    sFixedVector NextCheckpointPoint() const;

    sRace* race = nullptr;
    int32_t index = -1;
    Ped ped;
    int32_t lapsDone = 0;
    // The next checkpoint of the lap.
    int32_t checkpoint = 0;
    // 0 is first.
    int32_t place = 0;
    // A copy of the computer car's spreading state.
    uint8_t spreading = 0;
    // lapsDone + 1, at most laps.
    int32_t lapShown = 1;
    ScriptTextRef placeText;
    ScriptTextRef suffixText;
    uint8_t damageReported = 0;
    uint8_t finished = 0;
    uint8_t retired = 0;
    int32_t finishTime = 0;
    sEvent onChangedPlaces;
    sEvent onCheckpoint;
    sEvent onFinished;
    sEvent onRetired;
    uint8_t showMarkers = 0;
    uint8_t announcePlaces = 0;
    Area checkpointArea;
    Marker nextMarker;
    Marker lookAheadMarker;
    DynamicProp finishProp;
    HudCounter lapCounter;

    // Screen positions of the HUD pieces, for a screen of the size on a
    // phone or a tablet; a height of 0 counts as 1.
    static int32_t HudX(uint32_t screenWidth, uint32_t screenHeight);
    static int32_t LapCounterY(bool phone) { return phone ? 260 : 220; }
    static int32_t PlaceY(bool phone) { return phone ? 200 : 160; }
    // The marker type of checkpoint i on lap (both from 0).
    int32_t MarkerType(int32_t i, int32_t lap) const;

private:
    void Unlink();
    void ClearMarkers();
    void BuildMarkers();
    void PassCheckpoint();

    // Where checkpointArea stands while it is valid.
    sFixedVector mAreaCentre{};
    int32_t mAreaRadius = 0;
};

// Re-sorts the race's places and tells every racer whose place changed;
// with useDistance, racers at the same checkpoint go by their distance to
// it.
void UpdateRacePlaces(sRace& race, bool useDistance);

// The probe's view of the races' and racers' event words, "race event": a
// row's owner process is the racer and its word one of these.
inline constexpr uint8_t kRacerChangedPlacesWord = 0;
inline constexpr uint8_t kRacerCheckpointWord = 1;
inline constexpr uint8_t kRacerFinishedWord = 2;
inline constexpr uint8_t kRacerRetiredWord = 3;
inline constexpr uint8_t kRaceStartWord = 4;
inline constexpr uint8_t kRaceGridDamageWord = 5;
inline constexpr uint8_t kRaceRacerRetiredWord = 6;
inline constexpr uint8_t kRaceRacerFinishedWord = 7;
const iScriptWaitKind& RaceEventWaitKind();
// The word of a row; the race's words (from kRaceStartWord) only for a
// racer in a race.
sEvent& RaceEventWord(cRacer& racer, uint8_t word);
inline const sEvent& RaceEventWord(const cRacer& racer, uint8_t word) {
    return RaceEventWord(const_cast<cRacer&>(racer), word);
}
