#include "engine/peds/Attractors.h"

#include <algorithm>
#include <initializer_list>

#include "engine/core/ProcessLists.h"

namespace {

// Bit c: category c may use the type; categories 7 and 8 already hold
// what rows 2 or 3 and rows 5 or 6 allow.
constexpr uint16_t Categories(std::initializer_list<int> categories) {
    uint16_t bits = 0;
    for (const int category : categories) bits = static_cast<uint16_t>(bits | 1u << category);
    return bits;
}
constexpr uint16_t kAllCategories = Categories({1, 2, 3, 4, 5, 6, 7, 8});
constexpr uint16_t kGathering = Categories({3, 6, 7, 8});
constexpr uint16_t kBrief = Categories({2, 5, 7, 8});
constexpr uint16_t kLong = Categories({4, 5, 6, 8});

// By attractor type 0-27.
constexpr std::array<uint16_t, kNoAttractorType + 1> kPermissions = {
    Categories({3, 6, 8}),          // 0
    kLong,                          // 1
    0,                              // 2
    Categories({1, 2, 4, 5, 7, 8}),  // 3
    kGathering, kGathering, kGathering, kGathering, kGathering,  // 4-8
    kAllCategories, kAllCategories,  // 9, 10
    kGathering, kGathering, kGathering, kGathering,  // 11-14
    kBrief, kBrief,                 // 15, 16
    kGathering,                     // 17
    kLong,                          // 18
    kBrief,                         // 19
    Categories({2, 3, 5, 6, 7, 8}),  // 20
    0,                              // 21
    kGathering, kGathering, kGathering,  // 22-24
    Categories({1, 3, 4, 6, 7, 8}),  // 25
    Categories({6, 8}),             // 26
    kAllCategories,                 // 27
};

}  // namespace

cAttractor::cAttractor(int32_t classKind, const sFixedVector& position)
    : cEntity(kAttractorList, 0), mClassKind(classKind) {
    SetPosition(position);
}

cAttractor::cAttractor(int32_t classKind) : cEntity(kAttractorList, 0), mClassKind(classKind) {}

bool cAttractor::IsPlaceFree(int32_t place) const {
    if ((mReservedBits & 1u << place) != 0) return false;
    const cEntity* user = mUsers[static_cast<size_t>(place)].Get<cEntity>();
    return user == nullptr || !user->IsAlive();
}

bool cAttractor::HasFreePlace() const {
    for (int32_t place = 0; place < kPlaceCount; ++place) {
        if (IsPlaceFree(place)) return true;
    }
    return false;
}

bool cAttractor::MayCategoryUse(int32_t category) const {
    if (category == 0) return true;
    if (category < 0 || category > 8 || mType < 0 || mType > kNoAttractorType) return false;
    return (kPermissions[static_cast<size_t>(mType)] & 1u << category) != 0;
}

void cAttractor::ReservePlace(cEntity& ped) {
    for (int32_t place = 0; place < kPlaceCount; ++place) {
        if (!IsPlaceFree(place)) continue;
        mUsers[static_cast<size_t>(place)].Assign(&ped);
        mReservedBits = static_cast<uint8_t>(mReservedBits | 1u << place);
        return;
    }
}

bool QueryAttractorCandidate(const cEntity& entity, const cSimpleMover&, int32_t kind, sAttractorCandidate& out) {
    // An owner's attractor-disabled bit comes with the owners that carry one.
    const auto* attractor = dynamic_cast<const cAttractor*>(&entity);
    if (attractor == nullptr || !attractor->IsEnabled() || !attractor->HasFreePlace() ||
        !attractor->MayCategoryUse(kind)) {
        return false;
    }
    out = {};
    out.ownRadius = attractor->GetUseRadius();
    return true;
}

int32_t GetAttractorType(const cEntity& attractor) {
    const auto* as = dynamic_cast<const cAttractor*>(&attractor);
    return as != nullptr ? as->GetType() : kNoAttractorType;
}

cEntity* GetAttractorCurrentPed(const cEntity&) { return nullptr; }

// Kinds without a table row of their own last five seconds; until the
// attractors bring their table every kind reads so.
int32_t GetAttractorUseDuration(int32_t) { return 5; }

cRingAttractor::cRingAttractor(int32_t radius) : cAttractor(kRing), mRadius(radius) {}

int32_t CountSceneAttractors() {
    int32_t count = 0;
    cProcessListIterator it;
    for (cEntity* entity = it.Begin(1u << cAttractor::kAttractorList); entity != nullptr; entity = it.Next()) {
        const auto* attractor = dynamic_cast<const cAttractor*>(entity);
        if (attractor == nullptr || attractor->IsDying()) continue;
        const int32_t type = attractor->GetType();
        if (std::ranges::find(cRingAttractor::kSceneTypes, type) != std::end(cRingAttractor::kSceneTypes)) ++count;
    }
    return count;
}

namespace {

sQueueAttractorRequest gLastQueueRequest;
uint32_t gQueueRequests = 0;

}  // namespace

cAttractor* CreateQueueAttractor(const sQueueAttractorRequest& request) {
    gLastQueueRequest = request;
    gLastQueueRequest.attendant = nullptr;
    ++gQueueRequests;
    return nullptr;
}

const sQueueAttractorRequest& LastQueueAttractorRequest() { return gLastQueueRequest; }

uint32_t QueueAttractorRequestCount() { return gQueueRequests; }
