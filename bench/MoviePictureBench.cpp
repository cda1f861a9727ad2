// A movie's picture reaching the screen each frame: the decoder's frame
// swapped into the movie layer and uploaded into the texture the layer
// keeps, against making a new layer (and texture) for every picture. The
// kept texture must win, and both must stay far inside a 33,333-microsecond
// frame. Drawn on the headless EGL surface.

#include <benchmark/benchmark.h>

#include <GLES2/gl2.h>

#include <string>
#include <vector>

#include "platform/host/HeadlessGlSurface.h"
#include "platform/host/PictureLayer.h"

namespace {

constexpr int32_t kWidth = 320;
constexpr int32_t kHeight = 240;

std::vector<uint8_t> Picture(uint8_t shade) {
    return std::vector<uint8_t>(static_cast<size_t>(kWidth) * kHeight * 4, shade);
}

void BM_KeptTexture(benchmark::State& state) {
    std::string error;
    const auto surface = cHeadlessGlSurface::Create(64, 48, error);
    if (surface == nullptr) {
        state.SkipWithError(error.c_str());
        return;
    }
    cPictureLayer layer(sRgbaPicture{}, sLayerFrame{0, 0, 64, 48});
    cLayerPainter painter;
    std::vector<uint8_t> next = Picture(10);
    uint8_t shade = 0;
    for (auto _ : state) {
        next[0] = ++shade;
        layer.ReplacePixels(kWidth, kHeight, next);
        if (next.empty()) next = Picture(shade);
        painter.Draw(layer, surface->Framebuffer(), surface->DrawableSize(), 1.0f);
        glFinish();
    }
}
BENCHMARK(BM_KeptTexture)->Unit(benchmark::kMicrosecond);

void BM_NewLayerEachPicture(benchmark::State& state) {
    std::string error;
    const auto surface = cHeadlessGlSurface::Create(64, 48, error);
    if (surface == nullptr) {
        state.SkipWithError(error.c_str());
        return;
    }
    cLayerPainter painter;
    uint8_t shade = 0;
    for (auto _ : state) {
        sRgbaPicture picture{kWidth, kHeight, Picture(++shade)};
        cPictureLayer layer(std::move(picture), sLayerFrame{0, 0, 64, 48});
        painter.Draw(layer, surface->Framebuffer(), surface->DrawableSize(), 1.0f);
        glFinish();
    }
}
BENCHMARK(BM_NewLayerEachPicture)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
