/*
 * Passes drawing changes on to a sprite that may already be deleted, so a lookup that finds
 * nothing is quietly skipped.
 */
#include "script/runtime/SpritePointer.h"

#include "engine/renderer/SpriteManager.h"

void SpritePointer::SetVisible(bool on) const {
    if (cSprite* sprite = mSprite.Get()) sprite->SetVisible(on);
}

void SpritePointer::SetPaletteByte(int32_t value) const {
    // Keeps the low eight bits only: 257 is stored as 1.
    if (cSprite* sprite = mSprite.Get()) sprite->style = static_cast<uint8_t>(value);
}

void SpritePointer::SetSortValue(int32_t value) const { mSprite.SetLayer(value); }
