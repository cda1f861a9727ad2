#include "tests/game/PlayerSeat.h"
#include "tests/missions/MissionKit.h"

#include <array>
#include <algorithm>
#include <initializer_list>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <typeinfo>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/ai/NewGetInVehicle.h"
#include "engine/core/CurrentScreen.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/GameStats.h"
#include "engine/core/SaveGame.h"
#include "engine/core/ScreenLayer.h"
#include "engine/core/SectorGrid.h"
#include "engine/core/Game.h"
#include "engine/core/HudRequests.h"
#include "engine/core/MissionReplay.h"
#include "engine/core/MissionState.h"
#include "engine/core/PositionPrimitive.h"
#include "engine/core/ProcessLists.h"
#include "engine/foundation/ByteOrder.h"
#include "engine/foundation/ResourceManager.h"
#include "engine/foundation/Trace.h"
#include "engine/foundation/WeakRef.h"
#include "engine/peds/AINodes.h"
#include "engine/peds/Player.h"
#include "engine/peds/PlayerInput.h"
#include "engine/vehicles/Car.h"
#include "engine/world/Pickups.h"
#include "gui/controls/InputState.h"
#include "gui/controls/TouchLayer.h"
#include "gui/frontend/FrontendScreen.h"
#include "gui/frontend/ReplayApp.h"
#include "gui/frontend/VigilanteApp.h"
#include "gui/hud/HelpTextBox.h"
#include "gui/hud/HudTexts.h"
#include "gui/map/Radar.h"
#include "gui/minigames/MiniGameApp.h"
#include "gui/minigames/MolotovManager.h"
#include "gui/pda/Pda.h"
#include "gui/worldapps/EmailStore.h"
#include "missions/ambient/AmbDealerHandler.h"
#include "missions/ambient/AmbientTruckHandler.h"
#include "missions/ambient/EmergService.h"
#include "missions/ambient/EnvSetupHandler.h"
#include "missions/ambient/RandEncManager.h"
#include "missions/ambient/ScriptSwapManager.h"
#include "missions/ambient/USJManager.h"
#include "missions/main/MainScript.h"
#include "missions/main/GarageManager.h"
#include "missions/main/MissionDirector.h"
#include "missions/main/MissionRecords.h"
#include "missions/main/MissionRestarter.h"
#include "missions/main/MissionTables.h"
#include "missions/main/PlayerCarPreserver.h"
#include "missions/main/SafehouseManager.h"
#include "script/runtime/WorldStateCommands.h"
#include "script/runtime/FrontendBridges.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/HelpText.h"
#include "script/runtime/MissionControlState.h"
#include "script/runtime/MissionControlCommands.h"
#include "script/runtime/MissionEnd.h"
#include "script/runtime/MissionFrame.h"
#include "script/runtime/Overlay.h"
#include "script/runtime/OverlayManager.h"
#include "script/runtime/PedHandle.h"
#include "script/runtime/ScriptProcessBase.h"
#include "script/runtime/GpsRouteCommands.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptProbe.h"
#include "script/runtime/ScriptSequences.h"
#include "script/runtime/ScriptText.h"
#include "script/runtime/VehicleHandle.h"
#include "tests/game/WalkAt.h"
#include "tests/script/runtime/HeadlessScriptRunner.h"
#include "tools/sampledata/MissionFixtureWriter.h"

namespace {

// The pad buttons a scene takes: one of the skip mask, and the hold mask.
constexpr uint16_t kTapButton = 1;
constexpr uint16_t kHoldButton = 8;
// A tapped or held scene gets its button every few frames until it ends.
constexpr int32_t kPressEvery = 4;
// The keys the shell reads as the left stick (W, A, S, D) and as the enter
// control (R), as a player at the keyboard holds them.
constexpr int32_t kKeyUp = 29;
constexpr int32_t kKeyLeft = 42;
constexpr int32_t kKeyDown = 43;
constexpr int32_t kKeyRight = 44;
constexpr int32_t kKeyEnter = 27;
// What the enter control looks for: a vehicle a player may get into.
constexpr uint8_t kPlayerEntry = 1;
// A fresh press of the enter control when an attempt has come to nothing.
constexpr int32_t kEnterRetryFrames = 150;
// The touch control that a scene hides.
constexpr int32_t kSceneTouchControl = 10;
// The type ids of the HUD's counters and bars in the process lists.
constexpr int32_t kHudCounterType = 1;
constexpr int32_t kHudBarType = 2;
// A random run fires one of the mission's waits on about one frame in this
// many.
constexpr uint32_t kRandomOdds = 6;
// The refresh state of a world put back after a mission.
constexpr uint32_t kRefreshDone = 3;

// The money the player has picked up from pickups, read by its place in the
// statistics record: a dropped wad found on the way is not the mission's pay.
int32_t CashPickedUp() {
    return static_cast<int32_t>(ReadLittleEndian32(GetSaveStatsData() + stats::kCashPickedUp));
}
// How the trace line of a refused callback begins.
constexpr std::string_view kRefusedTrace = "MakeCallback: ";
constexpr std::string_view kTimerDroppedTrace = "AddFrameTimer: ";
constexpr std::string_view kEventDroppedTrace = "PostEvent: ";
// Frames in a row that a world must not change to be taken as it stands.
constexpr int32_t kQuietFrames = 20;
// The director's big message for a pass without a reward to announce.
constexpr uint16_t kPassMessage = 93;
// How long a refresh held by the player standing at a launch point is given
// before he walks off: a few seconds, as a player looks round first.
constexpr int32_t kWalkOffFrames = 90;
// Beyond a launch point's trigger circle (4 units).
constexpr int32_t kOffTheLaunchCircle = 6 * 4096;

cPlayer* ThePlayer() { return PlayerTable().Get(0); }

// A key down or up as the shell hands it on.
void HoldKey(int32_t key, bool down) {
    const sKeyEvent event{key, 0};
    InputState::OnEvent(down ? kInputKeyDown : kInputKeyUp, &event);
}

// The direction keys of one frame of a walk along the heading; none for
// none.
void HoldDirectionKeys(std::optional<int32_t> heading) {
    const sDirectionControls controls = heading.has_value() ? DirectionControlsFor(*heading) : sDirectionControls{};
    HoldKey(kKeyUp, controls.up);
    HoldKey(kKeyRight, controls.right);
    HoldKey(kKeyDown, controls.down);
    HoldKey(kKeyLeft, controls.left);
}

bool IsMissionProcess(const sScriptProcessRecord& record) {
    return record.process != nullptr && ScriptProbe().IsOfRunningMission(record);
}

// The sequences the running mission's processes have loaded now.
std::vector<const sSequence*> MissionScenes() {
    std::vector<const sSequence*> scenes;
    for (const sSequence* s : ActiveSequenceTable()) {
        if (s == nullptr || s->owner == nullptr) continue;
        const sScriptProcessRecord* record = ScriptProbe().Record(*s->owner);
        if (record != nullptr && IsMissionProcess(*record)) scenes.push_back(s);
    }
    return scenes;
}

// Every field that differs, one a line: "markers, sMarker3D at (-12, 40):
// 0 at the launch, 1 after".
std::string Differences(const cWorldState& before, const cWorldState& after, bool vehicleMarked = false) {
    std::map<std::pair<std::string, std::string>, std::pair<int64_t, int64_t>> fields;
    for (const cWorldState::sField& field : before.Fields()) fields[{field.object, field.field}].first = field.value;
    for (const cWorldState::sField& field : after.Fields()) fields[{field.object, field.field}].second = field.value;
    std::string text;
    for (const auto& [key, values] : fields) {
        if (values.first == values.second) continue;
        if (vehicleMarked && key.first == "vehicle" && key.second == "siren flag") continue;
        text += "\n  " + key.first + ", " + key.second + ": " + std::to_string(values.first) + " at the launch, " +
                std::to_string(values.second) + " after";
    }
    return text;
}

bool IsSame(const uint16_t* a, const uint16_t* b) {
    if (a == nullptr || b == nullptr) return a == b;
    while (*a != 0 && *a == *b) ++a, ++b;
    return *a == *b;
}

// The random-character encounter manager stands a character in the world
// as it goes on around a mission (after a run too, once the player is put
// back near a character's spot): the character, its blip and the circle
// kept clear round its spot are the world's, not the mission's.
const cRandEncManager* StandingEncounter() {
    if (!gScriptMain.HasRandomEncounters()) return nullptr;
    const cRandEncManager& manager = gScriptMain.RandomEncounters();
    return manager.Current() != -1 ? &manager : nullptr;
}

bool IsEncounterMarker(const iPosition* primitive, const sFixedVector& at) {
    const cRandEncManager* manager = StandingEncounter();
    if (manager == nullptr) return false;
    if (primitive == manager->Blip().GetPrimitive()) return true;
    const sFixedVector& spot = manager->SpawnPoint();
    return IsClearingArea() && at.x == spot.x && at.y == spot.y;
}

// A safehouse's marker shows what the player owns: a pass that hands one
// over changes the world for good, as a reward does. The door and buy
// markers by it show where the player stands, as the activity places' do.
bool IsSafehouseMarker(const iPosition* primitive, const sFixedVector& at) {
    if (!HasSafehouseManager()) return false;
    constexpr int64_t kByTheDoor = 5 * kFixedOne / 2;
    const cSafehouseManager& manager = SafehouseManager();
    for (int32_t i = 0; i < manager.SafehouseCount(); ++i) {
        const sSafehouse* record = manager.Safehouse(i);
        if (record == nullptr) continue;
        if (primitive == record->marker.GetPrimitive()) return true;
        const int64_t dx = at.x - record->doorPoint.x;
        const int64_t dy = at.y - record->doorPoint.y;
        if (dx * dx + dy * dy <= kByTheDoor * kByTheDoor) return true;
    }
    return false;
}

bool EncounterKeepsClear() {
    if (StandingEncounter() == nullptr || !IsClearingArea()) return false;
    for (const iPosition* p = PositionList().head; p != nullptr; p = p->Next()) {
        sFixedVector at{};
        p->GetPosition(at);
        if (p != StandingEncounter()->Blip().GetPrimitive() && IsEncounterMarker(p, at)) return true;
    }
    return false;
}

// Whether a snapshot counts the network's street dealer. He comes out at a
// site once no mission runs and the player stands in its square (a
// mission's launch spot may lie in one), so what a mission left behind is
// judged without him: he, his car and his marker are the street's. The
// world's settling still waits on him, so that his coming out after a run
// holds the next launch back as long as it always has.
enum class eStreetDealer : uint8_t { kCounted, kLeftOut };

const cAmbDealer* StreetDealer(eStreetDealer dealer) {
    if (dealer == eStreetDealer::kCounted) return nullptr;
    const cAmbDealerHandler* handler = AmbDealerHandler();
    return handler != nullptr && handler->Dealer().IsActive() ? &handler->Dealer() : nullptr;
}

bool IsStreetDealerMarker(const cAmbDealer* dealer, const iPosition* primitive) {
    return dealer != nullptr && primitive == dealer->DealerMarker().GetPrimitive();
}

// The emergency service's ambient events take world entities and markers
// as the world goes on around a mission: what they hold is the world's,
// not the mission's.
std::vector<const cEntity*> AmbientEventEntities(const cAmbDealer* dealer, int64_t& playerHolds) {
    std::vector<const cEntity*> held;
    playerHolds = 0;
    if (dealer != nullptr) {
        for (const Entity* entity : {static_cast<const Entity*>(&dealer->DealerPed()),
                                     static_cast<const Entity*>(&dealer->Car())}) {
            if (entity->IsValid()) held.push_back(entity->GetEntity());
        }
    }
    if (!gScriptMain.HasEmergService()) return held;
    const cEmergService& service = gScriptMain.EmergService();
    // The player's own body may be the ambulance's patient: he stays
    // counted, less the events' holds on him.
    const cEntity* player = GetScriptPlayer(0).GetEntity();
    const auto add = [&held, &playerHolds, player](const Entity& entity) {
        if (!entity.IsValid()) return;
        if (entity.GetEntity() == player) {
            ++playerHolds;
        } else {
            held.push_back(entity.GetEntity());
        }
    };
    const cAmbParamedic& paramedic = service.Paramedic();
    add(paramedic.Ambulance());
    for (int32_t n = 0; n < 2; ++n) {
        add(paramedic.Crew(n).medic);
        add(paramedic.Crew(n).patient);
        add(paramedic.Crew(n).vehicle);
    }
    const cAmbTaxi& fare = service.TaxiFare();
    add(fare.taxi);
    add(fare.driver);
    add(fare.fare);
    add(fare.previousFare);
    const cAmbCriminal& criminal = service.Criminal();
    add(criminal.Criminal());
    add(criminal.CriminalVehicle());
    add(criminal.Cop());
    add(criminal.CopCar());
    const cAmbAccident& accident = service.Accident();
    add(accident.Car());
    add(accident.Driver());
    add(accident.Victim());
    add(service.TaxiTrip().Taxi());
    add(service.TaxiTrip().Driver());
    if (const cRandEncManager* manager = StandingEncounter()) add(manager->Character());
    return held;
}

bool IsAmbientEventMarker(const iPosition* primitive) {
    if (!gScriptMain.HasEmergService()) return false;
    const cEmergService& service = gScriptMain.EmergService();
    return primitive == service.TaxiFare().marker.GetPrimitive() ||
           primitive == service.TaxiTrip().DoorMarker().GetPrimitive() ||
           primitive == service.TaxiTrip().TaxiMarker().GetPrimitive();
}

// The stunt jump near the player has its areas and marker built, wherever
// he stands when the world comes back (a police station's door after an
// arrest): the place's, not the mission's.
bool IsStuntJumpMarker(const iPosition* primitive) {
    if (!gScriptMain.HasStuntJumps()) return false;
    const cUSJManager& jumps = gScriptMain.StuntJumps();
    if (primitive == jumps.BuiltMarker().GetPrimitive()) return true;
    return std::ranges::any_of(jumps.BuiltAreas(),
                               [primitive](const Location& area) { return area.GetPrimitive() == primitive; });
}

// The molotov station armed near the player has its buy marker and display
// pickup, wherever he stood when the world came back (a death at a bench's
// edge): the place's, not the mission's.
bool IsMolotovBuyMarker(const iPosition* primitive) {
    const cMolotovManager* manager = cMolotovManager::Current();
    return manager != nullptr && primitive == manager->BuyMarker().GetPrimitive();
}

// What the environment module and the swap manager's entrance hold: both
// build their scene anew wherever the player stands when the world comes
// back, so their holds are the place's, not the mission's.
int64_t PlaceHeldRefs() {
    int64_t held = 0;
    const auto count = [&held](const Entity& handle) { held += handle.IsValid() ? 1 : 0; };
    if (const cScriptProcessBase* root = envsetup::EnvSetupModule().MainProcess()) {
        const auto& env = static_cast<const cEnvSetupHandler&>(*root);
        for (const cCopStation* station : std::initializer_list<const cCopStation*>{
                 &env.stationE08, &env.stationM02, &env.stationM03, &env.stationM08, &env.stationM09, &env.stationM10}) {
            for (const cEnvCop& cop : station->Officers()) count(cop.ped);
        }
        for (const cFootPap& pap : env.paparazzi.paps) count(pap.ped);
        for (const cShooter& shooter : env.shootingRange.shooters) {
            count(shooter.ped);
            count(shooter.bottle);
        }
        for (const cGolfer& golfer : env.golfCourse.golfers) count(golfer.ped);
        for (const DynamicProp& crate : env.crates.crates) count(crate);
        for (const cKEN_A09_Pre_Mission_Setup& slot : env.parkedCars.slots) {
            count(slot.car);
            count(slot.crate);
        }
        count(env.propVehicle.scene.car);
        count(env.propVehicle.scene.prop1);
        count(env.propVehicle.scene.prop2);
        for (const cXinCop& cop : env.blockade.officers) count(cop.ped);
        count(env.blockade.car.car);
        count(env.trainingDummy.trainee.dummy);
    }
    if (gScriptMain.HasStuntJumps()) {
        const cUSJManager& jumps = gScriptMain.StuntJumps();
        count(jumps.Billboard());
        count(jumps.BuriedPiece());
        count(jumps.CollisionObject());
    }
    if (gScriptMain.IsRunning()) {
        const cInteriorHandler& interior = gScriptMain.SwapManager().Interior();
        for (int32_t door = 0; door < cInteriorHandler::kMaxDoors; ++door) count(interior.Door(door));
    }
    if (const cMolotovManager* manager = cMolotovManager::Current()) count(manager->DisplayPickup());
    return held;
}

}  // namespace

