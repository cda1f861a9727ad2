#include "script/runtime/Location.h"

#include "engine/core/PositionPrimitive.h"

Location::Location(const Location& other) { SetPrimitive(other.mPrimitive); }

Location::~Location() { ReleasePosition(mPrimitive); }

int32_t Location::Clear() {
    ReleasePosition(mPrimitive);
    return 1;
}

void Location::Assign(const Location& other) { SetPrimitive(other.mPrimitive); }

bool Location::Release() {
    const bool last = mPrimitive != nullptr && mPrimitive->RefCount() <= 1;
    Clear();
    return last;
}

void Location::SetPrimitive(iPosition* primitive) {
    if (primitive != nullptr) HoldPosition(*primitive);
    ReleasePosition(mPrimitive);
    mPrimitive = primitive;
}
