#include "engine/renderer/Fonts.h"

namespace {

bool gFontVariant = false;

}  // namespace

bool IsFontVariantSet() { return gFontVariant; }

void SetFontVariant(bool set) { gFontVariant = set; }
