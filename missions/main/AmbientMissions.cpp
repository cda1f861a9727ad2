/*
 * Offers and launches side activities in free play, through one starter for vehicles and one for
 * places reached on foot. Each Start rebuilds a fixed table of entries and waits for a match: the
 * vehicle starter compares the model and position of the vehicle the player enters, the foot
 * starter polls a proximity list. A match is kept as the matched id and text, which the offer and
 * launch steps read before they call StartMission. An entry's index also keys the progress record,
 * so the order in which the tables are built matters.
 */
#include "missions/main/AmbientMissions.h"

#include <initializer_list>

#include "engine/core/ProgressRecord.h"
#include "missions/main/ContextHelp.h"
#include "missions/main/MainScript.h"
#include "missions/main/MissionDirector.h"
#include "missions/main/MissionTables.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/HelpText.h"
#include "script/runtime/MarkerCommands.h"
#include "script/runtime/MissionControlCommands.h"
#include "script/runtime/MissionEnd.h"
#include "script/runtime/PdaScriptCommands.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/VehicleHandle.h"

namespace {

constexpr int32_t kUnit = 4096;

// Truncates toward zero instead of rounding: -330.41 becomes -1353359, not the -1353359.36 of the
// exact product.
constexpr int32_t Fixed(double units) { return static_cast<int32_t>(units * kUnit); }

const ScriptPlayer& Player() { return GetScriptPlayer(0); }

bool Among(uint32_t id, std::initializer_list<uint32_t> ids) {
    for (const uint32_t other : ids) {
        if (other == id) return true;
    }
    return false;
}

// Tests a square, not a circle, with its edges included and the height ignored. With a reach of
// 4096, a point one unit away on both axes still counts. The differences are 64-bit so that
// far-apart coordinates cannot overflow.
bool Within(const sFixedVector& a, const sFixedVector& b, int32_t reach) {
    const int64_t dx = int64_t{a.x} - b.x;
    const int64_t dy = int64_t{a.y} - b.y;
    return dx <= reach && dx >= -reach && dy <= reach && dy >= -reach;
}

// The turret job's vehicles.
constexpr uint32_t kTurretMission = 837;
// The water-going model that the water test lets through.
constexpr int32_t kBoatModel = 43;
// The HUD button modes the offer shows, by job.
constexpr uint32_t kDefaultButtonMode = 69;

// The map state of an entry becomes 1 once the player has found it.
constexpr uint8_t kDiscovered = 1;

}  // namespace

// ---- the vehicle starter ----

void cAmbientCarMission::Add(uint32_t missionId, uint32_t helpText, uint32_t model, double x, double y) {
    // A full table drops further entries silently.
    if (mCount >= kMaxEntries) return;
    sActivityEntry& entry = mEntries[mCount++];
    entry.missionId = missionId;
    entry.helpText = helpText;
    entry.conditionId = 0;
    entry.model = model;
    entry.position = {Fixed(x), Fixed(y), 0};
    entry.heading = 0;
}

