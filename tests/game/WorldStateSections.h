#pragma once
// The parts of the world a record of its state (WorldState.h) holds, each
// written by a section of its own in an order that depends only on the game:
//
// - the entities of the 13 process lists, list by list in list order, and
//   the other processes by type: each named by its kind, its place in its
//   list and its type; its model, position, orientation matrix and
//   presence flags; a mover's velocity, a body's angular velocity and
//   wakefulness; a ped's health, armour, kind, vehicle and stamina; a
//   vehicle's health, driver, seats and lights; a prop's or an object's
//   health and physics state; a pickup's kind, state and timer; a
//   projectile's timer; a fire's kind, lifetime and intensity; and the task
//   chain of every slot, by task type. An entity that names another (a
//   ped's vehicle, a vehicle's driver) names it by list and place;
// - each player: present, cash and the whole wanted record, and where its
//   camera stands;
// - the clock: the frame counters, the time of day, the day and the
//   weather;
// - the four random streams;
// - the live script processes in creation order: class, state, mission
//   or world, and the waits each holds, by kind and callback (process ids
//   count on through a run and are left out).
//
// Reading the world changes nothing in it.

#include <span>

class cWorldState;

class cWorldStateSection {
public:
    virtual ~cWorldStateSection() = default;
    virtual void Write(cWorldState& state) const = 0;
};

class cEntitySection final : public cWorldStateSection {
public:
    void Write(cWorldState& state) const override;
};

class cPlayerSection final : public cWorldStateSection {
public:
    void Write(cWorldState& state) const override;
};

class cClockSection final : public cWorldStateSection {
public:
    void Write(cWorldState& state) const override;
};

class cRandomStreamSection final : public cWorldStateSection {
public:
    void Write(cWorldState& state) const override;
};

class cScriptProcessSection final : public cWorldStateSection {
public:
    void Write(cWorldState& state) const override;
};

// One of each, in the order above.
std::span<const cWorldStateSection* const> WorldStateSections();
