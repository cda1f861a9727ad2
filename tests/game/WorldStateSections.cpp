/*
 * Turns the running game into a flat list of object, field and number entries in a cWorldState,
 * through five sections that WorldStateSections hands out in a fixed order. The entity section
 * walks the process lists twice, first to number the entities and then to write them through a
 * cEntityWriter, so a pointer from one entity to another becomes a number and no address enters
 * the record. The other sections read shared game objects directly: the player table, the frame
 * counters and time cycle, the random streams and the script probe. Texts such as class names have
 * no value slot and go into object or field names.
 */
#include "tests/game/WorldStateSections.h"

#include <array>
#include <map>
#include <string>

#include "engine/ai/AITask.h"
#include "engine/ai/TaskManager.h"
#include "engine/core/Entity.h"
#include "engine/core/FrameCounters.h"
#include "engine/core/ProcessLists.h"
#include "engine/foundation/RandomStreams.h"
#include "engine/peds/Ped.h"
#include "engine/peds/Player.h"
#include "engine/renderer/BaseCam.h"
#include "engine/renderer/TimeCycle.h"
#include "engine/vehicles/Vehicle.h"
#include "engine/world/DynamicProp.h"
#include "engine/world/Fire.h"
#include "engine/world/Object.h"
#include "engine/world/Physical.h"
#include "engine/world/Pickups.h"
#include "engine/world/Projectiles.h"
#include "engine/world/SimpleMover.h"
#include "script/runtime/ScriptProbe.h"
#include "tests/game/WorldState.h"

namespace {

// Where an entity stands in the walk: list and place. A reference to an
// entity is written as list * kPlacesPerList + place, -1 for none and -2 for
// one outside the lists (dying, or made and not yet listed).
constexpr int64_t kPlacesPerList = 1000;
// Both markers are negative, so they can't meet a real place, which is zero or more: place 12 of
// list 3 is 3012. The numbers stay unique while a list holds at most 1000 entities, as place 1000
// of list 2 would read as 3000, the first of list 3.
constexpr int64_t kNoEntity = -1;
constexpr int64_t kUnlisted = -2;

using tPlaces = std::map<const cEntity*, int64_t>;

// Compares the address and never reads through it, so an entity missing from the map is answered
// without being touched.
int64_t PlaceOf(const tPlaces& places, const cEntity* entity) {
    if (entity == nullptr) return kNoEntity;
    const auto found = places.find(entity);
    return found == places.end() ? kUnlisted : found->second;
}

// The most telling kind of the entity's class.
const char* KindOf(const cEntity& entity) {
    // The first cast that succeeds decides, so a class has to be tested before its bases. A new
    // kind belongs above whatever it derives from, or it is reported under the base's name.
    if (dynamic_cast<const cPlayer*>(&entity) != nullptr) return "player";
    if (dynamic_cast<const cPed*>(&entity) != nullptr) return "ped";
    if (dynamic_cast<const cVehicle*>(&entity) != nullptr) return "vehicle";
    if (dynamic_cast<const cDynamicProp*>(&entity) != nullptr) return "prop";
    if (dynamic_cast<const cBasePickup*>(&entity) != nullptr) return "pickup";
    if (dynamic_cast<const cBaseProjectile*>(&entity) != nullptr) return "projectile";
    if (dynamic_cast<const cFire*>(&entity) != nullptr) return "fire";
    if (dynamic_cast<const cObject*>(&entity) != nullptr) return "object";
    if (dynamic_cast<const cPhysical*>(&entity) != nullptr) return "body";
    if (dynamic_cast<const cSimpleMover*>(&entity) != nullptr) return "mover";
    return "entity";
}

// The fields of one entity, kind by kind.
class cEntityWriter {
public:
    cEntityWriter(cWorldState& state, const tPlaces& places, std::string object)
        : mState(state), mPlaces(places), mObject(std::move(object)) {}

