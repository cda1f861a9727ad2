// The turf map's background table: read through entry 26 of the fixed-id
// table as the trade statistics screen's Init loads the map, the picture's
// id taken from byte 388. A table too short for it names no picture; an id
// that names no texture of the package is not held.

#include "engine/foundation/ByteOrder.h"
#include "engine/foundation/FixedResourceIds.h"
#include "engine/renderer/Texture.h"
#include "gui/map/TurfMap.h"
#include "tests/fuzz/FuzzFiles.h"
#include "tests/fuzz/FuzzSeeds.h"
#include "tests/fuzz/FuzzTarget.h"

namespace {

constexpr int32_t kBackgroundEntry = kFixedIdBackgroundTextures;
constexpr uint16_t kTableId = 1;
constexpr uint16_t kPictureId = 2;
constexpr uint32_t kPictureOffset = 388;

// A 1 x 1 texture file: width, height, format, a spare word, the size, RGBA.
tFuzzBytes Picture() { return {1, 0, 1, 0, 0, 0, 0, 0, 4, 0, 0, 0, 90, 90, 90, 255}; }

void Run(tFuzzInput input) {
    static const bool made = [] {
        CreateTexturePool();
        return true;
    }();
    (void)made;
    TextureManager().Init();
    const tFuzzBytes resources[] = {FixedIdTable({{kBackgroundEntry, kTableId}}), Bytes(input), Picture()};
    cFuzzPackage package(resources);
    {
        Gui::cTurfMap map(nullptr);
        map.Load({});
        package.Flush();
        const uint16_t held = map.BackgroundTexture();
        // The package pads the table to whole pages with zeros: only an id
        // the input holds at byte 388 can be held, its high byte 0 when the
        // input ends after its low byte.
        uint8_t word[2] = {};
        for (size_t i = 0; i < 2 && kPictureOffset + i < input.size(); ++i) word[i] = input[kPictureOffset + i];
        const uint16_t named = ReadLittleEndian16(word);
        if (held != Gui::cTurfMap::kNoTexture && held != named) FuzzFailure("a picture is held that the table does not name");
        if (named == kPictureId && held != kPictureId) FuzzFailure("the picture the table names is not held");
        map.DeInit();
    }
}

bool Seeds(cFuzzSeeds& seeds) {
    tFuzzBytes table(2 * 195, 0);
    table[kPictureOffset] = static_cast<uint8_t>(kPictureId);
    seeds.Add("turf_map", "picture-at-388", table);
    seeds.Add("turf_map", "short-table", tFuzzBytes(kPictureOffset + 1, 0));
    return true;
}

const sFuzzTarget kTarget = {"turf_map", "the turf map's picture id in the background table of game.pak", Run, Seeds};
const cFuzzTargetRegistration kRegistration(kTarget);

}  // namespace
