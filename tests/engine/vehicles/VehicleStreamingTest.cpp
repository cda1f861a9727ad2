// Streaming of vehicle models through the vehicle information manager: the
// 16 held models, making room, the population's help for a forced request,
// the reset's holds, the resident choices and the models-loaded event.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/ai/AITaskPool.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/FrameCounters.h"
#include "engine/core/Game.h"
#include "engine/foundation/EventHandler.h"
#include "engine/foundation/RandomStreams.h"
#include "engine/foundation/Trace.h"
#include "engine/peds/PopulationLists.h"
#include "engine/renderer/ModelCache.h"
#include "engine/vehicles/Vehicle.h"
#include "engine/vehicles/VehicleInfo.h"
#include "tests/engine/core/EntityTestSupport.h"
#include "tests/engine/vehicles/VehicleModelRig.h"

namespace {

using vehicle_record_bytes::sRecordFields;

// Records with the given categories, model i naming its own resource.
std::vector<sRecordFields> WithCategories(std::initializer_list<std::pair<int32_t, uint16_t>> categories) {
    std::vector<sRecordFields> records = cVehicleModelRig::Records();
    // The model number is the index into the records and is not range checked here, so it has to
    // be below the record count.
    for (const auto& [model, category] : categories) records[static_cast<size_t>(model)].category = category;
    return records;
}

// The resident models in list order. An entry keeps the model in its low seven bits and the
// ambient mark in bit 7, so the mask turns 0x80 | 21 = 149 back into 21.
std::vector<int32_t> ResidentModels(const cVehicleInfoManager& manager) {
    std::vector<int32_t> models;
    for (int32_t i = 0; i < manager.ResidentCount(); ++i) models.push_back(manager.ResidentEntry(i) & 0x7F);
    return models;
}

// Gives each test a fresh rig, frame 1000 as the base for the waits counted in frames, and seeded
// random streams so that drawn choices repeat from run to run.
class VehicleStreamingTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetFrameCounter(1000);
        SeedRandomStreams(0);
    }
    // The frame counter is shared between tests, so it is put back for the next one.
    void TearDown() override { SetFrameCounter(0); }

    // Models first .. first + count - 1, each requested and in.
    void Hold(int32_t first, int32_t count) {
        // The requests are not forced, so the caller has to leave places for count models: with 16
        // held, a further request frees an entry or is refused.
        for (int32_t model = first; model < first + count; ++model) {
            EXPECT_TRUE(Manager().RequestModel(model, false)) << model;
        }
        rig->Flush();
    }

    // The manager is the game's shared one. It answers from the records of the rig built last, so
    // replacing the rig changes what it returns.
    static cVehicleInfoManager& Manager() { return VehicleInfoManager(); }

    // Built with the default records before SetUp runs. It is optional so that a test can call
    // emplace with other records, which destroys the old rig before the new one is built.
    std::optional<cVehicleModelRig> rig{std::in_place};
};

TEST_F(VehicleStreamingTest, ARequestIsPendingUntilItsModelIsInAndThenResident) {
    EXPECT_TRUE(Manager().RequestModel(7, false));
    EXPECT_TRUE(Manager().IsModelPending(7));
    EXPECT_FALSE(Manager().IsModelResident(7));
    EXPECT_EQ(Manager().PendingCount(), 1);
    EXPECT_EQ(Manager().ResidentCount(), 0);
    // Asked again while on its way: referenced, so true with nothing added.
    EXPECT_TRUE(Manager().RequestModel(7, false));
    // The count is the proof: a second load for the same model would make it 2.
    EXPECT_EQ(Manager().PendingCount(), 1);

    rig->Flush();
    EXPECT_FALSE(Manager().IsModelPending(7));
    EXPECT_TRUE(Manager().IsModelResident(7));
    EXPECT_EQ(Manager().PendingCount(), 0);
    EXPECT_EQ(ResidentModels(Manager()), std::vector<int32_t>{7});
    EXPECT_EQ(rig->References(7), 1) << "the manager's one reference";
}

