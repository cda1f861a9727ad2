/*
 * Runs the standings of a race: racers take slots in a shared race record, are led from checkpoint
 * to checkpoint, and are sorted into places. Joining appends a racer to the race's slot and order
 * arrays, and tracking then enters PROGRESS, which draws the markers and waits at the checkpoint
 * area. Passing the area advances the counters and re-enters PROGRESS until the laps run out and
 * the racer finishes. Racer and race point at each other, so whichever goes first clears the
 * other's pointer. Results leave through events on both objects, and a wait kind lists the
 * subscribers to them.
 */
#include "script/library/Racer.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "engine/core/EventDispatcher.h"
#include "engine/core/FrameCounters.h"
#include "engine/foundation/Trace.h"
#include "engine/renderer/Fonts.h"
#include "platform/base/EnginePlatform.h"
#include "script/runtime/AudioCommands.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/MarkerCommands.h"
#include "script/runtime/PropCreation.h"
#include "script/runtime/ScriptMaths.h"
#include "script/runtime/ScriptProbe.h"
#include "script/runtime/VehicleHandle.h"
#include "script/runtime/WaitKindWalks.h"

namespace {

constexpr int32_t kFinishPropClass = 137;
// Half a world unit, at 4096 to the unit.
constexpr int32_t kFinishPropRaise = 2048;
constexpr int32_t kLookAheadScale = 2048;
constexpr int32_t kNextScale = 4096;
constexpr int32_t kLastCheckpointMarker = 5;
constexpr int32_t kLapEndMarker = 11;
constexpr int32_t kCheckpointMarker = 7;
constexpr int32_t kInsideTolerance = 4096;

constexpr uint16_t kLapCounterText = 122;
constexpr uint16_t kPlaceText = 269;
constexpr uint16_t kFirstSuffixText = 270;
constexpr uint16_t kOtherSuffixText = 273;
constexpr int32_t kPlaceFont = 3;
constexpr int32_t kTextWidth = 0x400;
constexpr float kPlaceScale = 1.5f;

constexpr int32_t kPlaceSound = 700;
constexpr int32_t kGainedVolume = 127;
constexpr int32_t kLostVolume = 65;

// Whether b passes a (a holds the better place now).
bool Passes(const cRacer& a, const cRacer& b, bool useDistance) {
    // A finisher is never overtaken, so finishers keep the order in which they came in, whatever
    // their counters say.
    if (a.finished != 0) return false;
    if (b.finished != 0) return true;
    // Retirement is weighed before progress, so a racer still running overtakes a retired one that
    // had got further. Two retired racers keep their order.
    if (b.retired != 0) return false;
    if (a.retired != 0) return true;
    // Laps outweigh checkpoints: b on lap 2 at checkpoint 0 passes a on lap 1 at checkpoint 3.
    if (b.lapsDone != a.lapsDone) return b.lapsDone > a.lapsDone;
    if (b.checkpoint != a.checkpoint) return b.checkpoint > a.checkpoint;
    if (!useDistance || a.race == nullptr || !a.race->HasCheckpoints()) return false;
    // Laps and checkpoint are equal by now, so a's next checkpoint is b's as well. Neither racer
    // has finished or retired here, which keeps a ped handle emptied by Retire from being asked
    // for its position. Equal distances answer false, so a tie does not swap back and forth.
    const sFixedVector target = a.NextCheckpointPoint();
    return DistanceSquared(b.ped.GetPosition(), target) < DistanceSquared(a.ped.GetPosition(), target);
}

const cRacer* FirstRacer(const sRace& race) {
    for (int32_t i = 0; i < race.racerCount && i < sRace::kMaxRacers; ++i) {
        // Entries emptied by racers that left are skipped, so the role passes to the next linked
        // racer.
        if (const cRacer* racer = race.Racer(i)) return racer;
    }
    return nullptr;
}

// The racers' own words and, once per race, the race's.
class cRaceEventKind final : public iScriptWaitKind {
public:
    const char* Name() const override { return "race event"; }
    std::span<const std::string_view> Holders() const override { return kHolders; }

