#pragma once
// What the movers ask of attractors: whether an entity is one that a mover
// may head for, how long a use of a kind lasts, and which kind an
// attractor is. The attractors themselves come with their own code; until
// then no entity is an attractor.

#include <cstdint>

class cEntity;
class cSimpleMover;

// The attractor type of an entity that is no attractor (and of a new one).
inline constexpr int32_t kNoAttractorType = 27;

// What the movers' search reads of an attractor it may use.
struct sAttractorCandidate {
    // The attractor's preferred test holds and its mode is not 1.
    bool preferred = false;
    // The search within the near distance only.
    bool shortRange = false;
    // Taken off the centre distance.
    int32_t ownRadius = 0;
};

// True when entity is an attractor that seeker may use for kind: a free
// place, a type that suits the kind, no owner with its attractor-disabled
// bit, enabled. The movers test attachment and direction themselves.
bool QueryAttractorCandidate(const cEntity& entity, const cSimpleMover& seeker, int32_t kind,
                             sAttractorCandidate& out);
// The attractor's type; kNoAttractorType for an entity that is none.
int32_t GetAttractorType(const cEntity& attractor);
// The ped an attractor serves now (kind 26), or null.
cEntity* GetAttractorCurrentPed(const cEntity& attractor);
// A random use duration of the kind in seconds.
int32_t GetAttractorUseDuration(int32_t kind);
