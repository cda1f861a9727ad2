#pragma once
// Sample movies from a readable description: solid-colour pictures one
// after another over a sine tone, written as MPEG-4 part 2 pictures and AAC
// sound in an MP4 file. The encoders run bit-exact, so the same description
// gives the same file.
//
// Description lines ('#' starts a comment):
//   size <width> <height>      even sides, 16 to 1920 x 1080
//   rate <pictures a second>   1 to 60
//   colour <seconds> <RRGGBB>  the next stretch of the movie, one colour
//   tone <hertz> <seconds> <amplitude>   at most one; 20-20000 Hz, 0 to 1
// size, rate and at least one colour are required.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

struct sMovieColour {
    double seconds = 0.0;
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
};

struct sMovieSource {
    int32_t width = 0;
    int32_t height = 0;
    int32_t rate = 0;
    std::vector<sMovieColour> colours;
    double toneHertz = 0.0;
    double toneSeconds = 0.0;
    double toneAmplitude = 0.0;

    double Seconds() const;
};

// False, with the line in error when given, for a malformed description.
bool ParseMovieSource(std::string_view text, sMovieSource& movie, std::string* error);
bool WriteMovieFile(const sMovieSource& movie, const std::filesystem::path& path, std::string* error);

// Every <source>/movies/<name>.txt as <output>/<name>.mp4.
bool WriteSampleMovies(const std::filesystem::path& source, const std::filesystem::path& output, std::string& error);