    // The casts here don't exclude each other as those in KindOf do: an entity gets the fields of
    // each class it matches. A failed cast gives null and adds nothing, so the set of fields
    // itself depends on the class.
    void Write(const cEntity& entity) {
        Add("type", entity.GetTypeId());
        AddVector("position", entity.GetPosition());
        const sFixedMatrix& matrix = entity.GetMatrix();
        for (size_t i = 0; i < 9; ++i) Add("matrix." + std::to_string(i), matrix.m[i]);
        Add("alive", entity.IsAlive());
        Add("enabled", entity.IsEnabled());
        Add("dying", entity.IsDying());
        if (const auto* mover = dynamic_cast<const cSimpleMover*>(&entity)) AddVector("velocity", mover->GetVelocity());
        if (const auto* body = dynamic_cast<const cPhysical*>(&entity)) {
            AddVector("angular velocity", body->GetAngularVelocity());
            Add("awake", body->IsAwake());
        }
        if (const auto* ped = dynamic_cast<const cPed*>(&entity)) WritePed(*ped);
        if (const auto* vehicle = dynamic_cast<const cVehicle*>(&entity)) WriteVehicle(*vehicle);
        if (const auto* prop = dynamic_cast<const cDynamicProp*>(&entity)) {
            Add("health", prop->GetHealth());
            Add("physics state", prop->GetPhysicsState());
        }
        if (const auto* object = dynamic_cast<const cObject*>(&entity)) Add("health", object->GetHealth());
        if (const auto* pickup = dynamic_cast<const cBasePickup*>(&entity)) {
            Add("pickup kind", pickup->GetKind());
            Add("pickup state", pickup->GetState());
            Add("pickup timer", pickup->GetTimer());
        }
        if (const auto* projectile = dynamic_cast<const cBaseProjectile*>(&entity)) {
            Add("projectile timer", projectile->GetTimer());
        }
        if (const auto* fire = dynamic_cast<const cFire*>(&entity)) {
            Add("fire kind", fire->GetKind());
            Add("fire lifetime", fire->GetLifetime());
            Add("fire intensity", fire->GetIntensity());
        }
        // An entity without an active task list gets no task fields at all, while one with empty
        // slots gets depths of 0.
        if (const cTaskManager* tasks = entity.GetActiveTaskList()) WriteTasks(*tasks);
    }

private:
    void Add(const std::string& field, int64_t value) { mState.Add(mObject, field, value); }

    void AddVector(const std::string& field, const sFixedVector& v) {
        Add(field + ".x", v.x);
        Add(field + ".y", v.y);
        Add(field + ".z", v.z);
    }

    void WritePed(const cPed& ped) {
        Add("health", ped.GetHealth());
        Add("armour", ped.GetArmour());
        Add("ped type", ped.GetPedType());
        Add("ped model", ped.GetPedModel());
        // Written as a place, since the pointer's value could differ between two runs in the same
        // state. A ped in the vehicle at place 5 of list 2 gets 2005.
        Add("vehicle", PlaceOf(mPlaces, ped.GetVehicle()));
        Add("stamina", ped.GetStaminaState());
    }

    void WriteVehicle(const cVehicle& vehicle) {
        Add("model", vehicle.GetModelIndex(false));
        Add("health", vehicle.GetHealth());
        Add("driver", PlaceOf(mPlaces, vehicle.GetDriver()));
        Add("seats", vehicle.Seats().Flags());
        Add("lights", vehicle.GetLightsState());
    }

    // The chain of a slot's root, innermost last, as task types.
    void WriteChain(const std::string& name, const iAITask* task) {
        // A null root skips the loop and leaves just a depth of 0. A root with one subtask writes
        // entries [0] and [1] and then a depth of 2, so a chain that grows or shrinks also shows
        // as a changed number and not merely as fields that come or go.
        int32_t depth = 0;
        for (; task != nullptr; task = task->SubTask(), ++depth) {
            const std::string at = name + "[" + std::to_string(depth) + "]";
            Add(at + ".type", task->GetTypeTag()->type);
            Add(at + ".class", task->GetTypeTag()->classNumber);
        }
        Add(name + ".depth", depth);
    }

