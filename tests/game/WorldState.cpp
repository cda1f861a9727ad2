#include "tests/game/WorldState.h"

#include <algorithm>
#include <typeinfo>
#include <utility>

#include "engine/ai/TaskManager.h"
#include "engine/core/Entity.h"
#include "engine/core/ProcessLists.h"
#include "engine/foundation/RandomStreams.h"
#include "engine/peds/Ped.h"
#include "engine/peds/Player.h"
#include "engine/renderer/TimeCycle.h"
#include "engine/vehicles/Vehicle.h"
#include "engine/world/SimpleMover.h"
#include "script/runtime/ScriptProbe.h"

namespace {

void AddVector(cWorldState& state, const std::string& object, const char* name, const sFixedVector& v) {
    const std::string field(name);
    state.Add(object, field + ".x", v.x);
    state.Add(object, field + ".y", v.y);
    state.Add(object, field + ".z", v.z);
}

// The chain of a slot's root, innermost last, as task types.
void AddTaskChain(cWorldState& state, const std::string& object, const char* name, const iAITask* task) {
    int32_t depth = 0;
    for (; task != nullptr; task = task->SubTask(), ++depth) {
        state.Add(object, std::string(name) + "[" + std::to_string(depth) + "].type", task->GetTypeTag()->type);
        state.Add(object, std::string(name) + "[" + std::to_string(depth) + "].class",
                  task->GetTypeTag()->classNumber);
    }
    state.Add(object, std::string(name) + ".depth", depth);
}

void AddTasks(cWorldState& state, const std::string& object, const cTaskManager& tasks) {
    state.Add(object, "tasks.slot", tasks.CurrentSlot());
    for (int32_t slot = 0; slot < cTaskManager::kSlotCount; ++slot) {
        const std::string name = "tasks." + std::to_string(slot);
        AddTaskChain(state, object, (name + ".running").c_str(), tasks.RunningRoot(slot));
        AddTaskChain(state, object, (name + ".pending").c_str(), tasks.PendingRoot(slot));
    }
}

void AddEntity(cWorldState& state, cEntity& entity, uint32_t list, int32_t index) {
    const int32_t type = entity.GetTypeId();
    const std::string object =
        "entity list " + std::to_string(list) + " #" + std::to_string(index) + " (type " + std::to_string(type) + ")";
    state.Add(object, "type", type);
    AddVector(state, object, "position", entity.GetPosition());
    const sFixedMatrix& matrix = entity.GetMatrix();
    for (size_t i = 0; i < 9; ++i) state.Add(object, "matrix." + std::to_string(i), matrix.m[i]);
    if (const auto* mover = dynamic_cast<const cSimpleMover*>(&entity)) {
        AddVector(state, object, "velocity", mover->GetVelocity());
    }
    if (const auto* ped = dynamic_cast<const cPed*>(&entity)) state.Add(object, "health", ped->GetHealth());
    if (const auto* vehicle = dynamic_cast<const cVehicle*>(&entity)) {
        state.Add(object, "health", vehicle->GetHealth());
    }
    if (const cTaskManager* tasks = entity.GetActiveTaskList()) AddTasks(state, object, *tasks);
}

}  // namespace

void cWorldState::Add(std::string object, std::string field, int64_t value) {
    mFields.push_back({std::move(object), std::move(field), value});
}

cWorldState cWorldState::Capture() {
    cWorldState state;
    for (uint32_t list = 0; list < kEntityListCount; ++list) {
        cProcessListIterator walk;
        int32_t index = 0;
        for (cEntity* entity = walk.Begin(1u << list); entity != nullptr; entity = walk.Next()) {
            AddEntity(state, *entity, list, index++);
        }
        state.Add("entity list " + std::to_string(list), "count", index);
    }
    int32_t others = 0;
    cProcessLists::tLink& other = ProcessLists().OtherList();
    for (cProcessLists::tLink* link = other.mNext; link != &other; link = link->mNext, ++others) {
        state.Add("other process #" + std::to_string(others), "type", link->Object()->GetTypeId());
    }
    state.Add("other processes", "count", others);

    for (int32_t index = 0; index < kPlayerCount; ++index) {
        const cPlayer* player = PlayerTable().Get(index);
        const std::string object = "player " + std::to_string(index);
        state.Add(object, "present", player != nullptr ? 1 : 0);
        if (player != nullptr) state.Add(object, "wanted", player->GetWantedLevel());
    }
    state.Add("clock", "time", TimeCycle().GetClock());

    const sRandomStreamState streams = RandomStreamState();
    state.Add("random streams", "a", static_cast<int64_t>(streams.a));
    state.Add("random streams", "b", static_cast<int64_t>(streams.b));
    state.Add("random streams", "c", streams.c);
    state.Add("random streams", "d", streams.d);

    // Live script processes in creation order, by class and state: ids
    // count on through a run and are left out.
    int32_t processes = 0;
    const cScriptProbe& probe = ScriptProbe();
    for (const sScriptProcessRecord& record : probe.Records()) {
        if (record.process == nullptr) continue;
        const std::string object = "script process #" + std::to_string(processes++) + " " + probe.ClassName(record);
        state.Add(object, "state " + std::string(record.state != nullptr ? record.state : "(none)"), 1);
        state.Add(object, "mission", record.mission ? 1 : 0);
    }
    state.Add("script processes", "count", processes);
    return state;
}

uint64_t cWorldState::Hash() const {
    uint64_t hash = 0xcbf29ce484222325ull;
    auto mix = [&hash](const void* bytes, size_t size) {
        const auto* p = static_cast<const unsigned char*>(bytes);
        for (size_t i = 0; i < size; ++i) {
            hash ^= p[i];
            hash *= 0x100000001b3ull;
        }
    };
    for (const sField& field : mFields) {
        mix(field.object.data(), field.object.size() + 1);
        mix(field.field.data(), field.field.size() + 1);
        mix(&field.value, sizeof field.value);
    }
    return hash;
}

std::string cWorldState::FirstDifference(const cWorldState& a, const cWorldState& b) {
    const size_t common = std::min(a.mFields.size(), b.mFields.size());
    for (size_t i = 0; i < common; ++i) {
        const sField& x = a.mFields[i];
        const sField& y = b.mFields[i];
        if (x.object != y.object || x.field != y.field) {
            return x.object + " " + x.field + " (" + std::to_string(x.value) + ") against " + y.object + " " +
                   y.field + " (" + std::to_string(y.value) + ")";
        }
        if (x.value != y.value) {
            return x.object + ": " + x.field + " " + std::to_string(x.value) + " against " + std::to_string(y.value);
        }
    }
    if (a.mFields.size() == b.mFields.size()) return {};
    const sField& extra = a.mFields.size() > common ? a.mFields[common] : b.mFields[common];
    return "only one has " + extra.object + " " + extra.field;
}
