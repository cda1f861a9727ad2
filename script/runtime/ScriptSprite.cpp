/*
 * Creates engine sprites for scripts and wraps each in an owner object that joins a shared list
 * when built and leaves it when destroyed. Handles reach the sprite through the owner, so deleting
 * the owner empties the other copies of the handle too.
 */
#include "script/runtime/PdaScriptFields.h"
#include "script/runtime/ScriptSprite.h"

#include "engine/renderer/SpriteManager.h"

namespace {

// Script sprites draw while the game runs, like the HUD's own.
constexpr int32_t kScriptSpriteDrawType = 0;

uint32_t gLiveSprites = 0;

// Every live script sprite, so that none outlives the scripts.
struct sLiveSprites {
    // The anchor has to be a valid empty list before the first owner is inserted.
    sLiveSprites() { anchor.MakeEmpty(); }
    cListLink<cScriptSprite> anchor;
};

cListLink<cScriptSprite>& LiveSprites() {
    static sLiveSprites live;
    return live.anchor;
}

}  // namespace

cScriptSprite::cScriptSprite(cSprite* sprite) : mSprite(sprite) {
    InsertBefore(&LiveSprites());
    ++gLiveSprites;
}

cScriptSprite::~cScriptSprite() {
    // The frame belongs to its set: only the sprite goes.
    SpriteManager().DestroySprite(mSprite, false);
    Unlink();
    --gLiveSprites;
}

uint32_t cScriptSprite::LiveCount() { return gLiveSprites; }

// The loop ends because each destructor unlinks its owner, which moves list.mNext on.
void cScriptSprite::DeleteAll() {
    cListLink<cScriptSprite>& list = LiveSprites();
    while (!list.IsEmptyList()) delete list.mNext->Object();
}

void Sprite::SetLayer(int32_t layer) const {
    if (cSprite* sprite = Get()) sprite->SetLayer(layer, true);
}

void Sprite::SetFlags(uint32_t flags) const {
    if (cSprite* sprite = Get()) sprite->anchorFlags = flags;
}

Sprite CreateScriptSprite(const sSpriteFrame* frame, int32_t x, int32_t y, uint32_t flags) {
    if (frame == nullptr) return {};
    cSprite* sprite = SpriteManager().CreateSprite(frame, nullptr, nullptr, nullptr, x, y, kScriptSpriteDrawType,
                                                   kSpriteStyleNormal, nullptr, nullptr);
    // The owner is made only once there is a sprite, so the failure paths have nothing to free.
    if (sprite == nullptr) return {};
    sprite->anchorFlags = flags;
    return Sprite(new cScriptSprite(sprite));
}

Sprite CreateSpriteFromSet(int32_t index, int32_t x, int32_t y, uint32_t flags) {
    return CreateScriptSprite(PdaScriptFields().GetSharedSpriteFrame(index), x, y, flags);
}

void DeleteSprite(Sprite& sprite) {
    delete sprite.Owner();
    sprite.Reset();
}

bool cScriptSpriteSet::LoadScriptSpriteSet(std::string_view name) {
    // The old sprite and frames go before the load, so two sets are never held at once.
    FreeScriptSpriteSet();
    return LoadSpriteFrames(mFrames, name, 0);
}

void cScriptSpriteSet::FreeScriptSpriteSet() {
    DeleteScriptSprite();
    mFrames.Release();
}

