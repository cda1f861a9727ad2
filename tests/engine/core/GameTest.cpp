/*
 * Creates the engine's pools through cGame::CreatePools and compares the listed ones with the name
 * and capacity expected of them. Each row holds a reference to a live pool next to the expected
 * values, and one helper walks the rows of both tables. Creation has to come first, because
 * building a table already calls the pool accessors.
 */
#include "engine/core/Game.h"

#include <gtest/gtest.h>

#include <span>
#include <string_view>

#include "engine/core/EntityTriggers.h"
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

struct sPoolRow {
    cPool& pool;
    std::string_view name;
    uint16_t capacity;
};

void ExpectPools(std::span<const sPoolRow> rows) {
    for (const sPoolRow& row : rows) {
        // The helper serves two tables from the same three checks, so the row's name is what tells
        // one failing pool from another.
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.pool.Name(), row.name);
        EXPECT_EQ(row.pool.Capacity(), row.capacity);
        // Holds only while nothing has been taken from the pool, so pool creation itself must
        // leave all of a listed pool's entries free.
        EXPECT_EQ(row.pool.FreeCount(), row.capacity);
    }
}

TEST(GameTest, StartUpMakesThePoolTable) {
    cGame::CreatePools();
    // The start-up's pool table, row by row.
    const sPoolRow table[] = {
        {WeakProxyPool(), "WeakProxy", 1000},
        {CameraPool(), "Camera", 4},
        {Gfx2d::BgPool(), "BG", 16},
        {PositionPool(), "Areas", 270},
        {AreaCallbackPool(), "AreaCallbacks", 32},
        {VicinityCallbackPool(), "VicinityCallbacks", 32},
        {CallbackPool(), "Callbacks", 300},
        {TexturePool(), "Textures", 1024},
        {WorldMeshRefPool(), "WorldMeshRefs", 4096},
        {ModelPool(), "Models", 512},
        {CollectivePool(), "Collectives", 8},
        {DynamicNodesPool(), "DynamicNodes", 32},
        {WeaponPool(), "weapons", 82},
        {SpritePool(), "cSprite", 600},
        {PrintingTextPool(), "cPrintingText", 4},
    };
    ExpectPools(table);
    // The entity pools are made between the first and the second row.
    const sPoolRow entityPools[] = {
        {EntityPool(kObjectPool), "Object", 62},
        {EntityPool(kPlayersPool), "Players", 2},
        {EntityPool(kDynLightPool), "DynLight", 126},
    };
    ExpectPools(entityPools);
}

}  // namespace
