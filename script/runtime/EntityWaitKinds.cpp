/*
 * Turns the distance and area triggers of entities into readable rows of a wait list. Each kind
 * walks the entities, follows the linked records of an entity's listener and passes AddSubscribers
 * the record's event with a function that fills a row. The fill words what is awaited, notes when
 * it can no longer fire, and stores the entity and the record's place. The two find functions walk
 * the same lists from the same head, so both ways of counting must stay in step.
 */
#include "script/runtime/EntityWaitKinds.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "engine/core/Entity.h"
#include "engine/core/EntityListener.h"
#include "engine/core/EntityTriggers.h"
#include "engine/core/PositionPrimitive.h"
#include "script/runtime/ScriptProbe.h"
#include "script/runtime/WaitKindWalks.h"

namespace {

// Takes a raw fixed-point number: 1.5 * kFixedOne prints as 1.50.
std::string Units(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value / kFixedOne);
    return text;
}

std::string Point(int32_t x, int32_t y) { return "(" + Units(x) + ", " + Units(y) + ")"; }

using wait_kind_walks::AddSubscribers;
using wait_kind_walks::ForEachEntity;

// Called last in both Fill functions, so a dying entity overrides a reason set before it, such as
// a missing target.
void MarkDying(sScriptWait& row, const cEntity& entity) {
    if (!entity.IsDying()) return;
    row.outlook = eWaitOutlook::kCannotFire;
    row.why = "the entity is being deleted";
}

class cProximityKind final : public iScriptWaitKind {
public:
    const char* Name() const override { return "proximity trigger"; }
    std::span<const std::string_view> Holders() const override { return kHolders; }

    void ListWaits(cScriptWaitList& list) const override {
        ForEachEntity([&list](cEntity& entity) {
            const cEntityListener* listener = entity.Listener();
            if (listener == nullptr) return;
            int32_t place = 0;
            // The place rises for each record, whether or not its event adds rows, because
            // FindProximityTrigger counts records and not rows.
            for (const sDistanceTrigger* trigger = DistanceTriggerAt(listener->distanceTriggers); trigger != nullptr;
                 trigger = DistanceTriggerAt(trigger->next), ++place) {
                AddSubscribers(list, trigger->event, [&](sScriptWait& row) { Fill(row, entity, *trigger, place); });
            }
        });
    }

private:
    static void Fill(sScriptWait& row, cEntity& entity, const sDistanceTrigger& trigger, int32_t place) {
        // The stored square carries a single factor of kFixedOne, so one more is multiplied in
        // before the root to get a raw fixed-point distance. For 3 units the field holds 9 *
        // kFixedOne, the root gives 3 * kFixedOne, and Units prints 3.00.
        const double distance = std::sqrt(static_cast<double>(trigger.distanceSquared) * kFixedOne);
        std::string target;
        // A point target is tested first: it cannot vanish, so here only an entity target can
        // leave the row unable to fire.
        if (trigger.pointFlag) {
            target = Point(trigger.x, trigger.y);
        } else if (auto* other = trigger.other.Get<cEntity>()) {
            target = ScriptProbe().EntityName(*other);
        } else {
            target = "an entity that is gone";
            row.outlook = eWaitOutlook::kCannotFire;
            row.why = "its target is gone";
        }
        const char* relation = trigger.kind == sDistanceTrigger::kNear ? ": within " : ": beyond ";
        row.subject = ScriptProbe().EntityName(entity) + relation + Units(distance) + " of " + target;
        row.when = "at every test while it holds";
        row.owner.Assign(&entity);
        row.word = static_cast<uint8_t>(place);
        MarkDying(row, entity);
    }

    static constexpr std::array<std::string_view, 1> kHolders = {"sDistanceTrigger"};
};

class cAreaKind final : public iScriptWaitKind {
public:
    const char* Name() const override { return "area trigger"; }
    std::span<const std::string_view> Holders() const override { return kHolders; }

    void ListWaits(cScriptWaitList& list) const override {
        ForEachEntity([&list](cEntity& entity) {
            const cEntityListener* listener = entity.Listener();
            if (listener == nullptr) return;
            int32_t place = 0;
            for (const sAreaTrigger* trigger = AreaTriggerAt(listener->areaTriggers); trigger != nullptr;
                 trigger = AreaTriggerAt(trigger->next), ++place) {
                AddSubscribers(list, trigger->event, [&](sScriptWait& row) { Fill(row, entity, *trigger, place); });
            }
        });
    }

private:
    static const char* Crossing(uint8_t kind) {
        // The kinds are single bits. A value such as 64 has no case and gets the default wording,
        // and Fill then marks it as unable to fire.
        switch (kind) {
            case 1: return "enters";
            case 2: return "leaves";
            case 4: return "enters deep into";
            case 8: return "comes out of the depth of";
            case 16: return "leaves far";
            case 32: return "comes back near";
            default: return "never crosses";
        }
    }

    static void Fill(sScriptWait& row, cEntity& entity, const sAreaTrigger& trigger, int32_t place) {
        std::string where = "an area that is gone";
        if (const auto* area = trigger.primitive.Get<iPosition>()) {
            sFixedVector centre{};
            area->GetPosition(centre);
            where = "the area at " + Point(centre.x, centre.y);
        } else {
            row.outlook = eWaitOutlook::kCannotFire;
            row.why = "its area is gone";
        }
        row.subject = ScriptProbe().EntityName(entity) + ": " + Crossing(trigger.kind) + " " + where;
        row.when = trigger.inside ? "now inside" : "now outside";
        // Runs after the area check, so for a kind such as 64 with a lost area this reason
        // replaces the earlier one.
        if (trigger.kind > 32) {
            row.outlook = eWaitOutlook::kCannotFire;
            row.why = "its kind is never tested";
        }
        row.owner.Assign(&entity);
        row.word = static_cast<uint8_t>(place);
        MarkDying(row, entity);
    }

    static constexpr std::array<std::string_view, 1> kHolders = {"sAreaTrigger"};
};

// Constant initialisation makes both objects ready before any run-time initialiser, and the
// references handed out below hold for the whole run.
constinit cProximityKind gProximity;
constinit cAreaKind gArea;

}  // namespace

const iScriptWaitKind& EntityProximityWaitKind() { return gProximity; }
const iScriptWaitKind& EntityAreaWaitKind() { return gArea; }

const sDistanceTrigger* FindProximityTrigger(const cEntity& entity, int32_t place) {
    const cEntityListener* listener = entity.Listener();
    const sDistanceTrigger* trigger = listener ? DistanceTriggerAt(listener->distanceTriggers) : nullptr;
    // Place 0 is the head and place 2 follows next twice; running off the end yields null. The
    // place is only a position, so adding or removing a record ahead of it makes it name a
    // different one.
    for (; trigger != nullptr && place > 0; --place) trigger = DistanceTriggerAt(trigger->next);
    return trigger;
}

const sAreaTrigger* FindAreaTrigger(const cEntity& entity, int32_t place) {
    const cEntityListener* listener = entity.Listener();
    const sAreaTrigger* trigger = listener ? AreaTriggerAt(listener->areaTriggers) : nullptr;
    for (; trigger != nullptr && place > 0; --place) trigger = AreaTriggerAt(trigger->next);
    return trigger;
}
