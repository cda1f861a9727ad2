#pragma once
// The streamed city's resources for the sample data, from readable sources.
//
// The render-block index (4966 + 12 N bytes: i16 sea model id, i16 lake
// model id, u16 instance-table length, u16 instance-pool capacity, 59 x 42
// u16 block ids row-major (0xFFFF none), u16 start count N, N x {i32 x, y,
// z} 4.12):
//
//     sea-model 700              # -32768..32767 (lake-model likewise)
//     lake-model 701
//     instance-table 64          # 0..65535 (instance-pool likewise)
//     instance-pool 64
//     block 23 17 32             # block column 0..58, row 0..41, resource id
//     start -695 -445 4          # x y z in world units, in list order
//
// A render block (a 32-byte matrix: identity rotation, 2 zero bytes, the
// translation as three i32 4.12; u16 offsets of quarters 0..3; the four
// quarters; then the mesh images, each a model resource's bytes):
//
//     position 23 17             # block column and row; first line
//     origin -720 -420 0         # translation in world units; default the
//                                # block's centre at height 0
//     image road file=models/road.txt texture=22
//     image stall texture=22     # inline: model source lines up to "end"
//       node 0 0 0
//       mesh texture=0
//       vertex ...
//     end
//     quarter 1                  # quarter (row & 1) * 2 + (column & 1)
//     group                      # a group of the quarter
//     instance 5 model=714 image=shop kind=0 objectgroup=0
//     light -700 -432 5 size=1 key=1 colour=0x7FFF
//
// Image vertices are relative to the origin. "texture=" on an image line
// puts that texture id into every mesh of the image. An instance takes
// number (0..65535), model (0..65535), image (a name given above), kind
// (render kind 0..8, default 0) and objectgroup (0..255, default 0); it
// joins the last group of its quarter. A light gives its world position,
// size (world units), key (0..65535) and colour (15-bit, red in the low
// five bits; decimal or 0x hex). Quarters left out are empty.
//
// Computed: each group's bounds, in 1/64 units relative to its cell's
// centre, enclose the boxes of its instances' images; each quarter's
// texture list holds the distinct texture ids of its instances' meshes in
// order of first use. No skipped records are written; the 40 bytes ahead of
// a quarter's counts and its two flag bytes are zero.
//
// Blank lines and everything after '#' are skipped.

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The index and a block as the writer holds them; positions in 4.12.
struct sRenderIndexSource {
    int16_t sea = 0;
    int16_t lake = 0;
    uint16_t tableLength = 0;
    uint16_t poolCapacity = 0;
    std::vector<uint16_t> blocks;  // 59 x 42, row-major; 0xFFFF none
    std::vector<std::array<int32_t, 3>> starts;
    sRenderIndexSource();
};

struct sBlockSourceImage {
    std::vector<uint8_t> bytes;  // a model file
    uint32_t offset = 0;         // from the block start, once laid out
};

struct sBlockSourceInstance {
    uint16_t number = 0;
    uint8_t kind = 0;
    uint8_t objectGroup = 0;
    uint16_t model = 0;
    std::string image;
};

struct sBlockSourceGroup {
    std::vector<sBlockSourceInstance> instances;
};

struct sBlockSourceLight {
    int32_t x, y, z, size;
    uint16_t key;
    uint16_t colour;
};

struct sBlockSourceQuarter {
    std::vector<sBlockSourceGroup> groups;
    std::vector<sBlockSourceLight> lights;
};

struct sRenderBlockSource {
    int32_t column = -1;
    int32_t row = -1;
    std::optional<std::array<int32_t, 3>> origin;  // default the block's centre
    std::map<std::string, sBlockSourceImage, std::less<>> images;
    std::vector<std::string> imageOrder;
    std::array<sBlockSourceQuarter, 4> quarters;

    // Adds a model file under a new name; false when the name is taken.
    bool AddImage(const std::string& name, std::vector<uint8_t> bytes);
};

// False, with the line at fault in error when one is given, on a malformed
// source.
bool ConvertRenderIndexText(std::string_view text, std::vector<uint8_t>& out, std::string* error);

// Image files are named relative to folder.
bool ConvertRenderBlockText(std::string_view text, const std::filesystem::path& folder,
                            std::vector<uint8_t>& out, std::string* error);

void EncodeRenderIndex(const sRenderIndexSource& index, std::vector<uint8_t>& out);
// False, with the reason, when the block breaks a limit of the format.
// Fills in the images' offsets.
bool EncodeRenderBlock(sRenderBlockSource& block, std::vector<uint8_t>& out, std::string* error);
