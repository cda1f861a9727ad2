/*
 * Declares the scenes as fixed tables of places next to the handles of what is built from them.
 * Each scene class overrides Setup and Teardown, and row n of a table belongs to element n of the
 * matching array, so the two sizes must change together. Small process classes hold the handles of
 * a car, its props or an officer; those of the blockade also carry their own death callbacks, so
 * one loss does not disturb the rest.
 */
#pragma once
// Five set-ups of the environment module that dress the place where a
// story mission begins while that mission is available: crates, four
// parked cars with crates, a vehicle carrying two props, a police
// blockade and a training dummy. The ones with a vehicle ask for its model
// first and build the scene once it is in (StartSetup). Everything is let
// go when the player leaves, but the blockade, which is deleted.

#include <array>
#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "missions/ambient/CommonScriptProcess.h"
#include "script/runtime/DynamicPropHandle.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/PedHandle.h"
#include "script/runtime/ScriptProcess.h"
#include "script/runtime/VehicleHandle.h"

// A crate: prop class 6 made, class 8 given, health 50.
inline constexpr int32_t kCrateMadeClass = 6;
inline constexpr int32_t kCrateClass = 8;
inline constexpr int32_t kCrateHealth = 50;
// Returns the handle of a finished crate; the caller must keep it to be able to let the crate go
// later.
DynamicProp CreateCrate(const sFixedVector& position, int32_t heading);

// The position is raw 4.12 and the heading is in degrees: 204800 is 50 units.
struct sScenePlace {
    sFixedVector position;
    int32_t heading;
};

class cJAO_B03_CRATES final : public cScriptProcessDerived<cJAO_B03_CRATES, cCommonScriptProcess> {
public:
    static constexpr std::array<sScenePlace, 4> kCrates{{{{204800, 503808, 0}, 35},
                                                         {{378880, 422912, 0}, 320},
                                                         {{286720, 479232, 0}, 270},
                                                         {{354304, 455680, 0}, 315}}};

    void Setup() override;
    void Teardown() override;

    // Filled in the order of kCrates; Teardown empties the handles but leaves the crates standing.
    std::array<DynamicProp, 4> crates;
};

// The handles of one parked car and one crate. It arms no callbacks itself; the scene class below
// fills and releases it.
class cKEN_A09_Pre_Mission_Setup : public cScriptProcess<cKEN_A09_Pre_Mission_Setup, 10> {
public:
    cKEN_A09_Pre_Mission_Setup() = default;
    cKEN_A09_Pre_Mission_Setup(const cKEN_A09_Pre_Mission_Setup&) = delete;
    cKEN_A09_Pre_Mission_Setup& operator=(const cKEN_A09_Pre_Mission_Setup&) = delete;

    Vehicle car;
    DynamicProp crate;
};

class cKEN_A09_PRE_MISSION_SETUP final
    : public cScriptProcessDerived<cKEN_A09_PRE_MISSION_SETUP, cCommonScriptProcess> {
public:
    static constexpr int32_t kCarModel = 19;
    static constexpr std::array<int32_t, 4> kColours{3, 21, 17, 9};
    // The crate has a position but no heading, since it is built with heading 0.
    struct sSlot {
        sScenePlace car;
        sFixedVector crate;
    };
    // Car and crate positions are both in world coordinates, so moving a car here does not move
    // the crate of its row.
    static constexpr std::array<sSlot, 4> kSlots{{
        {{{-593920, 936960, 0}, 90}, {-338739, 901242, 0}},
        {{{-532480, 901120, 0}, 20}, {-344268, 910008, 0}},
        {{{-421888, 931840, 0}, 260}, {-516096, 901120, 0}},
        {{{-353280, 896000, 0}, 315}, {-521502, 892231, 0}},
    }};

    void Setup() override;
    void Teardown() override;
    // --- states ---
    void StartSetup();

    // Zero until Setup copies kColours in; element n paints the car of slot n.
    std::array<int32_t, 4> colours{};
    // Requested in Setup and released in Teardown, whether or not the cars were built in between.
    ModelRequest carModel;
    std::array<cKEN_A09_Pre_Mission_Setup, 4> slots;
};

