#pragma once
// The renderer object: the main DMA chain that the world hangs its
// renderables on, the off-screen render target, and the passes that the
// game's render step calls in a fixed order each frame:
//   BeginFrame, BeginWorld, DrawChain, DrawBuckets (0, 1), BetweenSweeps,
//   DrawBuckets (2, 7), DrawBuckets (8, 11), AfterPhysics, EndWorld, Begin2D.

#include <cstdint>

#include "engine/renderer/DmaChain.h"

// The frame drawn into a texture instead of the screen, so that PDA screens
// can show the game view.
class cRenderTarget {
public:
    cRenderTarget() = default;
    cRenderTarget(const cRenderTarget&) = delete;
    cRenderTarget& operator=(const cRenderTarget&) = delete;

    // Only when not yet created; leaves the default framebuffer bound.
    void Create(int32_t width, int32_t height);
    void SetFlags(bool active, bool keepBound);
    void Bind();
    // Stops drawing into the target.
    void Unbind();
    // Deletes the GL objects; a later Create makes new ones.
    void Destroy();
    // Forgets every name without touching GL: for a fresh renderer start.
    void ResetNames();

    uint32_t Texture() const { return mTexture; }
    uint32_t Framebuffer() const { return mFramebuffer; }
    uint32_t DepthRenderbuffer() const { return mDepthRenderbuffer; }
    uint32_t ColorRenderbuffer() const { return mColorRenderbuffer; }
    bool IsActive() const { return mActive != 0; }
    bool IsCreated() const { return mCreated != 0; }
    // The PDA is drawn into the target too.
    bool KeepBound() const { return mKeepBound != 0; }

private:
    uint32_t mTexture = 0;
    uint32_t mFramebuffer = 0;
    uint32_t mDepthRenderbuffer = 0;
    uint32_t mColorRenderbuffer = 0;
    uint8_t mActive = 0;
    uint8_t mCreated = 0;
    uint8_t mKeepBound = 1;
};

class cRenderer {
public:
    cRenderer() = default;
    cRenderer(const cRenderer&) = delete;
    cRenderer& operator=(const cRenderer&) = delete;

    // Once the GL context exists.
    void Init();
    // Empties the bucket table, clears the screen and sets the frame's state.
    void BeginFrame();
    // After the camera has set the view: the time cycle's light and colours.
    void BeginWorld();
    // Queues the world's pieces into the bucket table.
    void DrawChain();
    // Draws buckets first..last in key order.
    void DrawBuckets(uint32_t first, uint32_t last);
    void BetweenSweeps() {}
    void AfterPhysics() {}
    void EndWorld();
    // Screen-space projection for the 2D layers drawn after the world.
    void Begin2D();

    cDmaChain& MainChain() { return mMainChain; }
    cRenderTarget& Target() { return mTarget; }

    // While set, the world's movers are not collided (the mover collision
    // pass is skipped). Nothing sets it until the views that hide the world
    // arrive.
    bool IsWorldViewSuppressed() const { return mWorldViewSuppressed; }
    void SetWorldViewSuppressed(bool suppressed) { mWorldViewSuppressed = suppressed; }

private:
    cDmaChain mMainChain;
    cRenderTarget mTarget;
    bool mWorldViewSuppressed = false;
};

// The game's renderer.
cRenderer& Renderer();

// False while the player does not exist or its first screen fade covers the
// screen fully (player 0 or 1).
bool IsPlayerViewVisible(int32_t player);