std::string cMissionKit::sRun::Name() const {
    switch (kind) {
        case eRun::kPass: return "pass";
        // A stretch's run is not named by its state: a test that picks the
        // runs after a state by name keeps to those.
        case eRun::kDeath: return frame >= 0 ? "death at frame " + std::to_string(frame) : "death after " + subject;
        case eRun::kArrest: return frame >= 0 ? "arrest at frame " + std::to_string(frame) : "arrest after " + subject;
        case eRun::kSceneTapped: return "scene " + subject + " tapped";
        case eRun::kSceneHeld: return "scene " + subject + " held";
        case eRun::kSceneMissing: return "scene " + subject + " missing";
        case eRun::kRandom: return "waits fired at random, seed " + std::to_string(seed);
        case eRun::kReplay: return "replay";
    }
    return "?";
}

namespace {

cWorldState WorldSnapshot(eStreetDealer streetDealer) {
    cWorldState state;
    std::map<std::string, int64_t> processes;
    const cScriptProbe& probe = ScriptProbe();
    for (const sScriptProcessRecord& record : probe.Records()) {
        if (record.process != nullptr) ++processes[probe.ClassName(record)];
    }
    // The clearer of the standing character's spot is the manager's too.
    if (EncounterKeepsClear() && --processes["cAreaClearer"] <= 0) processes.erase("cAreaClearer");
    for (const auto& [name, count] : processes) state.Add("script processes", name, count);

    int64_t entityRefs = 0;
    int64_t playerHolds = 0;
    const cAmbDealer* dealer = StreetDealer(streetDealer);
    const std::vector<const cEntity*> ambient = AmbientEventEntities(dealer, playerHolds);
    entityRefs -= playerHolds;
    cProcessListIterator walk;
    for (cEntity* entity = walk.Begin(kAllEntityLists); entity != nullptr; entity = walk.Next()) {
        if (std::find(ambient.begin(), ambient.end(), entity) != ambient.end()) continue;
        entityRefs += entity->ScriptRefs();
    }
    // The car the player last drove is kept for him, whoever made it: its
    // keeper's hold is the player's, not the mission's.
    if (PreservedCar().IsValid()) --entityRefs;
    entityRefs -= PlaceHeldRefs();
    state.Add("script references", "on entities", entityRefs);
    // Markers and areas by kind and place: a world's own that a refresh
    // makes anew in its place counts as the one the launch found. The
    // activity places' markers show where the player stands, which the
    // snapshot leaves out.
    std::vector<sFixedVector> activities;
    cAmbientFootMission& foot = MissionDirector().AmbientFoot();
    for (uint32_t n = 0; n < foot.EntryCount(); ++n) {
        sActivityEntryInfo info;
        if (foot.IsMarkerShown(n) && foot.GetEntry(n, info)) activities.push_back(info.position);
    }
    std::map<std::string, int64_t> primitives;
    int64_t primitiveRefs = 0;
    for (const iPosition* p = PositionList().head; p != nullptr; p = p->Next()) {
        sFixedVector at{};
        p->GetPosition(at);
        const auto same = [&](const sFixedVector& place) { return place.x == at.x && place.y == at.y; };
        if (std::any_of(activities.begin(), activities.end(), same)) continue;
        if (IsAmbientEventMarker(p) || IsStuntJumpMarker(p) || IsMolotovBuyMarker(p)) continue;
        if (IsStreetDealerMarker(dealer, p)) continue;
        if (IsEncounterMarker(p, at) || IsSafehouseMarker(p, at)) continue;
        ++primitives[ScriptClassName(typeid(*p)) + " at (" + std::to_string(at.x / kFixedOne) + ", " +
                     std::to_string(at.y / kFixedOne) + ")"];
        primitiveRefs += p->RefCount();
    }
    state.Add("script references", "on markers and areas", primitiveRefs);
    for (const auto& [name, count] : primitives) state.Add("markers", name, count);

    int64_t slots = 0;
    for (const sSequence* s : ActiveSequenceTable()) slots += s != nullptr ? 1 : 0;
    state.Add("sequence slots", "used", slots);

    // Path nodes and spawning a scene's area switched off come back on.
    int64_t nodesOff = 0;
    AINodeData& nodes = StaticAINodes();
    for (int32_t i = 0; i < nodes.NodeCount(); ++i) {
        nodesOff += nodes.Node(static_cast<uint32_t>(i)).IsSwitchedOff() ? 1 : 0;
    }
    state.Add("path nodes", "switched off", nodesOff);
    int64_t switches = 0;
    for (const uint8_t cell : SectorGrid().SwitchTable()) switches += cell;
    state.Add("spawning", "sector switches", switches);

    int64_t bars = 0;
    int64_t counters = 0;
    cProcessLists::tLink& other = ProcessLists().OtherList();
    for (cProcessLists::tLink* link = other.mNext; link != &other; link = link->mNext) {
        const int32_t type = link->Object()->GetTypeId();
        bars += type == kHudBarType ? 1 : 0;
        counters += type == kHudCounterType ? 1 : 0;
    }
    state.Add("HUD", "bars", bars);
    state.Add("HUD", "counters", counters);
    // The vigilante computer's list is emptied as its screen closes.
    const sVigilanteComputer& computer = VigilanteComputer();
    state.Add("vigilante screen", "offers", computer.offerCount);
    state.Add("vigilante screen", "callback kept", computer.callback.has_value() ? 1 : 0);

    const Gui::cGpsRoute& route = Radar().Route();
    state.Add("GPS", "active", route.IsActive() ? 1 : 0);
    state.Add("GPS", "shown", route.IsShown() ? 1 : 0);
    state.Add("GPS", "destination marked", route.IsDestinationMarked() ? 1 : 0);

    const cPlayer* player = ThePlayer();
    state.Add("control", "player controls on", player != nullptr && player->IsControlsEnabled() ? 1 : 0);
    state.Add("scene mode", "world scene flag", IsWorldSceneFlagSet() ? 1 : 0);
    state.Add("scene mode", "scene touch control shown", TouchControlLayer::IsControlEnabled(kSceneTouchControl) ? 1 : 0);
    state.Add("scene mode", "touch layout mode", TouchControlLayer::Mode());
    state.Add("input lock", "game", Game().IsInputLocked() ? 1 : 0);
    state.Add("input lock", "player", player != nullptr && player->IsInputLocked() ? 1 : 0);
    state.Add("PDA input", "enabled", Pda().IsInputEnabled() ? 1 : 0);
    if (player != nullptr) {
        // One going away counts as gone: it draws back on its own.
        const cPlayerCamManager& cameras = player->CamManager();
        const bool up = cameras.GetLetterboxDirection() > 0 ||
                        (cameras.GetLetterboxDirection() == 0 && cameras.GetLetterboxAmount() > 0.0f);
        state.Add("letterbox", "up or coming", up ? 1 : 0);
    }
    iHudOverlay& hud = HudOverlayRequests();
    state.Add("HUD parts", "overlay shown", hud.IsVisible() ? 1 : 0);
    state.Add("HUD parts", "lock mode", hud.LockMode());
    // A job's HUD mode (the paramedic's heart monitor in place of the
    // weapon select) and the siren flag of the vehicle the player sits in.
    state.Add("HUD parts", "element mode", ScreenLayer().HudElementMode());
    const Vehicle seated = GetScriptPlayer(0).GetVehicle();
    state.Add("vehicle", "siren flag", seated.IsValid() && seated.IsSirenOn() ? 1 : 0);
    return state;
}

}  // namespace

