#pragma once
// The sample city's textures, painted by the builder: asphalt and road
// markings, paving, kerbs, grass, walls with rows of windows in five
// styles and their shop fronts, the windows lit at night, roofs, trees,
// market stalls, lamp light and water. Every picture tiles seamlessly, and
// the same material always gives the same picture.

#include <cstdint>
#include <string>
#include <vector>

#include "tools/sampledata/CityScene.h"
#include "tools/sampledata/TextureWriter.h"

struct sCityTexture {
    sTexturePicture picture;
    const char* format;  // a texture writer format
};

sCityTexture PaintCityTexture(eCityMaterial material);

// The texture files of every material, in material order.
bool EncodeCityTextures(std::vector<std::vector<uint8_t>>& out, std::string* error);

// The mean colour of a material's picture over its opaque pixels (RGB).
struct sCityColour {
    double r = 0, g = 0, b = 0;
};
sCityColour MeanCityColour(eCityMaterial material);
