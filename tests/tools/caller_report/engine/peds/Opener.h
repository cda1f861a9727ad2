/*
 * Declares an opener without state of its own, driven through Run.
 */
#pragma once

class cOpener {
public:
    void Run();
};
