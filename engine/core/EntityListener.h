#pragma once
// Listeners hold event words that scripts and other code subscribe to. The
// entity listener, made on first use, keeps an entity's 17 event words and
// the heads of its area- and distance-trigger lists. Listeners live in the
// listener heap.

#include <array>
#include <cstddef>
#include <cstdint>

#include "engine/core/Entity.h"
#include "engine/foundation/EventWord.h"

class cEventListener {
public:
    virtual int32_t GetTypeId() const = 0;
    virtual ~cEventListener() = default;

    // Ends the program when the listener heap is full: the listeners of
    // the live entities are a limit of the game's data.
    static void* operator new(std::size_t size);
    static void operator delete(void* p);
};

class cEntityListener : public cEventListener {
public:
    cEntityListener() = default;
    // Every subscription ends, and the triggers go back to their pools.
    ~cEntityListener() override;
    cEntityListener(const cEntityListener&) = delete;
    cEntityListener& operator=(const cEntityListener&) = delete;

    int32_t GetTypeId() const override { return 82; }

    sEvent& Event(uint8_t word) { return mEvents[word]; }

    // 1-based pool indices of the newest trigger; 0 when none.
    uint8_t areaTriggers = 0;
    uint8_t distanceTriggers = 0;

private:
    std::array<sEvent, kEntityEventCount> mEvents;
};
