#pragma once
// A concrete entity for the entity-base and process-list tests, and a
// fixture that gives each test fresh pools, a listener heap, a dispatcher
// and a resident sector around the origin, and clears the world after it.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Entity.h"
#include "engine/core/EntityAttachments.h"
#include "engine/core/EntityTriggers.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/FrameCounters.h"
#include "engine/core/ListenerHeap.h"
#include "engine/core/ProcessLists.h"
#include "engine/core/SectorGrid.h"
#include "engine/foundation/EventHandler.h"
#include "engine/foundation/Pool.h"
#include "engine/peds/Player.h"
#include "engine/peds/Weapons.h"
#include "engine/renderer/BaseCam.h"
#include "engine/world/EntityPools.h"
#include "engine/world/ParticleManager.h"
#include "tests/engine/foundation/SystemPoolsFixture.h"

// It answers the entity class's own id unless told another. The kind tests
// take an entity at its id, so an id of a ped, a vehicle or any other kind
// would have this entity taken for an object it is not.
class cTestEntity : public cEntity {
public:
    static constexpr int32_t kTypeId = 4;

    explicit cTestEntity(int32_t typeId = kTypeId, uint8_t list = 0, uint8_t phaseCounter = 0)
        : cEntity(list, phaseCounter), mTypeId(typeId) {}

    int32_t GetTypeId() const override { return mTypeId; }
    void Render(const cBaseCam&) override {}
    void Process() override {
        ++processCount;
        cEntity::Process();
        if (onProcess) onProcess(*this);
    }
    void ProcessEveryFrame() override {
        ++everyFrameCount;
        cEntity::ProcessEveryFrame();
    }
    void OnEnterSector(sSectorCell cell, sSector&) override { log.push_back("enter " + Cell(cell)); }
    void OnLeaveSector(sSectorCell cell) override { log.push_back("leave " + Cell(cell)); }
    void OnWorldOwned() override { log.push_back("world owned"); }
    void OnWorldReleased() override { log.push_back("world released"); }
    void OnEnterScreen() override { log.push_back("enter screen"); }
    void OnLeaveScreen() override { log.push_back("leave screen"); }
    uint32_t GetRemovalRank(const sFixedVector&) const override { return rank; }
    bool IsRemovable() const override { return removable; }
    cEntity* GetDriver() const override { return driver; }

    static std::string Cell(sSectorCell cell) {
        return std::to_string(cell.column) + "," + std::to_string(cell.row);
    }

    int32_t mTypeId;
    int32_t processCount = 0;
    int32_t everyFrameCount = 0;
    uint32_t rank = 0;
    bool removable = false;
    cEntity* driver = nullptr;
    std::function<void(cTestEntity&)> onProcess;
    std::vector<std::string> log;
};

// Records the callback indices it is called with.
class cRecordingHandler : public cEventHandler {
public:
    void HandleEvent(uint32_t index) override { calls.push_back(index); }
    sCallbackHandle Handle(uint32_t index, uint32_t flags = 0) const {
        return sCallbackHandle(WeakProxy(), index, flags);
    }

    std::vector<uint32_t> calls;
};

class cEntityWorldTest : public cSystemPoolsTest {
protected:
    // 4.12
    static constexpr int32_t Units(double v) { return static_cast<int32_t>(v * 4096.0); }

    void SetUp() override {
        // The world's objects hold empty references from their first use on;
        // made before the fixture counts the null proxy's references.
        ProcessLists();
        ParticleManagerRecord(0);
        EntityAttachments();
        SectorGrid();
        cSystemPoolsTest::SetUp();
        CreateEntityPools();
        // A player's camera manager makes its camera from the camera pool.
        CreateCameraPool();
        // Every ped's inventory makes its weapons in the weapons pool.
        CreateWeaponPool();
        AreaCallbackPool().Create("AreaCallbacks", kTriggerPoolCapacity, sizeof(sAreaTrigger));
        VicinityCallbackPool().Create("VicinityCallbacks", kTriggerPoolCapacity, sizeof(sDistanceTrigger));
        MakeListenerHeap();
        ResetDispatcher();
        EntityAttachments().Init();
        SetScriptFrameCounter(0);
        ResetEntityPhaseCounters();
        SetKillReports(false, false);
        SectorGrid().MakeResident(WorldToSector(0, 0));
    }

    void TearDown() override {
        // The player table's references must not outlive the test's pools.
        DestroyPlayers();
        ProcessLists().ClearProcessLists();
        SectorGrid().ResetSectors();
        EntityAttachments().Clear();
        ReleaseDispatcher();
        EXPECT_EQ(ListenerHeap().UsedBytes(), 0);
        EXPECT_EQ(AreaCallbackPool().FreeCount(), AreaCallbackPool().Capacity());
        EXPECT_EQ(VicinityCallbackPool().FreeCount(), VicinityCallbackPool().Capacity());
        EXPECT_EQ(WeaponPool().FreeCount(), WeaponPool().Capacity()) << "every weapon went back to its pool";
        cSystemPoolsTest::TearDown();
    }

    // One process step of the world as the game runs it.
    static void RunFrame() {
        ProcessLists().RunProcesses();
        ProcessLists().RunDeferredDeletes();
        DispatchEvents();
        AdvanceScriptFrameCounter();
    }
};
