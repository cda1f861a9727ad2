#pragma once
// Draws the App's tree with OpenGL ES 2 into a rectangle of the current
// framebuffer. Everything goes through one shader and one batch of quads:
// boxes (fill or two-colour linear gradient, border, corner radius, any
// rotation) are shaped per fragment from their distance to the edge;
// glyphs and pictures sample their texture. The batch is drawn when the
// texture or the clip changes and at the end.
//
// Clips: rectangles become the scissor box; a rounded clip also masks in
// the shader (there may be no stencil buffer). Only the innermost rounded
// clip masks; the outer ones still clip to their rectangles. Opacity
// multiplies into every colour, one primitive at a time (no offscreen
// layer). Output is premultiplied alpha.
//
// Coordinates are logical pixels from the rectangle's top-left corner;
// Begin saves the GL state and End restores it.

#include <GLES2/gl2.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/host/vellum/paint/Geometry.h"
#include "platform/host/GlStateGuard.h"
#include "platform/host/vellum/paint/GlyphAtlas.h"
#include "platform/host/vellum/paint/PictureStore.h"
#include "platform/host/vellum/text/Paragraph.h"

struct sLinearGradient {
    sPoint begin;  // logical pixels, the same space as the box
    sPoint end;
    tColor from = kTransparent;
    tColor to = kTransparent;
};

struct sBoxPaint {
    static sBoxPaint Filled(tColor fill, double radius = 0.0) {
        sBoxPaint paint;
        paint.fill = fill;
        paint.radius = radius;
        return paint;
    }

    tColor fill = kTransparent;
    std::optional<sLinearGradient> gradient;  // in place of the fill
    tColor border = kTransparent;
    double borderWidth = 0.0;
    double radius = 0.0;
};

// Framebuffer pixels, GL's origin at the bottom-left.
struct sPixelRect {
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
};

class cPainter {
public:
    using tLog = std::function<void(std::string_view line)>;

    cPainter(const cFontSet& fonts, tLog log);
    ~cPainter();
    cPainter(const cPainter&) = delete;
    cPainter& operator=(const cPainter&) = delete;

    // Starts drawing into the target with scale framebuffer pixels per
    // logical pixel; false when the GL program cannot be made (logged once).
    bool Begin(const sPixelRect& target, double scale);
    void End();

    void DrawBox(const sRect& rect, const sBoxPaint& paint, double rotationRadians = 0.0);
    // The part of the picture in source (picture pixels) into the rectangle.
    void DrawPicture(sPicture& picture, const sRect& rect, const sRect& source);
    void DrawParagraph(const cParagraph& paragraph, sPoint origin);

    void PushClip(const sRect& rect, double radius = 0.0);
    void PopClip();
    void PushOpacity(double opacity);
    void PopOpacity();

private:
    // The visible part of the target, in logical pixels.
    sRect ClipRect() const;
    struct sVertex {
        float x, y;          // target pixels, y up
        float u, v;          // box: pixels from the centre; texture: coordinates
        float halfW, halfH;  // box: half size in pixels
        float radius, border, kind, unused;
        float gx0, gy0, gx1, gy1;  // gradient ends, in the same space as u, v
        uint8_t color0[4];
        uint8_t color1[4];
        uint8_t borderColor[4];
    };
    struct sClip {
        sRect rect;
        double radius = 0.0;
        sRect roundedRect;  // the innermost rounded clip
        double roundedRadius = 0.0;
    };

    bool MakeProgram();
    void Flush();
    void UseTexture(GLuint texture);
    void ApplyClip();
    void Quad(const std::array<sPoint, 4>& corners, const std::array<std::pair<float, float>, 4>& local,
              const sVertex& shared);
    sPoint ToPixels(sPoint logical) const;
    void SetColor(uint8_t (&out)[4], tColor color) const;

    tLog mLog;
    cGlyphAtlas mAtlas;
    GLuint mProgram = 0;
    GLuint mVertexBuffer = 0;
    GLuint mIndexBuffer = 0;
    GLint mViewSizeUniform = -1;
    GLint mClipRectUniform = -1;
    GLint mClipRadiusUniform = -1;
    GLint mTextureUniform = -1;
    bool mProgramFailed = false;

    std::optional<cGlStateGuard> mGuard;
    sPixelRect mTarget;
    double mScale = 1.0;
    std::vector<sVertex> mVertices;
    GLuint mBatchTexture = 0;
    std::vector<sClip> mClips;
    std::vector<double> mOpacities;
};
