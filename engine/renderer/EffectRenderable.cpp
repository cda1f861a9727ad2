/*
 * Keeps a fixed table of drawable effects and renders it slice by slice. A renderable enters
 * itself when constructed and leaves when destroyed, and its part decides which slice it may
 * occupy. Entries are weak references and owners are looked up again at draw time, so an empty
 * slot or a missing owner is passed over. Drawing follows slot order, and since freed slots are
 * reused, that need not be the order of creation.
 */
#include "engine/renderer/EffectRenderable.h"

#include "engine/foundation/Trace.h"
#include "engine/world/ParticleEmitterBase.h"
#include "engine/world/Pickups.h"
#include "engine/world/SimpleMover.h"

namespace {

// Entries of a part: [first, end).
struct sPartRange {
    int32_t first;
    int32_t end;
};

// Any part value other than kLatePart falls into the main slice.
sPartRange PartRange(uint8_t part) {
    if (part == cEffectRenderable::kLatePart) {
        return {cEffectRenderableTable::kMainCount, cEffectRenderableTable::kCount};
    }
    return {0, cEffectRenderableTable::kMainCount};
}

}  // namespace

cEffectRenderable::cEffectRenderable(uint8_t part) : mPart(part) {
    // mPart has to be set by now, because Register picks the slice from it. A full slice is not
    // fatal: the object lives on without a slot.
    if (!EffectRenderableTable().Register(*this)) {
        Trace("Effect renderable table full: an effect of part %u will not be drawn", part);
    }
}

cEffectRenderable::~cEffectRenderable() { EffectRenderableTable().Unregister(*this); }

bool cEffectRenderable::IsRegistered() const { return EffectRenderableTable().Contains(*this); }

template <class Owner>
const sFixedVector* tOwnedEffectRenderable<Owner>::GetPosition() const {
    const Owner* owner = GetOwner();
    return owner ? &owner->GetPosition() : nullptr;
}

// The member template is defined in this source only, so a further owner type needs its own
// instantiation here to link.
template class tOwnedEffectRenderable<cParticleEmitterBase>;
template class tOwnedEffectRenderable<cSimpleMover>;
template class tOwnedEffectRenderable<cBasePickup>;

void cParticleEffectRenderable::Render() {
    if (cParticleEmitterBase* emitter = GetOwner()) emitter->DrawBlims();
}

void cPickupEffectRenderable::Render() {
    if (cBasePickup* pickup = GetOwner()) pickup->RenderEffects();
}

void cMoverEffectRenderable::Render() {
    if (!mEnabled) return;
    if (cSimpleMover* mover = GetOwner()) mover->RenderEffects();
}

bool cEffectRenderableTable::Register(cEffectRenderable& renderable) {
    const sPartRange range = PartRange(renderable.TablePart());
    for (int32_t i = range.first; i < range.end; ++i) {
        if (mEntries[i].Target() == nullptr) {
            mEntries[i].Assign(&renderable);
            return true;
        }
    }
    return false;
}

// Searches the same slice that Register used, so the part must not change in between. A renderable
// that never got a slot is not found, and nothing happens.
void cEffectRenderableTable::Unregister(cEffectRenderable& renderable) {
    const sPartRange range = PartRange(renderable.TablePart());
    for (int32_t i = range.first; i < range.end; ++i) {
        if (mEntries[i].Target() == &renderable) {
            mEntries[i].Assign(nullptr);
            return;
        }
    }
}

bool cEffectRenderableTable::Contains(const cEffectRenderable& renderable) const {
    for (const cWeakRef& entry : mEntries) {
        if (entry.Target() == &renderable) return true;
    }
    return false;
}

cEffectRenderable* cEffectRenderableTable::Entry(int32_t index) const {
    if (index < 0 || index >= kCount) return nullptr;
    return mEntries[index].Get<cEffectRenderable>();
}

// The main slice is walked once per blend kind, which lets the caller change the GL blend function
// between the two walks.
void cEffectRenderableTable::RenderMain(bool additive) {
    for (int32_t i = 0; i < kMainCount; ++i) {
        cEffectRenderable* renderable = Entry(i);
        if (renderable && renderable->IsAdditive() == additive) renderable->Render();
    }
}

// IsAdditive is not consulted here: late entries draw under whatever blend function the caller has
// set.
void cEffectRenderableTable::RenderLate() {
    for (int32_t i = kMainCount; i < kCount; ++i) {
        if (cEffectRenderable* renderable = Entry(i)) renderable->Render();
    }
}

namespace {

// Made with the program: every mover registers with it from its
// construction on.
cEffectRenderableTable gTable;

}  // namespace

cEffectRenderableTable& EffectRenderableTable() { return gTable; }