cWorldState cMissionKit::Snapshot() { return WorldSnapshot(eStreetDealer::kLeftOut); }

namespace {

// The replay screen lists the story missions with a best time: those from
// the first story mission's record on.
bool HasReplayEntry(uint32_t missionId) {
    const iMissionRecordTable& records = MissionRecordTable();
    const int32_t first = records.FindRecord(static_cast<uint32_t>(cReplayMgr::kFirstStoryMission));
    const int32_t record = records.FindRecord(missionId);
    return first >= 0 && record >= first && record - first < cReplayMgr::kStoryEntries;
}

// The ambient trucks' director stays still while the kit runs missions: a
// truck sent at random once the story allows it (after 949 or 959) would
// stand in the mission's way, or in the respray shop, and in the comparison
// of the world. A truck it has already sent for is called off too: still
// waiting for a place to appear, it would come out of the traffic after
// some run's refresh, blip and all. Every world start (a replay's among
// them) sets the director going again, so each run holds it anew.
void HoldAmbientTrucksStill() {
    if (!gScriptMain.IsLoaded()) return;
    cAmbientTruckHandler& trucks = gScriptMain.AmbientTrucks();
    trucks.ClearCallbacks();
    trucks.AmmoTruck().OnTrucksDisabled();
    trucks.GangTruck().OnTrucksDisabled();
}

}  // namespace

// One run: its launch, its steps, its end and its checks.
class cMissionKit::cRunner {
public:
    cRunner(cHeadlessScriptRunner& runner, const sKitMission& mission, const sRun& run, sPassTrace* trace)
        : mRunner(runner),
          mMission(mission),
          mRun(run),
          mTrace(trace),
          mReplay(mission.replay || run.kind == eRun::kReplay),
          mRandom(run.seed) {}

    std::vector<std::string> Go() {
        HoldAmbientTrucksStill();
        // What the launch finds is the world as it stands between missions:
        // the last refresh done and the player in play.
        if (!AwaitQuiet()) {
            Fail("the world was not settled before the launch in " + std::to_string(mMission.endLimit) +
                 " frames" + Unsettled());
            return std::move(mFailures);
        }
        const cWorldState before = Snapshot();
        const cPlayer* player = ThePlayer();
        mCash = player != nullptr ? player->Cash() : 0;
        mKeptCash = mCash;
        mPickedUp = CashPickedUp();
        if (player != nullptr) {
            mLaunchAt = player->GetPosition();
            mLaunchVehicle.Assign(player->GetVehicle());
        }
        const cScriptProbe& probe = ScriptProbe();
        mReports = probe.MissionEnds().size();
        mSceneEndsAtLaunch = probe.SceneEnds().size();
        mReplacedAtLaunch = MissionFrame().ReplacedCount();
        mBigMessagesAtLaunch = BigMessageCount();
        mUnknown = mRunner.UnknownHolders().size();

        SetLaunchParam(mMission.launchParam);
        const std::string_view missing[] = {mRun.subject};
        if (mRun.kind == eRun::kSceneMissing) SetSequenceFilesMissing(missing);
        if (mReplay) {
            if (!LaunchReplay()) {
                ClearSequenceFilesMissing();
                SetLaunchParam(0);
                return std::move(mFailures);
            }
        } else {
            mRunner.RequestMission(mMission.missionId);
        }
        mModule = KitModule();

        FollowSteps();
        // The world settles, and is judged, under the game's own camera.
        mRunner.ReleaseView();
        Settle();

        ClearSequenceFilesMissing();
        if (!mAborted) Check(before);
        if (ReplayMgr().IsReplayMode()) ReplayMgr().SetReplayMode(false);
        SetLaunchParam(0);
        if (mTrace != nullptr) mTrace->states = mStates;
        return std::move(mFailures);
    }

private:
    // The mission is chosen on the replay screen as a player chooses it:
    // the screen's way out keeps the real game aside, starts a new game's
    // world and the run's countdown, whose end starts the mission. True
    // once its module is in its slot; what the run is paid and picks up is
    // counted from there (the replay's world has its own cash).
    bool LaunchReplay() {
        // The director's records go into the game kept aside as a save
        // puts them.
        if (!HasReplayEntry(mMission.missionId)) {
            Fail("the replay screen has no entry for mission " + std::to_string(mMission.missionId));
            return false;
        }
        SaveMissionRecords(MissionDirector());
        const int32_t record = MissionRecordTable().FindRecord(mMission.missionId);
        Gui::cPda& pda = Pda();
        pda.LoadApp(cReplayMgr::kReplayAppId);
        bool chosen = false;
        for (int32_t i = 0; i < mMission.endLimit && !chosen; ++i) {
            const iCurrentScreen& screen = CurrentScreen();
            if (screen.GetCurrentAppId() == cReplayMgr::kReplayAppId && !screen.IsAppSwitching()) {
                auto* app = dynamic_cast<Gui::cReplayLevelApp*>(pda.GetCurrentApp());
                if (app == nullptr || !app->ChooseReplay(record)) {
                    Fail("the replay screen refused mission record " + std::to_string(record));
                    return false;
                }
                chosen = true;
            }
            Step();
            ++mFrame;
        }
        if (!chosen) {
            Fail("the replay screen did not come up in " + std::to_string(mMission.endLimit) + " frames");
            return false;
        }
        for (int32_t i = 0; i < mMission.endLimit; ++i) {
            mModule = KitModule();
            if (ModuleInSlot()) {
                if (const cPlayer* player = ThePlayer(); player != nullptr) mCash = player->Cash();
                mPickedUp = CashPickedUp();
                return true;
            }
            Step();
            ++mFrame;
        }
        Fail("the replay did not start the mission in " + std::to_string(mMission.endLimit) + " frames");
        return false;
    }

    // The module the director started for the mission.
    const cOverlay* KitModule() const {
        const MissionRecord* record = MissionDirector().FindRecordOf(mMission.missionId);
        return record != nullptr && record->overlay != nullptr ? record->overlay->module : nullptr;
    }

    void Fail(const std::string& what) {
        mFailures.push_back("run '" + mRun.Name() + "', frame " + std::to_string(mFrame) + ": " + what +
                            "\nprobe listing:\n" + ScriptProbe().Report());
    }

    bool ModuleInSlot() const {
        return mModule != nullptr && GetOverlayManager().SlotModule(OverlayManager::kMissionSlot) == mModule;
    }
    size_t NewReports() const { return ScriptProbe().MissionEnds().size() - mReports; }

    // One frame and what the run watches for after it; false once the run
    // cannot go on (hung, stopped without a report).
    // One game frame, after which what it asked the package for has
    // arrived: the frame's own reads have a wall-clock budget, and how many
    // fit in it on a busy machine must not decide at which frame a scene or
    // a car is ready (nor whether the world has settled when it is judged).
    void Step() {
        mRunner.RunFrames(1);
        ResourceManager().Flush();
    }

    bool Frame() {
        Step();
        ++mFrame;
        Observe();
        Interrupt();
        CheckFrame();
        const bool inSlot = ModuleInSlot();
        if (inSlot) mWasInSlot = true;
        if (NewReports() > 0) {
            // The director pays as it takes the report: measured in that
            // frame, before a respawn's fee or a replay's end changes it.
            if (!mReported) {
                mReported = true;
                if (const cPlayer* player = ThePlayer(); player != nullptr) {
                    mPaid = player->Cash() - mCash - (CashPickedUp() - mPickedUp);
                }
                mPassMessageShown = BigMessageCount() != mBigMessagesAtLaunch && LastBigMessage().textId == kPassMessage;
            }
            return true;
        }
        if (mWasInSlot && !inSlot && !mHandedOver && !mFollowing && mMission.handOverTo != 0 &&
            MissionFrame().ReplacedCount() != mReplacedAtLaunch && mMission.followHandOver) {
            // The next module of the chain goes on with the pass.
            mFollowing = true;
            return true;
        }
        if (mFollowing && !mNextStarted) return AwaitNextModule();
        if (mWasInSlot && !inSlot && !mHandedOver && mMission.handOverTo != 0 &&
            MissionFrame().ReplacedCount() != mReplacedAtLaunch) {
            // The next module of the chain took the mission's place: the
            // pass is over. A next module that runs is ended in its place.
            mHandedOver = true;
            mHandOverReported = MissionDirector().IsMissionRunning();
            if (mHandOverReported) EndMission(false, 0, 0);
            return true;
        }
        if (mHandedOver && !mHandOverReported && mHandOverWait < kHandOverStartFrames) {
            // A built next module starts a frame after the hand-over.
            ++mHandOverWait;
            mHandOverReported = MissionDirector().IsMissionRunning();
            if (mHandOverReported) EndMission(false, 0, 0);
        }
        if (mWasInSlot && !inSlot && !mHandedOver) {
            Fail(std::string(mNextStarted ? "the next module" : "the mission") + " stopped without a report" +
                 (mStates.empty() ? std::string() : "; its last state was " + mStates.back()));
            Recover();
            return false;
        }
        if (inSlot) {
            cScriptProbe::sHangReport hang = ScriptProbe().CheckMission();
            if (hang.hung) {
                Fail("the mission hangs: nothing it waits on can fire\n" + hang.text);
                Recover();
                return false;
            }
        }
        return true;
    }