TEST_F(VehicleStreamingTest, TheSeventeenthRequestFreesTheFirstEntryAndTheNextWaits300Frames) {
    Hold(0, 16);
    ASSERT_EQ(Manager().ResidentCount(), 16);

    EXPECT_TRUE(Manager().RequestModel(16, false));
    EXPECT_EQ(rig->References(0), 0) << "the first entry was given back";
    EXPECT_FALSE(Manager().IsModelResident(0));
    // A model on its way takes a place too: 15 resident and 1 pending make up the 16.
    EXPECT_EQ(Manager().ResidentCount(), 15);
    EXPECT_EQ(Manager().PendingCount(), 1);
    EXPECT_EQ(Manager().ResidentEntry(0) & 0x7F, 1) << "later entries moved down";
    EXPECT_EQ(Manager().ResidentEntry(15), 0) << "the freed last byte";
    rig->Flush();

    // Within 299 frames of that attempt another request that needs room is
    // refused unless forced.
    SetFrameCounter(1000 + 299);
    // Model 16 has arrived, so the list is full again with models 1 to 16, and any new model needs
    // room.
    const std::vector<int32_t> before = ResidentModels(Manager());
    EXPECT_FALSE(Manager().RequestModel(17, false));
    EXPECT_EQ(ResidentModels(Manager()), before);
    EXPECT_EQ(Manager().PendingCount(), 0);
    // Forcing skips the wait, and the entry freed is again the first one, now model 1.
    EXPECT_TRUE(Manager().RequestModel(17, true));
    EXPECT_FALSE(Manager().IsModelResident(1));
    rig->Flush();

    // The forced attempt counts: 300 frames after it the wait is over.
    EXPECT_FALSE(Manager().RequestModel(18, false));
    SetFrameCounter(1000 + 299 + 300);
    // 1599 - 1299 is exactly 300, the first frame at which an unforced request may free an entry;
    // model 2 is first by then.
    EXPECT_TRUE(Manager().RequestModel(18, false));
    EXPECT_FALSE(Manager().IsModelResident(2));
}

TEST_F(VehicleStreamingTest, ARequestForAReferencedModelIsTrueWithTheCountsUnchanged) {
    Hold(0, 16);
    // Model 40 is referenced by a model instance of its own, not held here,
    // and model 41's read of its own is on its way (a read in flight holds
    // a reference).
    ASSERT_TRUE(RequestAndReferenceModel(cVehicleModelRig::ModelId(40)));
    rig->Flush();
    RequestModel(cVehicleModelRig::ModelId(41));
    const std::vector<int32_t> before = ResidentModels(Manager());
    // Three ways to be referenced: 3 is held by the manager, 40 is loaded for another holder and
    // 41 is still being read. With the list full, a request that tried to add one would change the
    // resident list, so a true answer does not mean the manager holds the model.
    for (const int32_t model : {3, 40, 41}) {
        SCOPED_TRACE(model);
        const uint16_t references = rig->References(model);
        EXPECT_TRUE(Manager().RequestModel(model, false));
        EXPECT_EQ(rig->References(model), references);
        EXPECT_EQ(ResidentModels(Manager()), before);
        EXPECT_EQ(Manager().PendingCount(), 0);
    }
    // The test took this reference itself, so the manager will not give it back.
    rig->Resources().Release(cVehicleModelRig::ModelId(40));
}

TEST_F(VehicleStreamingTest, WhatCannotLoadIsRefusedWithoutMakingRoom) {
    std::vector<sRecordFields> records = cVehicleModelRig::Records();
    records[50].category = 6;
    records[51].category = 0xFFFF;
    records[52].model = 0xFFFF;
    // The rig takes the records when it is built, so the changes to them have to come before this.
    rig.emplace(records);
    Hold(0, 16);
    // The first three have records changed above, -1 lies below the table, 103 has no record and
    // 127 is the number ChooseResidentModel answers when nothing is resident. The requests are
    // forced, so neither the 300 frame wait nor the full list can be the reason for the refusal.
    for (const int32_t model : {50, 51, 52, -1, 103, 127}) {
        SCOPED_TRACE(model);
        EXPECT_FALSE(Manager().RequestModel(model, true));
        EXPECT_EQ(Manager().ResidentCount(), 16) << "nothing freed for it";
        EXPECT_EQ(Manager().PendingCount(), 0);
        EXPECT_FALSE(Manager().IsModelResident(model));
    }
}

