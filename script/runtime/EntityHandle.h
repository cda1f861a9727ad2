#pragma once
// Script handles of engine entities. A script never holds an engine object
// directly: it holds these small value handles, copies them freely and
// calls its commands on them. Each handle that refers to an entity owns one
// of the entity's script references, which keep the entity held for
// scripts; when the last one goes the entity is handed back to the world
// (world-owned mark set) or destroyed.
//
// The classes add no fields: they differ only in the commands they accept.
// Every command on an empty handle does nothing and answers false, 0, the
// origin or an empty handle.

#include <cstdint>

class cEntity;

class Entity {
public:
    // An empty handle.
    Entity() = default;
    // Refers to the same entity, with a reference of its own.
    Entity(const Entity& other);
    // A handle for an entity that the engine found or made: takes a
    // reference and sets the world-owned mark, so that letting go of every
    // handle leaves the entity in the world. Null makes an empty handle.
    explicit Entity(cEntity* entity);
    // Assign: an empty source leaves this handle as it was.
    Entity& operator=(const Entity& other);
    // Letting go of the last reference tells the entity's released-event
    // subscribers.
    virtual ~Entity();

    // Takes a reference on the source's entity, then lets go of the old
    // one; an empty source changes nothing (Reset empties a handle).
    void Assign(const Entity& source);
    // The same from an engine pointer, without touching the world-owned
    // mark; null empties the handle.
    void AssignFromEngine(cEntity* entity);
    // Empties the handle without the released event. When this handle held
    // the last reference the entity is marked world-owned first, so it stays
    // in the world; answers whether it did.
    virtual bool Reset();

    bool IsValid() const { return mEntity != nullptr; }
    // Two empty handles are equal.
    bool Equals(const Entity& other) const { return mEntity == other.mEntity; }
    // Null for an empty handle.
    cEntity* GetEntity() const { return mEntity; }

protected:
    // Lets go of the reference without the released event and empties the
    // handle.
    void DropQuietly();

private:
    cEntity* mEntity = nullptr;
};

// Entities that move by themselves: peds, vehicles, props.
class SimpleMover : public Entity {
public:
    using Entity::Entity;
};

class Object : public SimpleMover {
public:
    using SimpleMover::SimpleMover;
};

// Movers with a rigid body.
class Physical : public SimpleMover {
public:
    using SimpleMover::SimpleMover;
};
