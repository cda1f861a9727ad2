#pragma once
// The script handle of a fire. Its commands do nothing on an empty handle
// or on a handle whose entity is not a fire, and answer false then.

#include <cstdint>

#include "script/runtime/EntityHandle.h"

class cFire;

class Fire : public Object {
public:
    using Object::Object;

    // frames (16 bits) of burning left for a live fire; 0 puts the fire out
    // at once and deletes it as Delete (0) does, emptying this handle.
    bool SetBurnTime(int32_t frames);
    // An unquenchable fire is not put out by water and never burns out.
    bool SetUnquenchable(bool flag) const;
    // Both flame sizes times factor (4.12).
    bool ScaleSize(int32_t factor) const;
    // Both flame sizes become size (4.12, taken as 16 bits).
    bool SetSize(int32_t size) const;

private:
    // Null for an empty handle or another kind of entity.
    cFire* GetFire() const;
};
