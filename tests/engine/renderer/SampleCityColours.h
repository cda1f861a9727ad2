#pragma once
// The colours the sample city's lit faces show: the middle colour of a city
// texture as the package holds it, lit as the lit path lights a face of a
// given normal with the lighting the last world pass set.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "engine/renderer/GlInterface.h"
#include "tools/sampledata/CityScene.h"

using tCityColour = std::array<double, 3>;

// City textures follow one another up to the water's, the last material,
// which fixed-id entry 27 names. The texture must be a 5-6-5 one (format
// 0x8363, texels from byte 12): channel by channel, its median texel.
inline tCityColour CityTextureMedian(const std::vector<std::vector<uint8_t>>& resources, eCityMaterial material) {
    const int32_t water = resources[0][2 * 27] | resources[0][2 * 27 + 1] << 8;
    const std::vector<uint8_t>& file = resources.at(static_cast<size_t>(
        water - static_cast<int32_t>(eCityMaterial::kWater) + static_cast<int32_t>(material)));
    EXPECT_EQ(file[4] | file[5] << 8, 0x8363);
    std::array<std::vector<int32_t>, 3> channels;
    for (size_t at = 12; at + 1 < file.size(); at += 2) {
        const int32_t t = file[at] | file[at + 1] << 8;
        const int32_t r = t >> 11, g = (t >> 5) & 63, b = t & 31;
        channels[0].push_back(r << 3 | r >> 2);
        channels[1].push_back(g << 2 | g >> 4);
        channels[2].push_back(b << 3 | b >> 2);
    }
    tCityColour median{};
    for (size_t c = 0; c < 3; ++c) {
        std::nth_element(channels[c].begin(), channels[c].begin() + static_cast<std::ptrdiff_t>(channels[c].size() / 2),
                         channels[c].end());
        median[c] = channels[c][channels[c].size() / 2];
    }
    return median;
}

// The main light's diffuse colour by the cosine of the normal with its
// direction, and 0.4 of the ambient, each channel at most 1.
inline tCityColour LitPathLighting(const tCityColour& normal) {
    const cGlInterface& gl = GetGlInterface();
    const GlVec3 direction = gl.GetLight(kGlMainLight, kGlLightDirection);
    const GlVec3 diffuse = gl.GetLight(kGlMainLight, kGlLightDiffuse);
    const GlVec4& ambient = gl.GetMaterialAmbient();
    const double cosine = std::max(0.0, normal[0] * direction[0] + normal[1] * direction[1] + normal[2] * direction[2]);
    tCityColour light{};
    for (size_t c = 0; c < 3; ++c) light[c] = std::min(1.0, diffuse[c] * cosine + 0.4 * ambient[c]);
    return light;
}

// How a texture's middle colour shows on a lit face of that normal now.
inline tCityColour LitCityColour(const std::vector<std::vector<uint8_t>>& resources, eCityMaterial material,
                                 const tCityColour& normal) {
    const tCityColour median = CityTextureMedian(resources, material);
    const tCityColour light = LitPathLighting(normal);
    return {median[0] * light[0], median[1] * light[1], median[2] * light[2]};
}