    void WriteTasks(const cTaskManager& tasks) {
        Add("tasks.slot", tasks.CurrentSlot());
        // Running and pending roots are written for each slot, empty or not, so the depth fields
        // are the same for all entities that have a task list.
        for (int32_t slot = 0; slot < cTaskManager::kSlotCount; ++slot) {
            const std::string name = "tasks." + std::to_string(slot);
            WriteChain(name + ".running", tasks.RunningRoot(slot));
            WriteChain(name + ".pending", tasks.PendingRoot(slot));
        }
    }

    // The writer borrows the state and the map, and both must outlive it. cEntitySection makes one
    // writer for each entity and drops it in the same statement.
    cWorldState& mState;
    const tPlaces& mPlaces;
    std::string mObject;
};

// Serves sections that name their object on each call. Inside cEntityWriter the member of the same
// name hides this function.
void AddVector(cWorldState& state, const std::string& object, const std::string& field, const sFixedVector& v) {
    state.Add(object, field + ".x", v.x);
    state.Add(object, field + ".y", v.y);
    state.Add(object, field + ".z", v.z);
}

}  // namespace

// Needs the lists to stay unchanged from the first walk to the end of the second: the places given
// in the first must match the counts that name the entities in the second.
void cEntitySection::Write(cWorldState& state) const {
    // Places first, so that a reference to an entity later in the walk is
    // known when it is written.
    tPlaces places;
    cProcessListIterator walk;
    int64_t place = 0;
    // One past the last list index, so the first entity found differs from it and starts its list
    // at place 0, whichever list that is.
    uint32_t list = kEntityListCount;
    for (cEntity* entity = walk.Begin(kAllEntityLists); entity != nullptr; entity = walk.Next()) {
        // Restarting the place here relies on the walk finishing one list before it enters the
        // next.
        if (walk.ListIndex() != list) {
            list = walk.ListIndex();
            place = 0;
        }
        places[entity] = list * kPlacesPerList + place++;
    }
    // A mask with a single bit limits the walk to one list: list 4 is walked with mask 16.
    for (uint32_t each = 0; each < kEntityListCount; ++each) {
        int32_t count = 0;
        for (cEntity* entity = walk.Begin(1u << each); entity != nullptr; entity = walk.Next(), ++count) {
            // The count equals the entity's place, so a reference of 3005 leads to the object
            // named "#5 (list 3, ...". Because kind and type are part of the name, another sort of
            // entity in the same place appears as another object, not as a changed value.
            const std::string object = std::string(KindOf(*entity)) + " #" + std::to_string(count) + " (list " +
                                       std::to_string(each) + ", type " + std::to_string(entity->GetTypeId()) + ")";
            cEntityWriter(state, places, object).Write(*entity);
        }
        // Written for an empty list too, with 0.
        state.Add("entity list " + std::to_string(each), "count", count);
    }
    int32_t others = 0;
    cProcessLists::tLink& other = ProcessLists().OtherList();
    // The list is a ring closed by its own head. The walk starts behind the head and ends on
    // reaching it again, so the head is never asked for an object and an empty list gives a count
    // of 0.
    for (cProcessLists::tLink* link = other.mNext; link != &other; link = link->mNext, ++others) {
        state.Add("other process #" + std::to_string(others), "type", link->Object()->GetTypeId());
    }
    state.Add("other processes", "count", others);
}

