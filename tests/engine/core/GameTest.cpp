#include "engine/core/Game.h"

#include <gtest/gtest.h>

#include <string_view>

#include "engine/foundation/EventWord.h"
#include "engine/foundation/WeakRef.h"
#include "engine/renderer/BaseCam.h"
#include "engine/renderer/Model.h"
#include "engine/renderer/Texture.h"

namespace {

TEST(GameTest, StartUpMakesThePoolTable) {
    cGame::CreatePools();
    struct sExpected {
        cPool& pool;
        std::string_view name;
        uint16_t capacity;
    };
    const sExpected pools[] = {
        {WeakProxyPool(), "WeakProxy", 1000}, {CameraPool(), "Camera", 4},
        {CallbackPool(), "Callbacks", 300},   {TexturePool(), "Textures", 1024},
        {ModelPool(), "Models", 512},
    };
    for (const sExpected& expected : pools) {
        SCOPED_TRACE(expected.name);
        EXPECT_EQ(expected.pool.Name(), expected.name);
        EXPECT_EQ(expected.pool.Capacity(), expected.capacity);
        EXPECT_EQ(expected.pool.FreeCount(), expected.capacity);
    }
}

}  // namespace
