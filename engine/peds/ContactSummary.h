#pragma once
// A ped's contact summary: this frame's contacts as its movement records
// them - the last wall normal and the hit bytes.

#include <cstdint>

#include "engine/foundation/FixedMatrix.h"

class cPed;
struct sContact;

struct sContactSummary {
    sShortVector wallNormal{};  // 4.12
    uint8_t hardHit = 0;
    uint8_t hit = 0;
    uint8_t touchedVehicle = 0;
    uint8_t sideHit = 0;
    uint8_t kept = 0;  // never written by the operations below except a full clear
    uint8_t standingOnEntity = 0;
    uint8_t veryHardHit = 0;
};

// The normal and every byte 0.
void ClearContactSummary(sContactSummary& summary);
// The hit bytes 0; the normal and the kept byte stay.
void ClearContactHits(sContactSummary& summary);
// impactRatio: 4096 head-on, negative when moving into the wall. A
// floor-like normal (z above 0.2) is ignored.
void RecordWallContact(sContactSummary& summary, const sShortVector& normal, int32_t impactRatio, bool sideHit);
// The ped's contact with another entity: a slow vehicle only touched, a
// prop met from the side or head-on, standing on a body, and the push back
// out of a body the ped moves into (by the penetration depth, and against
// the speed it closes in at, a little over).
void ResolveContact(sContactSummary& summary, cPed& ped, const sContact& contact);
