#include "script/runtime/PedWaitKinds.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/Entity.h"
#include "engine/core/EntityListener.h"
#include "engine/peds/Ped.h"
#include "engine/peds/PedListener.h"
#include "script/runtime/ScriptProbe.h"
#include "script/runtime/WaitKindWalks.h"

namespace {

// Words 2 to 5 belong to the player's listener and stay unnamed here.
constexpr std::array<const char*, kPedEventCount> kWordNames = {
    "fired a weapon",      "out of ammunition",  "word 2",           "word 3",
    "word 4",              "word 5",             "entered a vehicle", "left its vehicle",
    "dragged from its vehicle", "target changed", "caught fire",     "look request",
    "follow request",      "targeted by the player", "lock-on lost", "reload started",
    "landed",              "collision threat",   "threatened",       "out of range",
};

class cPedEventKind final : public iScriptWaitKind {
public:
    const char* Name() const override { return "ped event"; }
    std::span<const std::string_view> Holders() const override { return kHolders; }

    void ListWaits(cScriptWaitList& list) const override {
        wait_kind_walks::ForEachEntity([&list](cEntity& entity) { AddPed(list, entity); });
    }

private:
    static void AddPed(cScriptWaitList& list, cEntity& entity) {
        auto* ped = dynamic_cast<cPed*>(&entity);
        const cPedListener* listener = ped ? ped->GetPedListener() : nullptr;
        if (listener == nullptr) return;
        const std::string name = ScriptProbe().EntityName(entity);
        for (uint8_t word = 0; word < kPedEventCount; ++word) {
            const sEvent& event = listener->PedEvent(word);
            wait_kind_walks::AddSubscribers(list, event, [&](sScriptWait& row) {
                row.subject = name + ": " + kWordNames[word];
                row.owner.Assign(&entity);
                row.word = word;
                // The ped posts its words only while it lives.
                if (entity.IsDying()) {
                    row.outlook = eWaitOutlook::kCannotFire;
                    row.why = "the ped is being deleted";
                } else if (!entity.IsAlive()) {
                    row.outlook = eWaitOutlook::kCannotFire;
                    row.why = "the ped is dead";
                }
            });
        }
    }

    static constexpr std::array<std::string_view, 1> kHolders = {"cPedListener"};
};

constinit cPedEventKind gPedEvents;

}  // namespace

const iScriptWaitKind& PedEventWaitKind() { return gPedEvents; }
