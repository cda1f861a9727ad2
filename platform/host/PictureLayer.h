#pragma once
// Pictures shown above the game's view (the legal splash, a movie and its
// captions), the way the window system layers views over the GL layer.
// The shell draws them into the view's framebuffer just before a present,
// with a GL program of its own, and leaves every GL state the renderer may
// rely on as it found it.

#include <cstdint>

#include "platform/host/GlViewSurface.h"
#include "platform/host/PngReader.h"

// A rectangle in points, y down from the top left.
struct sLayerFrame {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
};

class cPictureLayer {
public:
    cPictureLayer(sRgbaPicture picture, sLayerFrame frame)
        : mPicture(std::move(picture)), mFrame(frame) {}
    // Deletes its texture, in the context current at the time (the view's).
    ~cPictureLayer();
    cPictureLayer(const cPictureLayer&) = delete;
    cPictureLayer& operator=(const cPictureLayer&) = delete;

    const sRgbaPicture& Picture() const { return mPicture; }
    const sLayerFrame& Frame() const { return mFrame; }
    void SetFrame(const sLayerFrame& frame) { mFrame = frame; }
    // The picture's texture, uploaded on first use and again after the
    // picture changed; 0 for an empty picture.
    uint32_t Texture();

    // A new picture of the given size (a movie's next frame): the pixels
    // are swapped in, and rgba gets the old ones back for reuse.
    void ReplacePixels(int32_t width, int32_t height, std::vector<uint8_t>& rgba);

private:
    sRgbaPicture mPicture;
    sLayerFrame mFrame;
    uint32_t mTexture = 0;
    // The texture's size, and whether it still shows the picture.
    int32_t mTextureWidth = 0;
    int32_t mTextureHeight = 0;
    bool mTextureCurrent = false;
};

// The shell's own GL program for layers. Built on first use in the current
// context; deleted with the painter.
class cLayerPainter {
public:
    cLayerPainter() = default;
    ~cLayerPainter();
    cLayerPainter(const cLayerPainter&) = delete;
    cLayerPainter& operator=(const cLayerPainter&) = delete;

    // The whole drawable opaque black: what shows under a layer while the
    // game draws nothing.
    void ClearToBlack(uint32_t framebuffer, sSurfaceSize drawable);
    // The layer's picture over the framebuffer at its frame, scaled from
    // points to pixels by contentScale.
    void Draw(cPictureLayer& layer, uint32_t framebuffer, sSurfaceSize drawable, float contentScale);

private:
    bool Build();

    uint32_t mProgram = 0;
    int32_t mPictureUniform = -1;
    bool mBuildFailed = false;
};
