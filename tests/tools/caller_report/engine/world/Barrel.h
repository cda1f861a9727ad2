#pragma once

// Another class with a Latch: the game's call is the barrel's, not the crate's.
class cBarrel {
public:
    void Latch() {}
};
