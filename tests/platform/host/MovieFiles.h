#pragma once
// What the movie tests of the host's media and of the shell share: sample
// movies written into a folder, and a wait in real time for a worker
// thread's progress.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <string>
#include <thread>

#include "tools/sampledata/MovieWriter.h"

// A movie of one or more colour stretches at 15 pictures a second, with a
// short tone.
inline void WriteColourMovie(const std::filesystem::path& path, std::initializer_list<sMovieColour> colours,
                             int32_t width = 64, int32_t height = 48) {
    sMovieSource movie;
    movie.width = width;
    movie.height = height;
    movie.rate = 15;
    movie.colours = colours;
    movie.toneHertz = 440.0;
    movie.toneSeconds = 0.2;
    movie.toneAmplitude = 0.2;
    std::string error;
    ASSERT_TRUE(WriteMovieFile(movie, path, &error)) << error;
}

// Until done holds, calling step in between; false after the real time
// runs out (the decoding runs on a worker thread in real time).
inline bool WaitUntil(const std::function<bool()>& done, const std::function<void()>& step,
                      std::chrono::milliseconds limit = std::chrono::milliseconds(15000)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        step();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}