void cAmbientCarMission::BuildEntries() {
    mCount = 0;
    // Adds an entry whose place comes from the mission's restart point. That point is already
    // fixed-point, so it is written over the zeros passed to Add instead of going through Fixed.
    const auto restartPoint = [&](uint32_t id, uint32_t model) {
        sFixedVector point{};
        FindMissionRestartPoint(id, 0, point);
        // Without this test a full table would make Add do nothing, and the line after it would
        // move the last entry already there.
        if (mCount >= kMaxEntries) return;
        Add(id, sActivityEntry::kNoText, model, 0, 0);
        mEntries[mCount - 1].position = point;
    };
    // A position of 0, 0 means anywhere: MatchEntry then looks at the model alone.
    Add(823, 868, 13, 0, 0);
    for (const uint32_t model : {18u, 4u, 34u}) Add(822, 867, model, 0, 0);
    Add(824, 869, 8, 0, 0);
    // The fire engine starts its job only at the six fire stations.
    for (const auto& [x, y] : {std::pair{-901.0, -1040.0}, {-1656.0, 1443.0}, {-1657.0, 1464.0}, {211.0, 1682.0},
                               {208.0, 1693.0}, {-70.0, -435.0}}) {
        Add(825, sActivityEntry::kNoText, 6, x, y);
    }
    const std::array<std::pair<uint32_t, uint32_t>, 7> kRuns{
        {{845, 24}, {846, 61}, {847, 16}, {848, 65}, {850, 59}, {851, 12}, {854, 14}}};
    for (const auto& [id, model] : kRuns) restartPoint(id, model);
    Add(831, sActivityEntry::kNoText, 7, 1633, -211);
    Add(832, sActivityEntry::kNoText, 100, 297, -116);
    Add(832, sActivityEntry::kNoText, 100, -1352, -1025);
    // Remembers where the turret entries begin, which is index 21 with the entries above.
    // VehicleCheck subtracts it to get the turret's number, so the five turrets must stay together
    // and in order.
    mFirstTurret = mCount;
    const std::array<std::pair<double, double>, 5> kTurrets{
        {{-330.41, 1421.08}, {1138.17, 77.77}, {577.39, -602.85}, {-2093.3, 206.56}, {-1883.39, -935.5}}};
    const std::array<uint32_t, 5> kTurretModels{25, 25, 24, 24, 24};
    for (size_t i = 0; i < kTurrets.size(); ++i) {
        Add(kTurretMission, sActivityEntry::kNoText, kTurretModels[i], kTurrets[i].first, kTurrets[i].second);
    }
    Add(834, sActivityEntry::kNoText, 90, 37.5, 1575);
    Add(834, sActivityEntry::kNoText, 90, -1283.5, 587.5);
    const std::array<std::pair<uint32_t, uint32_t>, 5> kTrials{{{826, 51}, {827, 98}, {828, 43}, {829, 58}, {830, 61}}};
    for (const auto& [id, model] : kTrials) restartPoint(id, model);
}

// Returns the index of the first entry that fits, or -1 when there is none or a mission is
// running. Several entries may share a model, so one that is out of reach does not end the search.
int32_t cAmbientCarMission::MatchEntry(int32_t model, const sFixedVector& position) const {
    if (IsMissionRunning()) return -1;
    const cMissionDirector& director = MissionDirector();
    for (uint32_t i = 0; i < mCount; ++i) {
        const sActivityEntry& entry = mEntries[i];
        if (static_cast<int32_t>(entry.model) != model) continue;
        // An activity whose module is not built yet is not offered.
        if (director.IsMissionStandIn(entry.missionId)) continue;
        if (entry.position.x == 0 && entry.position.y == 0) return static_cast<int32_t>(i);
        if (Within(position, entry.position, kVehicleReach)) return static_cast<int32_t>(i);
    }
    return -1;
}

// Does more than test: on a match it stores the id and text for the offer, and may also mark the
// entry as found and set the launch parameter.
bool cAmbientCarMission::VehicleCheck() {
    const Vehicle vehicle = Player().GetVehicle();
    // A wreck offers nothing, nor does a vehicle in the water unless it is
    // the boat.
    if (!vehicle.IsValid() || !vehicle.IsAlive()) return false;
    const int32_t model = vehicle.GetModelIndex();
    if (model != kBoatModel && vehicle.IsInWater()) return false;
    const int32_t index = MatchEntry(model, vehicle.GetPosition());
    if (index < 0) return false;
    const sActivityEntry& entry = mEntries[static_cast<size_t>(index)];
    mMatchedId = entry.missionId;
    mMatchedText = entry.helpText;
    // Only entries without a help text are marked as found; those with one are tied to a model and
    // not to a place.
    if (entry.helpText == sActivityEntry::kNoText) cProgressRecord::SetSideActivityState(static_cast<uint32_t>(index), kDiscovered);
    // The mission is told which turret was taken: entry 23 gives 23 - 21 = 2, the third in the
    // list.
    if (entry.missionId == kTurretMission) SetLaunchParam(index - static_cast<int32_t>(mFirstTurret));
    return true;
}