    // A frame of the hand-over to a followed next module: true while it is
    // awaited, and once it runs the run watches it as the mission.
    bool AwaitNextModule() {
        const MissionRecord* record = MissionDirector().FindRecordOf(mMission.handOverTo);
        const cOverlay* next = record != nullptr && record->overlay != nullptr ? record->overlay->module : nullptr;
        if (next != nullptr && GetOverlayManager().SlotModule(OverlayManager::kMissionSlot) == next) {
            mModule = next;
            mNextStarted = true;
            return true;
        }
        if (++mHandOverWait <= kHandOverStartFrames) return true;
        Fail("the next module " + std::to_string(mMission.handOverTo) + " did not start after the hand-over");
        Recover();
        return false;
    }

    // What is told in the frame it happens: a handle held where no wait
    // kind looks, a callback refused, a text on screen that is still its
    // table's placeholder.
    void CheckFrame() {
        CheckShownTexts();
        for (; mUnknown < mRunner.UnknownHolders().size(); ++mUnknown) {
            // The runner's line begins with the script frame, the run's
            // frame is in the failure's own head.
            const std::string& line = mRunner.UnknownHolders()[mUnknown];
            const size_t colon = line.find(": ");
            Fail("a handle is held where no wait kind looks: " +
                 (colon == std::string::npos ? line : line.substr(colon + 2)));
        }
        const std::string& lines = mTraceLines.Lines();
        if (lines.size() <= mTraceSeen) return;
        // The process's and the sequence handler's refusals both trace as
        // "MakeCallback: <class> uses all <n> callback entries; <member>
        // refused".
        size_t at = mTraceSeen;
        mTraceSeen = lines.size();
        const auto line = [&lines](size_t from) {
            const size_t end = lines.find('\n', from);
            return lines.substr(from, end == std::string::npos ? end : end - from);
        };
        for (size_t next = at; (next = lines.find(kRefusedTrace, next)) != std::string::npos; ++next) {
            Fail("a callback was refused: " + line(next));
        }
        // A full table drops what comes next whoever asks: a loop of the
        // world's whose timer is dropped stops for good. Told once a run,
        // with the listing of who holds them.
        for (const std::string_view full : {kTimerDroppedTrace, kEventDroppedTrace}) {
            const size_t found = lines.find(full, at);
            if (found == std::string::npos || mTablesFullTold.contains(full)) continue;
            mTablesFullTold.insert(full);
            Fail("a table was full: " + line(found));
        }
    }

    // Every text the HUD shows the player this frame: the objective, the
    // help, and the first of each script text list (big and centred
    // messages, subtitles, the title, free texts). A sample text table
    // without a line for an id shows "<MISSION> <id>"; each is told once a
    // run.
    void CheckShownTexts() {
        const auto look = [this](const uint16_t* text, const char* where) {
            if (text == nullptr) return;
            const std::string shown = NarrowFromWide(text);
            if (!IsMissionTextPlaceholder(shown) || mPlaceholdersTold.contains(shown)) return;
            mPlaceholdersTold.insert(shown);
            Fail(std::string("the ") + where + " shows the placeholder \"" + shown +
                 "\": its sample text table has no line for it");
        };
        look(GetCurrentObjectiveText(), "objective");
        if (const int32_t help = GetCurrentHelpText(); help != kNoHelpText) {
            look(ScriptTextById(static_cast<uint32_t>(help)), "help");
        }
        for (int32_t list = 0; list < HUDText::kListCount; ++list) {
            if (const cScriptText* text = HUDText::List(static_cast<HUDText::eList>(list)).First()) {
                look(text->GetString(), "script text list");
            }
        }
    }

    // The states and scenes the pass goes through.
    void Observe() {
        // Deleted processes too: the end state's process goes at the reap
        // of the frame it was entered in.
        if (ModuleInSlot()) {
            const uint32_t serial = ScriptProbe().MissionSerial();
            if (serial != 0 && std::find(mSerials.begin(), mSerials.end(), serial) == mSerials.end()) {
                mSerials.push_back(serial);
            }
        }
        uint64_t visits = 0;
        const char* entered = nullptr;
        for (const sScriptProcessRecord& record : ScriptProbe().Records()) {
            if (!IsRunSerial(record.missionSerial)) continue;
            for (const sScriptStateVisit& visit : record.visits) {
                visits += visit.count;
                if (std::find(mStates.begin(), mStates.end(), visit.state) == mStates.end()) {
                    mStates.emplace_back(visit.state);
                }
                if (mTrace == nullptr || visit.state == nullptr) continue;
                uint32_t& seen = mVisitCounts[visit.state];
                if (visit.count > seen && entered == nullptr) entered = visit.state;
                seen = visit.count;
            }
        }
        if (mTrace == nullptr) return;
        if (visits != mVisits) {
            mVisits = visits;
            mTrace->entryFrames.push_back(mFrame);
            mTrace->entryStates.emplace_back(entered != nullptr ? entered : "");
        }
        for (const sSequence* s : MissionScenes()) {
            auto& scenes = mTrace->scenes;
            if (std::find(scenes.begin(), scenes.end(), s->fileName) == scenes.end()) scenes.push_back(s->fileName);
        }
    }

    // A process of this run's mission entered the state (the probe keeps
    // an earlier run's records until the next mission is loaded).
    bool Entered(std::string_view state, uint32_t times = 1) const {
        if (mSerials.empty()) return false;
        uint32_t entries = 0;
        for (const sScriptProcessRecord& record : ScriptProbe().Records()) {
            if (!IsRunSerial(record.missionSerial)) continue;
            for (const sScriptStateVisit& visit : record.visits) {
                if (visit.state != nullptr && visit.state == state) entries += visit.count;
            }
        }
        return entries >= times;
    }

    // A start serial of the run's mission (or of a followed next module).
    bool IsRunSerial(uint32_t serial) const {
        return std::find(mSerials.begin(), mSerials.end(), serial) != mSerials.end();
    }

    // The derived run's own turn: the death or arrest one frame after its
    // state's entry, the scene's taps and hold, the random waits.
    void Interrupt() {
        switch (mRun.kind) {
            case eRun::kDeath:
            case eRun::kArrest: {
                if (mTurned) return;
                if (mRun.frame >= 0) {
                    if (mFrame < mRun.frame) return;
                } else if (mCountdown < 0 && Entered(mRun.subject)) {
                    mCountdown = 1;
                    return;
                }
                if (mRun.frame < 0 && (mCountdown < 0 || --mCountdown > 0)) return;
                mTurned = true;
                mTurnedBeforeReport = NewReports() == 0;
                mStepsDone = true;
                cPlayer* player = ThePlayer();
                if (player == nullptr) return;
                if (mRun.kind == eRun::kDeath) {
                    player->SetHealth(0);
                    player->Kill();
                } else {
                    player->Bust();
                }
                return;
            }
            case eRun::kSceneTapped:
            case eRun::kSceneHeld:
                // Pressed again and again: a segment may not take a tap or a
                // hold (before the first skip point a hold is not taken).
                if (mFrame % kPressEvery != 0) return;
                for (const sSequence* s : MissionScenes()) {
                    if (s->fileName != mRun.subject || s->playing == 0) continue;
                    PadInput().InjectButtons(0, mRun.kind == eRun::kSceneHeld ? kHoldButton : kTapButton);
                    break;
                }
                return;
            case eRun::kRandom: {
                if (!ModuleInSlot() || mRandom() % kRandomOdds != 0) return;
                std::vector<sScriptWait> waits;
                for (sScriptWait& wait : ScriptProbe().ListWaits()) {
                    const sScriptProcessRecord* record = ScriptProbe().RecordById(wait.receiverId);
                    if (record != nullptr && IsMissionProcess(*record) && ScriptProbe().IsInjectable(wait) &&
                        wait.outlook == eWaitOutlook::kCanFire) {
                        waits.push_back(std::move(wait));
                    }
                }
                if (!waits.empty()) ScriptProbe().Inject(waits[mRandom() % waits.size()]);
                return;
            }
            case eRun::kPass:
            case eRun::kReplay:
            case eRun::kSceneMissing: return;
        }
    }

    void FollowSteps() {
        for (size_t index = 0; index < mMission.pass.size() && !mStepsDone && !mAborted; ++index) {
            const sKitStep& step = mMission.pass[index];
            if (!DoStep(step)) {
                // A derived run may leave the pass's road: it goes on to its
                // end without the rest of the steps. A replay is the pass
                // played again: it keeps to the road.
                if ((mRun.kind == eRun::kPass || mRun.kind == eRun::kReplay) && !mAborted) {
                    const std::string why = step.kind == eKitStep::kTakeRestartOffer ? mRestartWhy
                                            : NewReports() > 0 ? "not reached: the mission reported first"
                                            : IsAwait(step.kind)
                                                ? "not reached in " + std::to_string(step.limit) + " frames"
                                                : "found nothing to act on";
                    Fail("step " + std::to_string(index + 1) + " (" + Describe(step) + ") " + why);
                }
                break;
            }
            if ((NewReports() > 0 || mHandedOver) && mRun.kind != eRun::kPass) break;
        }
    }

    static bool IsAwait(eKitStep kind) { return kind <= eKitStep::kAwaitSceneEvent || kind == eKitStep::kAwaitAct; }

