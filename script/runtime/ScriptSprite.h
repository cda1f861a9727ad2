#pragma once
// Sprites that scripts put on screen from a sprite set, and the handle they
// hold them by. The handle is a weak reference to the sprite's owner, so a
// sprite deleted through one copy of a handle (or with every script sprite
// when all modules stop) is only forgotten by the others.

#include <cstdint>

#include <string_view>

#include "engine/foundation/ListNode.h"
#include "engine/foundation/WeakRef.h"
#include "engine/renderer/SpriteFrames.h"

struct cSprite;
struct sSpriteFrame;

// Owns one sprite of a script; the sprite's frame is borrowed from its set.
class cScriptSprite final : public cListNode<cScriptSprite, cWeakPtrTarget> {
public:
    explicit cScriptSprite(cSprite* sprite);
    ~cScriptSprite() override;
    cScriptSprite(const cScriptSprite&) = delete;
    cScriptSprite& operator=(const cScriptSprite&) = delete;

    cSprite* Get() const { return mSprite; }

    // Script sprites alive now.
    static uint32_t LiveCount();
    // The game's shutdown and the stop of every module.
    static void DeleteAll();

private:
    cSprite* mSprite;
};

// A script's sprite handle; empty once the sprite is deleted.
class Sprite {
public:
    Sprite() = default;
    explicit Sprite(cScriptSprite* sprite) { mRef.Assign(sprite); }

    bool IsValid() const { return Owner() != nullptr; }
    // Null for an empty handle.
    cSprite* Get() const {
        const cScriptSprite* owner = Owner();
        return owner != nullptr ? owner->Get() : nullptr;
    }
    // Moves the sprite into that layer's list; an empty handle is left alone.
    void SetLayer(int32_t layer) const;
    // The sprite's flag word, the anchor flags it was made with; an empty
    // handle is left alone.
    void SetFlags(uint32_t flags) const;

private:
    friend void DeleteSprite(Sprite& sprite);
    cScriptSprite* Owner() const { return mRef.Get<cScriptSprite>(); }
    void Reset() { mRef.Assign(nullptr); }

    cWeakRef mRef;
};

// A sprite of the frame at (x, y) in layer 0 with the flag word (the
// sprite's anchor flags); empty without a frame or when the sprite pool is
// full.
Sprite CreateScriptSprite(const sSpriteFrame* frame, int32_t x, int32_t y, uint32_t flags);
// Frame index of the PDA's shared sprite set; empty when the index has no
// image.
Sprite CreateSpriteFromSet(int32_t index, int32_t x, int32_t y, uint32_t flags);
// Destroys the sprite when it still lives; the handle is emptied either way.
void DeleteSprite(Sprite& sprite);

// A sprite set that a script process loads by name for itself, with the
// sprite it shows from it. The process holds it by value, so both go when
// the process is deleted.
class cScriptSpriteSet {
public:
    cScriptSpriteSet() = default;
    ~cScriptSpriteSet() { FreeScriptSpriteSet(); }
    cScriptSpriteSet(const cScriptSpriteSet&) = delete;
    cScriptSpriteSet& operator=(const cScriptSpriteSet&) = delete;

    // Replaces the set held; false (logged, none held) when the file is
    // missing or malformed.
    bool LoadScriptSpriteSet(std::string_view name);
    // The sprite goes first: its frame is the set's.
    void FreeScriptSpriteSet();
    void DeleteScriptSprite() { DeleteSprite(mSprite); }

    bool IsLoaded() const { return mFrames.Count() != 0; }

private:
    cSpriteFrames mFrames;
    Sprite mSprite;
};
