/*
 * Leads the dancing player along a fixed route of stops while a boo meter measures the crowd's
 * patience. Reset prepares a run and Start shows the meter; State_Mission then takes one table row
 * at a time, and its callbacks wait for the player to arrive and, where the row asks for it, to
 * make a dance move. Delay raises boo and a finished stop lowers it. The run ends when the route
 * is done or the meter is full, and doneHandle fires in both cases, with passed telling them
 * apart.
 */
#include "missions/zho/ZhoB01Carnival.h"

#include <algorithm>
#include <cstdlib>

#include "engine/core/RandomInt.h"
#include "engine/foundation/ResourceIdHolder.h"
#include "missions/zho/ZhoB01Dragon.h"
#include "script/runtime/AudioCommands.h"
#include "script/runtime/CameraCommands.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/HudLeftEdge.h"
#include "script/runtime/PdaScriptCommands.h"
#include "script/runtime/PlayerIndexHandle.h"
#include "script/runtime/PropCreation.h"
#include "script/runtime/ScriptPlayer.h"

namespace zhob01 {

namespace {

constexpr int32_t kTextFrames = 210;
constexpr int32_t kMeterColour = 15;
constexpr int32_t kMeterStyle = 14;
constexpr int32_t kBooSound = 340;
constexpr int32_t kMoreBooSound = 341;
constexpr int32_t kCheerSound = 409;
constexpr int32_t kClapSound = 412;
constexpr int32_t kMoreBooFrames = 15;
constexpr int32_t kBooAgainFrames = 60;
constexpr int32_t kClapFrames = 30;
constexpr int32_t kFinishFrames = 15;
constexpr int32_t kSoundVolume = 127;
constexpr int32_t kSoundRange = 1000;
constexpr int32_t kMoveMade = 3;
constexpr int32_t kMoveCamAngle = 122880;
constexpr int32_t kPropMakeClass = 21;
constexpr int32_t kPropClass = 13;
// A place for one street prop; SetStreetProps pairs places and props by index.
struct sProp {
    sFixedVector at;
    int32_t heading;
};
constexpr std::array<sProp, cCarnival::kProps> kPropPlaces{{
    {{-5197537, -4406927, 0}, 20},
    {{-5175500, -4411801, 0}, 0},
    {{-5153792, -4411760, 0}, 0},
    {{-5089402, -4413440, 0}, 0},
    {{-5069455, -4410327, 0}, 340},
}};

const ScriptPlayer& Player() { return GetScriptPlayer(0); }

void PlayAtPlayer(int32_t sound) {
    PlaySoundAtPosition(sound, kSoundVolume, kSoundRange, Player().GetPosition(), false);
}

void CopyRequest(ModelRequest& into, const ModelRequest& from) {
    // An equal request is left alone, so that a model already held is not released and asked for
    // again.
    if (into.GetIndex() == from.GetIndex() && into.GetResourceId() == from.GetResourceId()) return;
    into.Release();
    // An empty source leaves the target released. Otherwise the target makes a request of its own
    // and does not share the source's.
    if (from.GetResourceId() != kNoResourceId) into.Request(from.GetIndex());
}

}  // namespace

// The order of the rows is the order of the route. Each holds a position, the move asked for there
// and the heading in which it is danced.
const std::array<sDanceStop, cCarnival::kStops> cCarnival::kStopTable{{
    {-5111275, -4338114, 0, 0},   {-5134049, -4284538, 0, 0},   {-5119631, -4229857, 2, 0},
    {-5133967, -4185456, 0, 0},   {-5118976, -4139540, 5, 0},   {-5118935, -4040458, 1, 0},
    {-5110988, -4092108, 0, 0},   {-5126144, -4127662, 5, 180}, {-5124505, -4224163, 4, 180},
    {-5112299, -4257423, 1, 180}, {-5111521, -4202864, 0, 0},   {-5128929, -4152442, 0, 0},
    {-5112094, -4107182, 0, 0},   {-5115248, -4055326, 3, 270}, {-5081702, -4055285, 5, 90},
    {-4969226, -4046888, 1, 90},  {-5017559, -4040458, 0, 0},   {-5053562, -4053852, 3, 270},
    {-5014282, -4067246, 0, 0},   {-4989788, -4041482, 0, 0},   {-4960215, -4056801, 0, 0},
    {-4933509, -4053975, 2, 90},  {-4903321, -4067860, 0, 0},   {-4939202, -4042833, 0, 0},
    {-4895252, -4067287, 0, 0},   {-4872683, -4053524, 5, 90},  {-4766597, -4056842, 3, 90},
    {-4811816, -4067246, 0, 0},   {-4840161, -4041932, 0, 0},   {-4801699, -4067573, 0, 0},
    {-4829593, -4041728, 0, 0},   {-4855521, -4056719, 3, 270}, {-4807680, -4053893, 2, 90},
    {-4771840, -4054138, 5, 90},
}};

// Has to come before Start, which shows the current boo and begins at the current stop. Meter and
// props are not touched here.
void cCarnival::Reset(const ModelRequest& model) {
    CopyRequest(carModel, model);
    stop = 0;
    boo = 0;
    booing = false;
    warned = false;
    passed = false;
    target = {};
    targetHeading = 0;
    move = 0;
}

void cCarnival::Start() {
    if (!meter.IsValid()) meter.Create(MissionHudLeftX(), kMeterY, kMeterColour, kMeterStyle, kFullBoo, kMeterLabel);
    meter.SetValue(boo, false);
    SetState(MVK_SCRIPT_FN(cCarnival::State_Mission));
}

// May be called repeatedly: creating skips props that exist, and deleting skips those that do not.
void cCarnival::SetStreetProps(bool create) {
    for (size_t i = 0; i < props.size(); ++i) {
        DynamicProp& prop = props[i];
        if (!create) {
            if (prop.IsValid()) prop.Delete(0);
            continue;
        }
        if (prop.IsValid()) continue;
        prop.Assign(creation::CreateDynamicProp(kPropMakeClass, 0));
        if (!prop.IsValid()) continue;
        prop.SetPosition(kPropPlaces[i].at);
        prop.SetHeading(kPropPlaces[i].heading);
        prop.SetPropClass(kPropClass);
        prop.SetCollisionMode(0);
        prop.SetProofs(true, true, true, true, true, true, false, false, false);
    }
}

void cCarnival::State_Mission() {
    // stop counts finished stops, so it equals kStops after the last one. passed is set before the
    // short closing wait, so that it is true by the time doneHandle fires.
    if (stop > kStops - 1) {
        passed = true;
        SetState(MVK_SCRIPT_FN(cCarnival::State_Finished));
        return;
    }
    const sDanceStop& row = kStopTable[static_cast<size_t>(stop)];
    target = {row.x, row.y, 0};
    targetHeading = row.heading;
    move = row.move;
    blip.Show(target, move);
    // The first delay has its own length; after it boo rises by 1 every kSlowEvery frames until
    // the player arrives.
    WaitFrames(kSlowFirst, MakeCallback(MVK_SCRIPT_FN(cCarnival::Callback_TooSlow)));
    Player().OnNearPoint(target, kStopRadius, MakeCallback(MVK_SCRIPT_FN(cCarnival::Callback_AtMarker)));
}

void cCarnival::Callback_TooSlow() {
    ChangeBoo(1, true, false);
    // ChangeBoo may just have ended the run. The test keeps a new timer from being started after
    // End has cleared them.
    if (boo < kFullBoo) WaitFrames(kSlowEvery, MakeCallback(MVK_SCRIPT_FN(cCarnival::Callback_TooSlow)));
}

void cCarnival::Callback_AtMarker() {
    // Stops the lateness timer. The move is cleared next because Callback_CheckMove leaves a sway
    // set.
    ClearCallbacks();
    ClearDanceMove();
    if (move == kMoveNone) {
        ChangeBoo(kStopBonus, false, false);
        ++stop;
        SetState(MVK_SCRIPT_FN(cCarnival::State_Mission));
        return;
    }
    if (dragon != nullptr) dragon->Idle();
    SetDanceMove(ElementMove(move));
    SetDanceMoveCallback(MakeCallback(MVK_SCRIPT_FN(cCarnival::Callback_CheckMove)));
    // Waiting too long over the move costs patience as lateness does, but here the crowd is heard
    // as well.
    WaitFrames(kMoveWait, MakeCallback(MVK_SCRIPT_FN(cCarnival::Callback_NoMove)));
}

void cCarnival::Callback_NoMove() {
    ChangeBoo(1, true, true);
    if (boo < kFullBoo) WaitFrames(kSlowEvery, MakeCallback(MVK_SCRIPT_FN(cCarnival::Callback_NoMove)));
}

// Keeps boo between 0 and kFullBoo. A full meter ends the run inside this call, so a caller that
// raises boo must look at it again before arming anything.
void cCarnival::ChangeBoo(int32_t amount, bool increase, bool sound) {
    if (increase) {
        boo = std::min(boo + amount, kFullBoo);
        // One round of booing at a time: the second sound follows after 15 frames and the flag
        // drops 60 frames later, so a new round can begin 75 frames after the first.
        if (sound && !booing) {
            PlayAtPlayer(kBooSound);
            booing = true;
            WaitFrames(kMoreBooFrames, MakeCallback(MVK_SCRIPT_FN(cCarnival::MoreBoo)));
        }
    } else {
        boo = std::max(boo - amount, 0);
    }
    if (meter.IsValid()) meter.SetValue(boo, false);
    // The warning is given once in a run; warned is cleared by Reset alone, even if boo falls and
    // climbs again.
    if (boo >= kWarnAt && !warned) {
        ClearAllObjectives();
        PrintObjective(kWarnText, kTextFrames, true, true);
        warned = true;
    }
    if (boo >= kFullBoo) {
        ClearCallbacks();
        End();
        // Fired last, after End has taken everything down, so that the receiver finds no timer or
        // meter left. passed is still false here.
        doneHandle.Fire();
    }
}

void cCarnival::MoreBoo() {
    PlayAtPlayer(kMoreBooSound);
    WaitFrames(kBooAgainFrames, MakeCallback(MVK_SCRIPT_FN(cCarnival::ResetBoo)));
}

void cCarnival::ResetBoo() { booing = false; }

void cCarnival::Callback_CheckMove() {
    // Other moves must be reported as made, but a sway is accepted on whatever report comes first.
    if (GetDanceState() != kMoveMade && move != kMoveSway) return;
    ClearCallbacks();
    PlayAtPlayer(kCheerSound + RandomInt(0, 2));
    WaitFrames(kClapFrames, MakeCallback(MVK_SCRIPT_FN(cCarnival::ClapOn)));
    if (meter.IsValid()) meter.SetVisible(false);
    blip.Clear();
    // ClearCallbacks above also dropped the timer that leads to ResetBoo; without this line the
    // crowd would stay silent at later stops.
    booing = false;
    if (move != kMoveSway) {
        ClearDanceMove();
        SetWidescreen(GetPlayer(0), true, 0);
    }
    cam.Reset();
    cam.angle = kMoveCamAngle;
    cam.Update();
    if (dragon == nullptr) return;
    dragon->Walk();
    // Control comes back through Callback_DoneMove when the dragon has finished the move.
    dragon->player.StartMove(move, targetHeading, MakeCallback(MVK_SCRIPT_FN(cCarnival::Callback_DoneMove)));
}

void cCarnival::ClapOn() { PlayAtPlayer(kClapSound); }

void cCarnival::Callback_DoneMove() {
    cam.Reset();
    SetWidescreen(GetPlayer(0), false, 0);
    RestoreGameCamera(GetPlayer(0), 1, 0, 0, 1);
    if (meter.IsValid()) meter.SetVisible(true);
    // The stop counts once the move has been danced to its end, not when the input was accepted.
    ++stop;
    ChangeBoo(kStopBonus, false, false);
    SetState(MVK_SCRIPT_FN(cCarnival::State_Mission));
}

void cCarnival::State_Finished() {
    WaitFrames(kFinishFrames, MakeCallback(MVK_SCRIPT_FN(cCarnival::Finished)));
}

void cCarnival::Finished() {
    End();
    doneHandle.Fire();
}

// Takes the run down without firing doneHandle, so it can also serve to stop a run silently. The
// meter test lets it be called when no meter exists.
void cCarnival::End() {
    ClearCallbacks();
    SetStreetProps(false);
    blip.Clear();
    cam.Reset();
    if (meter.IsValid()) {
        meter.SetVisible(false);
        meter.Destroy();
    }
    ClearDanceMove();
}

}  // namespace zhob01