TEST_F(VehicleStreamingTest, AModelThePackageLacksLoadsNothing) {
    std::vector<sRecordFields> records = cVehicleModelRig::Records();
    // The record stays valid in its other fields; only the resource it names does not exist. The
    // request has to fail without leaving a pending count that no arrival would take down.
    records[53].model = 999;
    rig.emplace(records);
    EXPECT_FALSE(Manager().RequestModel(53, true));
    EXPECT_EQ(Manager().PendingCount(), 0);
    EXPECT_FALSE(Manager().IsModelResident(53));
}

TEST_F(VehicleStreamingTest, ReleaseAllWaitsForTheLoadsOnTheirWayAndGivesBackEveryModel) {
    Hold(0, 3);
    // No flush follows, so these three are still pending when ReleaseAll runs.
    for (const int32_t model : {10, 11, 12}) EXPECT_TRUE(Manager().RequestModel(model, false));
    // Marks an entry so that the check for zero bytes below also covers the ambient bit.
    EXPECT_TRUE(Manager().SetAmbientRequest(1, true));
    Manager().ReleaseAll();
    EXPECT_EQ(Manager().PendingCount(), 0);
    EXPECT_EQ(Manager().ResidentCount(), 0);
    for (int32_t i = 0; i < 16; ++i) EXPECT_EQ(Manager().ResidentEntry(i), 0) << i;
    for (const int32_t model : {0, 1, 2, 10, 11, 12}) {
        EXPECT_EQ(rig->References(model), 0) << model;
        EXPECT_FALSE(Manager().IsModelResident(model)) << model;
    }
    // The loads that were on their way came in and were given back; they
    // come back at once when asked again.
    EXPECT_TRUE(Manager().RequestModel(10, false));
    // Resident without a flush: the read had finished before ReleaseAll gave the model back,
    // otherwise it would be pending here.
    EXPECT_TRUE(Manager().IsModelResident(10));
}

TEST_F(VehicleStreamingTest, ALoadThatCameToNothingIsGivenBackAndItsPlaceFreed) {
    struct sCase {
        const char* name;
        // Selects who notices the lost load: ReleaseAll when true, the per-frame Update when
        // false.
        bool releaseAll;
    };
    const sCase cases[] = {{"the next frame", false}, {"the shutdown, without waiting", true}};
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a new rig, so nothing from the case before is still pending or
        // resident.
        rig.emplace();
        EXPECT_TRUE(Manager().RequestModel(5, false));
        ASSERT_TRUE(Manager().IsModelPending(5));
        // The read is withdrawn: the model is idle again, and no arrival
        // will ever take it off the pending count.
        rig->Resources().Resource(cVehicleModelRig::ModelId(5))->SetState(kResourceIdle);
        // Nothing is left to arrive for model 5, so it is still counted as pending until the
        // manager looks at its state.
        rig->Flush();
        if (c.releaseAll) {
            Manager().ReleaseAll();
        } else {
            Manager().Update();
        }
        EXPECT_FALSE(Manager().IsModelPending(5));
        EXPECT_EQ(Manager().PendingCount(), 0);
        // The reference taken by the request has to be returned even though the model never came
        // in.
        EXPECT_EQ(rig->References(5), 0);
    }
}

TEST_F(VehicleStreamingTest, ReleaseAllDoesNotWaitForAModelWhoseTextureWillNotCome) {
    // The models draw one triangle with resource 2 as their texture; at
    // start-up resource 2 holds no picture, so they load untextured.
    model_test::sModel textured;
    textured.meshes = {{cVehicleModelRig::kColourId, 3, 0, 0, 255, 1}};
    rig.emplace(cVehicleModelRig::Records(), std::vector<uint16_t>{}, textured.Bytes());
    // Then a texture takes its place that is queued and will never be read.
    cResourceManagerThread& resources = rig->Resources();
    // The resource already there is removed first so that the queued texture can take over its id.
    resources.Destroy(cVehicleModelRig::kColourId);
    model_test::cTestTexture texture;
    texture.SetState(kResourceQueued);
    ASSERT_TRUE(resources.RegisterResource(cVehicleModelRig::kColourId, &texture));

    EXPECT_TRUE(Manager().RequestModel(4, false));
    rig->Flush();
    // This state is the point of the test: the read is finished, so waiting for reads alone would
    // not end the pending load, and waiting for the texture would never return.
    ASSERT_TRUE(Manager().IsModelPending(4)) << "read, waiting for its texture";
    Manager().ReleaseAll();
    EXPECT_EQ(Manager().PendingCount(), 0);
    EXPECT_EQ(rig->References(4), 0);
    EXPECT_FALSE(Manager().IsModelPending(4));

    // Its texture arriving later is none of the manager's.
    texture.SetState(kResourceLoaded);
    // Lets the models waiting for a texture go on. The manager has already let go of model 4, so
    // its completion must not add a resident entry.
    ModelCache().UpdateWaiting();
    EXPECT_EQ(Manager().ResidentCount(), 0);
    // The model holds a reference on its texture, so it has to go before the texture's count can
    // be 0.
    resources.Destroy(cVehicleModelRig::ModelId(4));
    EXPECT_EQ(texture.RefCount(), 0);
    // The texture is a local of this test while the rig lives on until the fixture is destroyed,
    // so its id is cleared before the object goes out of scope.
    resources.RegisterResource(cVehicleModelRig::kColourId, nullptr);
}

