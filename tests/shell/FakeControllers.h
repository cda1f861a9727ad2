#pragma once
// A controller source the test feeds: the controllers it lists, read as the
// test set them, and an accelerometer when one is given.

#include <array>
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>

#include "platform/host/ControllerSource.h"

class cFakeControllers : public iControllerSource {
public:
    void Update() override { ++updates; }
    int32_t Count() const override { return static_cast<int32_t>(controllers.size()); }
    void Read(int32_t position, sControllerReading& reading) override {
        sControllerReading& controller = controllers[static_cast<size_t>(position)];
        reading = controller;
        controller.pausePressed = false;
        highestRead = std::max(highestRead, position);
    }
    int64_t Id(int32_t position) const override { return ids[static_cast<size_t>(position)]; }
    bool ReadAccelerometer(std::array<float, 3>& g) override {
        ++accelerometerReads;
        if (!accelerometer) return false;
        g = *accelerometer;
        return true;
    }

    // A connected controller with nothing pressed; the reference stays good
    // while controllers are only added.
    sControllerReading& Connect(eControllerProfile profile) {
        sControllerReading reading;
        reading.profile = profile;
        controllers.push_back(reading);
        ids.push_back(mNextId++);
        return controllers.back();
    }
    // Unplugs the controller at the position; the later ones move down.
    void Disconnect(size_t position) {
        controllers.erase(controllers.begin() + static_cast<std::ptrdiff_t>(position));
        ids.erase(ids.begin() + static_cast<std::ptrdiff_t>(position));
    }

    // Connect and Disconnect keep the two in step.
    std::deque<sControllerReading> controllers;
    std::deque<int64_t> ids;
    std::optional<std::array<float, 3>> accelerometer;
    int updates = 0;
    int accelerometerReads = 0;
    int32_t highestRead = -1;

private:
    int64_t mNextId = 100;
};