    void ListWaits(cScriptWaitList& list) const override {
        const cScriptProcessBase::tLink& processes = cScriptProcessBase::ProcessList();
        for (const cScriptProcessBase::tLink* link = processes.mNext; link != &processes; link = link->mNext) {
            // The list holds script processes of all kinds; the cast picks out the racers.
            const auto* racer = dynamic_cast<const cRacer*>(link->Object());
            if (racer == nullptr) continue;
            const std::string name = "racer " + std::to_string(racer->index);
            Add(list, *racer, kRacerChangedPlacesWord, name + ": changed places");
            Add(list, *racer, kRacerCheckpointWord, name + ": checkpoint");
            Add(list, *racer, kRacerFinishedWord, name + ": finished");
            Add(list, *racer, kRacerRetiredWord, name + ": retired");
            const sRace* race = racer->race;
            // The race's words are listed with its first linked racer.
            if (race == nullptr || FirstRacer(*race) != racer) continue;
            Add(list, *racer, kRaceStartWord, "the race: start");
            Add(list, *racer, kRaceGridDamageWord, "the race: grid damage");
            Add(list, *racer, kRaceRacerRetiredWord, "the race: a racer retired");
            Add(list, *racer, kRaceRacerFinishedWord, "the race: a racer finished");
        }
    }

private:
    static void Add(cScriptWaitList& list, const cRacer& racer, uint8_t word, const std::string& subject) {
        wait_kind_walks::AddSubscribers(list, RaceEventWord(racer, word), [&](sScriptWait& row) {
            row.subject = subject;
            row.when = "when the race gets there";
            row.ownerProcess = ScriptProbe().IdOf(racer);
            row.word = word;
        });
    }

    static constexpr std::array<std::string_view, 2> kHolders = {"cRacer", "sRace"};
};

// Constant initialisation makes the object ready before any constructor runs, so even a racer with
// static storage can register it.
constinit cRaceEventKind gRaceEvents;

}  // namespace

const iScriptWaitKind& RaceEventWaitKind() { return gRaceEvents; }

sEvent& RaceEventWord(cRacer& racer, uint8_t word) {
    switch (word) {
        case kRacerChangedPlacesWord: return racer.onChangedPlaces;
        case kRacerCheckpointWord: return racer.onCheckpoint;
        case kRacerFinishedWord: return racer.onFinished;
        case kRacerRetiredWord: return racer.onRetired;
        default: break;
    }
    // The race's words are reached through a racer in it.
    sRace& race = *racer.race;
    switch (word) {
        case kRaceStartWord: return race.onRaceStart;
        case kRaceGridDamageWord: return race.onGridDamage;
        case kRaceRacerRetiredWord: return race.onRacerRetired;
        default: return race.onRacerFinished;
    }
}

// ---- sRace ----

sRace::sRace()
    : normalSpeed(MphToSpeed(105)),
      slowSpeed(MphToSpeed(60)),
      defaultSpeed(MphToSpeed(105)),
      minimumSpeed(MphToSpeed(50)) {
    InitEvent(onRaceStart);
    InitEvent(onGridDamage);
    InitEvent(onRacerRetired);
    InitEvent(onRacerFinished);
}

sRace::~sRace() {
    // Racers that outlive the race must not reach back into it, nor leave
    // a lap counter reading its lap count.
    for (cRacer* racer : racers) {
        // A racer that has since joined another race may still have an entry here; its link and
        // its lap counter belong to that other race and are left alone.
        if (racer == nullptr || racer->race != this) continue;
        racer->race = nullptr;
        racer->lapCounter.Destroy();
    }
    DestroyEvent(onRaceStart);
    DestroyEvent(onGridDamage);
    DestroyEvent(onRacerRetired);
    DestroyEvent(onRacerFinished);
}

cRacer* sRace::Racer(int32_t index) const {
    // The index is the slot given at joining, not a place; places go through the order array
    // first. The answer is also null for a slot whose racer has left, so callers must check it.
    if (index < 0 || index >= racerCount || index >= kMaxRacers) return nullptr;
    return racers[static_cast<size_t>(index)];
}

// ---- cRacer ----

cRacer::cRacer() {
    InitEvent(onChangedPlaces);
    InitEvent(onCheckpoint);
    InitEvent(onFinished);
    InitEvent(onRetired);
    ScriptProbe().RegisterWaitKind(gRaceEvents);
}

// A racer that leaves or is destroyed before its race leaves an empty
// entry, which the places and the computer racers skip: the race never
// points at a racer that is gone.
void cRacer::Unlink() {
    // The entry is emptied only if it still holds this racer. The racer count stays as it is and
    // later racers are not moved down, because their indices and the order array refer to fixed
    // slots.
    if (race != nullptr && index >= 0 && index < sRace::kMaxRacers &&
        race->racers[static_cast<size_t>(index)] == this) {
        race->racers[static_cast<size_t>(index)] = nullptr;
    }
}

