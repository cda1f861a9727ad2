// The sample's vehicles: the information records, the colour table and the
// models the writer makes from the vehicle source, read back from their
// layouts; the sample package's own vehicles; and the writer's refusals.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "tests/tools/SampleBytes.h"
#include "tests/tools/SharedSamplePak.h"
#include "tools/sampledata/PakSources.h"
#include "tools/sampledata/VehicleInfoWriter.h"

namespace {

std::string Colours() {
    std::string text;
    for (int c = 0; c < 26; ++c) text += "colour " + std::to_string(c) + " " + std::to_string(100 + c) + "\n";
    return text;
}

std::optional<uint16_t> NoTextures(std::string_view) { return std::nullopt; }

constexpr const char* kTwoVehicles =
    "textures body=7 wheels=8\n"
    "vehicle 0 category=0 colours=0-2,24 size=1,2,0.5 wheelradius=0.25 axles=1.5,-1.5 mass=1200 gears=5 "
    "topspeed=95 seats=2 seat1=0.5,-0.25 doors=1,2,-1,-1 exit0=-1.5,0,0 flags=0x102 steering=70,6,0.5\n"
    "vehicle 1 category=2 size=1.5,3,1 wheels=0 sound=19 radio=32\n";

TEST(VehicleInfoWriterTest, RecordsColoursAndModelsFollowTheirLayouts) {
    std::vector<tBytes> resources(5);
    sVehicleResourceIds ids;
    std::string error;
    ASSERT_TRUE(AppendVehicleResources(Colours() + kTwoVehicles, NoTextures, resources, ids, &error)) << error;
    EXPECT_EQ(ids.info, 5);
    EXPECT_EQ(ids.colours, 6);
    EXPECT_EQ(ids.firstModel, 7);
    EXPECT_EQ(ids.modelCount, 2);
    ASSERT_EQ(resources.size(), 9u);

    const tBytes& info = resources[5];
    ASSERT_EQ(info.size(), 4u + 2 * 312);
    EXPECT_EQ(U32(info.data()), 2u);
    const uint8_t* car = info.data() + 4;
    EXPECT_EQ(U16(car + 0), 0);
    EXPECT_EQ(U16(car + 2), 7) << "its model's id";
    EXPECT_EQ(U32(car + 4), 0x01000007u);
    EXPECT_EQ(I16(car + 40), 4096);
    EXPECT_EQ(I16(car + 42), 8192);
    EXPECT_EQ(I16(car + 44), 2048);
    EXPECT_EQ(I16(car + 56), 1024);
    EXPECT_EQ(I16(car + 58), 6144);
    EXPECT_EQ(I16(car + 60), -6144);
    EXPECT_EQ(car[76], 5);
    EXPECT_EQ(U16(car + 78), 95);
    EXPECT_EQ(I32(car + 80), 1200 * 4096);
    EXPECT_EQ(I32(car + 96), 70 * 4096);
    EXPECT_EQ(I32(car + 104), 2048);
    EXPECT_EQ(U16(car + 142), 0x102);
    EXPECT_EQ(static_cast<int8_t>(car[148]), 1);
    EXPECT_EQ(static_cast<int8_t>(car[149]), 2);
    EXPECT_EQ(static_cast<int8_t>(car[150]), -1);
    EXPECT_EQ(I32(car + 160), 2048);
    EXPECT_EQ(I32(car + 164), -1024);
    EXPECT_EQ(I32(car + 220), -6144);
    EXPECT_EQ(I32(car + 268), 2);
    EXPECT_EQ(static_cast<int8_t>(car[272]), -1) << "no boot given";
    EXPECT_EQ(static_cast<int8_t>(car[274]), -1);
    const uint8_t* boat = car + 312;
    EXPECT_EQ(U16(boat + 0), 2);
    EXPECT_EQ(U16(boat + 2), 8);
    EXPECT_EQ(boat[140], 19);
    EXPECT_EQ(boat[141], 32);
    EXPECT_EQ(static_cast<int8_t>(boat[151]), -1);

    const tBytes& colours = resources[6];
    ASSERT_EQ(colours.size(), 26u * 32);
    for (int c = 0; c < 26; ++c) EXPECT_EQ(U16(colours.data() + 32 * c + 12), 100 + c) << c;

    // The model's box: the body from the wheels' top line up, the wheels
    // reaching out 0.125 past the body's sides and down to the ground; the
    // doors' panels within it.
    const tBytes& carModel = resources[7];
    ASSERT_GE(carModel.size(), 40u);
    EXPECT_EQ(carModel[4], 3) << "the body and a node for each of its two doors";
    EXPECT_EQ(carModel[5], 2 + 2 + 4 * 2) << "the body's sides and top, each door's sides, each wheel's sides and top";
    EXPECT_EQ(I32(carModel.data() + 16), -(4096 + 512));
    EXPECT_EQ(I32(carModel.data() + 24), 0);
    EXPECT_EQ(I32(carModel.data() + 28), 4096 + 512);
    EXPECT_EQ(I32(carModel.data() + 32), 8192);
    EXPECT_EQ(I32(carModel.data() + 36), 1024 + 4096);
    // The header's spare words: the collision extents in 1/256 units, the
    // half height and the larger horizontal half-size.
    EXPECT_EQ(U16(carModel.data() + 0), 1) << "stored as not yet in use";
    EXPECT_EQ(U16(carModel.data() + 8), 128);
    EXPECT_EQ(U16(carModel.data() + 10), 512);
    const tBytes& boatModel = resources[8];
    EXPECT_EQ(boatModel[4], 1) << "no parts";
    EXPECT_EQ(boatModel[5], 2) << "no wheels";
    EXPECT_EQ(I32(boatModel.data() + 24), 0);
    EXPECT_EQ(I32(boatModel.data() + 36), 8192);
    EXPECT_EQ(U16(boatModel.data() + 8), 256);
    EXPECT_EQ(U16(boatModel.data() + 10), 768);
}

// With a paint texture each colour variant gets a body of its own, shown by
// its variant's bit alone, every vertex at its colour's texel; the paint
// texture holds the colours' display values, eight to a row.
TEST(VehicleInfoWriterTest, APaintTextureGivesEveryColourABodyOfItsOwn) {
    std::vector<tBytes> resources;
    sVehicleResourceIds ids;
    std::string error;
    const std::string source = Colours() + "textures body=7 wheels=8 paint=9\n"
                               "vehicle 0 category=1 size=0.5,1,0.5 wheels=0\n";
    ASSERT_TRUE(AppendVehicleResources(source, NoTextures, resources, ids, &error)) << error;
    const tBytes& model = resources[ids.firstModel];
    ASSERT_GE(model.size(), 40u);
    EXPECT_EQ(model[5], 26 * 2) << "sides and top for each of the 26 colours";

    tBytes paint;
    ASSERT_TRUE(MakeVehiclePaintTexture(source, paint, &error)) << error;
    // A 12-byte header (width, height, format, 0, size), then rgb565.
    ASSERT_GE(paint.size(), 12u + 8 * 4 * 2);
    EXPECT_EQ(U16(paint.data()), 8);
    EXPECT_EQ(U16(paint.data() + 2), 4);
    // Colour 3 is display value 103: red 7, green 3, blue 0 of 31.
    const uint16_t texel = U16(paint.data() + 12 + 3 * 2);
    EXPECT_EQ(texel >> 11, 7 * 255 / 31 >> 3);
    EXPECT_EQ((texel >> 5) & 63, 3 * 255 / 31 >> 2);
    EXPECT_EQ(texel & 31, 0);
    EXPECT_FALSE(MakeVehiclePaintTexture("colour 0 5\n", paint, &error));
    EXPECT_NE(error.find("colour 1"), std::string::npos) << error;
}

// Each part the record names hangs on its node from the body, at its hinge
// (4.12): the doors' front edges just outside the body's sides, doors 0 and
// 2 on the left, the rear doors one door's length and a step behind; the
// boot lid's front edge on the top at the back. The node between that no
// part takes (what lies in the boot) stays empty at the origin. With paint
// each panel is one per colour; the model's box still ends at the wheels.
TEST(VehicleInfoWriterTest, EachPartHangsOnItsNodeAtItsHinge) {
    std::vector<tBytes> resources;
    sVehicleResourceIds ids;
    std::string error;
    const std::string source = Colours() + "textures body=7 wheels=8 paint=9\n"
                               "vehicle 0 size=1,2,0.5 wheelradius=0.25 axles=1.5,-1.5 doors=1,2,3,4 boot=6 "
                               "bootcontents=5\n";
    ASSERT_TRUE(AppendVehicleResources(source, NoTextures, resources, ids, &error)) << error;
    const tBytes& model = resources[ids.firstModel];
    constexpr uint32_t kHeader = 48;
    constexpr uint32_t kVertex = 16;
    constexpr uint32_t kNode = 32;
    constexpr uint32_t kMesh = 12;
    ASSERT_GE(model.size(), kHeader);
    const uint32_t nodes = model[4];
    const uint32_t meshes = model[5];
    const uint32_t units = U16(model.data() + 6);
    ASSERT_EQ(nodes, 7u);
    ASSERT_EQ(meshes, 26u * 2 + 4 * 26 + 26 * 2 + 4 * 2) << "body, doors' sides, boot's sides and lid, wheels";
    const uint32_t nodesAt = kHeader + (units - 2) * kVertex;
    const uint32_t meshesAt = nodesAt + nodes * kNode;
    ASSERT_EQ(model.size(), meshesAt + meshes * kMesh);

    // Translation at +20 of each node, after its 3 x 3 rotation and its
    // parent (node + 1) and tag bytes.
    struct sHinge {
        uint32_t node;
        int32_t x, y, z;
    };
    constexpr int32_t kSide = 4096 + 64 + 64;  // the body's half width, a step off, half the panel
    constexpr int32_t kFront = 4096 * 6 / 10;  // 0.3 of the half length
    constexpr int32_t kRear = kFront - 4096 * 8 / 10 - 64;
    const sHinge hinges[] = {{1, -kSide, kFront, 1024}, {2, kSide, kFront, 1024}, {3, -kSide, kRear, 1024},
                             {4, kSide, kRear, 1024},   {5, 0, 0, 0},          {6, 0, -8192 + 4096 * 7 / 10, 1024 + 4096}};
    EXPECT_EQ(model[nodesAt + 18], 0) << "the body has no parent";
    for (const sHinge& h : hinges) {
        SCOPED_TRACE(h.node);
        const uint8_t* node = model.data() + nodesAt + h.node * kNode;
        EXPECT_EQ(node[18], 1) << "hung from the body";
        EXPECT_NEAR(I32(node + 20), h.x, 1);
        EXPECT_NEAR(I32(node + 24), h.y, 1);
        EXPECT_NEAR(I32(node + 28), h.z, 1);
    }
    std::vector<int> onNode(nodes, 0);
    for (uint32_t m = 0; m < meshes; ++m) {
        const uint8_t node = model[meshesAt + m * kMesh + 5];
        ASSERT_LT(node, nodes);
        ++onNode[node];
    }
    EXPECT_EQ(onNode[0], 26 * 2 + 4 * 2);
    for (uint32_t door = 1; door <= 4; ++door) EXPECT_EQ(onNode[door], 26) << door;
    EXPECT_EQ(onNode[5], 0) << "what lies in the boot has nothing to show";
    EXPECT_EQ(onNode[6], 26 * 2);
    EXPECT_EQ(I32(model.data() + 16), -(4096 + 512));
    EXPECT_EQ(I32(model.data() + 28), 4096 + 512);
    EXPECT_EQ(I32(model.data() + 36), 1024 + 4096 + 64 + 128) << "the boot lid a step above the roof, two thick";
}

// A gun hangs from the body at its pivot on the node after the parts',
// tagged 9 for the game to find, with its barrel of the wheels' texture
// reaching ahead from the pivot; a vehicle without one has no tagged node.
TEST(VehicleInfoWriterTest, AGunHangsOnATaggedNodeAfterThePartsWithItsBarrelAhead) {
    std::vector<tBytes> resources;
    sVehicleResourceIds ids;
    std::string error;
    const std::string source = Colours() + "textures body=7 wheels=8\n"
                               "vehicle 0 category=2 size=1,3,0.5 doors=1,2,-1,-1 gun=0,1.5,1\n"
                               "vehicle 1 category=2 size=1,3,0.5\n";
    ASSERT_TRUE(AppendVehicleResources(source, NoTextures, resources, ids, &error)) << error;
    constexpr uint32_t kHeader = 48;
    constexpr uint32_t kVertex = 16;
    constexpr uint32_t kNode = 32;
    constexpr uint32_t kMesh = 12;
    const tBytes& model = resources[ids.firstModel];
    ASSERT_GE(model.size(), kHeader);
    const uint32_t nodes = model[4];
    const uint32_t meshes = model[5];
    const uint32_t nodesAt = kHeader + (U16(model.data() + 6) - 2) * kVertex;
    const uint32_t meshesAt = nodesAt + nodes * kNode;
    ASSERT_EQ(nodes, 4u) << "the body, two doors and the gun";
    ASSERT_EQ(model.size(), meshesAt + meshes * kMesh);
    for (uint32_t n = 0; n < 3; ++n) EXPECT_EQ(model[nodesAt + n * kNode + 19], 0) << n;
    const uint8_t* gun = model.data() + nodesAt + 3 * kNode;
    EXPECT_EQ(gun[18], 1) << "hung from the body";
    EXPECT_EQ(gun[19], 9);
    EXPECT_EQ(I32(gun + 20), 0);
    EXPECT_EQ(I32(gun + 24), 6144);
    EXPECT_EQ(I32(gun + 28), 4096);
    for (uint32_t row = 0; row < 3; ++row) {
        for (uint32_t column = 0; column < 3; ++column) {
            EXPECT_EQ(I16(gun + 2 * (3 * row + column)), row == column ? 4096 : 0) << "unturned";
        }
    }

    // The barrel's vertices, in 1/64 units from its node: thin across and
    // up, a unit long ahead of the pivot.
    uint32_t vertexAt = kHeader;
    int32_t onGun = 0;
    int32_t lowY = 1 << 20;
    int32_t highY = -(1 << 20);
    for (uint32_t m = 0; m < meshes; ++m) {
        const uint8_t* mesh = model.data() + meshesAt + m * kMesh;
        const uint32_t count = U16(mesh + 2);
        if (mesh[5] == 3) {
            ++onGun;
            EXPECT_EQ(U16(mesh), 8) << "the wheels' texture";
            for (uint32_t v = 0; v < count; ++v) {
                const uint8_t* vertex = model.data() + vertexAt + v * kVertex;
                EXPECT_LE(std::abs(I16(vertex)), 64 / 8);
                lowY = std::min<int32_t>(lowY, I16(vertex + 2));
                highY = std::max<int32_t>(highY, I16(vertex + 2));
            }
        }
        vertexAt += count * kVertex;
    }
    EXPECT_EQ(onGun, 2) << "the barrel's sides and top";
    EXPECT_EQ(lowY, 0);
    EXPECT_EQ(highY, 64);

    const tBytes& plain = resources[ids.firstModel + 1];
    EXPECT_EQ(plain[4], 1) << "no gun, no node of its own";
}

// A boat's handling lands where the boat reads it, the scattered handbrake
// factors included, and a car's record beside it keeps its wheeled fields.
TEST(VehicleInfoWriterTest, ABoatsHandlingLandsAtTheBoatsOffsets) {
    const std::string text = Colours() +
                             "textures body=7 wheels=8\n"
                             "vehicle 0 size=1,2,0.5 wheelradius=0.25 driveshare=1 brakeshare=0.5 axles=1.5,-1.5 "
                             "frontskid=0.75,0.5 grip=1 brakeforce=100 rampgrip=2,3 torque=7 revs=6000 mass=1200\n"
                             "vehicle 1 size=1.2,3.5,0.8 buoyancy=6 damping=1.25 wakeoffset=3 drag=0.125 "
                             "sidedrag=0.25,2,0.5,3 handbrake=4,1.5,5,0.75 thrust=0.01 mass=12 rudder=60,3,0.25 "
                             "risetime=2.5 toprevs=6000 category=2\n";
    std::vector<tBytes> resources;
    sVehicleResourceIds ids;
    std::string error;
    ASSERT_TRUE(AppendVehicleResources(text, NoTextures, resources, ids, &error)) << error;
    const tBytes& info = resources[ids.info];
    ASSERT_EQ(info.size(), 4u + 2 * 312);
    const uint8_t* car = info.data() + 4;
    const uint8_t* boat = car + 312;

    struct sAt {
        uint32_t offset;
        uint32_t width;
        int32_t value;
    };
    const sAt boatFields[] = {
        {0, 2, 2},          {40, 2, 4915},      {42, 2, 14336},     {44, 2, 3277},     {52, 2, 6 * 4096},
        {54, 2, 5120},      {56, 2, 4 * 4096},  {58, 2, 0},         {60, 2, 3 * 4096}, {62, 2, 512},
        {64, 2, 1024},      {66, 2, 2 * 4096},  {68, 2, 2048},      {70, 2, 3 * 4096}, {72, 2, 3072},
        {76, 2, 0},         {78, 2, 0},         {80, 4, 12 * 4096}, {84, 4, 6144},     {88, 4, 41},
        {92, 4, 5 * 4096},  {96, 4, 60 * 4096}, {100, 4, 3 * 4096}, {104, 4, 1024},    {108, 4, 10240},
        {112, 4, 6000 * 4096}, {116, 4, 0},
    };
    for (const sAt& at : boatFields) {
        const int32_t read = at.width == 2 ? I16(boat + at.offset) : I32(boat + at.offset);
        EXPECT_EQ(read, at.value) << "boat at " << at.offset;
    }
    const sAt carFields[] = {
        {0, 2, 0},         {52, 2, 4096},   {54, 2, 2048},   {56, 2, 1024},         {58, 2, 6144},
        {60, 2, -6144},    {64, 2, 3072},   {66, 2, 2048},   {72, 2, 4096},         {80, 4, 1200 * 4096},
        {84, 4, 100 * 4096}, {88, 4, 8192}, {92, 4, 12288},  {108, 4, 7 * 4096},    {112, 4, 6000 * 4096},
    };
    for (const sAt& at : carFields) {
        const int32_t read = at.width == 2 ? I16(car + at.offset) : I32(car + at.offset);
        EXPECT_EQ(read, at.value) << "car at " << at.offset;
    }
    // No wheels are drawn under the boat.
    EXPECT_EQ(resources[ids.firstModel + 1][5], 2);
}

TEST(VehicleInfoWriterTest, AMalformedSourceIsRefusedNamingItsLine) {
    struct sCase {
        const char* name;
        std::string text;
        const char* says;
    };
    std::string tooMany = Colours() + "textures body=1 wheels=2\n";
    for (int n = 0; n < 104; ++n) tooMany += "vehicle " + std::to_string(n) + " size=1,1,1 wheels=0\n";
    const sCase cases[] = {
        {"a colour left out", "textures body=1 wheels=2\ncolour 0 5\nvehicle 0 size=1,1,1 wheels=0\n", "colour 1"},
        {"out of order", Colours() + "textures body=1 wheels=2\nvehicle 1 size=1,1,1\n", "expected vehicle 0"},
        {"an unknown field", Colours() + "textures body=1 wheels=2\nvehicle 0 size=1,1,1 wings=2\n", "wings"},
        {"three wheels", Colours() + "textures body=1 wheels=2\nvehicle 0 size=1,1,1 wheels=3\n", "0, 2 or 4"},
        {"wheels without a radius", Colours() + "textures body=1 wheels=2\nvehicle 0 size=1,1,1\n", "wheelradius"},
        {"a colour past 24", Colours() + "textures body=1 wheels=2\nvehicle 0 size=1,1,1 wheels=0 colours=25\n",
         "colours"},
        {"too few values", Colours() + "textures body=1 wheels=2\nvehicle 0 size=1,1 wheels=0\n", "3 values"},
        {"past its field", Colours() + "textures body=1 wheels=2\nvehicle 0 size=9,1,1 wheels=0\n", "fit"},
        {"an unknown texture", Colours() + "textures body=grey.txt wheels=2\n", "grey.txt"},
        {"104 vehicles", tooMany, "at most 103"},
        {"a car field on a boat",
         Colours() + "textures body=1 wheels=2\nvehicle 0 size=1,1,1 torque=7500 category=3\n", "torque"},
        {"a boat field on a car",
         Colours() + "textures body=1 wheels=2\nvehicle 0 size=1,1,1 wheels=0 buoyancy=2\n", "buoyancy"},
        {"a boat on wheels", Colours() + "textures body=1 wheels=2\nvehicle 0 category=2 size=1,1,1 wheels=4\n",
         "no wheels"},
        {"a handbrake factor past its i16",
         Colours() + "textures body=1 wheels=2\nvehicle 0 category=2 size=1,1,1 handbrake=9,1,1,1\n", "fit"},
        {"too few handbrake factors",
         Colours() + "textures body=1 wheels=2\nvehicle 0 category=2 size=1,1,1 handbrake=1,1,1\n", "4 values"},
        {"a door on the body's node", Colours() + "textures body=1 wheels=2\nvehicle 0 size=1,1,1 wheels=0 doors=0,-1,-1,-1\n",
         "node 0 is the body"},
        {"a boot past the model's nodes", Colours() + "textures body=1 wheels=2\nvehicle 0 size=1,1,1 wheels=0 boot=10\n",
         "1..9"},
        {"a part below none", Colours() + "textures body=1 wheels=2\nvehicle 0 size=1,1,1 wheels=0 bootcontents=-2\n",
         "1..9"},
        {"a gun of two values", Colours() + "textures body=1 wheels=2\nvehicle 0 size=1,1,1 wheels=0 gun=0,1\n",
         "gun takes 3 values"},
        {"a gun pivot that is no number",
         Colours() + "textures body=1 wheels=2\nvehicle 0 size=1,1,1 wheels=0 gun=0,1,x\n",
         "gun \"x\""},
        {"two parts on one node",
         Colours() + "textures body=1 wheels=2\nvehicle 0 size=1,1,1 wheels=0 doors=1,2,-1,-1 boot=2\n", "two parts name node 2"},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<tBytes> resources;
        sVehicleResourceIds ids;
        std::string error;
        EXPECT_FALSE(AppendVehicleResources(c.text, NoTextures, resources, ids, &error));
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
        EXPECT_TRUE(resources.empty());
    }
}

// The sample package: 103 vehicles named by fixed-id entries 4 and 5, each
// record naming a model resource of its own.
TEST(VehicleInfoWriterTest, TheSamplePackageHoldsItsVehiclesWhereTheFixedIdsSay) {
    const sSharedSamplePak& pak = SharedSamplePak();
    ASSERT_TRUE(pak.built) << pak.error;
    const std::vector<tBytes>& resources = pak.resources;
    const std::vector<ePakResourceKind>& kinds = pak.kinds;
    const uint16_t infoId = U16(resources[0].data() + 8);
    const uint16_t colourId = U16(resources[0].data() + 10);
    ASSERT_LT(infoId, resources.size());
    ASSERT_LT(colourId, resources.size());
    EXPECT_EQ(kinds[infoId], ePakResourceKind::kVehicleInfo);
    EXPECT_EQ(kinds[colourId], ePakResourceKind::kVehicleColours);
    const tBytes& info = resources[infoId];
    ASSERT_EQ(U32(info.data()), 103u);
    ASSERT_EQ(info.size(), 4u + 103 * 312);
    EXPECT_EQ(resources[colourId].size(), 26u * 32);
    for (uint32_t n = 0; n < 103; ++n) {
        const uint16_t model = U16(info.data() + 4 + 312 * n + 2);
        ASSERT_LT(model, resources.size()) << n;
        EXPECT_EQ(kinds[model], ePakResourceKind::kModel) << n;
    }
    // The reset's models and the ambient spawners' streamed kinds.
    const auto category = [&](uint32_t n) { return U16(info.data() + 4 + 312 * n); };
    for (const uint32_t n : {18u, 13u, 5u, 2u, 9u}) EXPECT_LE(category(n), 1u) << n;
    for (const uint32_t n : {35u, 44u}) EXPECT_EQ(category(n), 2u) << n;
    for (const uint32_t n : {95u, 45u, 3u}) EXPECT_EQ(category(n), 4u) << n;
    // The missions' craft are of the kind they are put to: Vevar's boats,
    // the patrol, goon and target boats and the police launch afloat, the
    // jet ski a jet ski; the street races' opponents drive cars.
    for (const uint32_t n : {11u, 36u, 37u, 38u, 39u, 96u, 99u}) EXPECT_EQ(category(n), 2u) << n;
    EXPECT_EQ(category(43), 3u);
    EXPECT_EQ(category(60), 0u);
    // BIK_B04's player rides a bike.
    EXPECT_EQ(category(98), 1u);
    // The vigilante job's kind-9 criminals drive off in models 57 to 62: land
    // vehicles, none of them afloat.
    for (uint32_t n = 57; n <= 62; ++n) {
        EXPECT_NE(category(n), 2u) << n;
        EXPECT_NE(category(n), 3u) << n;
    }
    // The siren bit (model flag bit 0, at offset 142) of the vehicles whose
    // light a job switches: the police cars, the ambulance, the taxi and the
    // fire truck.
    for (const uint32_t n : {4u, 18u, 34u, 8u, 13u, 6u}) {
        EXPECT_EQ(U16(info.data() + 4 + 312 * n + 142) & 1u, 1u) << n;
    }
    // The police cruiser carries its four doors and its boot on nodes 1-5
    // of its model, which has those nodes; no other record names a part.
    // The police launch's bow gun, the tank's turret gun and the fire
    // truck's water cannon each turn on node 1, tagged 9, on top of the
    // body; the launch's ahead of its middle, on the bow deck.
    for (uint32_t n = 0; n < 103; ++n) {
        SCOPED_TRACE(n);
        const uint8_t* r = info.data() + 4 + 312 * n;
        const tBytes& model = resources[U16(r + 2)];
        ASSERT_GE(model.size(), 6u);
        if (n == 4) {
            for (int32_t part = 0; part < 4; ++part) EXPECT_EQ(static_cast<int8_t>(r[148 + part]), part + 1);
            EXPECT_EQ(static_cast<int8_t>(r[272]), 5);
            EXPECT_EQ(model[4], 6);
            continue;
        }
        for (const uint32_t at : {148u, 149u, 150u, 151u, 272u, 274u}) EXPECT_EQ(static_cast<int8_t>(r[at]), -1) << at;
        if (n == 6 || n == 26 || n == 37) {
            ASSERT_EQ(model[4], 2);
            const uint8_t* gun = model.data() + 48 + (U16(model.data() + 6) - 2) * 16 + 32;
            EXPECT_EQ(gun[19], 9);
            // A body on wheels stands on them (offset 56 is the wheel
            // radius of a vehicle on wheels only).
            const int32_t bottom = category(n) == 2 ? 0 : I16(r + 56);
            EXPECT_NEAR(I32(gun + 28), bottom + I16(r + 44) * 2, 1) << "on top of the body";
            EXPECT_GE(I32(gun + 24), 0) << "not behind the middle";
            if (n == 37) {
                EXPECT_GT(I32(gun + 24), 0) << "ahead of the middle";
            }
            continue;
        }
        EXPECT_EQ(model[4], 1);
    }
    // Every water craft carries a boat's handling: afloat (four corners of
    // 30 x buoyancy per unit of depth hold up 29 x mass within 0.6 of
    // depth), with thrust, a rise time of seconds and its top revs.
    for (uint32_t n = 0; n < 103; ++n) {
        if (category(n) != 2 && category(n) != 3) continue;
        SCOPED_TRACE(n);
        const uint8_t* r = info.data() + 4 + 312 * n;
        const double buoyancy = I16(r + 52) / 4096.0;
        const double mass = I32(r + 80) / 4096.0;
        ASSERT_GT(buoyancy, 0);
        EXPECT_LT(29 * mass / (4 * 30 * buoyancy), 0.6);
        EXPECT_GT(I16(r + 54), 0) << "damping";
        EXPECT_GT(I32(r + 88), 0) << "thrust";
        EXPECT_GT(I32(r + 96), 0) << "rudder";
        EXPECT_GT(I32(r + 108), 4096 / 2);
        EXPECT_LT(I32(r + 108), 5 * 4096);
        EXPECT_EQ(I32(r + 112), 6000 * 4096);
    }
}

// The vehicles the activity starter takes for the odd jobs, which the world
// parks for them, are of their kinds: the fire truck a truck, the
// ambulance with room for the patient in seat 2, the taxi and the police
// cars with the siren bit the jobs switch, the package van a car with its
// partner's seat 1, the delivery scooter a bike.
TEST(VehicleInfoWriterTest, TheOddJobsVehiclesAreOfTheirKinds) {
    const sSharedSamplePak& pak = SharedSamplePak();
    ASSERT_TRUE(pak.built) << pak.error;
    const tBytes& info = pak.resources[U16(pak.resources[0].data() + 8)];
    const auto record = [&](uint32_t n) { return info.data() + 4 + 312 * n; };
    const auto category = [&](uint32_t n) { return U16(record(n)); };
    const auto halfSize = [&](uint32_t n, int axis) { return I16(record(n) + 40 + 2 * axis) / 4096.0; };
    const auto seats = [&](uint32_t n) { return I32(record(n) + 268); };
    const auto siren = [&](uint32_t n) { return (U16(record(n) + 142) & 1) != 0; };
    const struct {
        uint32_t model;
        const char* kind;
        uint16_t category;
        int32_t seats;
        bool siren;
    } jobs[] = {
        {6, "fire truck", 0, 2, true}, {8, "ambulance", 0, 4, true},   {13, "taxi", 0, 4, true},
        {18, "police car", 0, 4, true}, {4, "police cruiser", 0, 4, true}, {34, "police van", 0, 4, true},
        {90, "package van", 0, 2, false}, {100, "delivery scooter", 1, 1, false},
    };
    for (const auto& job : jobs) {
        SCOPED_TRACE(testing::Message() << job.model << ", the " << job.kind);
        EXPECT_EQ(category(job.model), job.category);
        EXPECT_GE(seats(job.model), job.seats);
        if (job.siren) {
            EXPECT_TRUE(siren(job.model));
        }
    }
    // A truck's body stands taller and longer than a saloon's (model 0).
    EXPECT_GT(halfSize(6, 1), 1.5 * halfSize(0, 1));
    EXPECT_GT(halfSize(6, 2), halfSize(0, 2));
}

// Every vehicle with a siren carries its flashing lights on its roof: the
// lamps, drawn 0.4 to either side of the bar's middle and 0.2 above it,
// stand over the body's footprint and half a unit over its roof (its wheel
// radius plus its whole height), where the glow that faces the tilted
// camera, leaning back into the roof below its middle, shows nearly whole.
TEST(VehicleInfoWriterTest, TheVehiclesWithASirenCarryTheirLampsOverTheirRoofs) {
    const sSharedSamplePak& pak = SharedSamplePak();
    ASSERT_TRUE(pak.built) << pak.error;
    const tBytes& info = pak.resources[U16(pak.resources[0].data() + 8)];
    constexpr int32_t kSpread = 1638;
    constexpr int32_t kLift = 819;
    constexpr int32_t kOver = 2048;
    // The source's decimals rounded to 4.12, a field at a time.
    constexpr int32_t kRounding = 4;
    int32_t sirens = 0;
    for (uint32_t n = 0; n < 103; ++n) {
        const uint8_t* r = info.data() + 4 + 312 * n;
        if ((U16(r + 142) & 1) == 0) continue;
        SCOPED_TRACE(n);
        ++sirens;
        const int32_t roof = I16(r + 56) + 2 * I16(r + 44);
        const int32_t lamps = I32(r + 192) + kLift;
        EXPECT_GE(lamps, roof + kOver - kRounding) << "over the roof";
        EXPECT_LE(lamps, roof + kOver + kOver / 2) << "on the roof, not floating over it";
        EXPECT_LE(std::abs(I32(r + 184)) + kSpread, I16(r + 40)) << "within the body across";
        EXPECT_LE(std::abs(I32(r + 188)), I16(r + 42)) << "within the body along";
    }
    EXPECT_GE(sirens, 6) << "the police cars, the ambulance, the taxi and the fire truck";
}

// The second resident model list (fixed-id entry 21) names the cars' two
// lamps, the single lamp and the helicopters' rotor after its count word.
TEST(VehicleInfoWriterTest, TheResidentListNamesTheLampAndRotorModels) {
    const sSharedSamplePak& pak = SharedSamplePak();
    ASSERT_TRUE(pak.built) << pak.error;
    constexpr uint32_t kResidentModelsB = 21;
    const uint16_t listId = U16(pak.resources[0].data() + 2 * kResidentModelsB);
    ASSERT_LT(listId, pak.resources.size());
    const tBytes& list = pak.resources[listId];
    ASSERT_GE(list.size(), 8u);
    EXPECT_EQ(U16(list.data()), 3u);
    std::vector<uint16_t> models;
    for (uint32_t i = 1; i <= 3; ++i) {
        const uint16_t id = U16(list.data() + 2 * i);
        ASSERT_LT(id, pak.resources.size()) << i;
        EXPECT_EQ(pak.kinds[id], ePakResourceKind::kModel) << i;
        models.push_back(id);
    }
    EXPECT_NE(models[0], models[1]);
    EXPECT_NE(models[1], models[2]);
    EXPECT_NE(models[0], models[2]);
}

}  // namespace