    static std::string Describe(const sKitStep& step) {
        const std::string value = std::to_string(step.value);
        switch (step.kind) {
            case eKitStep::kAwaitState: return "await state " + std::string(step.state);
            case eKitStep::kAwaitObjective: return "await objective " + value;
            case eKitStep::kAwaitApp: return "await app " + value;
            case eKitStep::kAwaitSceneEvent: return "await scene event " + value;
            case eKitStep::kTeleport: return "teleport";
            case eKitStep::kDriveTo: return "the car he sits in onto the point";
            case eKitStep::kVehicleIn: return "vehicle in, model " + value;
            case eKitStep::kVehicleOut: return "vehicle out";
            case eKitStep::kDamage: return "damage " + value;
            case eKitStep::kKill: return "kill";
            case eKitStep::kBust: return "bust";
            case eKitStep::kTap: return "tap";
            case eKitStep::kHold: return "hold";
            case eKitStep::kMiniGameResult: return "mini-game result " + value;
            case eKitStep::kMail: return "mail";
            case eKitStep::kCollect: return "collect";
            case eKitStep::kFrames:
                return value + " frames" + (step.state.empty() ? "" : ", none past " + std::string(step.state));
            case eKitStep::kEnterVehicleAt: return "enter the vehicle at the point";
            case eKitStep::kWalkInto: return "walk into the vehicle at the point";
            case eKitStep::kFireWait: return "fire the wait on " + std::string(step.state);
            case eKitStep::kVigilanteChoice: return "vigilante computer closed with choice " + value;
            case eKitStep::kAct: return "the test's act";
            case eKitStep::kWantedLevel: return "wanted level " + value;
            case eKitStep::kGpsRouteTo: return "GPS route to the point";
            case eKitStep::kVehicleSpeed: return "his vehicle at speed " + value;
            case eKitStep::kAwaitAct: return "await the test's condition";
            case eKitStep::kTakeRestartOffer: return "take the restart offer";
            case eKitStep::kView: return step.value < 0 ? "the follow camera back" : "the camera on the point, " + value;
        }
        return "?";
    }

    // False when an await was not met within its limit or an action found
    // nothing to act on.
    bool DoStep(const sKitStep& step) {
        cPlayer* player = ThePlayer();
        switch (step.kind) {
            case eKitStep::kAwaitState:
                return Await(step, [&] { return Entered(step.state, static_cast<uint32_t>(std::max(step.value, 1))); });
            case eKitStep::kAwaitObjective:
                return Await(step, [&] {
                    const uint16_t* shown = GetCurrentObjectiveText();
                    return shown != nullptr && IsSame(shown, ScriptTextById(static_cast<uint32_t>(step.value)));
                });
            case eKitStep::kAwaitApp:
                return Await(step, [&] { return CurrentScreen().GetCurrentAppId() == step.value; });
            case eKitStep::kAwaitSceneEvent:
                return Await(step, [&] {
                    for (const sSequence* s : MissionScenes()) {
                        if (s->playing != 0 && s->IsArmedLive(step.value)) return true;
                    }
                    return false;
                });
            case eKitStep::kFrames:
                for (int32_t i = 0; i < step.value; ++i) {
                    if (!step.state.empty() && Entered(step.state)) break;
                    if (!Frame()) return false;
                }
                return true;
            case eKitStep::kView:
                if (step.value < 0) {
                    mRunner.ReleaseView();
                    return true;
                }
                mRunner.AimView(step.pointOf != nullptr ? step.pointOf() : step.point, step.value != 0);
                for (int32_t i = 0; i < cHeadlessScriptRunner::kViewFrames; ++i) {
                    if (!Frame()) return false;
                }
                return true;
            case eKitStep::kVigilanteChoice: {
                // Answered on the screen as the player would: a tap on the
                // offer selects it, a second takes it; none backs out.
                auto* app = dynamic_cast<Gui::cVigilanteApp*>(Pda().GetCurrentApp());
                if (app == nullptr || Pda().IsSwitchPending()) return false;
                if (step.value < 0) {
                    app->GoBack();
                    return true;
                }
                app->TapLine(step.value);
                if (!Pda().IsSwitchPending()) app->TapLine(step.value);
                return Pda().IsSwitchPending();
            }
            default: break;
        }
        if (player == nullptr) return false;
        const ScriptPlayer& script = GetScriptPlayer(0);
        switch (step.kind) {
            case eKitStep::kTeleport: player->SetPosition(step.pointOf != nullptr ? step.pointOf() : step.point); return true;
            case eKitStep::kDriveTo: {
                cEntity* vehicle = player->GetVehicle();
                if (vehicle == nullptr) return false;
                vehicle->SetPosition(step.pointOf != nullptr ? step.pointOf() : step.point);
                return true;
            }
            case eKitStep::kEnterVehicleAt:
                return EnterAsAPlayerGetsIn(NearestCar(step.pointOf != nullptr ? step.pointOf() : step.point));
            case eKitStep::kWalkInto: {
                const cEntity* vehicle = NearestCar(step.pointOf != nullptr ? step.pointOf() : step.point);
                return vehicle != nullptr && WalkInto(*vehicle, step.limit);
            }
            case eKitStep::kFireWait: {
                for (const sScriptWait& wait : ScriptProbe().ListWaits()) {
                    const sScriptProcessRecord* record = ScriptProbe().RecordById(wait.receiverId);
                    if (record == nullptr || !IsMissionProcess(*record) || wait.callback == nullptr ||
                        wait.callback != step.state || !ScriptProbe().IsInjectable(wait)) {
                        continue;
                    }
                    return ScriptProbe().Inject(wait) >= 0;
                }
                return false;
            }
            case eKitStep::kVehicleIn: {
                cCar* car = cCar::Create(step.value);
                if (car == nullptr) return false;
                const sFixedVector at = player->GetPosition();
                car->SetPosition({at.x + 3 * kFixedOne, at.y, at.z});
                // At the wheel, not getting in: the test launches a job
                // vehicle's job itself.
                return SeatPlayerIn(car);
            }
            case eKitStep::kVehicleSpeed: {
                auto* vehicle = dynamic_cast<cVehicle*>(player->GetVehicle());
                if (vehicle == nullptr) return false;
                const sShortVector forward = vehicle->GetForward();
                vehicle->SetVelocity({forward.x * step.value, forward.y * step.value, forward.z * step.value});
                return true;
            }
            case eKitStep::kVehicleOut: {
                const sFixedVector at = player->GetPosition();
                return script.WarpOutOfVehicleTo({at.x, at.y + 3 * kFixedOne, at.z}, 1, 0);
            }
            case eKitStep::kDamage: player->OnDamaged({.amount = step.value, .damageKind = kDamageFists}); return true;
            case eKitStep::kKill:
                player->SetHealth(0);
                player->Kill();
                return true;
            case eKitStep::kBust: player->Bust(); return true;
            case eKitStep::kWantedLevel: return script.SetWantedLevel(step.value, false, false, false);
            case eKitStep::kGpsRouteTo:
                SetGpsRouteToLocationDefault(step.pointOf != nullptr ? step.pointOf() : step.point, false);
                return true;
            case eKitStep::kTap: return PadInput().InjectButtons(0, kTapButton);
            case eKitStep::kHold: return PadInput().InjectButtons(0, kHoldButton);
            case eKitStep::kMiniGameResult: {
                auto* app = dynamic_cast<Gui::cMiniGameApp*>(CurrentScreen().GetCurrentApp());
                if (app == nullptr || app->Task() == nullptr) return false;
                app->Finish(step.value);
                return true;
            }
            case eKitStep::kMail: {
                EmailStore* store = FindEmailStore();
                if (store == nullptr) return false;
                store->FireReadCallback();
                return true;
            }
            case eKitStep::kCollect:
                for (const sScriptWait& wait : ScriptProbe().ListWaits()) {
                    // A wait's owner may be no entity at all (a trigger list).
                    auto* pickup = dynamic_cast<cBasePickup*>(wait.owner.Target());
                    if (pickup == nullptr) continue;
                    player->SetPosition(pickup->GetPosition());
                    return true;
                }
                return false;
            case eKitStep::kAct: return step.act != nullptr && step.act();
            case eKitStep::kAwaitAct: return step.act != nullptr && Await(step, step.act);
            case eKitStep::kTakeRestartOffer: return TakeRestartOffer(step);
            default: return false;
        }
    }

    // The car nearest the point, within kNearCar of it.
    // A car when one is near; else any vehicle (a boat at its mooring).
    static cVehicle* NearestCar(const sFixedVector& point) {
        if (cVehicle* car = Nearest<cCar>(point)) return car;
        return Nearest<cVehicle>(point);
    }
    template <class tKind>
    static cVehicle* Nearest(const sFixedVector& point) {
        constexpr int64_t kNearCar = 10 * kFixedOne;
        cVehicle* nearest = nullptr;
        int64_t best = kNearCar * kNearCar;
        cProcessListIterator walk;
        for (cEntity* entity = walk.Begin(kAllEntityLists); entity != nullptr; entity = walk.Next()) {
            auto* car = dynamic_cast<tKind*>(entity);
            if (car == nullptr) continue;
            const sFixedVector at = car->GetPosition();
            const int64_t dx = at.x - point.x;
            const int64_t dy = at.y - point.y;
            if (dx * dx + dy * dy <= best) {
                best = dx * dx + dy * dy;
                nearest = car;
            }
        }
        return nearest;
    }

    // The failure's restart offer taken as a player takes it: a tap on its
    // line once it is up. The run then follows the launch the offer makes
    // as it followed the first: its own report, its own pay, its own states
    // to await (the first launch's are the trace's alone).
    bool TakeRestartOffer(const sKitStep& step) {
        const auto frames = [this](int32_t limit, const auto& met) {
            for (int32_t waited = 0; waited <= limit; ++waited) {
                if (met()) return true;
                if (!Frame()) {
                    mAborted = true;
                    return false;
                }
            }
            return false;
        };
        const auto limitText = " in " + std::to_string(step.limit) + " frames";
        if (!frames(step.limit, [this] { return NewReports() > 0; })) {
            mRestartWhy = "found no report" + limitText;
            return false;
        }
        const auto reports = ScriptProbe().MissionEnds().subspan(mReports);
        if (reports.size() != 1) {
            mRestartWhy = "found " + std::to_string(reports.size()) + " reports, not one";
            return false;
        }
        if (reports.front().passed) {
            mRestartWhy = "found the mission passed, not failed";
            return false;
        }
        const auto offered = [this] {
            if (!HasMissionRestarter()) return false;
            const cMissionRestarter& restarter = MissionRestarter();
            if (!restarter.IsOffered() || !restarter.IsHelpShown() || restarter.MissionId() != mMission.missionId) {
                return false;
            }
            // The box shows the offer's line, not another help before it.
            std::array<uint16_t, cMissionRestarter::kMaxLineUnits> line{};
            restarter.BuildOfferLine(line);
            Gui::cHelpText_DynamicHudElement& box = TheHelpText();
            return box.IsShowing() && box.Current() != nullptr && box.Current() == box.Find(line.data());
        };
        if (!frames(step.limit, offered)) {
            mRestartWhy = "found no restart offer of mission " + std::to_string(mMission.missionId) + " shown" +
                          limitText;
            return false;
        }
        // The help box calls the line's tap as a touch on it does.
        TheHelpText().Dismiss();
        const cOverlay* failed = mModule;
        bool left = !ModuleInSlot();
        const auto relaunched = [&] {
            left = left || GetOverlayManager().SlotModule(OverlayManager::kMissionSlot) != failed;
            const cOverlay* module = KitModule();
            return left && module != nullptr && MissionDirector().IsMissionRunning() &&
                   GetOverlayManager().SlotModule(OverlayManager::kMissionSlot) == module;
        };
        if (!frames(step.limit, relaunched)) {
            mRestartWhy = "the offer did not launch the mission again" + limitText;
            return false;
        }
        // The new launch's report, pay and states are counted from here.
        mModule = KitModule();
        mWasInSlot = true;
        mReports = ScriptProbe().MissionEnds().size();
        mReported = false;
        if (const cPlayer* player = ThePlayer(); player != nullptr) mCash = player->Cash();
        mPickedUp = CashPickedUp();
        mBigMessagesAtLaunch = BigMessageCount();
        mSerials.clear();
        Observe();
        return true;
    }