cRacer::~cRacer() {
    // Done while the race pointer and index are still set, since both are needed to find the
    // entry.
    Unlink();
    RemoveScriptText(placeText);
    RemoveScriptText(suffixText);
    if (finishProp.IsValid()) finishProp.Delete(0);
    DestroyEvent(onChangedPlaces);
    DestroyEvent(onCheckpoint);
    DestroyEvent(onFinished);
    DestroyEvent(onRetired);
}

bool cRacer::Join(sRace& joined, const Ped& racerPed) {
    if (joined.racerCount >= sRace::kMaxRacers) {
        Trace("cRacer::Join: a race holds %d racers; a sixth is refused", sRace::kMaxRacers);
        return false;
    }
    race = &joined;
    ped = racerPed;
    lapsDone = 0;
    checkpoint = 0;
    lapShown = 1;
    damageReported = 0;
    finished = 0;
    retired = 0;
    // The new racer takes the next slot and starts in last place: the third to join gets index 2
    // and place 2, shown as 3. Appending n to the order array keeps each slot number in it exactly
    // once, even if earlier racers have already been re-sorted.
    const int32_t n = joined.racerCount;
    index = n;
    joined.racers[static_cast<size_t>(n)] = this;
    joined.order[static_cast<size_t>(n)] = n;
    if (racerPed.IsPlayer()) joined.playerRacerIndex = n;
    joined.racerCount = n + 1;
    place = n;
    announcePlaces = 0;
    spreading = 0;
    return true;
}

void cRacer::PlaceOnGrid(bool stop) {
    if (race == nullptr || index < 0 || !ped.IsAlive()) return;
    if (race->gridPositions == nullptr || race->gridHeadings == nullptr) return;
    // The grid arrays are plain pointers read by slot, so they must hold an entry for each racer
    // that joined.
    const sFixedVector& point = race->gridPositions[index];
    const int32_t heading = race->gridHeadings[index];
    const Vehicle car = ped.GetVehicle();
    // A racer in a vehicle is moved by moving the vehicle; stopping applies only in that case.
    if (car.IsValid()) {
        car.SetPosition(point);
        car.SetHeading(heading);
        if (stop) car.BringToStop(true);
    } else {
        ped.SetPosition(point);
        ped.SetHeading(heading);
    }
}

void cRacer::Track(bool on, bool markers) {
    // Asking to track a dead ped has the same effect as turning tracking off. Laps and checkpoint
    // are kept either way, so tracking again later resumes at the same checkpoint.
    if (on && ped.IsAlive()) {
        showMarkers = markers ? 1 : 0;
        SetState(MVK_SCRIPT_FN(cRacer::PROGRESS));
        return;
    }
    ClearCallbacks();
    ClearMarkers();
}

void cRacer::Reset() {
    ClearCallbacks();
    // Must come before the race pointer and index are wiped, or the race would keep pointing at
    // this racer.
    Unlink();
    race = nullptr;
    index = -1;
    ped.Reset();
    lapsDone = 0;
    checkpoint = 0;
    place = 0;
    spreading = 0;
    damageReported = 0;
    finished = 0;
    retired = 0;
    finishTime = 0;
    lapShown = 1;
    ClearEvent(onChangedPlaces);
    ClearEvent(onCheckpoint);
    ClearEvent(onFinished);
    ClearEvent(onRetired);
    showMarkers = 0;
    announcePlaces = 0;
    checkpointArea.Release();
    ClearMarkers();
    // The counter shows the race's lap count: it goes with the race.
    lapCounter.Destroy();
}

sFixedVector cRacer::NextCheckpointPoint() const {
    if (race == nullptr || !race->HasCheckpoints()) return {};
    // The clamp keeps the read inside the array even if the checkpoint counter is out of range.
    const int32_t i = std::clamp(checkpoint, 0, race->checkpointCount - 1);
    return race->checkpoints[i];
}

int32_t cRacer::MarkerType(int32_t i, int32_t lap) const {
    if (race == nullptr || i != race->checkpointCount - 1) return kCheckpointMarker;
    // Laps count from 0. In a race of 3 laps the last checkpoint gets the lap end marker on laps 0
    // and 1 and the final marker on lap 2.
    return lap >= race->laps - 1 ? kLastCheckpointMarker : kLapEndMarker;
}

void cRacer::ClearMarkers() {
    nextMarker.Clear();
    lookAheadMarker.Clear();
    if (finishProp.IsValid()) finishProp.Delete(0);
}

