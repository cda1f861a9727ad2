/*
 * Reports which script subscriptions wait on the event words of vehicles. A walk over the entities
 * picks out the vehicles, and the subscribers of each event word become rows naming the vehicle
 * and the word. A row whose word can no longer be posted also carries the reason.
 */
#include "script/runtime/VehicleWaitKinds.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/Entity.h"
#include "engine/vehicles/Vehicle.h"
#include "engine/vehicles/VehicleListener.h"
#include "script/runtime/ScriptProbe.h"
#include "script/runtime/WaitKindWalks.h"

namespace {

// Indexed by the eVehicleEvent value, so the order must follow that enumeration; a missing name
// would leave a null pointer for the string concatenation.
constexpr std::array<const char*, kVehicleEventCount> kWordNames = {
    "bomb fitted", "resprayed", "caught fire", "stunt", "damaged while marked", "too far from the player",
    "arrest stop",
};

class cVehicleEventKind final : public iScriptWaitKind {
public:
    const char* Name() const override { return "vehicle event"; }
    // The span stays valid after the return because kHolders is static.
    std::span<const std::string_view> Holders() const override { return kHolders; }

    void ListWaits(cScriptWaitList& list) const override {
        wait_kind_walks::ForEachEntity([&list](cEntity& entity) { AddVehicle(list, entity); });
    }

private:
    static void AddVehicle(cScriptWaitList& list, cEntity& entity) {
        // Only a vehicle's own listener carries the words.
        auto* listener = dynamic_cast<cVehicleListener*>(entity.Listener());
        // The cast of a null listener gives null, so an entity without one leaves here too.
        if (listener == nullptr || dynamic_cast<cVehicle*>(&entity) == nullptr) return;
        const std::string name = ScriptProbe().EntityName(entity);
        for (uint8_t word = 0; word < kVehicleEventCount; ++word) {
            const sEvent& event = listener->VehicleEvent(static_cast<eVehicleEvent>(word));
            wait_kind_walks::AddSubscribers(list, event, [&](sScriptWait& row) {
                row.subject = name + ": " + kWordNames[word];
                row.owner.Assign(&entity);
                row.word = word;
                // A vehicle on its way out posts none of the words again, a
                // wreck none but the range word: the update still measures
                // a held wreck against the player.
                if (entity.IsDying()) {
                    // Tested before the wreck case, so a wreck being deleted gets this reason,
                    // even for its range word.
                    row.outlook = eWaitOutlook::kCannotFire;
                    row.why = "the vehicle is being deleted";
                } else if (!entity.IsAlive() && word != kVehicleEventOutOfRange) {
                    row.outlook = eWaitOutlook::kCannotFire;
                    row.why = "the vehicle is wrecked";
                }
            });
        }
    }

    static constexpr std::array<std::string_view, 1> kHolders = {"cVehicleListener"};
};

// Initialised at compile time, so other static initialisers can already use it.
constinit cVehicleEventKind gVehicleEvents;

}  // namespace

const iScriptWaitKind& VehicleEventWaitKind() { return gVehicleEvents; }
