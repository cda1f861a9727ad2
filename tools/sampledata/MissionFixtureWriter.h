#pragma once
// The stand-in data of a mission that has no drawn data of its own (the
// missions the tests run): its text table and its scenes, from a readable
// source named after the mission, <MISSION>.txt:
//
//   # a comment
//   texts 1342             the highest text id the mission uses
//   scene Intro 3 26       a scene and the cues it arms, in the order the
//                          mission expects them
//   scene Outro quiet 4    "quiet": a skipped cue does not fire
//
// "texts" comes once; it gives the tables "E_<MISSION>.wqt" and
// "F_<MISSION>.wqt" one placeholder per id from 1327 (the mission table's
// first) to the highest, so that a shown text names its id. Each scene becomes "CSS_<MISSION>_<scene>.seq"
// (SequenceWriter.h's sSceneEvents).

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tools/sampledata/ArchiveWriter.h"

// The first id of a mission's own texts.
inline constexpr int32_t kFirstMissionTextId = 1327;
// The language letters of the tables written, in that order.
inline constexpr std::array<char, 2> kMissionTextLetters{'E', 'F'};

// "<MISSION> <id>".
std::string MissionTextPlaceholder(std::string_view mission, int32_t id);

// Appends the mission's files; false, with the line at fault, on a
// malformed source.
bool ConvertMissionFixture(std::string_view mission, std::string_view text, std::vector<sArchiveFile>& files,
                           std::string* error);
