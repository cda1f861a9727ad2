#pragma once
// The 2D text layer's font-variant flag: set while the game uses its own
// font variant rather than the loose "IPhone_Hel" fonts of the data folder.

bool IsFontVariantSet();
void SetFontVariant(bool set);