// Also serves as the reset: OnLeaveCar and a refused StartActivity come back here to wait for the
// next vehicle.
void cAmbientCarMission::Start() {
    ClearCallbacks();
    mRunning = 1;
    mMatchedId = 0;
    mMatchedText = 0;
    MissionDirector().SetHudButtonMode(0);
    mQuit.Stop();
    BuildEntries();
    Player().OnEnterVehicle(MakeCallback(MVK_SCRIPT_FN(cAmbientCarMission::OnEnterCar)));
    const Vehicle vehicle = Player().GetVehicle();
    if (vehicle.IsValid()) {
        const int32_t index = MatchEntry(vehicle.GetModelIndex(), vehicle.GetPosition());
        // The player may already be seated when the watch starts. Only entries with a help text
        // are offered again, after a short wait; one without a text would launch by itself, so for
        // those he has to get in anew.
        if (index >= 0 && mEntries[static_cast<size_t>(index)].helpText != sActivityEntry::kNoText) {
            WaitFrames(kRecheckFrames, MakeCallback(MVK_SCRIPT_FN(cAmbientCarMission::OnEnterCar)));
        }
    }
}

// The HUD action is cleared separately because it is set outside the process's own callbacks.
void cAmbientCarMission::Stop() {
    ClearCallbacks();
    ClearHudActionCallback();
    mRunning = 0;
}

void cAmbientCarMission::OnEnterCar() {
    if (VehicleCheck()) SetState(MVK_SCRIPT_FN(cAmbientCarMission::OfferActivity));
}

void cAmbientCarMission::OfferActivity() {
    // Entries without a text have nothing to ask, so the activity starts as soon as the player
    // gets in.
    if (mMatchedText == sActivityEntry::kNoText) {
        StartActivity();
        return;
    }
    const sCallbackHandle start = MakeCallback(MVK_SCRIPT_FN(cAmbientCarMission::StartActivity));
    ContextHelp().ShowHelp(static_cast<uint16_t>(mMatchedText), true, kOfferFrames, false, start);
    // The HUD's action button starts it as well.
    SetHudActionCallback(start);
    uint32_t mode = kDefaultButtonMode;
    if (mMatchedId == 822) mode = 2;
    if (mMatchedId == 823) mode = 1;
    if (mMatchedId == 824) mode = 3;
    MissionDirector().SetHudButtonMode(mode);
    // Getting out and driving into water both withdraw the offer, and OnLeaveCar then starts the
    // watch afresh.
    const sCallbackHandle leave = MakeCallback(MVK_SCRIPT_FN(cAmbientCarMission::OnLeaveCar));
    Player().OnExitVehicle(leave);
    const Vehicle vehicle = Player().GetVehicle();
    if (vehicle.IsValid()) vehicle.OnInWater(leave);
}

void cAmbientCarMission::OnLeaveCar() {
    ClearHudActionCallback();
    ClearHelpById(static_cast<uint16_t>(mMatchedText));
    Start();
}

void cAmbientCarMission::StartActivity() {
    ClearCallbacks();
    ClearHudActionCallback();
    // The player can accept some time after the offer was made, so vehicle and mission state are
    // tested again. If either no longer fits, the watch restarts instead of ending here.
    if (!Player().GetVehicle().IsValid() || IsMissionRunning()) {
        Start();
        return;
    }
    const uint32_t id = mMatchedId;
    cMissionDirector& director = MissionDirector();
    director.SetMissionActive(true);
    director.SetHudButtonMode(0);
    Player().SetPlayerFlagA(true);
    ClearHelp();
    Player().SetControlLock(0, 0);
    // The title is scheduled either way; this flag only decides whether mQuit is set up. Of the
    // ids in the table, 822, 823, 824 and 832 get it.
    const bool titledAtOnce = (id >= 825 && id <= 831) || id == 834 || id == kTurretMission || (id >= 844 && id <= 854);
    if (!titledAtOnce) mQuit.Setup(sCallbackHandle());
    // Mission ids are the text ids of the missions' names.
    mTitler.ScheduleTitle(static_cast<int32_t>(id), kTitleFrames);
    StartMission(id);
    director.SetMissionActive(false);
}