void cPlayerSection::Write(cWorldState& state) const {
    for (int32_t index = 0; index < kPlayerCount; ++index) {
        const cPlayer* player = PlayerTable().Get(index);
        const std::string object = "player " + std::to_string(index);
        // Comes before the null test, so a missing player still leaves an entry with 0 and nothing
        // else.
        state.Add(object, "present", player != nullptr ? 1 : 0);
        if (player == nullptr) continue;
        state.Add(object, "cash", player->Cash());
        const cWanted& wanted = player->Wanted();
        state.Add(object, "wanted.level", wanted.GetRawLevel());
        state.Add(object, "wanted.points", wanted.Points());
        state.Add(object, "wanted.state", wanted.State());
        state.Add(object, "wanted.decay", wanted.DecayMode());
        state.Add(object, "wanted.limit", wanted.Limit());
        state.Add(object, "wanted.minimum", wanted.MinLevel());
        state.Add(object, "wanted.evasion", wanted.Evasion());
        state.Add(object, "wanted.multiplier", wanted.Multiplier());
        state.Add(object, "wanted.suspension", wanted.SuspensionTimer());
        state.Add(object, "wanted.takedown timer", wanted.TakedownTimer());
        state.Add(object, "wanted.direct changes", wanted.DirectChanges());
        state.Add(object, "wanted.since seen", wanted.FramesSinceSeen());
        state.Add(object, "wanted.since seen in pursuit", wanted.FramesSinceSeenInPursuit());
        // A player whose camera manager has no camera gets no camera fields.
        if (const cBaseCam* camera = player->CamManager().GetCamera()) {
            AddVector(state, object, "camera", camera->GetPosition());
        }
    }
}

void cClockSection::Write(cWorldState& state) const {
    state.Add("clock", "frame", FrameCounter());
    state.Add("clock", "script frame", ScriptFrameCounter());
    state.Add("clock", "time", TimeCycle().GetClock());
    state.Add("clock", "day", TimeCycle().GetDayOfWeek());
    state.Add("clock", "weather", TimeCycle().GetWeatherMode());
}

void cRandomStreamSection::Write(cWorldState& state) const {
    // Held in a local copy, so the four numbers belong to one moment.
    const sRandomStreamState streams = RandomStreamState();
    state.Add("random streams", "a", static_cast<int64_t>(streams.a));
    state.Add("random streams", "b", static_cast<int64_t>(streams.b));
    state.Add("random streams", "c", streams.c);
    state.Add("random streams", "d", streams.d);
}

void cScriptProcessSection::Write(cWorldState& state) const {
    const cScriptProbe& probe = ScriptProbe();
    int32_t processes = 0;
    for (const sScriptProcessRecord& record : probe.Records()) {
        // Records without a process are passed over before the number is taken, so the live ones
        // are numbered without gaps: live, empty, live gives #0 and #1.
        if (record.process == nullptr) continue;
        const std::string object = "script process #" + std::to_string(processes++) + " " + probe.ClassName(record);
        // Texts go into the field's name: a changed state differs there.
        state.Add(object, "state " + std::string(record.state != nullptr ? record.state : "(none)"), 1);
        state.Add(object, "mission", record.mission ? 1 : 0);
        int32_t waits = 0;
        for (const sScriptWait& wait : probe.ListWaits(*record.process)) {
            const std::string kind = probe.WaitKindName(wait.kind);
            // A std::string must not be built from a null pointer, hence the stand-by text for a
            // wait without a callback.
            const std::string callback = wait.callback != nullptr ? wait.callback : "?";
            // The number keeps two waits of the same kind and callback apart; the value is the
            // frame the wait falls due.
            state.Add(object, "wait " + std::to_string(waits++) + " " + kind + " -> " + callback, wait.dueFrame);
        }
        state.Add(object, "waits", waits);
    }
    state.Add("script processes", "count", processes);
}

std::span<const cWorldStateSection* const> WorldStateSections() {
    // The statics are built on the first call and last until the program ends, so the returned
    // span and the pointers in it stay valid for callers that keep them. A new section needs its
    // own static, a place in the array and a larger array size.
    static const cEntitySection entities;
    static const cPlayerSection players;
    static const cClockSection clock;
    static const cRandomStreamSection streams;
    static const cScriptProcessSection scripts;
    static const std::array<const cWorldStateSection*, 5> sections = {&entities, &players, &clock, &streams, &scripts};
    return sections;
}
