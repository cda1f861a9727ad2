#pragma once
// Whether the game draws its text in its own font variant rather than the
// loose "IPhone_Hel" fonts of the data folder; the archive serves those
// loose files first unless the variant is set. The 2D text layer keeps the
// flag; without it the variant is not set.

#include "engine/foundation/Seam.h"

class iFontVariant {
public:
    virtual ~iFontVariant() = default;
    virtual bool IsFontVariantSet() const { return false; }
};

inline iFontVariant& FontVariant() { return cSeam<iFontVariant>::Get(); }