bool cAmbientCarMission::GetEntry(uint32_t index, sActivityEntryInfo& info) const {
    // On false the caller's info is left as it was.
    if (index >= mCount) return false;
    info = {mEntries[index].missionId, mEntries[index].position};
    return true;
}

// ---- the foot starter ----

void cAmbientFootMission::Add(uint32_t missionId, uint32_t conditionId, double x, double y, int32_t heading) {
    if (mCount >= kCapacity) return;
    sActivityEntry& entry = mEntries[mCount++];
    entry.missionId = missionId;
    entry.helpText = sActivityEntry::kNoText;
    entry.conditionId = conditionId;
    entry.model = sActivityEntry::kOnFoot;
    entry.position = {Fixed(x), Fixed(y), 0};
    entry.heading = heading;
}

void cAmbientFootMission::BuildEntries() {
    // The table is the same at every start: an entry's marker stays with it.
    mCount = 0;
    // The second argument is the mission that must be complete before the marker appears, or 0 for
    // none; the last is the heading in degrees.
    Add(835, 0, -720, -123.55, 0);
    Add(833, 0, 1204.37, -350, -90);
    Add(855, 960, -1962.3, -103.53, -90);
    Add(856, 960, -276.24, 1289.63, 0);
    Add(857, 960, 988.74, -246.36, 0);
    Add(839, 956, -268.81, -239.15, 0);
    // One mission may have several places: 840 can be started at either of these two.
    Add(840, 950, 403.1, 2.45, -90);
    Add(840, 950, -1216.14, -1124.16, -90);
    struct sStand {
        double x, y;
        int32_t heading;
    };
    // Each row is x, y and the heading the player has to face there. The 38 rows follow the eight
    // entries above, so they take the indices 8 to 45.
    static constexpr std::array<sStand, 38> kScratchCards{{
        {388.16, -57.62, 180},    {198.63, -321.05, 45},    {44.13, -1042.01, 135},   {157.9, 298.84, 90},
        {503.15, 10.75, -90},     {312.28, -822.66, 0},     {558.4, -321.75, 45},     {1063.12, 306.25, -90},
        {-162.35, -99.73, 90},    {-217.18, -952.69, -90},  {392.52, -943.18, 0},     {362, -738.19, -135},
        {-682.91, 1389.35, 90},   {-419.71, 1250.81, 45},   {-296.64, 1431.88, -90},  {-1778.64, 1324, 45},
        {-1511.15, 1216.94, 0},   {-1899.21, 862.71, 180},  {-1157.52, 849.89, -90},  {-1278.99, 279.34, -45},
        {-1922.91, 441.08, 90},   {-1923.23, -38.13, 90},   {-1488.45, 177.23, 0},    {-1770.35, -239.8, 135},
        {-1819.69, -790.86, -90}, {-1276.38, -1101.54, 180}, {-959.03, -1219.02, -135}, {-1141.67, -685.93, -90},
        {-1513.31, -377.55, 180}, {-33.55, -559.89, 0},     {360.22, -419.82, 45},    {-159.23, -1142.44, 0},
        {-1597.68, -889.94, -90}, {-1041.1, -879.33, -135}, {157.98, -515.89, -90},   {262.74, -516.23, -90},
        {40.45, -901.66, 180},    {196.59, 17.32, 90}}};
    for (const sStand& stand : kScratchCards) Add(838, 0, stand.x, stand.y, stand.heading);
}

// This gates the launch as well, though indirectly: ShowMarker puts a marker up only if it holds,
// and OnNear launches only an entry whose marker is up.
bool cAmbientFootMission::ConditionMet(const sActivityEntry& entry) const {
    return entry.conditionId == 0 || IsMissionComplete(entry.conditionId);
}

bool cAmbientFootMission::Facing(int32_t heading, int32_t entryHeading) {
    // The remainder keeps the sign of the difference, so both directions need wrapping. Heading
    // 270 against -90 gives 360 and then 0, a match; 350 against 0 gives 350 and then -10.
    int32_t difference = (heading - entryHeading) % 360;
    if (difference > 180) difference -= 360;
    if (difference < -180) difference += 360;
    return difference <= kFacingDegrees && difference >= -kFacingDegrees;
}

