#pragma once
// Writes a cut-scene sequence file (".seq") from its readable description.
//
// One item per line, '#' starts a comment:
//   texts <name>                     the cut-scene text table (15 chars)
//   camera <frame> <x> <y> <z> <transition> <actor> <type> <yaw> <angle>
//                                    x, y, z in world units (fractions allowed)
//   event <frame> <id>
//   layer <number>                   starts a layer track; then
//     key <image> <option> <x> <y> <visible> <interpolation> <frame> <w0> <w1> <w2> <w3>
//   sprite <index> <kind>            starts a sprite track; then
//     key <x> <y> <visible> <interpolation> <option> <frame> <opacity> <hold>
//   text                             starts a subtitle track; then
//     key <text id> <whole> <shown> <position> <frame>
//   skip                             starts a skip-point track; then
//     key <frame> <tap> <kind> <camera> <events>
//   fade                             starts a fade track; then
//     key <frame> in|out <duration>
// A key belongs to the track line above it. Items of one kind keep their
// order; the file holds the kinds in the format's order.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

bool ConvertSequenceText(std::string_view text, std::vector<uint8_t>& out, std::string* error);

// A scene made from the events its script arms, for missions whose real
// scenes are not drawn: the camera taken over from the game at frame 0,
// the cues at frames 10, 20, ... in the order given, and the camera handed
// back (the end) 10 frames after the last, hold frames later when the scene
// holds. One skip track: tap- and hold-skippable from frame 0 to the end
// point, catching up the camera, and the events too unless a skipped cue
// must not fire. A scene may show, from its first frame to its end, a
// picture (the cut-scene screen's back layer, layer 3, showing the screen's
// background image of that number, faded in at once) and a caption (a text
// track showing the entry of the named cut-scene text table).
struct sSceneEvents {
    static constexpr int32_t kCueSpacing = 10;
    static constexpr int32_t kNone = -1;
    std::span<const int32_t> cues;
    bool skippedCuesFire = true;
    int32_t holdFrames = 0;
    int32_t picture = kNone;
    std::string_view captionTable{};
    int32_t caption = kNone;
};
// The description in the form above; ConvertSequenceText reads it.
std::string SceneSequenceText(const sSceneEvents& scene);
// False, with the reason, for a cue the format cannot hold (0 to 31).
bool WriteSceneSequence(const sSceneEvents& scene, std::vector<uint8_t>& out, std::string* error);