TEST_F(VehicleStreamingTest, AScriptsRequestHoldsItsModelUntilGivenBack) {
    EXPECT_FALSE(Manager().RequestScriptModel(103)) << "no record";
    EXPECT_FALSE(Manager().RequestScriptModel(-1));
    EXPECT_TRUE(Manager().RequestScriptModel(40));
    EXPECT_EQ(Manager().ScriptHolds(40), 1u);
    rig->Flush();
    EXPECT_TRUE(Manager().IsModelResident(40));
    EXPECT_EQ(rig->References(40), 2) << "the manager's and the script's";

    // Room is made around it.
    Hold(0, 15);
    // 40 and models 0 to 14 fill the 16 places. 40 is the first entry, but the script's reference
    // makes the search pass over it and free 0 instead.
    EXPECT_TRUE(Manager().RequestModel(60, true));
    EXPECT_TRUE(Manager().IsModelResident(40));
    EXPECT_FALSE(Manager().IsModelResident(0));

    Manager().ReleaseScriptModel(40);
    // The second release finds no hold to give back. The count stays at 0, and the manager's own
    // reference is not taken by mistake, which leaves 1 below.
    Manager().ReleaseScriptModel(40);
    EXPECT_EQ(Manager().ScriptHolds(40), 0u);
    EXPECT_EQ(rig->References(40), 1);
    // Takes a new hold so that ReleaseAll has one to clear as well.
    EXPECT_TRUE(Manager().RequestScriptModel(40));
    Manager().ReleaseAll();
    EXPECT_EQ(Manager().ScriptHolds(40), 0u);
    EXPECT_EQ(rig->References(40), 0);
}

TEST_F(VehicleStreamingTest, OnlyAModelARequestMadePendingEntersTheResidentList) {
    // Another holder's load of model 9 arriving is none of the manager's.
    RequestModel(cVehicleModelRig::ModelId(9));
    rig->Flush();
    // Reports the arrivals by hand: a model that is loaded but was never requested here, and an id
    // that no request was made for. Neither may enter the list or bring the pending count below
    // zero.
    Manager().OnLoaded(cVehicleModelRig::ModelId(9));
    Manager().OnLoaded(cVehicleModelRig::ModelId(200));
    EXPECT_EQ(Manager().ResidentCount(), 0);
    EXPECT_EQ(Manager().PendingCount(), 0);
    // A loaded model nobody references goes straight to resident.
    EXPECT_TRUE(Manager().RequestModel(9, false));
    // No flush is needed, because the load was finished for the other holder.
    EXPECT_TRUE(Manager().IsModelResident(9));
    EXPECT_EQ(Manager().PendingCount(), 0);
    EXPECT_EQ(ResidentModels(Manager()), std::vector<int32_t>{9});
}

