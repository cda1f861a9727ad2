#pragma once
// A 64 x 64 headless GL surface with the GL interface initialised on it, and
// read-back helpers. Every test starts with a fresh context, no shader
// programs from earlier tests, identity model-view and projection matrices,
// a white current colour, the pre-scale 1 and the position array enabled.

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/renderer/GlInterface.h"
#include "engine/renderer/ShaderProgram.h"
#include "platform/base/EnginePlatform.h"
#include "platform/host/HeadlessGlSurface.h"

struct sRgba {
    int r, g, b, a;
};

inline std::ostream& operator<<(std::ostream& out, const sRgba& c) {
    return out << "(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")";
}

// Software rasterising may round a channel either way.
inline ::testing::AssertionResult RgbaNear(const sRgba& actual, const sRgba& expected) {
    const bool near = std::abs(actual.r - expected.r) <= 1 &&
                      std::abs(actual.g - expected.g) <= 1 &&
                      std::abs(actual.b - expected.b) <= 1 &&
                      std::abs(actual.a - expected.a) <= 1;
    if (near) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "pixel " << actual << ", expected " << expected;
}

// c in 0..1 as the byte GL stores.
inline int ToByte(double c) { return static_cast<int>(c * 255.0 + 0.5); }

class GlSurfaceTest : public ::testing::Test {
protected:
    static constexpr int32_t kSize = 64;

    GlSurfaceTest() = default;
    // A surface of another size, for tests that look at whole views.
    GlSurfaceTest(int32_t width, int32_t height) : mWidth(width), mHeight(height) {}

    void SetUp() override {
        std::string error;
        mSurface = cHeadlessGlSurface::Create(mWidth, mHeight, error);
        ASSERT_NE(mSurface, nullptr) << error;
        SetViewSize(mWidth, mHeight);
        cGlInterface& gl = Iface();
        gl.Init();
        gl.ResetProjectionScale();
        gl.SetDebugTintMode(0);
        gl.SetAlphaDiscard(false);
        for (int32_t mode : {kGlProjection, kGlModelView}) {
            gl.MatrixMode(mode);
            gl.LoadIdentity();
        }
        gl.SetColor(1.0f, 1.0f, 1.0f, 1.0f);
        // As the frame start does.
        gl.SetArrayEnabled(kGlArrayPosition, true);
    }

    void TearDown() override {
        Iface().Flush();
        DestroyShaderPrograms();
        mSurface.reset();
        ClearView();
    }

    static cGlInterface& Iface() { return GetGlInterface(); }

    // Projection mapping the surface's pixels 1:1 (x right, y up).
    void UsePixelProjection() {
        Iface().MatrixMode(kGlProjection);
        Iface().LoadIdentity();
        Iface().Ortho(0.0f, kSize, 0.0f, kSize, -1.0f, 1.0f);
        Iface().MatrixMode(kGlModelView);
    }

    // A 2x2 RGBA texture (texels bottom row first) under the given name,
    // sampled without filtering.
    void MakeTexture(uint16_t name, const uint8_t (&texels)[16]) {
        Iface().BindTexture(name, true);
        Iface().TexParameter(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        Iface().TexParameter(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        Iface().TexParameter(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        Iface().TexParameter(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        Iface().TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 2, 2, GL_RGBA, GL_UNSIGNED_BYTE, texels, 16);
    }

    void ClearTo(float r, float g, float b, float a) {
        Iface().ClearColor(r, g, b, a);
        Iface().Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }

    // The pixel at column x, row y counted from the bottom (GL's order).
    sRgba Pixel(int32_t x, int32_t y) const {
        const std::vector<uint8_t> pixels = mSurface->ReadPixels();
        const size_t at = (static_cast<size_t>(mHeight - 1 - y) * mWidth + x) * 4;
        if (pixels.size() < at + 4) {
            ADD_FAILURE() << "read-back failed";
            return {-1, -1, -1, -1};
        }
        return {pixels[at], pixels[at + 1], pixels[at + 2], pixels[at + 3]};
    }

    std::unique_ptr<cHeadlessGlSurface> mSurface;
    int32_t mWidth = kSize;
    int32_t mHeight = kSize;
};