void cRacer::BuildMarkers() {
    const int32_t count = race->checkpointCount;
    // The checkpoint after the next, on the next lap when the next ends
    // this one; nothing beyond the last lap.
    int32_t aheadIndex = checkpoint + 1;
    int32_t aheadLap = lapsDone;
    if (aheadIndex >= count) {
        aheadIndex = 0;
        ++aheadLap;
    }
    if (aheadLap < race->laps) {
        const sFixedVector& point = race->checkpoints[aheadIndex];
        // Made before the next marker, which is attached to it below.
        lookAheadMarker = CreateMarkerAtPosition(point, 1, 1);
        ConfigureMarker(lookAheadMarker, MarkerType(aheadIndex, aheadLap), 1, kLookAheadScale, 1);
        lookAheadMarker.SetRadius(kTightRadius);
        lookAheadMarker.SetOptionFlag(true);
        lookAheadMarker.ResetDisplayCounters();
    }
    const sFixedVector& point = race->checkpoints[checkpoint];
    const int32_t type = MarkerType(checkpoint, lapsDone);
    if (type == kLastCheckpointMarker) {
        // At the final checkpoint nothing lies ahead to attach to, so the marker stands alone and
        // the finish prop is put up with it.
        nextMarker = CreateRaceMarker(point);
        finishProp = creation::CreateDynamicProp(kFinishPropClass, 0);
        finishProp.SetPosition({point.x, point.y, point.z + kFinishPropRaise});
        finishProp.SetHeading(race->finishPropHeading);
        finishProp.SetCollisionMode(1);
    } else {
        nextMarker = CreateRaceMarkerAttached(point, lookAheadMarker);
    }
    ConfigureMarker(nextMarker, type, 0, kNextScale, 0);
    nextMarker.SetRadius(kTightRadius);
    nextMarker.SetOptionFlag(true);
    nextMarker.ResetDisplayCounters();
}

void cRacer::PROGRESS() {
    // The state is entered again for each checkpoint, so the previous markers and finish prop go
    // before new ones are made.
    ClearMarkers();
    if (race == nullptr) return;
    if (!race->HasCheckpoints()) {
        // Nothing to pass: the racer waits for the controller.
        Trace("cRacer::PROGRESS: a race without checkpoints is not tracked");
        return;
    }
    if (lapsDone < race->laps && showMarkers != 0) BuildMarkers();
    // The player must come close to each checkpoint, while other racers get the wide radius except
    // at the last checkpoint of a lap.
    const bool tight = ped.IsPlayer() || checkpoint == race->checkpointCount - 1;
    // Made again only when the checkpoint or its radius changed: a computer
    // racer re-enters tracking at every change of its drive.
    const sFixedVector& point = race->checkpoints[checkpoint];
    const int32_t radius = tight ? kTightRadius : kWideRadius;
    if (!checkpointArea.IsValid() || radius != mAreaRadius || point.x != mAreaCentre.x || point.y != mAreaCentre.y ||
        point.z != mAreaCentre.z) {
        checkpointArea.SetCentreRadius3D(point, radius);
        mAreaCentre = point;
        mAreaRadius = radius;
    }
    // A racer already inside passes at once instead of waiting to enter. Passing re-enters this
    // state for the next checkpoint, hence the return before the wait on the old area is set.
    if (checkpointArea.ContainsEntity(ped.GetEntity(), kInsideTolerance)) {
        PassCheckpoint();
        return;
    }
    ped.OnEnterArea(checkpointArea, MakeCallback(MVK_SCRIPT_FN(cRacer::PROGRESS_AtVis)));
}

void cRacer::PROGRESS_AtVis() { PassCheckpoint(); }

void cRacer::PassCheckpoint() {
    if (race == nullptr || IsOut()) return;
    // With 5 checkpoints and 3 laps, passing checkpoint 4 on lap 2 wraps the checkpoint to 0 and
    // makes lapsDone 3, which ends the race for this racer.
    if (++checkpoint >= race->checkpointCount) {
        checkpoint = 0;
        ++lapsDone;
    }
    // Shown laps count from 1 and stop at the race's total, so the counter does not read 4 of 3 at
    // the finish.
    lapShown = std::min(lapsDone + 1, race->laps);
    if (lapsDone < race->laps) {
        SetState(MVK_SCRIPT_FN(cRacer::PROGRESS));
        PostEvent(onCheckpoint);
        return;
    }
    Finish();
}

void cRacer::Finish() {
    if (race == nullptr || IsOut()) return;
    // Set before the places are updated, because it lifts this racer above those still running and
    // below earlier finishers. Third on the road with one racer already home, it becomes second.
    finished = 1;
    ClearCallbacks();
    ClearMarkers();
    // Measured in frames from the race start, or 0 when the race timer is not running.
    finishTime = race->timerRunning != 0 ? static_cast<int32_t>(ScriptFrameCounter() - race->startFrame) : 0;
    UpdateRacePlaces(*race, false);
    ++race->finishedCount;
    PostEvent(race->onRacerFinished);
    PostEvent(onFinished);
}