    // The player walks at the vehicle as a player does until the enter
    // control shows, then presses it (again when an attempt comes to
    // nothing) until he sits in it.
    bool WalkInto(const cEntity& vehicle, int32_t limit) {
        cWalkAt walk;
        int32_t presses = 0;
        bool in = false;
        for (int32_t frame = 0; frame <= limit && !in; ++frame) {
            cPlayer* player = ThePlayer();
            if (player == nullptr || mStepsDone || NewReports() > 0) break;
            if (player->GetVehicle() != nullptr) {
                in = player->GetVehicle() == &vehicle;
                break;
            }
            if (presses > 0 || cNewGetInVehicle::FindVehicleToEnter(*player, kPlayerEntry)) {
                HoldDirectionKeys(std::nullopt);
                HoldKey(kKeyEnter, presses++ % kEnterRetryFrames == 0);
            } else {
                HoldDirectionKeys(walk.Step(player->GetPosition(), vehicle.GetPosition()));
            }
            if (!Frame()) {
                mAborted = true;
                break;
            }
        }
        HoldDirectionKeys(std::nullopt);
        HoldKey(kKeyEnter, false);
        const cPlayer* player = ThePlayer();
        return in || (player != nullptr && player->GetVehicle() == &vehicle);
    }

    template <class tMet>
    bool Await(const sKitStep& step, const tMet& met) {
        for (int32_t waited = 0; waited <= step.limit; ++waited) {
            if (met()) return true;
            if (mStepsDone || NewReports() > 0) return false;
            if (!Frame()) {
                mAborted = true;
                return false;
            }
        }
        return false;
    }

    // Settled: the report in, the module reaped, the director idle with its
    // refresh done, and the player back in play.
    // A replay is over once its end countdown has run and the world has
    // started again.
    bool IsSettled() const {
        if (mReplay) return NewReports() > 0 && !ReplayMgr().IsReplayMode() && gScriptMain.IsWorldStarted();
        return (NewReports() > 0 || (mHandedOver && !mHandOverReported)) && IsIdle();
    }
    bool IsIdle() const {
        const cMissionDirector& director = MissionDirector();
        const cPlayer* player = ThePlayer();
        const cOverlay* module = KitModule();
        return (module == nullptr || GetOverlayManager().SlotModule(OverlayManager::kMissionSlot) != module) &&
               !director.IsMissionRunning() &&
               director.PendingId() == kNoMissionId && director.RefreshState() >= kRefreshDone &&
               player != nullptr && !player->IsRespawnSequenceRunning() && !GetScriptPlayer(0).IsWastedOrBusted() &&
               // The scene of a death or an arrest, and the give-back that
               // waits for it, are part of the end.
               !cSeam<iMissionGiveBack>::Get().IsWastedOrBustedScenePlaying() && !MissionFrame().IsGiveBackWaiting() &&
               !IsScenePlaying() &&
               // A garage still driving his car in (and holding the touch
               // layout's scene mode) finishes what the mission began.
               !GetGarageManager().IsControllingPlayer();
    }
    // A respawn's own scene (the walk out of the hospital or the police
    // station) plays on after the respawn.
    static bool IsScenePlaying() {
        for (const sSequence* s : ActiveSequenceTable()) {
            if (s != nullptr && s->playing != 0) return true;
        }
        return false;
    }

    // Idle, and what the snapshot sees the same for kQuietFrames frames in
    // a row: screens and bars that are still on their way (the HUD coming
    // back after a scene's screen) have arrived. A screen switch still under
    // way is not quiet however long nothing changes: an app sliding off
    // (the hot-wiring screen closed as the player is put back on foot)
    // takes longer than the quiet frames before the HUD is built again.
    bool AwaitQuiet() {
        cWorldState last = WorldSnapshot(eStreetDealer::kCounted);
        int32_t quiet = 0;
        for (int32_t i = 0; i < mMission.endLimit; ++i) {
            if (!IsIdle() || CurrentScreen().IsAppSwitching()) {
                quiet = 0;
            } else if (quiet >= kQuietFrames) {
                return true;
            }
            Step();
            cWorldState now = WorldSnapshot(eStreetDealer::kCounted);
            quiet = now == last ? quiet + 1 : 0;
            last = std::move(now);
        }
        return false;
    }

    // Waits fired at random can leave the mission waiting on a player whom
    // the steps have taken elsewhere: an arrival, a distance or an area that
    // only his movement ends. Such a mission is not hung (each frame's hang
    // check says so); it gets its end limit, and then the player dies, as
    // one who gives up would, and the death's report is the run's one
    // report. False once the run cannot go on.
    bool AwaitReportOrGiveUp() {
        for (int32_t i = 0; i < mMission.endLimit; ++i) {
            if (NewReports() > 0 || mHandedOver || !ModuleInSlot()) return true;
            if (!Frame()) return false;
        }
        cPlayer* player = ThePlayer();
        if (NewReports() > 0 || !ModuleInSlot() || player == nullptr || GetScriptPlayer(0).IsWastedOrBusted()) {
            return true;
        }
        mGaveUp = true;
        player->SetHealth(0);
        player->Kill();
        return true;
    }

    // The replay's end leaves its screen up over the paused game, as the
    // player finds it: he backs out, and the game is his again once the
    // HUD is back, the game runs and nothing holds the pause.
    bool LeaveReplayScreen() {
        constexpr int32_t kReplayScreen = 35;
        constexpr int32_t kReplayBackFrames = 60;
        bool backed = false;
        int32_t quiet = 0;
        for (int32_t i = 0; i < mMission.endLimit; ++i) {
            const iCurrentScreen& screen = CurrentScreen();
            if (!backed && screen.GetCurrentAppId() == kReplayScreen && !screen.IsAppSwitching()) {
                Gui::cFrontendScreen::OnBack(nullptr);
                backed = true;
            }
            // The way back passes the HUD on to the tutorial the replay's
            // end asks for: the HUD must stay.
            const bool back = backed && screen.GetCurrentAppId() == iCurrentScreen::kHudAppId &&
                              !screen.IsAppSwitching() && !Game().IsPaused() && !Game().IsPauseBlocked();
            quiet = back ? quiet + 1 : 0;
            if (quiet > kReplayBackFrames) return true;
            Step();
            ++mFrame;
        }
        return false;
    }

    void Settle() {
        if (mAborted) return;
        if (mRun.kind == eRun::kRandom && !AwaitReportOrGiveUp()) return;
        int32_t refreshWait = 0;
        for (int32_t i = 0; i < mMission.endLimit; ++i) {
            if (IsSettled()) break;
            if (mMission.whileSettling != nullptr) mMission.whileSettling();
            if (!Frame()) return;
            // A player the end left standing in a launch point's circle
            // keeps the launchers, and with them the world's refresh, off
            // until he walks away: he walks back where the launch found him.
            refreshWait = IsRefreshHeldByThePlayer() ? refreshWait + 1 : 0;
            if (refreshWait == kWalkOffFrames) {
                if (cPlayer* player = ThePlayer(); player != nullptr) PutPlayerBack(*player);
            }
        }
        // The player goes back where the launch found him (a respawn puts
        // him elsewhere): what the world shows near him (the ambient
        // activities' markers) is then what the launch saw.
        if (IsSettled() && mReplay) {
            if (LeaveReplayScreen()) {
                CheckKeptGame();
                // The real game keeps him where he chose the replay, which
                // may be the mission's own launch point: he steps off its
                // circle, as a player would, or the refresh waits for him.
                if (cPlayer* player = ThePlayer(); player != nullptr && IsOnTheMissionsLaunchPoint(*player)) {
                    const sFixedVector at = player->GetPosition();
                    player->SetPosition({at.x + kOffTheLaunchCircle, at.y, at.z});
                }
                return;
            }
            const iCurrentScreen& screen = CurrentScreen();
            Fail("the replay screen did not give the game back in " + std::to_string(mMission.endLimit) +
                 " frames: app " + std::to_string(screen.GetCurrentAppId()) +
                 (screen.IsAppSwitching() ? ", switching" : "") + (Game().IsPaused() ? ", paused" : "") +
                 (Game().IsPauseBlocked() ? ", pause blocked" : ""));
            Recover();
            return;
        }
        if (IsSettled()) {
            // A failed story mission's restart offer is the director's answer
            // to the report, not the mission's world: it is withdrawn before
            // the world is judged.
            if (HasMissionRestarter() && MissionRestarter().IsOffered()) MissionRestarter().Cancel();
            if (cPlayer* player = ThePlayer(); player != nullptr) PutPlayerBack(*player);
            if (AwaitQuiet() && DeclineRestartOffer()) return;
        }
        Fail(NewReports() == 0 ? "no report reached the director in " + std::to_string(mMission.endLimit) +
                                     " frames after the steps"
                               : "the world did not settle after the report in " +
                                     std::to_string(mMission.endLimit) + " frames" + Unsettled());
        Recover();
    }

    // Back from the replay screen the player is in the game the replay
    // kept: in play, with its money, whatever the replay's road ended in (a
    // death or an arrest in the replay is the replay's, not a respawn the
    // real game pays for).
    void CheckKeptGame() {
        const cPlayer* player = ThePlayer();
        if (player == nullptr) {
            Fail("no player back from the replay");
            return;
        }
        if (player->IsRespawnSequenceRunning() || GetScriptPlayer(0).IsWastedOrBusted()) {
            Fail("back from the replay the player is still wasted or busted");
        }
        if (player->Cash() != mKeptCash) {
            Fail("back from the replay the player has " + std::to_string(player->Cash()) + ", not the kept game's " +
                 std::to_string(mKeptCash));
        }
    }

