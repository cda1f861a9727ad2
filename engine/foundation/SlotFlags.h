#pragma once
// One flag per slot of a fixed table, as the per-class statics keep them:
// cleared together at start-up and shutdown; slots outside the table read
// false and ignore writes.

#include <array>
#include <cstddef>
#include <cstdint>

template <int32_t Count>
class tSlotFlags {
public:
    void Reset() { mFlags.fill(false); }
    bool Get(int32_t slot) const { return IsSlot(slot) && mFlags[static_cast<size_t>(slot)]; }
    void Set(int32_t slot, bool on) {
        if (IsSlot(slot)) mFlags[static_cast<size_t>(slot)] = on;
    }

private:
    static bool IsSlot(int32_t slot) { return slot >= 0 && slot < Count; }

    std::array<bool, static_cast<size_t>(Count)> mFlags{};
};
