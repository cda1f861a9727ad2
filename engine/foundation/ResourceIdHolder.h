#pragma once
// Owns one reference to a resource, given back when the holder goes.

#include <cstdint>
#include <utility>

#include "engine/foundation/ResourceManager.h"

struct sResourceIdHolder;
void ReleaseResourceId(sResourceIdHolder& holder);

struct sResourceIdHolder {
    uint32_t id = kNoResourceId;

    sResourceIdHolder() = default;
    // Adopts a reference the caller has already taken.
    explicit sResourceIdHolder(uint32_t adoptedId) : id(adoptedId) {}
    sResourceIdHolder(const sResourceIdHolder&) = delete;
    sResourceIdHolder& operator=(const sResourceIdHolder&) = delete;
    sResourceIdHolder(sResourceIdHolder&& other) noexcept : id(std::exchange(other.id, kNoResourceId)) {}
    sResourceIdHolder& operator=(sResourceIdHolder&& other) noexcept {
        if (this != &other) {
            ReleaseResourceId(*this);
            id = std::exchange(other.id, kNoResourceId);
        }
        return *this;
    }
    ~sResourceIdHolder() { ReleaseResourceId(*this); }
};
static_assert(sizeof(sResourceIdHolder) == 4);