TEST_F(VehicleStreamingTest, TheResetsHoldsAreNeverFreedForRoomAndReleaseAllGivesThemBack) {
    for (const int32_t model : {18, 13}) Manager().RequestModel(model, true);
    rig->Flush();
    for (const int32_t model : {18, 13}) Manager().AddModelReference(model);
    for (const int32_t model : {13, 5, 2, 9}) Manager().RequestModel(model, true);
    rig->Flush();
    for (const int32_t model : {13, 5, 2, 9}) Manager().KeepModel(model, true);
    // Kept twice is one hold.
    Manager().KeepModel(5, true);
    // Three references on 13: the manager's own, the one from AddModelReference and the one from
    // KeepModel. 5 has the manager's and a single keep. ModelReferences leaves the manager's own
    // out, so it answers one less.
    EXPECT_EQ(rig->References(13), 3);
    EXPECT_EQ(rig->References(5), 2);
    EXPECT_EQ(Manager().ModelReferences(13), 2u);
    EXPECT_TRUE(Manager().IsModelKept(9));
    EXPECT_FALSE(Manager().IsModelKept(18));

    // The five models above and 30 to 40 make exactly 16, with the five at the front of the list.
    Hold(30, 11);
    ASSERT_EQ(Manager().ResidentCount(), 16);
    EXPECT_TRUE(Manager().RequestModel(60, true));
    // 30 is the sixth entry. The five before it each have a reference beyond the manager's own and
    // are passed over.
    EXPECT_FALSE(Manager().IsModelResident(30)) << "the first entry nobody else holds";
    for (const int32_t model : {18, 13, 5, 2, 9}) EXPECT_TRUE(Manager().IsModelResident(model)) << model;

    // A model not held cannot be kept.
    Manager().KeepModel(80, true);
    Manager().AddModelReference(81);
    EXPECT_FALSE(Manager().IsModelKept(80));
    EXPECT_EQ(Manager().ModelReferences(81), 0u);

    Manager().ReleaseAll();
    // Also covers 31, resident with no further hold, and 60, which is still on its way when
    // ReleaseAll runs.
    for (const int32_t model : {18, 13, 5, 2, 9, 31, 60}) {
        EXPECT_EQ(rig->References(model), 0) << model;
        EXPECT_FALSE(Manager().IsModelKept(model)) << model;
        EXPECT_EQ(Manager().ModelReferences(model), 0u) << model;
    }
}

TEST_F(VehicleStreamingTest, TheAmbientMarkSitsOnTheResidentEntry) {
    Hold(20, 2);
    EXPECT_FALSE(Manager().SetAmbientRequest(22, true)) << "not resident";
    EXPECT_FALSE(Manager().HasAmbientRequest(22));
    EXPECT_TRUE(Manager().SetAmbientRequest(21, true));
    // 21 is the second entry, after 20. The mark adds bit 7 to the model number, 128 + 21 = 149,
    // and leaves the order alone.
    EXPECT_EQ(Manager().ResidentEntry(1), 0x80 | 21);
    EXPECT_TRUE(Manager().HasAmbientRequest(21));
    EXPECT_FALSE(Manager().HasAmbientRequest(20));
    EXPECT_TRUE(Manager().SetAmbientRequest(21, false));
    // Clearing the mark leaves the model in its place with the bare number.
    EXPECT_EQ(Manager().ResidentEntry(1), 21);
}

