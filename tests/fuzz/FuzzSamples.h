#pragma once
// The sample game's data around a target's input, made once per process
// from the sample sources (tools/sample) by the sample-data writers: the
// package's resources and the archive files a loader needs beside its own.

#include <cstdint>
#include <vector>

#include "tests/fuzz/FuzzFiles.h"

// Every resource of the sample package, the fixed-id table first.
const std::vector<tFuzzBytes>& SamplePakResources();

// The sample package's resources before the city (fixed ids, textures,
// models, effect sheets, font textures, lights, ped sprites, ped colours):
// the ids the other resources and the fixed-id table name. The large font
// textures are cut to a small texture, so that a package of them writes
// quickly.
std::vector<tFuzzBytes> SamplePakContext();

// The resource of the sample package that the fixed-id table's entry names:
// the prop definitions (16), the prop class table (17), ...
const tFuzzBytes& SampleFixedIdResource(int32_t entry);

// The fixed-id table's entry set to id.
void SetFixedId(tFuzzBytes& table, int32_t entry, uint16_t id);

// The sample archive's bitmap fonts and sprite sets.
const std::vector<sArchiveFile>& SampleFontFiles();
const std::vector<sArchiveFile>& SampleSpriteSetFiles();