    // Within the trigger circle of the mission's own launch point (on foot
    // or walking in).
    bool IsOnTheMissionsLaunchPoint(const cPlayer& player) const {
        constexpr int64_t kTriggerRadius = 4 * 4096;
        const sFixedVector at = player.GetPosition();
        for (const int32_t variant : {0, 2}) {
            const sFixedVector point = GetMissionStartPosition(MissionDirector(), mMission.missionId, variant);
            const int64_t dx = int64_t{at.x} - point.x;
            const int64_t dy = int64_t{at.y} - point.y;
            if (dx * dx + dy * dy <= kTriggerRadius * kTriggerRadius) return true;
        }
        return false;
    }

    // The report in, the player in play and nothing else running, and the
    // refresh still at its first step: it waits for him to leave a launch
    // point's circle.
    bool IsRefreshHeldByThePlayer() const {
        const cMissionDirector& director = MissionDirector();
        const cPlayer* player = ThePlayer();
        return NewReports() > 0 && director.RefreshState() <= 1 && !director.IsMissionRunning() &&
               director.PendingId() == kNoMissionId && player != nullptr && !player->IsRespawnSequenceRunning() &&
               !GetScriptPlayer(0).IsWastedOrBusted() && !IsScenePlaying();
    }

    // Where the launch found him: in the vehicle he sat in while it is still
    // there, else at his spot.
    void PutPlayerBack(cPlayer& player) {
        cEntity* vehicle = mLaunchVehicle.Get<cEntity>();
        const Vehicle car = vehicle != nullptr ? Vehicle::Delivered(vehicle) : Vehicle();
        const ScriptPlayer& script = GetScriptPlayer(0);
        if (!car.IsValid() || !car.IsAlive()) {
            // Under a covering fade the move starts the view again, which
            // stops the letterbox where it is: one on its way in or out
            // would stay half drawn, where the world alone finishes its
            // slide. The slide goes on.
            cPlayerCamManager& cameras = player.CamManager();
            const int8_t letterbox = cameras.GetLetterboxDirection();
            // On foot, when the launch found him so (a failure may leave
            // him at the wheel).
            if (player.GetVehicle() != nullptr) script.WarpOutOfVehicleTo(mLaunchAt, 1, 0);
            player.SetPosition(mLaunchAt);
            if (letterbox != 0 && cameras.GetLetterboxDirection() == 0) cameras.SetLetterbox(letterbox > 0 ? 1 : 0, -1);
            return;
        }
        if (player.GetVehicle() == vehicle) return;
        if (player.GetVehicle() != nullptr) script.WarpOutOfVehicleTo(mLaunchAt, 1, 0);
        // Given back his seat, not getting in: a job vehicle would launch
        // its job again.
        SeatPlayerIn(vehicle);
    }

    // What keeps the world from being taken as it stands.
    std::string Unsettled() const {
        const cMissionDirector& director = MissionDirector();
        const cPlayer* player = ThePlayer();
        std::string text;
        const auto add = [&](bool holds, const char* what) {
            if (holds) text += std::string(text.empty() ? ": " : ", ") + what;
        };
        const std::string running = "mission " + std::to_string(GetCurrentMissionId()) + " runs";
        add(director.IsMissionRunning(), running.c_str());
        add(director.PendingId() != kNoMissionId, "a mission is pending");
        add(director.RefreshState() < kRefreshDone, "the world refresh is not done");
        add(player == nullptr || player->IsRespawnSequenceRunning(), "the player is not back in play");
        add(GetScriptPlayer(0).IsWastedOrBusted(), "the player is wasted or busted");
        add(IsScenePlaying(), "a scene plays");
        add(CurrentScreen().IsAppSwitching(), "the screen is switching apps");
        add(HasMissionRestarter() && MissionRestarter().IsOffered(), "a restart offer stands");
        return text;
    }

    // A failure's restart offer stays while the player stays near where it
    // came up: he turns it down (as walking off lets it lapse), and the
    // world settles again.
    bool DeclineRestartOffer() {
        if (!HasMissionRestarter()) return true;
        cMissionRestarter& restarter = MissionRestarter();
        if (!restarter.IsOffered()) return true;
        if (restarter.MissionId() != mMission.missionId && restarter.MissionId() != mMission.handOverTo) return true;
        restarter.Cancel();
        return AwaitQuiet();
    }

    // Puts the director and the module manager back after a run that went
    // wrong, so that the next run starts on a clean slate: a report sent in
    // the mission's place, or the stop that a module's own stop left pending
    // cleared.
    void Recover() {
        mAborted = true;
        // The director still takes the mission for running when its module
        // left without a report (its handle is only cleared by one).
        if (NewReports() == 0 && MissionDirector().IsMissionRunning()) EndMission(false, 0, 0);
        for (int32_t i = 0; i < mMission.endLimit && ModuleInSlot(); ++i) Step();
        const MissionRecord* record = MissionDirector().FindRecordOf(mMission.missionId);
        if (record != nullptr && record->overlay != nullptr) record->overlay->stopPending = 0;
        for (int32_t i = 0; i < mMission.endLimit && !IsIdle(); ++i) Step();
    }

    void Check(const cWorldState& before) {
        const auto reports = ScriptProbe().MissionEnds().subspan(mReports);
        if (mHandedOver && !mHandOverReported) {
            if (!reports.empty()) Fail(std::to_string(reports.size()) + " reports reached the director, not none");
        } else if (reports.size() != 1) {
            Fail(std::to_string(reports.size()) + " reports reached the director, not one");
        }
        if (!reports.empty()) {
            const sProbeMissionEnd& first = reports.front();
            const sKitReport got{first.passed, first.kind, first.textId};
            std::optional<sKitReport> expected;
            if (mRun.kind == eRun::kPass || mRun.kind == eRun::kReplay) expected = mMission.passReport;
            if (mGaveUp) expected = mMission.deathReport;
            // The kit's own report ends the next module after a hand-over.
            if (mHandedOver) expected = sKitReport{false, 0, 0};
            // A death or arrest after the report leaves the report as it was.
            if (mTurnedBeforeReport) {
                // The module that reported: a turn just before the hand-over
                // is the next module's to report.
                if (mRun.kind == eRun::kDeath) {
                    expected = mNextStarted ? mMission.nextDeathReport : mMission.deathReport;
                }
                if (mRun.kind == eRun::kArrest) {
                    expected = mNextStarted ? mMission.nextArrestReport : mMission.arrestReport;
                }
            }
            if (expected.has_value() && got != *expected) {
                Fail("the report was (" + std::to_string(got.passed) + ", " + std::to_string(got.kind) + ", " +
                     std::to_string(got.textId) + "), not (" + std::to_string(expected->passed) + ", " +
                     std::to_string(expected->kind) + ", " + std::to_string(expected->textId) + ")");
            }
            // A chain's pass pays the mission's reward whatever its kind.
            if (got.passed && (got.kind == 0 || mNextStarted)) CheckPaid();
            // With no reward to announce, a replay's pass shows the plain
            // pass message.
            if (mReplay && got.passed && got.kind == 0 && !mPassMessageShown) {
                Fail("the replay's pass showed no pass message");
            }
        }
        CheckSkippedEnds();
        CheckFrame();
        // A replay gives the world back by starting it again from the game
        // it kept, not through the refresh: its world is the replay's own
        // tests' matter.
        if (mReplay) return;
        const std::string differences = Differences(before, Snapshot(), mMission.marksVehicle);
        if (!differences.empty()) Fail("after the world refresh what the launch found is not back:" + differences);
    }

    // A tapped scene that jumped ends through its skip event 28, a held one
    // through 29 (28 in its place when 29 is not armed): never through the
    // end of a scene played through.
    void CheckSkippedEnds() {
        if (mRun.kind != eRun::kSceneTapped && mRun.kind != eRun::kSceneHeld) return;
        constexpr uint8_t kArmed27 = 1, kArmed28 = 2, kArmed29 = 4;
        const bool held = mRun.kind == eRun::kSceneHeld;
        for (const sProbeSceneEnd& end : ScriptProbe().SceneEnds().subspan(mSceneEndsAtLaunch)) {
            if (end.file != mRun.subject || end.skippedBy == sSequence::kNotSkipped) continue;
            int32_t expected = -1;
            if (held && (end.armedEnds & kArmed29) != 0) {
                expected = 29;
            } else if ((end.armedEnds & kArmed28) != 0) {
                expected = 28;
            }
            // A scene that binds 27 and 28 to one member ends a skip through
            // 29 wherever it is armed.
            const bool shared = (end.armedEnds & (kArmed27 | kArmed28 | kArmed29)) == (kArmed27 | kArmed28 | kArmed29);
            if (expected < 0 || end.event == expected || (shared && end.event == 29)) continue;
            Fail("the " + std::string(held ? "held" : "tapped") + " scene " + end.file + " jumped and ended through " +
                 std::to_string(end.event) + ", not " + std::to_string(expected));
        }
    }

    // A pass pays its reward once, and nothing in replay.
    void CheckPaid() {
        const int32_t paid = mPaid;
        const auto reward = (mReplay ? 0 : static_cast<int32_t>(MissionRewardCash(mMission.missionId))) +
                            mMission.earnings;
        if (paid != reward) {
            Fail("the pass paid " + std::to_string(paid) + ", not " + std::to_string(reward) +
                 (mReplay ? " (replay)" : ""));
        }
    }

    cHeadlessScriptRunner& mRunner;
    const sKitMission& mMission;
    const sRun& mRun;
    sPassTrace* mTrace;
    // The run plays the mission in replay.
    bool mReplay = false;
    // The director's big message in the report's frame was the pass's.
    bool mPassMessageShown = false;
    uint32_t mBigMessagesAtLaunch = 0;
    // The mission handed over to the next module of its chain, and the kit
    // ended that module in its place.
    bool mHandedOver = false;
    bool mHandOverReported = false;
    // Frames watched after the hand-over for the next module's start.
    static constexpr int32_t kHandOverStartFrames = 5;
    int32_t mHandOverWait = 0;
    uint32_t mReplacedAtLaunch = 0;
    // The hand-over to a followed next module came, and that module runs.
    bool mFollowing = false;
    bool mNextStarted = false;
    std::mt19937 mRandom;
    // Every trace line of the run; a refused callback is one of them.
    cTraceCapture mTraceLines;
    size_t mTraceSeen = 0;
    std::set<std::string_view> mTablesFullTold;
    std::set<std::string> mPlaceholdersTold;
    size_t mUnknown = 0;
    std::vector<std::string> mFailures;
    std::vector<std::string> mStates;
    const cOverlay* mModule = nullptr;
    // The start serials in the probe of the mission and of a followed next
    // module, as each came into its slot.
    std::vector<uint32_t> mSerials;
    // Why the restart offer's step did not hold.
    std::string mRestartWhy;
    sFixedVector mLaunchAt{};
    // The vehicle the player sat in at the launch; none on foot.
    cWeakRef mLaunchVehicle;
    int32_t mCash = 0;
    // The player's money in the game a replay keeps aside.
    int32_t mKeptCash = 0;
    // The statistics' picked-up money at the launch.
    int32_t mPickedUp = 0;
    int32_t mPaid = 0;
    bool mReported = false;
    size_t mReports = 0;
    size_t mSceneEndsAtLaunch = 0;
    int32_t mFrame = 0;
    // State entries of the run's processes so far, by the probe's record.
    uint64_t mVisits = 0;
    std::map<std::string, uint32_t> mVisitCounts;
    int32_t mCountdown = -1;
    bool mTurned = false;
    bool mTurnedBeforeReport = false;
    // The player died to end a random run that waited on him.
    bool mGaveUp = false;
    bool mStepsDone = false;
    bool mAborted = false;
    bool mWasInSlot = false;
};