TEST_F(VehicleStreamingTest, TheResidentChoiceByKind) {
    // 30 and 31 go on water, 40 is never streamed but may be held by
    // another; 4 and 18 are among the police and emergency models.
    struct sCase {
        const char* name;
        std::vector<int32_t> resident;
        int32_t ambient;  // marked, or -1
        // 0 asks for a land vehicle, 1 for one that goes on water and 2 for either.
        int32_t kind;
        std::vector<int32_t> answers;  // any of these
        // 0 when no water model is resident, also for an empty list, 1 when all of them go on
        // water and 2 when both sorts are there.
        int32_t kinds;  // GetResidentKinds
    };
    // Two answers are fallbacks: 127 when nothing at all is resident, and 18 when models are
    // resident but none fits, which is why 18 comes back even where it is not resident itself. 4,
    // 18 and 7 are passed over as ordinary choices, so 22 is the only answer beside them. An
    // ambient mark wins only if the marked model is of the kind asked for.
    const sCase cases[] = {
        {"nothing resident", {}, -1, 0, {127}, 0},
        {"nothing resident, any kind", {}, -1, 2, {127}, 0},
        {"only land, water asked", {20, 21}, -1, 1, {18}, 0},
        {"only land, land asked", {20, 21}, -1, 0, {20, 21}, 0},
        {"only water", {30, 31}, -1, 1, {30, 31}, 1},
        {"only water, land asked", {30}, -1, 0, {18}, 1},
        {"both", {20, 30}, -1, 0, {20}, 2},
        {"both, water", {20, 30}, -1, 1, {30}, 2},
        {"both, any", {20, 30}, -1, 2, {20, 30}, 2},
        {"police only", {4, 18}, -1, 0, {18}, 0},
        {"police and one car", {4, 18, 7, 22}, -1, 0, {22}, 0},
        {"the ambient model first", {20, 21, 22, 23}, 22, 0, {22}, 0},
        {"a marked boat is no land vehicle", {20, 30}, 30, 0, {20}, 2},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Categories 2 and 3 are what make 30 and 31 water models. The new rig also clears the
        // residents and marks of the case before.
        rig.emplace(WithCategories({{30, 2}, {31, 3}}));
        for (const int32_t model : c.resident) {
            ASSERT_TRUE(rig->MakeResident(model)) << model;
        }
        if (c.ambient >= 0) {
            ASSERT_TRUE(Manager().SetAmbientRequest(c.ambient, true));
        }
        EXPECT_EQ(Manager().GetResidentKinds(), c.kinds);
        // Several models can be right, so the choice is repeated and each answer has to be among
        // those allowed.
        for (int32_t draw = 0; draw < 20; ++draw) {
            const int32_t chosen = Manager().ChooseResidentModel(c.kind);
            EXPECT_NE(std::find(c.answers.begin(), c.answers.end(), chosen), c.answers.end()) << chosen;
        }
    }
}

// The models-loaded event and the population's help need the entity world.
class VehicleStreamingWorldTest : public cEntityWorldTest {
protected:
    // The entity world comes first and the rig last; TearDown takes them apart the other way
    // round.
    void SetUp() override {
        cEntityWorldTest::SetUp();
        AITaskPool().Init();
        InitPopulationLists();
        ResetPopulationPointers();
        SetFrameCounter(1000);
        rig.emplace();
    }
    void TearDown() override {
        Game().SetFocusEntity(nullptr);
        // Vehicles waiting to be deleted have to go while the rig still exists, because the
        // destructor of cModelHoldingCar gives its model back through the rig.
        ProcessLists().RunDeferredDeletes();
        rig.reset();
        ResetPopulationPointers();
        SetFrameCounter(0);
        cEntityWorldTest::TearDown();
    }

    static cVehicleInfoManager& Manager() { return VehicleInfoManager(); }

    // Empty until SetUp fills it, so that the rig is not built before the entity world is up.
    std::optional<cVehicleModelRig> rig;
};

// A world-owned car whose model instance holds a reference on a model.
class cModelHoldingCar : public cWheeledVehicle {
public:
    // Takes one use of the model for as long as the car lives, so deleting the car is what makes
    // the model free to go.
    cModelHoldingCar(cVehicleModelRig& rig, int32_t model) : cWheeledVehicle(4, 0, 45), mRig(rig), mModel(model) {
        mRig.Use(mModel);
    }
    ~cModelHoldingCar() override { mRig.StopUsing(mModel); }
    void Render(const cBaseCam&) override {}

private:
    // Held by reference, so the rig has to outlive the car.
    cVehicleModelRig& mRig;
    int32_t mModel;
};