void cRacer::Retire(bool dropPed) {
    // A racer goes out once, by finishing or by retiring, so the race's two counts never include
    // the same racer twice in one run.
    if (race == nullptr || IsOut()) return;
    retired = 1;
    ClearCallbacks();
    ClearMarkers();
    // The places are not sorted here; a retired racer drops back at the next update.
    if (dropPed) ped.Reset();
    ++race->retiredCount;
    PostEvent(race->onRacerRetired);
    PostEvent(onRetired);
}

int32_t cRacer::HudX(uint32_t screenWidth, uint32_t screenHeight) {
    const int64_t height = screenHeight == 0 ? 1 : screenHeight;
    int32_t x = 20 - (VirtualWidthOf(screenWidth, screenHeight) - HUDText::kVirtualWidth) / 2;
    // Wider than 1.9 : 1.
    if (int64_t{screenWidth} * 10 > height * 19) x += 70;
    return x;
}

void cRacer::CreateLapCounter() {
    if (race == nullptr) return;
    const bool phone = IsPhoneIdiom() != 0;
    // The counter is given the addresses of both numbers and follows them as they change, so it
    // must be destroyed before either the racer's or the race's value goes away.
    lapCounter.Create(HudX(GetScreenWidth(), GetScreenHeight()), LapCounterY(phone), 0, kLapCounterText, &lapShown,
                      &race->laps, 0);
}

void cRacer::ShowPlace(bool show) {
    // The scale must be in force while the number is measured as well as drawn, or the suffix
    // would be misplaced. It is set back to 1 at the end so that later text is not enlarged.
    SetTextScaleByDevice(kPlaceScale, kPlaceScale);
    RemoveScriptText(placeText);
    RemoveScriptText(suffixText);
    if (show) {
        const bool phone = IsPhoneIdiom() != 0;
        const int32_t x = HudX(GetScreenWidth(), GetScreenHeight());
        const int32_t y = PlaceY(phone);
        const std::array<int32_t, 1> values{place + 1};
        placeText = ShowScriptText(FormatText(kPlaceText, values), x, y, kPlaceFont, kTextWidth);
        const int32_t width = GetFormattedTextWidth(kPlaceFont, kPlaceText, values);
        // Places 0 to 2 take texts 270 to 272, one each; any other place shares 273.
        const auto suffix = static_cast<uint16_t>(place >= 0 && place < 3 ? kFirstSuffixText + place : kOtherSuffixText);
        suffixText = ShowCountdownText(suffix, x + width + 2, y, kPlaceFont, kTextWidth);
    }
    SetTextScaleByDevice(1.0f, 1.0f);
}

// ---- places ----

void UpdateRacePlaces(sRace& race, bool useDistance) {
    const int32_t count = std::min(race.racerCount, sRace::kMaxRacers);
    // Neighbours are swapped until a pass makes no change. With order 0, 1, 2 and racer 2 in the
    // lead, the first pass gives 0, 2, 1 and the second 2, 0, 1. This ends because a racer passes
    // only when strictly ahead.
    bool swapped = true;
    while (swapped) {
        swapped = false;
        for (int32_t p = 0; p + 1 < count; ++p) {
            const cRacer* a = race.Racer(race.order[static_cast<size_t>(p)]);
            const cRacer* b = race.Racer(race.order[static_cast<size_t>(p + 1)]);
            // A racer that is gone sinks to the end.
            const bool pass = a == nullptr ? b != nullptr : b != nullptr && Passes(*a, *b, useDistance);
            if (!pass) continue;
            std::swap(race.order[static_cast<size_t>(p)], race.order[static_cast<size_t>(p + 1)]);
            swapped = true;
        }
    }
    for (int32_t p = 0; p < count; ++p) {
        cRacer* racer = race.Racer(race.order[static_cast<size_t>(p)]);
        // Places are written only after the order has settled, so a racer that moved up several
        // places posts one event, and an unchanged one posts none.
        if (racer == nullptr || racer->place == p) continue;
        const bool gained = p < racer->place;
        racer->place = p;
        if (racer->announcePlaces != 0) {
            PlaySound(kPlaceSound, gained ? kGainedVolume : kLostVolume, 13, false, 0, 63);
        }
        PostEvent(racer->onChangedPlaces);
    }
}
