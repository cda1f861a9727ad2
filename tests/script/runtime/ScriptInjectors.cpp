#include "tests/script/runtime/ScriptInjectors.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/core/CurrentScreen.h"
#include "engine/core/Entity.h"
#include "engine/core/EntityListener.h"
#include "engine/core/EntityTriggers.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/FrameCounters.h"
#include "engine/core/PositionPrimitive.h"
#include "engine/peds/Ped.h"
#include "engine/peds/PedListener.h"
#include "engine/peds/Player.h"
#include "engine/peds/PlayerListener.h"
#include "engine/vehicles/Vehicle.h"
#include "engine/vehicles/VehicleListener.h"
#include "engine/world/Pickups.h"
#include "gui/minigames/MiniGameApp.h"
#include "script/runtime/EntityWaitKinds.h"
#include "script/runtime/PlayerWaitKinds.h"
#include "script/runtime/ProximityTriggerList.h"
#include "script/runtime/ScriptProbe.h"
#include "script/runtime/SequenceWaitKinds.h"

namespace {

// The timer is due once the script frame counter reaches its frame.
int32_t RunFramesUntilDue(const sScriptWait& wait) {
    return std::max(1, static_cast<int32_t>(static_cast<uint32_t>(wait.dueFrame) - ScriptFrameCounter()));
}

// Already in the dispatcher's ring: the next frame delivers it.
int32_t RunOneFrame(const sScriptWait&) { return 1; }

// A death goes through the kill path (with the kill broadcast), damage
// through the damage notification; the other words are posted as their
// engine sites post them. The player's death is posted only: his kill
// starts the wasted sequence, which no test of a wait runs through.
int32_t FireEntityEvent(const sScriptWait& wait) {
    auto* entity = wait.owner.Get<cEntity>();
    if (entity == nullptr || entity->Listener() == nullptr) return -1;
    const bool player = IsPlayerTypeId(entity->GetTypeId());
    switch (wait.word) {
        case kEntityEventDeath:
            if (player) break;
            return entity->Kill() ? 1 : -1;
        case kEntityEventDamaged: entity->OnDamaged({.amount = 1, .damageKind = kDamageFists}); return 1;
        default: break;
    }
    PostEvent(entity->Listener()->Event(wait.word));
    return 1;
}

// Moves the entity onto the target, or a unit beyond the distance; the
// next frame's trigger test posts the word, which the frame after delivers
// (the dispatch runs before the world's update).
int32_t MoveAgainstTarget(const sScriptWait& wait) {
    auto* entity = wait.owner.Get<cEntity>();
    const sDistanceTrigger* trigger = entity ? FindProximityTrigger(*entity, wait.word) : nullptr;
    if (trigger == nullptr || wait.outlook == eWaitOutlook::kCannotFire) return -1;
    sFixedVector target{trigger->x, trigger->y, 0};
    if (!trigger->pointFlag) target = trigger->other.Get<cEntity>()->GetPosition();
    const auto distance = static_cast<int32_t>(std::sqrt(static_cast<double>(trigger->distanceSquared) * kFixedOne));
    const int32_t away = trigger->kind == sDistanceTrigger::kNear ? 0 : distance + kFixedOne;
    entity->SetPosition({target.x + away, target.y, entity->GetPosition().z});
    return 2;
}

// Moves the entity to the area's centre or well beyond its edge, whichever
// makes the trigger's test turn as its kind waits for; delivered as the
// proximity triggers' words are. A trigger whose
// state already stands where its crossing leads cannot be fired by one
// move.
int32_t MoveAcrossArea(const sScriptWait& wait) {
    auto* entity = wait.owner.Get<cEntity>();
    const sAreaTrigger* trigger = entity ? FindAreaTrigger(*entity, wait.word) : nullptr;
    const auto* area = trigger ? trigger->primitive.Get<iPosition>() : nullptr;
    if (area == nullptr || wait.outlook == eWaitOutlook::kCannotFire) return -1;
    const bool firesOnEntry = (trigger->kind & (1 | 4 | 16)) != 0;
    if (firesOnEntry == (trigger->inside != 0)) return -1;
    sFixedVector centre{};
    area->GetPosition(centre);
    int32_t radius = 0;
    int32_t halfX = 0;
    int32_t halfY = 0;
    area->GetRadius(radius);
    area->GetHalfSizes(halfX, halfY);
    const bool toCentre = (trigger->kind & (1 | 4 | 32)) != 0;
    const int32_t away = toCentre ? 0 : std::max({radius, halfX, halfY}) + 4 * kFixedOne;
    entity->SetPosition({centre.x + away, centre.y, entity->GetPosition().z});
    return 2;
}

// Moves the player onto the point, or one unit beyond its square when he is
// inside; its owner's next update reports it.
int32_t MovePlayerToTriggerPoint(const sScriptWait& wait) {
    const auto* list = wait.owner.Get<ProximityTriggerList>();
    cPlayer* player = PlayerTable().Current();
    if (list == nullptr || player == nullptr) return -1;
    const int32_t index = list->FindPoint(wait.word);
    if (wait.outlook == eWaitOutlook::kCannotFire || index >= list->ActiveCount()) return -1;
    const ProximityTriggerList::sPoint& point = list->Points()[index];
    const int32_t away = point.inside != 0 ? list->HalfSize() + 4096 : 0;
    player->SetPosition({point.x + away, point.y, player->GetPosition().z});
    return 1;
}

// The engine paths of the vehicle words: a hit sets off the alarm of a
// marked vehicle whose engine is off, and fire catches. The other words
// have no path a test can take.
int32_t FireVehicleEvent(const sScriptWait& wait) {
    auto* vehicle = dynamic_cast<cVehicle*>(wait.owner.Get<cEntity>());
    if (vehicle == nullptr || wait.outlook == eWaitOutlook::kCannotFire) return -1;
    switch (wait.word) {
        case kVehicleEventDamagedWhileMarked:
            if (!vehicle->IsMarked() || vehicle->IsEngineRunning()) return -1;
            vehicle->OnDamaged({.amount = 1, .damageKind = cVehicle::kDamageCollision});
            return 1;
        case kVehicleEventCaughtFire: vehicle->SetOnFire(nullptr); return 1;
        default: return -1;
    }
}

// A ped catches fire through its own path; the other ped words are posted
// as the ped's code posts them. Delivered at the next dispatch.
int32_t FirePedEvent(const sScriptWait& wait) {
    auto* ped = dynamic_cast<cPed*>(wait.owner.Get<cEntity>());
    if (ped == nullptr || ped->GetPedListener() == nullptr || wait.outlook == eWaitOutlook::kCannotFire) return -1;
    if (wait.word == kPedEventSetOnFire && !ped->IsOnFire()) {
        ped->SetOnFire(nullptr);
        return ped->IsOnFire() ? 1 : -1;
    }
    ped->PostPedEvent(wait.word);
    return 1;
}

// The player's death and arrest come through the engine's own paths (an
// arrest, health 0); a mini-game ends by its screen writing the result
// (pass) and ending, which the script hears at once; the other words are
// posted as the player's code posts them.
int32_t FirePlayerEvent(const sScriptWait& wait) {
    auto* player = dynamic_cast<cPlayer*>(wait.owner.Get<cEntity>());
    if (player == nullptr || wait.outlook == eWaitOutlook::kCannotFire) return -1;
    if (wait.word == kMiniGameWaitWord) {
        auto* app = dynamic_cast<Gui::cMiniGameApp*>(CurrentScreen().GetCurrentApp());
        if (app == nullptr || app->Task() == nullptr) return -1;
        app->Finish(Gui::cPdaApp::kResultPass);
        return 1;
    }
    if (wait.word == kPlayerEventBusted) {
        if (player->IsRespawnSequenceRunning()) return -1;
        player->Bust();
        return 1;
    }
    player->PostPlayerEvent(wait.word);
    return 1;
}

// The player walks onto the pickup; it is taken at its next update.
int32_t CollectPickup(const sScriptWait& wait) {
    auto* pickup = dynamic_cast<cBasePickup*>(wait.owner.Get<cEntity>());
    cPlayer* player = PlayerTable().Get(0);
    if (pickup == nullptr || player == nullptr || wait.outlook == eWaitOutlook::kCannotFire) return -1;
    player->SetPosition(pickup->GetPosition());
    return 2;
}

void SetInjector(const char* kind, tWaitInjector injector) {
    cScriptProbe& probe = ScriptProbe();
    probe.SetInjector(probe.FindWaitKind(kind), injector);
}

}  // namespace

void RegisterScriptInjectors() {
    SetInjector("frame timer", RunFramesUntilDue);
    SetInjector("posted event", RunOneFrame);
    SetInjector("entity event", FireEntityEvent);
    SetInjector("proximity trigger", MoveAgainstTarget);
    SetInjector("area trigger", MoveAcrossArea);
    SetInjector("trigger list", MovePlayerToTriggerPoint);
    SetInjector("vehicle event", FireVehicleEvent);
    SetInjector("ped event", FirePedEvent);
    SetInjector("dive finished", FirePedEvent);
    SetInjector("player event", FirePlayerEvent);
    SetInjector("pickup event", CollectPickup);
    SetInjector("sequence event", InjectSequenceEvent);
}