TEST_F(VehicleStreamingWorldTest, AForcedRequestWithEveryModelInUseHasThePopulationRemoveAnAmbientVehicle) {
    for (int32_t model = 0; model < 16; ++model) {
        ASSERT_TRUE(rig->MakeResident(model));
    }
    // Models 1 to 15 are in use by the test itself and cannot be freed. Model 0 is left to the
    // car, so removing that car is the only way to gain a place.
    for (int32_t model = 1; model < 16; ++model) rig->Use(model);
    auto* car = new cModelHoldingCar(*rig, 0);
    // World ownership is what offers the car to the population for removal. The test does not
    // delete it; the forced request below does away with it.
    car->SetWorldOwned(true);
    ASSERT_EQ(RandomVehicleList().Count(), 1);

    EXPECT_FALSE(Manager().RequestModel(20, false)) << "not forced: nobody is asked";
    EXPECT_EQ(RandomVehicleList().Count(), 1);
    {
        cTraceCapture trace;
        EXPECT_TRUE(Manager().RequestModel(20, true));
        EXPECT_TRUE(trace.Contains("Max vehicles reached, trying to free room"));
        // The dump belongs to a refusal, and this request found its room.
        EXPECT_FALSE(trace.Contains("cVehicleInfoManager Dump"));
    }
    EXPECT_EQ(RandomVehicleList().Count(), 0) << "the car went";
    EXPECT_FALSE(Manager().IsModelResident(0)) << "and with it the last use of model 0";
    EXPECT_TRUE(Manager().IsModelPending(20));

    // Nothing left to remove: refused, with the held models written out.
    rig->Flush();
    // Without this use only the manager would hold 20, and the next request could simply free it.
    rig->Use(20);
    {
        cTraceCapture trace;
        EXPECT_FALSE(Manager().RequestModel(21, true));
        EXPECT_TRUE(trace.Contains("cVehicleInfoManager Dump"));
        EXPECT_TRUE(trace.Contains("num requested 0"));
        EXPECT_TRUE(trace.Contains("num loaded 16"));
        // Entry 0 was freed and the others moved down, so 20, the last to arrive, stands at index
        // 15 of 16.
        EXPECT_TRUE(trace.Contains("\t 15 vehicle id( 20 ) requested by ambient( 0 )"));
    }
    // Returns the uses taken by the test, which no car's destructor will return.
    for (const int32_t model : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 20}) rig->StopUsing(model);
}

class cCountingHandler : public cEventHandler {
public:
    void HandleEvent(uint32_t) override { ++calls; }
    // The handle reaches the handler through a weak proxy, so a subscription does not keep it
    // alive and the handler can die while still subscribed.
    sCallbackHandle Handle() { return sCallbackHandle(WeakProxy(), 1); }
    int32_t calls = 0;
};

TEST_F(VehicleStreamingWorldTest, TheModelsLoadedEventIsPostedEachFrameOnceNothingIsLoading) {
    Manager().Update();
    EXPECT_EQ(PostedEventCount(), 0u) << "no subscriber";

    auto handler = std::make_unique<cCountingHandler>();
    ASSERT_TRUE(Manager().SubscribeModelsLoaded(handler->Handle()));
    EXPECT_TRUE(Manager().RequestModel(3, false));
    // With a subscriber present, the pending model 3 is now the only thing that holds the event
    // back.
    Manager().Update();
    EXPECT_EQ(PostedEventCount(), 0u) << "a model on its way";

    rig->Flush();
    for (int32_t frame = 1; frame <= 2; ++frame) {
        Manager().Update();
        // One event per frame, not a growing queue: DispatchEvents empties it before the next
        // Update posts again.
        EXPECT_EQ(PostedEventCount(), 1u);
        DispatchEvents();
        EXPECT_EQ(handler->calls, frame) << "every frame until it leaves";
    }

    // A subscriber that died is dropped without a call.
    handler.reset();
    Manager().Update();
    EXPECT_EQ(PostedEventCount(), 0u);
}

// A game's shutdown lets the waiting scripts go, unfired; the tables its
// next start-up does not read again stay, and a model still loads.
TEST_F(VehicleStreamingWorldTest, DroppingTheWaitersKeepsTheTables) {
    auto handler = std::make_unique<cCountingHandler>();
    ASSERT_TRUE(Manager().SubscribeModelsLoaded(handler->Handle()));
    const int32_t records = Manager().RecordCount();
    ASSERT_GT(records, 0);
    Manager().DropModelsLoadedWaiters();
    EXPECT_EQ(Manager().ModelsLoadedEvent().Head(), 0u) << "no subscriber left";
    // Nothing is loading, so a subscriber that had stayed would get its event posted here.
    Manager().Update();
    EXPECT_EQ(PostedEventCount(), 0u);
    EXPECT_EQ(handler->calls, 0);
    EXPECT_EQ(Manager().RecordCount(), records);
    // A request needs the record of model 3, so this shows the tables can still be used and not
    // just that their count is unchanged.
    EXPECT_TRUE(Manager().RequestModel(3, false));
    rig->Flush();
    EXPECT_TRUE(Manager().IsModelResident(3));
}

}  // namespace