// Tells whether the player stands on the point, on foot and free to start. With skipHeading his
// direction is ignored, which OnNear uses to ask only whether he is already there.
bool cAmbientFootMission::EntryMatch(uint32_t index, bool skipHeading) const {
    if (index >= mCount || IsMissionRunning()) return false;
    const sActivityEntry& entry = mEntries[index];
    if (MissionDirector().IsMissionStandIn(entry.missionId)) return false;
    if (!Within(Player().GetPosition(), entry.position, kFootReach)) return false;
    // A player being arrested or dying on the spot is out of play: an
    // activity started for him would end at once with a report of its own.
    if (Player().IsWastedOrBusted()) return false;
    // Fighting or being thrown (tasks 7 and 8) is no time to start a game.
    if (Player().HasTask(7, false) || Player().HasTask(8, false)) return false;
    if (Player().GetVehicle().IsValid()) return false;
    // Only these activities ask him to face the right way; at 835 and 839 any direction will do.
    if (!skipHeading && Among(entry.missionId, {833, 838, 840, 855, 856, 857})) {
        return Facing(Player().GetHeading(), entry.heading);
    }
    return true;
}

void cAmbientFootMission::ShowMarker(uint32_t index) {
    sActivityEntry& entry = mEntries[index];
    // An activity whose module is not built yet shows no marker either.
    if (!ConditionMet(entry) || MissionDirector().IsMissionStandIn(entry.missionId)) {
        HideMarker(index);
        return;
    }
    // OnNear can come back at every update, so a marker that is already up is kept and not made
    // again.
    if (entry.marker.IsValid()) return;
    if (entry.missionId == 835) {
        // The shooting range has a plain place marker.
        entry.marker = CreateMarkerAtPosition(entry.position, 0, 0);
        ConfigureMarker(entry.marker, 9, 2, kUnit, 2);
        return;
    }
    entry.marker.MakeAtPosition(1, entry.position);
    entry.marker.SetHeading(entry.heading);
    ConfigureMarker(entry.marker, 9, 2, kUnit, 0);
}

void cAmbientFootMission::HideMarker(uint32_t index) { mEntries[index].marker.Clear(); }

bool cAmbientFootMission::IsMarkerShown(uint32_t index) const {
    return index < mCount && mEntries[index].marker.IsValid();
}

void cAmbientFootMission::Start() {
    ClearCallbacks();
    mRunning = 1;
    mMatchedId = 0;
    mMatchedText = 0;
    mQuit.Stop();
    BuildEntries();
    // The world refresh starts the watch every frame while the player
    // stands on a launch point: the list is set up once and only re-armed
    // (every point active and outside) at later starts, which allocates
    // nothing.
    if (mTriggers.PointCount() != static_cast<int32_t>(mCount)) {
        std::array<sFixedVector, kCapacity> points{};
        // Points go in by table order, so that a point's id in the trigger list is also its entry
        // index; ReportedEntry depends on this.
        for (uint32_t i = 0; i < mCount; ++i) points[i] = mEntries[i].position;
        mTriggers.Setup(std::span<const sFixedVector>(points.data(), mCount), kListRadius,
                        static_cast<int32_t>(kCapacity));
    } else {
        for (uint32_t i = 0; i < mCount; ++i) mTriggers.Restore(static_cast<uint8_t>(i));
    }
    SetState(MVK_SCRIPT_FN(cAmbientFootMission::Watch));
}

// Clearing the running flag matters when this is called from within the list's update: Watch tests
// it afterwards and does not wait again.
void cAmbientFootMission::Stop() {
    ClearCallbacks();
    mRunning = 0;
    for (uint32_t i = 0; i < mCount; ++i) HideMarker(i);
}

