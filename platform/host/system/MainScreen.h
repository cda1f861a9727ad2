#pragma once
// The main screen's size in points and its scale (pixels per point). The
// game's shell sets it from its surface; until then it is a 1024 x 768
// screen at scale 1, the game's own screen space.

struct sMainScreen {
    double width = 1024.0;
    double height = 768.0;
    double scale = 1.0;
    bool operator==(const sMainScreen&) const = default;
};
