#pragma once
// The script handle of a fire. Its commands do nothing on an empty handle
// or on a handle whose entity is not a fire.

#include <cstdint>

#include "script/runtime/EntityHandle.h"

class cFire;

class Fire : public Object {
public:
    using Object::Object;

    // frames (16 bits) of burning left for a live fire; 0 puts the fire out
    // at once and lets it go with its last handle, emptying this one.
    void SetBurnTime(int32_t frames);
    // An unquenchable fire is not put out by water and never burns out.
    void SetUnquenchable(bool flag);
    // Both flame sizes times factor (4.12).
    void ScaleSize(int32_t factor);
    // Both flame sizes become size (4.12, taken as 16 bits).
    void SetSize(int32_t size);

private:
    // Null for an empty handle or another kind of entity.
    cFire* GetFire() const;
};
