#pragma once
// The HUD's additional element: the one piece of play surface that the HUD
// screen hosts beside the world, chosen by the PDA's HUD element mode. It is
// a window that knows the app owning it and may own a set of sprite frames.
// Each kind answers what it is, so that the HUD and the player's tasks can
// tell a paramedic monitor from the weapon select.

#include <cstdint>

#include "engine/renderer/SpriteFrames.h"
#include "gui/window/Wnd.h"

struct cSprite;

namespace Gui {

class cPdaApp;

class cHudAdditionalElement : public cWnd {
public:
    static constexpr int32_t kWeaponSelect = 0;
    static constexpr int32_t kParamedic = 1;
    static constexpr int32_t kSonarPing = 2;
    static constexpr int32_t kDragonDance = 3;

    // A window of the owner at (x, y) with the size; it keeps its text
    // shadow and owns no frames yet.
    cHudAdditionalElement(uint8_t id, cPdaApp* owner, int32_t x, int32_t y, int32_t width, int32_t height);
    ~cHudAdditionalElement() override = 0;

    virtual int32_t Kind() const = 0;
    // Frees the own frames, then the hook OnDeInit.
    virtual void DeInit();
    // Called once the own frames are gone; nothing in the base.
    virtual void OnDeInit() {}
    cPdaApp* GetOwner() const { return mOwner; }

    cSpriteFrames& OwnFrames() { return mOwnFrames; }
    const cSpriteFrames& OwnFrames() const { return mOwnFrames; }
    // Frame index of the own frames; null outside them.
    const sSpriteFrame* OwnFrame(int32_t index) const;
    // A sprite of an own frame, drawn always in the plain style, put in the
    // layer; null when the pool is full.
    cSprite* MakeOwnSprite(int32_t frame, int32_t x, int32_t y, int32_t layer) const;

private:
    cSpriteFrames mOwnFrames;
    cPdaApp* mOwner;
};

}  // namespace Gui
