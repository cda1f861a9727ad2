#pragma once
// The sonar-ping element of HUD mode 2: a ring drawn over the radar's centre
// marker, as large as the script's radius. While it exists the HUD is the
// ping's alone: the task and shortcut bars are off, the e-mail store's marker
// is hidden and the molotov stations are switched off; its DeInit gives all
// of them back.

#include <cstdint>

#include "gui/hud/HudAdditionalElement.h"

struct cSprite;

namespace Gui {

class cSonarPingApp final : public cHudAdditionalElement {
public:
    static constexpr const char* kSpriteSet = "SS_SonarPing.bin";
    static constexpr int32_t kRingFrame = 3;
    static constexpr int32_t kRingLayer = 3;
    // The radius that draws the ring at its frame's own size.
    static constexpr int32_t kFullRadius = 190;

    // The HUD builds it at (148, 96), 96 x 40.
    cSonarPingApp(uint8_t id, cPdaApp* owner, int32_t x, int32_t y, int32_t width, int32_t height);
    // Gives back what DeInit gives back, when it has not run.
    ~cSonarPingApp() override;

    int32_t Kind() const override { return kSonarPing; }
    // The ring over the radar's centre marker; hidden while the HUD's pause
    // menu is up.
    void Update() override;
    void DeInit() override;

    // Ring scale r / 190 (4.12); the ring shows while r is above 1.
    void SetRadius(int32_t radius);
    // The ring's scale, 4.12; 0 until a radius is set.
    int32_t RingScale() const { return mScale; }
    bool IsRingShown() const;
    const cSprite* Ring() const { return mRing; }

private:
    void TearDown();

    cSprite* mRing = nullptr;
    int32_t mScale = 0;
    uint8_t mWanted = 0;
    uint8_t mTornDown = 0;
};

}  // namespace Gui