cMissionKit::cMissionKit(cHeadlessScriptRunner& runner) : mRunner(runner) { HoldAmbientTrucksStill(); }

cMissionKit::~cMissionKit() = default;

std::vector<std::string> cMissionKit::RunPass(const sKitMission& mission, sPassTrace* trace) {
    return Run(mission, sRun{}, trace);
}

std::vector<std::string> cMissionKit::Run(const sKitMission& mission, const sRun& run, sPassTrace* trace) {
    return cRunner(mRunner, mission, run, trace).Go();
}

namespace {

// Frames between two state entries of the pass: the mission goes on there
// through its callbacks alone.
struct sStretch {
    int32_t from = 0;
    int32_t length = 0;
    std::string state;
};

// A stretch shorter than this is a state's own few frames.
constexpr int32_t kMinStretch = 12;

std::vector<sStretch> LongestStretches(const cMissionKit::sPassTrace& trace, int32_t count) {
    std::vector<sStretch> stretches;
    for (size_t i = 0; i + 1 < trace.entryFrames.size(); ++i) {
        const int32_t length = trace.entryFrames[i + 1] - trace.entryFrames[i];
        if (length >= kMinStretch) stretches.push_back({trace.entryFrames[i], length, trace.entryStates[i]});
    }
    std::ranges::stable_sort(stretches, [](const sStretch& a, const sStretch& b) { return a.length > b.length; });
    if (count < static_cast<int32_t>(stretches.size())) stretches.resize(static_cast<size_t>(std::max(count, 0)));
    std::ranges::sort(stretches, {}, &sStretch::from);
    return stretches;
}

// A story mission with a best time on the replay screen, played there on
// its own (a chain's next module is not replayed with it), from a pass: a
// test whose road ends in a failure has no pass to play again (its test
// plays that road in replay itself).
bool IsReplayable(const sKitMission& mission) {
    return !mission.replay && mission.handOverTo == 0 && mission.passReport.passed &&
           HasReplayEntry(mission.missionId);
}

}  // namespace

std::vector<cMissionKit::sRun> cMissionKit::Derive(const sKitMission& mission, const sPassTrace& trace) {
    std::vector<sRun> runs;
    // First, so that the runs after it in a test's chunk launch in the game
    // the replay gave back.
    if (IsReplayable(mission)) runs.push_back({eRun::kReplay, {}, 0});
    for (const std::string& state : trace.states) {
        runs.push_back({eRun::kDeath, state, 0});
        runs.push_back({eRun::kArrest, state, 0});
    }
    for (const std::string& scene : trace.scenes) {
        for (const eRun way : {eRun::kSceneTapped, eRun::kSceneHeld, eRun::kSceneMissing}) {
            runs.push_back({way, scene, 0});
        }
    }
    for (int32_t n = 0; n < mission.randomRuns; ++n) {
        runs.push_back({eRun::kRandom, {}, mission.seed + static_cast<uint32_t>(n)});
    }
    for (const sStretch& stretch : LongestStretches(trace, mission.stretchRuns)) {
        runs.push_back({eRun::kDeath, stretch.state, 0, stretch.from + stretch.length / 3});
        runs.push_back({eRun::kArrest, stretch.state, 0, stretch.from + 2 * stretch.length / 3});
    }
    return runs;
}

std::vector<std::string> cMissionKit::RunAll(const sKitMission& mission, std::initializer_list<eRun> kinds,
                                             std::vector<std::string>* names) {
    sPassTrace trace;
    std::vector<std::string> failures = RunPass(mission, &trace);
    if (!failures.empty()) return failures;
    for (const sRun& run : Derive(mission, trace)) {
        if (kinds.size() != 0 && std::find(kinds.begin(), kinds.end(), run.kind) == kinds.end()) continue;
        if (names != nullptr) names->push_back(run.Name());
        std::vector<std::string> more = Run(mission, run);
        failures.insert(failures.end(), more.begin(), more.end());
    }
    return failures;
}

std::vector<cMissionKit::sRun> cMissionKit::DeriveStretches(const sKitMission& mission, const sPassTrace& trace) {
    std::vector<sRun> runs = Derive(mission, trace);
    std::erase_if(runs, [](const sRun& run) { return run.frame < 0; });
    return runs;
}

std::vector<cMissionKit::sRun> cMissionKit::DeriveMatching(const sKitMission& mission, const sPassTrace& trace,
                                                           std::initializer_list<std::string_view> parts) {
    std::vector<sRun> runs;
    for (sRun& run : Derive(mission, trace)) {
        const std::string name = run.Name();
        if (std::ranges::any_of(parts, [&name](std::string_view part) { return name.find(part) != std::string::npos; })) {
            runs.push_back(std::move(run));
        }
    }
    return runs;
}

std::vector<cMissionKit::sRun> cMissionKit::ShardOf(std::span<const sRun> all, int32_t shards, int32_t shard) {
    std::vector<sRun> runs;
    for (size_t i = 0; i < all.size(); ++i) {
        if (all[i].kind != eRun::kPass && static_cast<int32_t>(i % static_cast<size_t>(shards)) == shard) {
            runs.push_back(all[i]);
        }
    }
    return runs;
}

std::vector<std::string> cMissionKit::RunEach(const sKitMission& mission, std::span<const sRun> runs) {
    std::vector<std::string> failures;
    for (const sRun& run : runs) {
        std::vector<std::string> more = Run(mission, run);
        failures.insert(failures.end(), more.begin(), more.end());
    }
    return failures;
}

uint32_t StateEntries(const cScriptProcessBase& process, std::string_view state) {
    const sScriptProcessRecord* record = ScriptProbe().Record(process);
    if (record == nullptr) return 0;
    uint32_t entries = 0;
    for (const sScriptStateVisit& visit : record->visits) {
        if (visit.state != nullptr && visit.state == state) entries += visit.count;
    }
    return entries;
}

uint32_t FrameTimersOf(const cEventHandler& process) {
    uint32_t held = 0;
    for (uint32_t i = 0; i < FrameTimerCount(); ++i) {
        const sCallbackHandle& handle = FrameTimerAt(i).handle;
        if (handle.IsLive() && handle.receiver.Get<cEventHandler>() == &process) ++held;
    }
    return held;
}

bool AwaitStateEntries(cHeadlessScriptRunner& runner, const cScriptProcessBase& process, std::string_view state,
                       int32_t frames, uint32_t count) {
    for (int32_t i = 0; i < frames && StateEntries(process, state) < count; ++i) runner.RunFrames(1);
    return StateEntries(process, state) >= count;
}

std::optional<sKitReport> AwaitEndReport(cHeadlessScriptRunner& runner, int32_t frames) {
    const size_t before = ScriptProbe().MissionEnds().size();
    for (int32_t i = 0; i < frames && ScriptProbe().MissionEnds().size() == before; ++i) runner.RunFrames(1);
    if (ScriptProbe().MissionEnds().size() == before) return std::nullopt;
    const sProbeMissionEnd& end = ScriptProbe().MissionEnds().back();
    return sKitReport{end.passed, end.kind, end.textId};
}

bool StartKitGame(std::unique_ptr<cHeadlessScriptRunner>& runner, uint32_t seed, eDrawing drawing) {
    runner = std::make_unique<cHeadlessScriptRunner>(drawing);
    std::string error;
    if (!runner->StartGame(seed, error)) {
        ADD_FAILURE() << error;
        return false;
    }
    if (runner->RunUntilWorldStart(60) <= 0) {
        ADD_FAILURE() << "the world did not start";
        return false;
    }
    ResetGarageMarkers(0, 0, 0);
    ScriptProbe().ClearMissionEnds();
    MissionDirector().Titler();
    return true;
}

sKitMission StoryKitMission(uint32_t missionId, std::span<const sKitStep> pass, const sKitReport& passReport) {
    sKitMission mission;
    mission.missionId = missionId;
    mission.pass = pass;
    mission.passReport = passReport;
    mission.deathReport = sKitReport{false, 0, 0};
    mission.arrestReport = sKitReport{false, 0, 0};
    return mission;
}

bool EnterAsAPlayerGetsIn(cEntity* vehicle, int32_t seat) {
    if (!SeatPlayerIn(vehicle, seat)) return false;
    ThePlayer()->OnEnterVehicle(*vehicle);
    return true;
}

void RestPlayerAt(cHeadlessScriptRunner& runner, const sFixedVector& spot, int32_t frames, bool clearProofs) {
    const ScriptPlayer& player = GetScriptPlayer(0);
    if (player.GetVehicle().IsValid()) player.WarpOutOfVehicleTo(spot, 1, 0);
    player.SetWantedLevel(0, false, false, false);
    if (clearProofs) player.SetProofs(false, false, false, false, false, false, false, false, false);
    player.SetPosition(spot);
    runner.RunFrames(frames);
}

std::string JoinedFailures(std::span<const std::string> failures) {
    std::string text;
    for (const std::string& failure : failures) text += failure + "\n----\n";
    return text;
}

bool EraseWorldLine(std::string& failure, size_t from, std::string_view line) {
    const size_t at = failure.find(line, from);
    if (at == std::string::npos) return false;
    const size_t end = failure.find('\n', at);
    failure.erase(at, end == std::string::npos ? std::string::npos : end + 1 - at);
    return true;
}

std::vector<std::string> WithoutWorldLines(std::vector<std::string> failures, const tWorldLineFilter& filter) {
    constexpr std::string_view kHeader = "after the world refresh what the launch found is not back:\n";
    for (std::string& failure : failures) {
        const size_t head = failure.find(kHeader);
        if (head == std::string::npos) continue;
        const size_t lines = head + kHeader.size();
        filter(failure, lines);
        if (failure.compare(lines, 14, "probe listing:") == 0) failure.clear();
    }
    std::erase_if(failures, [](const std::string& failure) { return failure.empty(); });
    return failures;
}
