#include "script/runtime/EntityHandle.h"

#include "engine/core/Entity.h"

// --- handle life ---

Entity::Entity(const Entity& other) : mEntity(other.mEntity) {
    if (mEntity) mEntity->AddScriptRef();
}

Entity::Entity(cEntity* entity) : mEntity(entity) {
    if (!mEntity) return;
    mEntity->AddScriptRef();
    mEntity->SetWorldOwned(true);
}

Entity& Entity::operator=(const Entity& other) {
    Assign(other);
    return *this;
}

Entity::~Entity() {
    if (mEntity) mEntity->ReleaseScriptRef();
}

void Entity::Assign(const Entity& source) {
    if (source.mEntity) AssignFromEngine(source.mEntity);
}

void Entity::AssignFromEngine(cEntity* entity) {
    // The new reference comes first: the old entity may be the same one.
    if (entity) entity->AddScriptRef();
    cEntity* old = mEntity;
    mEntity = entity;
    if (old) old->ReleaseScriptRef();
}

bool Entity::Reset() {
    if (!mEntity) return false;
    const bool last = mEntity->ScriptRefs() == 1;
    if (last) mEntity->SetWorldOwned(true);
    DropQuietly();
    return last;
}

void Entity::DropQuietly() {
    cEntity* old = mEntity;
    mEntity = nullptr;
    if (old) old->DropScriptRef();
}
