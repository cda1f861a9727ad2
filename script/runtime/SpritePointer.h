#pragma once
// A script field that points at one of the script's sprites. It holds the
// sprite weakly: once the sprite is deleted (through another handle, or
// with every script sprite when the modules stop) the pointer reads empty
// and every command on it does nothing.

#include <cstdint>

#include "script/runtime/ScriptSprite.h"

class SpritePointer {
public:
    void Clear() { mSprite = {}; }
    void Store(const Sprite& sprite) { mSprite = sprite; }
    bool IsValid() const { return mSprite.IsValid(); }
    const Sprite& Get() const { return mSprite; }

    void SetVisible(bool on) const;
    // The sprite's palette style byte.
    void SetPaletteByte(int32_t value) const;
    // The draw layer the sprite sorts into; a value that names no layer
    // changes nothing.
    void SetSortValue(int32_t value) const;

private:
    Sprite mSprite;
};

// The empty constructor several script fields are built with: the field
// comes back as it was given.
template <class tField>
constexpr tField& EmptyCtorStub(tField& field) {
    return field;
}
