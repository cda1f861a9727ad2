#pragma once
// The skin of the PDA's menu screens: three colours that screens and buttons
// take for their sprites, a background picture for the 480 x 320 menu panel
// and a small particle layer on it. The PDA holds the one current theme;
// each menu screen attaches it to its own window in its Init, updates and
// draws it every frame and detaches it in its DeInit.

#include <array>
#include <cstdint>
#include <span>

#include "engine/foundation/ResourceIdHolder.h"

struct sSpriteFrame;

namespace Gui {

class cContainerWnd;
class cSpriteWindow;

// One particle of a theme's layer. Positions and velocities are 20.12
// panel pixels (y down, the emitter corner at 480, 320).
struct sThemeParticle {
    uint8_t childId = 0;
    int32_t vx = 0;
    int32_t vy = 0;
    int32_t x = 0;
    int32_t y = 0;
    uint8_t active = 0;
    // Peak opacity in percent, 4.12.
    int32_t brightness = 0;
    cContainerWnd* container = nullptr;
    // The window of childId in container, found once at attach so that the
    // per-frame step does not search the container.
    cSpriteWindow* window = nullptr;
};

class cPdaTheme {
public:
    static constexpr uint32_t kNoTexture = 0xFFFF;
    // Theme types, as the settings and the progress record keep them.
    static constexpr int32_t kRed = 0;
    static constexpr int32_t kGreen = 1;
    static constexpr int32_t kPurple = 2;
    static constexpr int32_t kLaptop = 4;

    static bool IsType(int32_t type) { return type == kRed || type == kGreen || type == kPurple || type == kLaptop; }
    // The theme of the type; null for a type without one.
    static cPdaTheme* Create(int32_t type);

    cPdaTheme() = default;
    virtual ~cPdaTheme() = default;
    cPdaTheme(const cPdaTheme&) = delete;
    cPdaTheme& operator=(const cPdaTheme&) = delete;

    // Loads the background and sets the colours.
    virtual void Init() {}
    // From a screen's Init: its window, the set holding the particle frames,
    // and whether the logo and the panel are shown.
    virtual void Attach(cContainerWnd* /*container*/, std::span<const sSpriteFrame> /*frames*/, bool /*showPanel*/) {}
    virtual void ReleaseBackground();
    virtual void Update() {}
    // Layer 0 the panel, 1 the overlay.
    virtual void Draw(int32_t /*layer*/) {}
    // The particle windows stay in the container, which destroys them with
    // its other children.
    virtual void Detach() { mAttached = 0; }
    virtual void ResetParticles() {}
    virtual void SetParameter(float /*value*/) {}

    uint32_t BackgroundTexture() const { return mBackground.id; }
    // Red in the low byte, alpha in the high byte.
    uint32_t ColourA() const { return mColourA; }
    uint32_t ColourB() const { return mColourB; }
    uint32_t ColourC() const { return mColourC; }
    bool IsAttached() const { return mAttached != 0; }
    bool IsPanelShown() const { return mDrawPanel != 0; }
    float Parameter() const { return mParameter; }

protected:
    // The background table's entry, loaded with repeat wrapping and held;
    // a reference is taken only when the id changes.
    void LoadBackground(uint32_t entry);
    bool IsBackgroundLoaded() const;
    void SetColours(uint32_t a, uint32_t b, uint32_t c) {
        mColourA = a;
        mColourB = b;
        mColourC = c;
    }

    sResourceIdHolder mBackground;
    uint32_t mColourA = 0;
    uint32_t mColourB = 0;
    uint32_t mColourC = 0;
    uint8_t mAttached = 0;
    float mParameter = 0.0f;
    uint8_t mDrawPanel = 1;
};

// Red: particles blown from the bottom-right corner, with wind gusts.
class cThemeOtter final : public cPdaTheme {
public:
    static constexpr int32_t kParticles = 100;
    static constexpr uint32_t kBackgroundEntry = 89;

    void Init() override;
    void Attach(cContainerWnd* container, std::span<const sSpriteFrame> frames, bool showPanel) override;
    void Update() override;
    void Draw(int32_t layer) override;
    void ResetParticles() override;

    std::span<const sThemeParticle> Particles() const { return mParticles; }
    std::span<sThemeParticle> Particles() { return mParticles; }
    uint8_t LogoId() const { return mLogoId; }
    bool IsGusting() const { return mGusting != 0; }
    int32_t GustFramesLeft() const { return mGustFramesLeft; }

private:
    std::array<sThemeParticle, kParticles> mParticles{};
    int32_t mSpawnCountdown = 0;
    int32_t mGustStrength = 0;  // 4.12
    uint8_t mGusting = 0;
    int32_t mGustFramesLeft = 0;
    int32_t mGustDuration = 0;
    uint8_t mLogoId = 0;
};

// Green: particles from the corner and a logo that fades in.
class cThemeFizzo final : public cPdaTheme {
public:
    static constexpr int32_t kParticles = 100;
    static constexpr uint32_t kBackgroundEntry = 90;
    static constexpr uint32_t kLogoEntry = 91;

    void Init() override;
    void Attach(cContainerWnd* container, std::span<const sSpriteFrame> frames, bool showPanel) override;
    void Update() override;
    void Draw(int32_t layer) override;
    // Lets the logo go and stays attached.
    void Detach() override { mLogo = sResourceIdHolder(); }
    void ResetParticles() override;

    std::span<const sThemeParticle> Particles() const { return mParticles; }
    std::span<sThemeParticle> Particles() { return mParticles; }
    float LogoOpacity() const { return mLogoOpacity; }
    uint32_t LogoTexture() const { return mLogo.id; }

private:
    std::array<sThemeParticle, kParticles> mParticles{};
    int32_t mSpawnCountdown = 0;
    float mLogoOpacity = 0.0f;
    sResourceIdHolder mLogo;
};

// Purple: particles rising from the bottom edge.
class cThemeNetcafe final : public cPdaTheme {
public:
    static constexpr int32_t kParticles = 50;
    static constexpr uint32_t kBackgroundEntry = 92;

    void Init() override;
    void Attach(cContainerWnd* container, std::span<const sSpriteFrame> frames, bool showPanel) override;
    void Update() override;
    void Draw(int32_t layer) override;
    void Detach() override {}
    void ResetParticles() override;
    void SetParameter(float value) override { mParameter = value; }

    std::span<const sThemeParticle> Particles() const { return mParticles; }
    std::span<sThemeParticle> Particles() { return mParticles; }
    uint8_t LogoId() const { return mLogoId; }

private:
    std::array<sThemeParticle, kParticles> mParticles{};
    int32_t mSpawnCountdown = 0;
    uint8_t mLogoId = 0;
};

// Grey, for the laptop: a plain panel without particles.
class cThemeLaptop final : public cPdaTheme {
public:
    static constexpr uint32_t kBackgroundEntry = 84;

    void Init() override;
    void Attach(cContainerWnd* container, std::span<const sSpriteFrame> frames, bool showPanel) override;
    void Draw(int32_t layer) override;
    void Detach() override {}
    void SetParameter(float value) override { mParameter = value; }
};

}  // namespace Gui