void cAmbientFootMission::Watch() {
    // While a mission runs the list is not updated, but the wait below still goes on, so the watch
    // picks up again by itself.
    if (!IsMissionRunning()) {
        mTriggers.SetEnterHandle(MakeCallback(MVK_SCRIPT_FN(cAmbientFootMission::OnNear)));
        mTriggers.SetLeaveHandle(MakeCallback(MVK_SCRIPT_FN(cAmbientFootMission::OnLeave)));
        mRearmCount = 0;
        mTriggers.Update();
        // Re-armed after the walk: re-arming inside it would end the walk
        // at the first point, and a point near by would never be reached.
        for (uint32_t i = 0; i < mRearmCount; ++i) mTriggers.Restore(mRearm[i]);
        mRearmCount = 0;
    }
    // The list's update may have started an activity, which stops the
    // watch; only a running watch waits again.
    if (mRunning != 0 && mMatchedId == 0) {
        WaitFrames(kWatchFrames, MakeCallback(MVK_SCRIPT_FN(cAmbientFootMission::Watch)));
    }
}

int32_t cAmbientFootMission::ReportedEntry() const {
    const ProximityTriggerList::sPoint* point = mTriggers.CurrentPoint();
    // Rejects both a missing point and an id beyond the table, so callers may index with any
    // result that is not negative.
    if (point == nullptr || point->id >= mCount) return -1;
    return point->id;
}

// Works in two steps over separate updates: the first shows the marker, and a later one launches
// the activity if the player then stands on the point and faces the right way.
void cAmbientFootMission::OnNear() {
    const int32_t reported = ReportedEntry();
    if (reported < 0) return;
    const uint32_t index = static_cast<uint32_t>(reported);
    // Marked outside again after this update: the enter fires at the next
    // one for as long as the player stands there.
    if (mRearmCount < mRearm.size()) mRearm[mRearmCount++] = static_cast<uint8_t>(index);
    sActivityEntry& entry = mEntries[index];
    if (entry.missionId == 840 && !IsMissionComplete(950)) return;
    if (entry.marker.IsValid()) {
        if (!EntryMatch(index, false)) return;
        // The index is the key in the progress record, so moving an entry in BuildEntries would
        // mark a different place as found.
        cProgressRecord::SetMainScriptMapState(index, kDiscovered);
        // A matched id other than zero also tells Watch to stop waiting; Start sets it back to
        // zero.
        mMatchedId = entry.missionId;
        mMatchedText = entry.helpText;
        HideMarker(index);
        StartFootActivity();
        return;
    }
    // The marker stays away while the player already stands on the point. After an activity that
    // ends on its own launch point he must therefore step off before it can be offered again, and
    // it does not restart under his feet.
    if (!EntryMatch(index, true)) ShowMarker(index);
}

// Takes the marker down once he leaves the list's radius, so markers show only near their points.
void cAmbientFootMission::OnLeave() {
    const int32_t reported = ReportedEntry();
    if (reported >= 0) HideMarker(static_cast<uint32_t>(reported));
}

void cAmbientFootMission::StartFootActivity() {
    // Drops the pending callbacks first, so no further watch step comes due while the mission is
    // starting.
    ClearCallbacks();
    ClearObjective();
    const uint32_t id = mMatchedId;
    if (Among(id, {833, 835, 838, 839, 840, 855, 856, 857})) {
        Player().SetControlLock(0, 0);
        Player().SetCutsceneMode(true);
    } else {
        mQuit.Setup(sCallbackHandle());
    }
    // The races start on their own grid, without a title.
    if (id < 855 || id > 857) mTitler.ScheduleTitle(static_cast<int32_t>(id), kTitleFrames);
    StartMission(id);
}

bool cAmbientFootMission::GetEntry(uint32_t index, sActivityEntryInfo& info) const {
    if (index >= mCount) return false;
    info = {mEntries[index].missionId, mEntries[index].position};
    return true;
}

// The number in the name equals the entries the vehicle starter's BuildEntries adds, 33 in all; an
// index past the end returns false.
bool GetTable33Entry(uint32_t index, sActivityEntryInfo& info) {
    return MissionDirector().AmbientCar().GetEntry(index, info);
}

// Likewise for the foot starter: eight single entries and 38 stands make 46.
bool GetTable46Entry(uint32_t index, sActivityEntryInfo& info) {
    return MissionDirector().AmbientFoot().GetEntry(index, info);
}
