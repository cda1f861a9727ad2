#pragma once
// Model resources for the sample data, from a readable source:
//
//     node 0 0 0                           # node 0, the root: x y z
//     node 0 1.5 0.25 parent=0 tag=3       # node 1, hung from node 0
//     mesh texture=12 node=1 flags=1 alpha=255 mask=0x1
//     vertex 0 0 0  0 0 1  0 0             # x y z  nx ny nz  u v
//     vertex 1 0 0  0 0 1  1 0
//     vertex 0 1 0  0 0 1  0 1
//     mesh texture=none alpha=128 mask=2   # borrows the last texture seen
//     track 0x1:3 0x2:-1 0x4:2             # mask:duration of steps 0, 1, 2
//
// Nodes are numbered in order; a node's translation is in world units and
// its rotation is the identity; parent names an earlier node (no parent
// when left out); tag is -128..127 (default 0). A mesh takes the vertex
// lines after it. Mesh options: texture (a resource id or "none"; required),
// node (default 0), flags (render flags 0..63, default 0), alpha (0..255,
// default 255), mask (default all bits). Vertex positions are in world
// units (1/64 steps), normals -1..1, texture coordinates in texture widths
// (1/2048 steps). A track lists up to 32 steps; steps it leaves out are
// skipped (mask 0, duration -1). Numbers may be decimal or 0x hex.
// Blank lines and everything after '#' are skipped.
//
// The geometry unit count and the bounding box (over every vertex, offset
// by its node's translations) are computed.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tools/sampledata/SourceText.h"

inline constexpr uint32_t kModelSourceMaxNodes = 10;
inline constexpr uint32_t kModelSourceMaxMeshes = 255;
inline constexpr uint32_t kModelSourceMaxTracks = 4;
inline constexpr uint32_t kModelSourceTrackSteps = 32;
inline constexpr uint16_t kModelNoTexture = 0xFFFF;

// A model as the writer holds it, in the file's units.
struct sModelSourceNode {
    std::array<int32_t, 3> translation{};  // 4.12
    int32_t parent = 0;                    // node number + 1; 0 none
    int32_t tag = 0;
};

struct sModelSourceVertex {
    // Position in 1/64 units, normal in 1/32767, texture coordinate in
    // 1/2048 texture widths.
    std::array<int16_t, 8> values{};
};

struct sModelSourceMesh {
    uint32_t texture = kModelNoTexture;
    uint32_t node = 0;
    uint32_t flags = 0;
    uint32_t alpha = 255;
    uint32_t mask = 0xFFFFFFFFu;
    std::vector<sModelSourceVertex> vertices;  // one triangle strip
};

struct sModelSourceTrack {
    std::array<uint32_t, kModelSourceTrackSteps> masks{};
    std::array<int16_t, kModelSourceTrackSteps> durations;
    sModelSourceTrack() { durations.fill(-1); }
};

struct sModelSource {
    std::vector<sModelSourceNode> nodes;
    std::vector<sModelSourceMesh> meshes;
    std::vector<sModelSourceTrack> tracks;
};

// False, with the line at fault in error when one is given, on a malformed
// source.
bool ConvertModelText(std::string_view text, std::vector<uint8_t>& out, std::string* error);
// The same where a mesh's texture may also name the source file of a
// "texture" line of resources.txt, which textures turns into its id.
bool ConvertModelText(std::string_view text, const tResourceLookup& textures, std::vector<uint8_t>& out,
                      std::string* error);

// The model file of a model held in memory; false, with the reason, when it
// breaks a limit of the format (nodes, meshes, vertices, box).
bool EncodeModel(const sModelSource& model, std::vector<uint8_t>& out, std::string* error);