// One vehicle and the two props it carries, held together so that Teardown can let all three go.
class cZHO_B03_Pre_Mission_Setup : public cScriptProcess<cZHO_B03_Pre_Mission_Setup, 10> {
public:
    cZHO_B03_Pre_Mission_Setup() = default;
    cZHO_B03_Pre_Mission_Setup(const cZHO_B03_Pre_Mission_Setup&) = delete;
    cZHO_B03_Pre_Mission_Setup& operator=(const cZHO_B03_Pre_Mission_Setup&) = delete;

    Vehicle car;
    DynamicProp prop1;
    DynamicProp prop2;
};

class cZHO_B03_PRE_MISSION_SETUP final
    : public cScriptProcessDerived<cZHO_B03_PRE_MISSION_SETUP, cCommonScriptProcess> {
public:
    static constexpr int32_t kCarModel = 35;
    static constexpr int32_t kColour = 9;
    // The height is below zero: -28672 / 4096 is -7 units.
    static constexpr sFixedVector kCarPosition{-3139747, -3659448, -28672};
    static constexpr int32_t kProp1Class = 207;
    static constexpr int32_t kProp2Class = 208;
    // Offset from the car: 7 units along negative y and 1 unit up.
    static constexpr sFixedVector kProp1Offset{0, -28672, 4096};
    // Offset used when attaching to prop1, not to the car: 3 units along negative y and 4.5 up.
    // Changing kProp1Offset therefore shifts both props.
    static constexpr sFixedVector kProp2Offset{0, -12288, 18432};
    static constexpr int32_t kAttachMode = 2;

    void Setup() override;
    void Teardown() override;
    // --- states ---
    void StartSetup();

    ModelRequest carModel;
    cZHO_B03_Pre_Mission_Setup scene;
};

// One blockade officer with his own death callback. Place fills the handle, Dead lets the body go,
// and Remove deletes him if he is still held.
class cXinCop : public cScriptProcess<cXinCop, 10> {
public:
    cXinCop() = default;
    cXinCop(const cXinCop&) = delete;
    cXinCop& operator=(const cXinCop&) = delete;

    void Place(const sScenePlace& place);
    void Remove();
    // --- states ---
    void Dead();

    Ped ped;
};

// The blockade's car, handled like an officer, except that its siren is turned on in Place and off
// again in Dead.
class cXinCopCar : public cScriptProcess<cXinCopCar, 10> {
public:
    cXinCopCar() = default;
    cXinCopCar(const cXinCopCar&) = delete;
    cXinCopCar& operator=(const cXinCopCar&) = delete;

    // Takes the owner's model request instead of making one, so it must be called after that model
    // has loaded.
    void Place(const ModelRequest& model, const sScenePlace& place);
    void Remove();
    // --- states ---
    void Dead();

    Vehicle car;
};

class cCOP_BLOCKADE final : public cScriptProcessDerived<cCOP_BLOCKADE, cCommonScriptProcess> {
public:
    static constexpr int32_t kCarModel = 18;
    static constexpr std::array<sScenePlace, 3> kOfficers{{{{1554964, -1062133, 0}, 170},
                                                           {{1535836, -1070366, 0}, 140},
                                                           {{1576058, -1060823, 0}, 200}}};
    // Its heading of 240 is used as it stands; no random turn is added, and the same holds for the
    // officers above.
    static constexpr sScenePlace kCar{{1551892, -1083924, 0}, 240};

    void Setup() override;
    void Teardown() override;
    // --- states ---
    void StartSetup();

    ModelRequest carModel;
    // Declared as members, so the officers' processes live as long as the scene, and Teardown can
    // go through all three even if StartSetup has not run.
    std::array<cXinCop, 3> officers;
    cXinCopCar car;
};

// Holds the dummy's handle in a process of its own, whose callbacks Teardown clears before letting
// the prop go.
class cXinTrainingDummy : public cScriptProcess<cXinTrainingDummy, 10> {
public:
    cXinTrainingDummy() = default;
    cXinTrainingDummy(const cXinTrainingDummy&) = delete;
    cXinTrainingDummy& operator=(const cXinTrainingDummy&) = delete;

    DynamicProp dummy;
};

// Needs no model request, so Setup builds the dummy at once and there is no StartSetup state.
class cXIN_TRAININGDUMMY final : public cScriptProcessDerived<cXIN_TRAININGDUMMY, cCommonScriptProcess> {
public:
    static constexpr int32_t kDummyClass = 112;
    static constexpr sFixedVector kPosition{1435648, -429547, 0};

    void Setup() override;
    void Teardown() override;

    cXinTrainingDummy trainee;
};
