// The pavement's lamp posts as the player walks by them on his keys, from a
// new game: the post by the start stands fixed where the city put it, and a
// walk that meets it gets round it, never held at it. Nothing here is made
// in the world: the post is the city's own.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "engine/core/EntityCast.h"
#include "engine/core/ProcessLists.h"
#include "engine/peds/Player.h"
#include "engine/world/DynamicProp.h"
#include "tests/game/PlayThrough.h"
#include "tests/game/StartCar.h"

namespace {

constexpr int32_t kUnit = kFixedOne;
// The city's lamp post.
constexpr uint16_t kLampPostDefinition = 213;
// The post of the pavement he starts on stands within this of him.
constexpr int64_t kStartPostWithin = 5 * int64_t{kUnit};
// How far along the pavement from the post each walk starts and ends.
constexpr int32_t kAlongThePavement = 13 * kUnit / 2;

std::string Where(const sFixedVector& at) {
    return std::to_string(at.x / 4096.0) + ", " + std::to_string(at.y / 4096.0) + ", " + std::to_string(at.z / 4096.0);
}

// The fixed lamp post nearest the point, within reach of it; null for none.
const cDynamicProp* LampPostNear(const sFixedVector& point, int64_t reach) {
    const cDynamicProp* nearest = nullptr;
    int64_t best = reach * reach;
    cProcessListIterator walk;
    for (cEntity* entity = walk.Begin(1u << cDynamicProp::kPropList); entity != nullptr; entity = walk.Next()) {
        const auto* prop = EntityCast<cDynamicProp>(entity);
        if (prop == nullptr || prop->GetDefinitionIndex() != kLampPostDefinition || !prop->IsImmovable()) continue;
        const sFixedVector& at = prop->GetPosition();
        const int64_t apart = DistanceSquared({at.x, at.y, 0}, {point.x, point.y, 0});
        if (apart < best) {
            best = apart;
            nearest = prop;
        }
    }
    return nearest;
}

// Along the pavement, through the post by the start and back: each way he
// bumps into it and steps round it, as he does round a bin; and pressed
// against it, facing it, he walks off the way he came. A post that read as
// a light prop had him vault at it, and the vault turned him back at it, for
// as long as he pushed, whichever way.
TEST(PlayThroughPavementTest, TheLampPostByTheStartIsWalkedRoundAndWalkedAwayFrom) {
    cPlayThrough play;
    std::string error;
    ASSERT_TRUE(play.Start(error, cPlayThrough::eFirstMission::kStandIn)) << error;
    const cVehicle* car = FindStartCar();
    for (int32_t i = 0; i < 600 && car == nullptr; ++i, car = FindStartCar()) play.Frame();
    ASSERT_NE(car, nullptr) << "the world is out round the start";
    const cDynamicProp* post = LampPostNear(play.PlayerPosition(), kStartPostWithin);
    ASSERT_NE(post, nullptr) << "a lamp post by the start at " << Where(play.PlayerPosition());
    const sFixedVector at = post->GetPosition();
    const sFixedVector east{at.x + kAlongThePavement, at.y, 0};
    const sFixedVector west{at.x - kAlongThePavement, at.y, 0};

    ASSERT_TRUE(play.WalkTo(east, kUnit / 2, 300))
        << "along the pavement east of the post: " << Where(play.PlayerPosition());
    EXPECT_TRUE(play.WalkTo(west, kUnit, 600)) << "past the post, west: " << Where(play.PlayerPosition());
    EXPECT_TRUE(play.WalkTo(east, kUnit, 600)) << "past the post, east: " << Where(play.PlayerPosition());

    // Pressed against it until it stops him, then off the way he came.
    constexpr int32_t kStoppedFrames = 3;
    int32_t lastX = play.PlayerPosition().x;
    int32_t still = 0;
    ASSERT_TRUE(play.WalkUntil(at, 300, [&play, &at, &lastX, &still] {
        const int32_t x = play.PlayerPosition().x;
        still = x < lastX || !play.IsNear(at, 2 * kUnit) ? 0 : still + 1;
        lastX = x;
        return still >= kStoppedFrames;
    })) << "stopped up against the post: " << Where(play.PlayerPosition());
    EXPECT_TRUE(play.WalkTo(east, kUnit, 120)) << "walked off from the post: " << Where(play.PlayerPosition());
    EXPECT_EQ(LampPostNear(at, kUnit), post) << "the post stands where it stood";
}

}  // namespace
