#include "gui/pda/PdaTheme.h"

#include <algorithm>
#include <cstddef>

#include "engine/foundation/FixedMath.h"
#include "engine/foundation/FixedResourceIds.h"
#include "engine/foundation/RandomStreams.h"
#include "engine/peds/Player.h"
#include "engine/renderer/GlInterface.h"
#include "engine/renderer/GlVertex.h"
#include "engine/renderer/SpriteFrames.h"
#include "engine/renderer/SpriteManager.h"
#include "engine/renderer/Texture.h"
#include "gui/pda/Pda.h"
#include "gui/pda/PdaApp.h"
#include "gui/window/ContainerWnd.h"
#include "gui/window/SpriteWindow.h"

namespace Gui {

namespace {

constexpr int32_t kFormatColour = 5;
constexpr int32_t kFormatTexturedColour = 7;
constexpr int32_t kParticleLayer = 5;
constexpr int32_t kRisingLayer = 6;
// A particle moves 136/4096 of its velocity a frame.
constexpr int64_t kStepFactor = 136;
// The corner the red and green particles come from, and the box they live
// in (20.12 panel pixels).
constexpr int32_t kCornerX = 480 << 12;
constexpr int32_t kCornerY = 320 << 12;
constexpr int32_t kLeftEdge = -32 << 12;
constexpr int32_t kRightEdge = 513 << 12;
constexpr int32_t kTopEdge = -32 << 12;
constexpr int32_t kBottomEdge = 353 << 12;
// The fade band: 75 to 175 pixels from the corner.
constexpr uint32_t kFadeNear = 307200;
constexpr uint32_t kFadeFar = 716800;
// The panel in GL units (y up) before the screen's offset.
constexpr int32_t kPanelWidth = 480;
constexpr int32_t kPanelBottom = 448;
constexpr int32_t kPanelTop = 768;
// 16-bit angle of a whole number of degrees.
constexpr int32_t DegreesToAngle(int32_t degrees) { return degrees * 65536 / 360; }

const sSpriteFrame* FrameAt(std::span<const sSpriteFrame> frames, std::size_t index) {
    return index < frames.size() ? &frames[index] : nullptr;
}

cSprite* SpriteOf(const sThemeParticle& particle) {
    return particle.window != nullptr ? particle.window->GetSprite() : nullptr;
}

// The screen's panel offset: the menu panel slides with its screen.
int32_t PanelOffset() {
    const cPdaApp* app = Pda().GetCurrentApp();
    return app != nullptr ? app->Offset().y : 0;
}

uint8_t Channel(uint32_t colour, int32_t shift) { return static_cast<uint8_t>(colour >> shift); }

// An untextured quad with a colour per corner, in GL units.
void ColourQuad(int32_t left, int32_t bottom, int32_t right, int32_t top, uint32_t bottomLeft, uint32_t bottomRight,
                uint32_t topLeft, uint32_t topRight) {
    const auto vertex = [](int32_t x, int32_t y, uint32_t c) {
        return cGlVtx2dPC{static_cast<int16_t>(x), static_cast<int16_t>(y), Channel(c, 0), Channel(c, 8),
                          Channel(c, 16), Channel(c, 24)};
    };
    const cGlVtx2dPC quad[4] = {vertex(left, top, topLeft), vertex(right, top, topRight),
                                vertex(left, bottom, bottomLeft), vertex(right, bottom, bottomRight)};
    cGlInterface& gl = GetGlInterface();
    gl.BindTexture(0, true);
    gl.DrawQuadTEMP(quad, kFormatColour, 0);
}

// A textured quad in GL units, texture coordinates in 1/2048 with v 0 at
// the top, at the current colour.
void TextureQuad(uint32_t texture, int32_t left, int32_t bottom, int32_t right, int32_t top, int32_t u1, int32_t v1) {
    const auto x0 = static_cast<int16_t>(left);
    const auto x1 = static_cast<int16_t>(right);
    const auto y0 = static_cast<int16_t>(bottom);
    const auto y1 = static_cast<int16_t>(top);
    const auto u = static_cast<int16_t>(u1);
    const auto v = static_cast<int16_t>(v1);
    const cGlVtx2dPTC quad[4] = {{x0, y1, 0, 0, 255, 255, 255, 255},
                                 {x1, y1, u, 0, 255, 255, 255, 255},
                                 {x0, y0, 0, v, 255, 255, 255, 255},
                                 {x1, y0, u, v, 255, 255, 255, 255}};
    const auto name = static_cast<uint16_t>(texture);
    cGlInterface& gl = GetGlInterface();
    gl.BindTexture(name, true);
    gl.DrawQuadTEMP(quad, kFormatTexturedColour, name);
}

// The vertical gradient over the panel.
void PanelGradient(int32_t offset, uint32_t bottom, uint32_t top) {
    ColourQuad(0, kPanelBottom - offset, kPanelWidth, kPanelTop - offset, bottom, bottom, top, top);
}

// Holds the texture of the background table's entry in holder: requested
// with repeat wrapping unless it is loaded, and referenced once.
void LoadTableTexture(sResourceIdHolder& holder, uint32_t entry) {
    const uint16_t id = GetBackgroundTextureId(entry);
    if (id == holder.id) {
        if (id != kNoResourceId && !IsResourceReady(id)) RequestTextureRepeat(id, kTextureCategoryScreens);
        return;
    }
    holder = sResourceIdHolder();
    if (id != kNoResourceId && RequestAndReferenceTexture(id, kTextureCategoryScreens)) holder = sResourceIdHolder(id);
}

bool IsTextureLoaded(uint32_t id) { return id != kNoResourceId && LoadedTexture(id) != nullptr; }

// count particle windows of the frame in the container, recorded in the
// particles; the records keep their motion.
void AddParticleWindows(std::span<sThemeParticle> particles, cContainerWnd* container, const sSpriteFrame* frame,
                        float opacity, int32_t layer, bool shown) {
    for (sThemeParticle& particle : particles) {
        particle.container = container;
        particle.childId = container != nullptr ? container->AddSpriteWindow(frame, 0, 0, 0, 0, 0, 0) : 0;
        particle.window = particle.childId != 0 ? static_cast<cSpriteWindow*>(container->GetChildById(particle.childId))
                                                : nullptr;
        if (cSprite* sprite = SpriteOf(particle)) {
            sprite->SetAlpha(opacity);
            sprite->SetLayer(layer, true);
            sprite->SetVisible(shown);
        }
    }
}

// One frame of motion with the wind; false once the particle left its box
// (its sprite then stays where it was).
bool StepParticle(sThemeParticle& particle, int32_t windX, int32_t windY) {
    particle.x += static_cast<int32_t>((static_cast<int64_t>(particle.vx + windX) * kStepFactor) >> 12);
    particle.y += static_cast<int32_t>((static_cast<int64_t>(particle.vy + windY) * kStepFactor) >> 12);
    if (particle.x < kLeftEdge || particle.x >= kRightEdge || particle.y < kTopEdge || particle.y >= kBottomEdge) {
        particle.active = 0;
        return false;
    }
    return true;
}

// The corner particles fade in from 75 to 175 pixels away from the corner,
// up to their brightness.
void FadeByDistance(const sThemeParticle& particle, cSprite& sprite) {
    const int64_t dx = static_cast<int64_t>(particle.x) - kCornerX;
    const int64_t dy = static_cast<int64_t>(particle.y) - kCornerY;
    const auto d = static_cast<uint32_t>(IntegerSqrt(static_cast<uint64_t>(dx * dx + dy * dy)));
    if (d <= kFadeNear || d >= kFadeFar) return;
    const int64_t rise = ((static_cast<int64_t>((d - kFadeNear) / 100)) * particle.brightness) >> 12;
    sprite.SetAlpha(static_cast<float>(rise) / 4096.0f / 100.0f);
}

void StepCornerParticles(std::span<sThemeParticle> particles, int32_t windX, int32_t windY) {
    for (sThemeParticle& particle : particles) {
        if (particle.active == 0) continue;
        if (!StepParticle(particle, windX, windY)) continue;
        cSprite* sprite = SpriteOf(particle);
        if (sprite == nullptr) continue;
        sprite->SetPosition(particle.x >> 12, particle.y >> 12);
        FadeByDistance(particle, *sprite);
    }
}

sThemeParticle* FirstInactive(std::span<sThemeParticle> particles) {
    for (sThemeParticle& particle : particles) {
        if (particle.active == 0) return &particle;
    }
    return nullptr;
}

// Counts down to the next start; at 0 starts the first inactive particle
// (when there is one) and sets the countdown again either way.
sThemeParticle* SpawnDue(int32_t& countdown, int32_t period, std::span<sThemeParticle> particles) {
    if (countdown != 0) {
        --countdown;
        return nullptr;
    }
    countdown = period;
    return FirstInactive(particles);
}

struct sCornerSpawn {
    int32_t minSpeed;
    int32_t angleDegrees;
    int32_t minBrightness;
    int32_t brightnessRange;
    bool mirror;
};

// Speed, angle, brightness and scale are drawn in that order, then the
// mirror choice.
void StartCornerParticle(sThemeParticle& particle, const sCornerSpawn& spawn) {
    const auto speed = static_cast<int32_t>(spawn.minSpeed + Random64B(50));
    const int32_t angle = DegreesToAngle(spawn.angleDegrees - static_cast<int32_t>(Random64B(40)));
    particle.vx = speed * FixedSin(angle);
    particle.vy = speed * FixedSin(angle + kQuarterTurn);
    particle.x = kCornerX;
    particle.y = kCornerY;
    particle.brightness = static_cast<int32_t>(spawn.minBrightness + Random64B(spawn.brightnessRange)) << 12;
    const auto scale = static_cast<int32_t>(1638 + Random64B(2458));
    const bool mirrored = spawn.mirror && Random64B(2) != 0;
    particle.active = 1;
    if (cSprite* sprite = SpriteOf(particle)) {
        sprite->SetScaleFromFixed(scale);
        sprite->flipX = mirrored ? 1 : 0;
        sprite->SetAlpha(0.0f);
    }
}

// Particles that move through their windows are parked the same way: a
// sprite moved on its own would jump back to its window's old place the
// next time the screen's container moves.
enum class eParkBy { kSprite, kWindow };

void ResetTo(std::span<sThemeParticle> particles, int32_t x, int32_t y, eParkBy by) {
    for (sThemeParticle& particle : particles) {
        particle.active = 0;
        particle.x = x << 12;
        particle.y = y << 12;
        if (particle.window == nullptr) continue;
        if (by == eParkBy::kWindow) {
            particle.window->SetPosition(x, y);
        } else if (cSprite* sprite = particle.window->GetSprite()) {
            sprite->SetPosition(x, y);
        }
    }
}

// Player 0's screen fade is at rest and does not cover the screen.
bool IsScreenVisible() {
    const cPlayer* player = PlayerTable().Get(0);
    if (player == nullptr) return true;
    const cScreenFade& fade = player->ScreenFade(0);
    return !fade.IsActive() && !fade.IsCovering();
}

}  // namespace

cPdaTheme* cPdaTheme::Create(int32_t type) {
    switch (type) {
        case kRed:
            return new cThemeOtter();
        case kGreen:
            return new cThemeFizzo();
        case kPurple:
            return new cThemeNetcafe();
        case kLaptop:
            return new cThemeLaptop();
        default:
            return nullptr;
    }
}

void cPdaTheme::ReleaseBackground() { mBackground = sResourceIdHolder(); }

void cPdaTheme::LoadBackground(uint32_t entry) { LoadTableTexture(mBackground, entry); }

bool cPdaTheme::IsBackgroundLoaded() const { return IsTextureLoaded(mBackground.id); }

// --- red ---

void cThemeOtter::Init() {
    LoadBackground(kBackgroundEntry);
    SetColours(0xFF0000BFu, 0xFF3F3F3Fu, 0xFF0000BFu);
}

void cThemeOtter::Attach(cContainerWnd* container, std::span<const sSpriteFrame> frames, bool showPanel) {
    mAttached = 1;
    mDrawPanel = showPanel ? 1 : 0;
    mLogoId = 0;
    if (showPanel && container != nullptr) mLogoId = container->AddSpriteWindow(FrameAt(frames, 3), 380, 244, 0, 0, 0, 0);
    AddParticleWindows(mParticles, container, FrameAt(frames, 0), 0.0f, kParticleLayer, true);
}

void cThemeOtter::Update() {
    // The chance of a gust is drawn every frame; the frame a gust starts
    // has no wind yet.
    int32_t windX = 0;
    int32_t windY = 0;
    const bool gustChance = Random64B(3) == 0;
    if (mGusting == 0) {
        if (gustChance) {
            mGustDuration = static_cast<int32_t>(250 + Random64B(50));
            mGustStrength = static_cast<int32_t>(Random64B(80)) - 40;
            mGustFramesLeft = mGustDuration;
            mGusting = 1;
        }
    } else {
        // The strength counts like a spawn's speed: times the sine it is a
        // velocity in 20.12, of the order of the particles' own.
        const int32_t wind = mGustStrength * FixedSin(kQuarterTurn * mGustFramesLeft / mGustDuration);
        windX = static_cast<int32_t>(static_cast<float>(wind) * 0.8f);
        windY = static_cast<int32_t>(static_cast<float>(wind) * -0.3f);
        if (--mGustFramesLeft <= 0) mGusting = 0;
    }
    StepCornerParticles(mParticles, windX, windY);
    if (sThemeParticle* particle = SpawnDue(mSpawnCountdown, 1, mParticles)) {
        StartCornerParticle(*particle, {80, 255, 30, 45, true});
    }
}

void cThemeOtter::Draw(int32_t layer) {
    if (layer != 0 || mDrawPanel == 0) return;
    const int32_t o = PanelOffset();
    PanelGradient(o, 0xFF000000u, 0xFF000000u);
    cGlInterface& gl = GetGlInterface();
    gl.SetColor(1.0f, 1.0f, 1.0f, 1.0f);
    if (!IsBackgroundLoaded()) return;
    // Four tiles of 240 x 240; the upper row reaches past the panel.
    for (int32_t x : {0, 240}) {
        for (int32_t bottom : {528, 288}) {
            TextureQuad(mBackground.id, x, bottom - o, x + 240, bottom + 240 - o, 2048, 2048);
        }
    }
}

void cThemeOtter::ResetParticles() { ResetTo(mParticles, 480, 370, eParkBy::kSprite); }

// --- green ---

void cThemeFizzo::Init() {
    LoadBackground(kBackgroundEntry);
    SetColours(0xFF386D0Bu, 0xFF8EBC6Fu, 0xFF386D0Bu);
}

void cThemeFizzo::Attach(cContainerWnd* container, std::span<const sSpriteFrame> frames, bool showPanel) {
    mAttached = 1;
    mDrawPanel = showPanel ? 1 : 0;
    mLogoOpacity = 0.0f;
    LoadTableTexture(mLogo, kLogoEntry);
    AddParticleWindows(mParticles, container, FrameAt(frames, 29), 0.0f, kParticleLayer, true);
}

void cThemeFizzo::Update() {
    StepCornerParticles(mParticles, 0, 0);
    if (sThemeParticle* particle = SpawnDue(mSpawnCountdown, 1, mParticles)) {
        StartCornerParticle(*particle, {100, 225, 20, 30, false});
    }
    if (IsTextureLoaded(mLogo.id) && mLogoOpacity < 1.0f && IsScreenVisible()) mLogoOpacity += 0.05f;
}

void cThemeFizzo::Draw(int32_t layer) {
    if (mDrawPanel == 0) return;
    const int32_t o = PanelOffset();
    cGlInterface& gl = GetGlInterface();
    if (layer == 0) {
        ColourQuad(0, kPanelBottom - o, kPanelWidth, kPanelTop - o, 0xFF36D1ADu, 0xFF49B643u, 0xFF49B643u,
                   0xFF386D0Bu);
        gl.SetColor(1.0f, 1.0f, 1.0f, 1.0f);
        if (!IsBackgroundLoaded()) return;
        TextureQuad(mBackground.id, 0, kPanelBottom - o, kPanelWidth, kPanelTop - o, 1920, 1088);
    } else if (layer == 1 && mAttached != 0 && IsTextureLoaded(mLogo.id)) {
        gl.SetColor(1.0f, 1.0f, 1.0f, mLogoOpacity);
        TextureQuad(mLogo.id, 312, kPanelBottom - o, kPanelWidth, 672 - o, 1344, 1792);
        gl.SetColor(1.0f, 1.0f, 1.0f, 1.0f);
    }
}

void cThemeFizzo::ResetParticles() { ResetTo(mParticles, 480, 370, eParkBy::kSprite); }

// --- purple ---

void cThemeNetcafe::Init() {
    LoadBackground(kBackgroundEntry);
    SetColours(0xFFD2D2D2u, 0xFF704B91u, 0xFF470089u);
}

void cThemeNetcafe::Attach(cContainerWnd* container, std::span<const sSpriteFrame> frames, bool showPanel) {
    mAttached = 1;
    mDrawPanel = showPanel ? 1 : 0;
    mLogoId = 0;
    if (showPanel && container != nullptr) {
        mLogoId = container->AddSpriteWindow(FrameAt(frames, 4), 356, 244, 0, 0, 0, 0);
        if (cWnd* logo = container->GetChildById(mLogoId)) {
            if (cSprite* sprite = static_cast<cSpriteWindow*>(logo)->GetSprite()) sprite->SetLayer(kParticleLayer, true);
        }
    }
    AddParticleWindows(mParticles, container, FrameAt(frames, 1), 1.0f, kRisingLayer, false);
}

void cThemeNetcafe::Update() {
    for (sThemeParticle& particle : mParticles) {
        if (particle.active == 0) continue;
        if (!StepParticle(particle, 0, 0)) continue;
        if (particle.window != nullptr) particle.window->SetPosition(particle.x >> 12, particle.y >> 12);
    }
    sThemeParticle* particle = SpawnDue(mSpawnCountdown, 5, mParticles);
    if (particle == nullptr) return;
    // Position, speed, brightness and scale are drawn in that order.
    particle->x = static_cast<int32_t>(Random64B(480)) << 12;
    particle->y = 352 << 12;
    particle->vx = 0;
    particle->vy = -(static_cast<int32_t>(50 + Random64B(50)) << 12);
    particle->brightness = static_cast<int32_t>(20 + Random64B(30)) << 12;
    const auto scale = static_cast<int32_t>(1638 + Random64B(2458));
    particle->active = 1;
    if (cSprite* sprite = SpriteOf(*particle)) {
        sprite->SetAlpha(static_cast<float>(particle->brightness) / 4096.0f / 255.0f);
        sprite->SetScaleFromFixed(scale);
        sprite->SetVisible(true);
    }
}

void cThemeNetcafe::Draw(int32_t layer) {
    if (layer != 0 || mDrawPanel == 0) return;
    const int32_t o = PanelOffset();
    PanelGradient(o, 0xFF470089u, 0xFF979954u);
    GetGlInterface().SetColor(1.0f, 1.0f, 1.0f, 1.0f);
    const cTexture* texture = IsBackgroundLoaded() ? LoadedTexture(mBackground.id) : nullptr;
    if (texture == nullptr || texture->GetWidth() == 0 || texture->Height() == 0) return;
    // One texel a pixel; a picture too narrow for that repeats only as often
    // as a vertex's coordinate can count.
    constexpr int64_t kMaxTexel = 32767;
    const auto u = static_cast<int32_t>(std::min<int64_t>(int64_t{kPanelWidth} * 2048 / texture->GetWidth(), kMaxTexel));
    const auto v = static_cast<int32_t>(
        std::min<int64_t>(int64_t{kPanelTop - kPanelBottom} * 2048 / texture->Height(), kMaxTexel));
    TextureQuad(mBackground.id, 0, kPanelBottom - o, kPanelWidth, kPanelTop - o, u, v);
}

void cThemeNetcafe::ResetParticles() { ResetTo(mParticles, 0, 402, eParkBy::kWindow); }

// --- laptop ---

void cThemeLaptop::Init() {
    LoadBackground(kBackgroundEntry);
    // Only the main colour is the laptop's own; buttons and the back glow
    // read the others without asking which theme is current.
    SetColours(0xFFBFBFBFu, 0xFFBFBFBFu, 0xFFBFBFBFu);
}

void cThemeLaptop::Attach(cContainerWnd* /*container*/, std::span<const sSpriteFrame> /*frames*/, bool showPanel) {
    mDrawPanel = showPanel ? 1 : 0;
}

void cThemeLaptop::Draw(int32_t layer) {
    if (layer != 0 || mDrawPanel == 0) return;
    const int32_t o = PanelOffset();
    PanelGradient(o, 0xFF191919u, 0xFF000000u);
    GetGlInterface().SetColor(1.0f, 1.0f, 1.0f, 1.0f);
    if (!IsBackgroundLoaded()) return;
    TextureQuad(mBackground.id, 0, kPanelBottom - o, kPanelWidth, kPanelTop - o, 1914, 1280);
}

}  // namespace Gui
