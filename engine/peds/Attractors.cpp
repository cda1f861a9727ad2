#include "engine/peds/Attractors.h"

bool QueryAttractorCandidate(const cEntity&, const cSimpleMover&, int32_t, sAttractorCandidate&) { return false; }

int32_t GetAttractorType(const cEntity&) { return kNoAttractorType; }

cEntity* GetAttractorCurrentPed(const cEntity&) { return nullptr; }

// Kinds without a table row of their own last five seconds; until the
// attractors bring their table every kind reads so.
int32_t GetAttractorUseDuration(int32_t) { return 5; }
