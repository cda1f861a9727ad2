#pragma once
// Script handles of places. A Location holds one counted reference to a
// position primitive of the world (a point, an area shape or a marker);
// handles copy freely by value and the primitive lives as long as some
// handle refers to it. Every operation on an empty handle does nothing and
// answers false, 0 or the origin.

#include <cstdint>

class iPosition;

class Location {
public:
    // An empty handle.
    Location() = default;
    // Shares the other handle's primitive.
    Location(const Location& other);
    Location& operator=(const Location& other) {
        Assign(other);
        return *this;
    }

    // --- virtual operations, in slot order ---
    // Drops the reference; the handle becomes empty. Always answers 1.
    virtual int32_t Clear();
    virtual ~Location();

    // --- handle life ---
    // Takes a reference to the other's primitive, then drops the old one, so
    // that assigning a handle to itself keeps the primitive.
    void Assign(const Location& other);
    // As Clear; true when this handle held the last reference.
    bool Release();
    bool IsValid() const { return mPrimitive != nullptr; }
    // Takes a reference to the primitive (none for null), then drops the old.
    void SetPrimitive(iPosition* primitive);
    // Null for an empty handle.
    iPosition* GetPrimitive() const { return mPrimitive; }

private:
    iPosition* mPrimitive = nullptr;
};
