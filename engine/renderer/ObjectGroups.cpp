/*
 * Shows and hides registered world models by the current state of their row. Register looks an
 * instance's model up in the definition once and keeps the row and a mask of states, so the
 * definition has to be in place before instances register. SetRowState only stores a number;
 * Refresh later compares it with each mask and touches just the instances whose visibility
 * differs.
 */
#include "engine/renderer/ObjectGroups.h"

#include <algorithm>
#include <cstring>

#include "engine/foundation/FixedResourceIds.h"
#include "engine/foundation/ResourceManager.h"
#include "engine/foundation/Trace.h"
#include "engine/renderer/WorldModelInstance.h"

namespace {

// Row 2, state 1, index 3 gives (2 * 4 + 1) * 8 + 3 = 75. The arguments are not checked here.
int32_t DefinitionIndex(int32_t row, int32_t state, int32_t index) {
    return (row * cObjectGroups::kStates + state) * cObjectGroups::kModelsPerState + index;
}

}  // namespace

bool cObjectGroups::LoadDefinition() {
    // Entry 0 of the table is the table itself: an unset entry names nothing.
    const uint16_t id = FixedResourceId(kFixedIdObjectGroups);
    uint32_t size = 0;
    std::unique_ptr<uint8_t[]> data;
    if (id != 0) data = ResourceManager().LoadResourceData(id, &size);
    if (!data) {
        Trace("Object groups: no definition (resource %u)", id);
        // Drops an earlier definition too, so a failed load does not leave its models in force.
        mDefinition.fill(0);
        return false;
    }
    SetDefinition({data.get(), size});
    return true;
}

void cObjectGroups::SetDefinition(std::span<const uint8_t> bytes) {
    mDefinition.fill(0);
    // An empty span may hold a null pointer, which memcpy must not be given even for zero bytes.
    // Bytes beyond the 1024 of the table are ignored.
    if (!bytes.empty()) {
        std::memcpy(mDefinition.data(), bytes.data(), std::min<size_t>(bytes.size(), kDefinitionBytes));
    }
}

uint16_t cObjectGroups::DefinitionModel(int32_t row, int32_t state, int32_t index) const {
    if (row < 0 || row >= kRows || state < 0 || state >= kStates || index < 0 || index >= kModelsPerState) {
        // The same answer as for an unfilled place in the table.
        return 0;
    }
    return mDefinition[DefinitionIndex(row, state, index)];
}

void cObjectGroups::SetRowState(int32_t row, int32_t state) {
    // Register and Refresh index and shift by these values unchecked, so they rely on this test.
    if (row < 0 || row >= kRows || state < 0 || state >= kStates) return;
    mRowStates[row] = state;
}

bool cObjectGroups::Register(cWorldModelInstance& instance) {
    // Gives the state last applied; a row state set since then shows only after Refresh.
    if (const sRegistration* existing = FindRegistration(instance)) return existing->shown != 0;

    sRegistration* free = nullptr;
    // Fills from the last entry down and stops at the first free one.
    for (int32_t i = kRegistrations - 1; i >= 0 && free == nullptr; --i) {
        if (mRegistrations[i].instance == nullptr) free = &mRegistrations[i];
    }
    if (free == nullptr) {
        Trace("Object groups: no free registration for model %u; it stays shown", instance.ModelId());
        return true;
    }

    // The last matching row wins; the mask gathers the states of every one.
    uint8_t row = 0;
    uint8_t mask = 0;
    for (int32_t r = 0; r < kRows; ++r) {
        for (int32_t s = 0; s < kStates; ++s) {
            for (int32_t k = 0; k < kModelsPerState; ++k) {
                if (mDefinition[DefinitionIndex(r, s, k)] != instance.ModelId()) continue;
                row = static_cast<uint8_t>(r);
                // A model listed in states 0 and 2 ends with mask 1 | 4 = 5.
                mask = static_cast<uint8_t>(mask | (1u << s));
            }
        }
    }
    // Mask 5 is shown in row states 0 and 2 and hidden in 1 and 3. A model found in no row keeps
    // mask 0 and is hidden in every state.
    const bool shown = (mask & (1u << mRowStates[row])) != 0;
    *free = {&instance, static_cast<uint8_t>(shown ? 1 : 0), row, mask};
    if (!shown) instance.HidePlacement(nullptr);
    return shown;
}

// Must run before the instance is destroyed, as the table holds a plain pointer that Refresh
// follows. Visibility is left as it is.
void cObjectGroups::Unregister(cWorldModelInstance& instance) {
    for (sRegistration& registration : mRegistrations) {
        if (registration.instance == &instance) registration = {};
    }
}

void cObjectGroups::Refresh() {
    for (sRegistration& registration : mRegistrations) {
        if (registration.instance == nullptr) continue;
        const bool wanted = (registration.stateMask & (1u << mRowStates[registration.row])) != 0;
        if (wanted && registration.shown == 0) {
            registration.shown = 1;
            registration.instance->ShowPlacement(nullptr);
        } else if (!wanted && registration.shown != 0) {
            registration.shown = 0;
            registration.instance->HidePlacement(nullptr);
        }
    }
}

// Instances hidden at this moment stay hidden; nothing is called on them.
void cObjectGroups::Clear() { mRegistrations.fill({}); }

const cObjectGroups::sRegistration* cObjectGroups::FindRegistration(const cWorldModelInstance& instance) const {
    for (const sRegistration& registration : mRegistrations) {
        if (registration.instance == &instance) return &registration;
    }
    return nullptr;
}

cObjectGroups& ObjectGroups() {
    static cObjectGroups groups;
    return groups;
}
