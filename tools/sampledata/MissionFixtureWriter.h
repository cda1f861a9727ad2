#pragma once
// The stand-in data of a mission that has no drawn data of its own (the
// missions the tests run): its text table and its scenes, from a readable
// source named after the mission, <MISSION>.txt:
//
//   # a comment
//   texts 1342             the highest text id the mission uses
//   text 1338 Swim to the shore.
//                          the line of an id, to the end of the line, in
//                          the text tables' form (TextTableWriter.h: escapes
//                          in braces; '#' still starts a comment)
//   scene Intro 3 26       a scene and the cues it arms, in the order the
//                          mission expects them
//   scene Outro quiet 4    "quiet": a skipped cue does not fire
//   scene Flight hold=90 picture=3 caption=OPENING:0
//                          a scene that lasts 90 frames more after its last
//                          cue, shows cut-scene image 3 over the
//                          screen and entry 0 of the cut-scene text table
//                          "E_OPENING.wqt" as its caption
//   scene Intro file=CSS_Jao_C02_Intro.seq 0 1
//                          a scene whose file the mission names otherwise
//
// "texts" comes once, before any "text"; it gives the tables
// "E_<MISSION>.wqt" and "F_<MISSION>.wqt" an entry per id from 1327 (the
// mission table's first) to the highest: the id's line, or a placeholder
// that names the id where the source gives none, so that a shown text
// without a line is seen for what it is. The sample game has no French
// mission lines: both tables get the English one. Each scene becomes
// "CSS_<MISSION>_<scene>.seq" (SequenceWriter.h's sSceneEvents), or the
// file it names.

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
// The text is a placeholder of some mission's: a name of capitals, digits
// and '_', one blank and the id, as MissionTextPlaceholder writes them (the
// game's fonts may show the '_' as a blank).
bool IsMissionTextPlaceholder(std::string_view text);

// Appends the mission's files; false, with the line at fault, on a
// malformed source.
bool ConvertMissionFixture(std::string_view mission, std::string_view text, std::vector<sArchiveFile>& files,
                           std::string* error);
