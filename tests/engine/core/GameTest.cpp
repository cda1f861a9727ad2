#include "engine/core/Game.h"

#include <gtest/gtest.h>

#include <string_view>

#include "engine/core/PositionPrimitive.h"
#include "engine/foundation/EventWord.h"
#include "engine/foundation/WeakRef.h"
#include "engine/peds/Collective.h"
#include "engine/peds/DynamicNodes.h"
#include "engine/peds/Weapons.h"
#include "engine/renderer/BaseCam.h"
#include "engine/renderer/BgManager.h"
#include "engine/renderer/Model.h"
#include "engine/renderer/PrintingText.h"
#include "engine/renderer/SpriteManager.h"
#include "engine/renderer/Texture.h"
#include "engine/renderer/WorldModelInstance.h"
#include "engine/world/EntityPools.h"

namespace {

TEST(GameTest, StartUpMakesThePoolTable) {
    cGame::CreatePools();
    struct sExpected {
        cPool& pool;
        std::string_view name;
        uint16_t capacity;
    };
    const sExpected pools[] = {
        {WeakProxyPool(), "WeakProxy", 1000},
        {CameraPool(), "Camera", 4},
        {Gfx2d::BgPool(), "BG", 16},
        {PositionPool(), "Areas", 270},
        {CallbackPool(), "Callbacks", 300},
        {TexturePool(), "Textures", 1024},
        {WorldMeshRefPool(), "WorldMeshRefs", 4096},
        {ModelPool(), "Models", 512},
        {CollectivePool(), "Collectives", 8},
        {DynamicNodesPool(), "DynamicNodes", 32},
        {WeaponPool(), "weapons", 82},
        {SpritePool(), "cSprite", 600},
        {PrintingTextPool(), "cPrintingText", 4},
        {EntityPool(kObjectPool), "Object", 62},
        {EntityPool(kPlayersPool), "Players", 2},
        {EntityPool(kDynLightPool), "DynLight", 126},
    };
    for (const sExpected& expected : pools) {
        SCOPED_TRACE(expected.name);
        EXPECT_EQ(expected.pool.Name(), expected.name);
        EXPECT_EQ(expected.pool.Capacity(), expected.capacity);
        EXPECT_EQ(expected.pool.FreeCount(), expected.capacity);
    }
}

}  // namespace
