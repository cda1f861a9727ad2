#pragma once
// Kind tests and casts by class type id. Every entity class answers an id
// from one table, and each class with subclasses owns one closed range of
// it, so "is this entity a vehicle" is a compare of the id against the
// range of cVehicle and the cast that follows is a static one. The per-frame
// walks over the process and sector lists ask this of every entity they
// meet, where a dynamic_cast with its type-name compares would cost a good
// share of the frame.
//
// A class that is asked for here names its range in one specialisation of
// tEntityKind below; the classes are only declared, so the header stays at
// the bottom of the engine. The cast needs the full class where it is used.

#include <cassert>
#include <cstdint>

#include "engine/core/Process.h"

class cEntity;
class cAttractor;
class cSingleAttractor;
class cDoorAttractor;
class cBaseExplosion;
class cSimpleMover;
class cObject;
class cBaseProjectile;
class cPhysical;
class cDynamicProp;
class cVehicle;
class cBoat;
class cHeli;
class cWheeledVehicle;
class cBike;
class cCar;
class cPed;
class cPlayer;
class cParticleEmitterBase;
class cBasePickup;

// The range of type ids that a class and its subclasses answer.
template <class T>
struct tEntityKind;

template <int32_t First, int32_t Last>
struct tEntityKindRange {
    static constexpr int32_t kFirst = First;
    static constexpr int32_t kLast = Last;
};

template <> struct tEntityKind<cEntity> : tEntityKindRange<4, 80> {};
template <> struct tEntityKind<cAttractor> : tEntityKindRange<5, 9> {};
template <> struct tEntityKind<cSingleAttractor> : tEntityKindRange<8, 9> {};
template <> struct tEntityKind<cDoorAttractor> : tEntityKindRange<9, 9> {};
template <> struct tEntityKind<cBaseExplosion> : tEntityKindRange<10, 17> {};
template <> struct tEntityKind<cSimpleMover> : tEntityKindRange<18, 54> {};
template <> struct tEntityKind<cObject> : tEntityKindRange<19, 33> {};
template <> struct tEntityKind<cBaseProjectile> : tEntityKindRange<24, 32> {};
template <> struct tEntityKind<cPhysical> : tEntityKindRange<34, 52> {};
template <> struct tEntityKind<cDynamicProp> : tEntityKindRange<35, 39> {};
template <> struct tEntityKind<cVehicle> : tEntityKindRange<40, 52> {};
template <> struct tEntityKind<cBoat> : tEntityKindRange<41, 43> {};
template <> struct tEntityKind<cHeli> : tEntityKindRange<44, 44> {};
template <> struct tEntityKind<cWheeledVehicle> : tEntityKindRange<45, 52> {};
template <> struct tEntityKind<cBike> : tEntityKindRange<46, 46> {};
template <> struct tEntityKind<cCar> : tEntityKindRange<47, 52> {};
template <> struct tEntityKind<cPed> : tEntityKindRange<53, 54> {};
template <> struct tEntityKind<cPlayer> : tEntityKindRange<54, 54> {};
template <> struct tEntityKind<cParticleEmitterBase> : tEntityKindRange<59, 79> {};
template <> struct tEntityKind<cBasePickup> : tEntityKindRange<80, 80> {};

// Whether a type id is one of T's (T's own or a subclass's).
template <class T>
constexpr bool IsKindTypeId(int32_t id) {
    return id >= tEntityKind<T>::kFirst && id <= tEntityKind<T>::kLast;
}

// The process as a T when its type id is one of T's, else null (and null
// for null). Debug builds check the answer against the class itself, so a
// class that answers another class's id is found at its first kind test.
template <class T>
T* EntityCast(cProcess* process) {
    T* const kind = process != nullptr && IsKindTypeId<T>(process->GetTypeId()) ? static_cast<T*>(process) : nullptr;
    assert(kind == dynamic_cast<T*>(process));
    return kind;
}

template <class T>
const T* EntityCast(const cProcess* process) {
    return EntityCast<T>(const_cast<cProcess*>(process));
}
