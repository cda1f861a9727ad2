#include "engine/audio/SoundDefinitions.h"

#include <initializer_list>

namespace {

using tTable = std::array<sSoundDefinition, kSoundDefinitionCount>;

constexpr uint16_t kCallers = sSoundDefinition::kCallersSound;

// Rows whose level-B byte is set: the sounds a cut-scene or mini-game mixes
// down with the world.
constexpr std::initializer_list<int32_t> kLevelBRows = {
    0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 17, 26, 29, 30, 31, 32, 33, 34,  35,  36,  37,  38,  39,  40,  41,  42, 43, 44,
    45, 46, 47, 48, 60, 61, 72, 73, 74, 75, 76, 77, 78, 79, 88, 89, 90, 97, 98, 126, 131, 132, 133, 134, 143, 144, 152, 154};

// Rows whose ped-range byte is set: shouts, shots and blows that carry.
constexpr std::initializer_list<int32_t> kPedRangeRows = {0,  1,  2,  3,  4,  6,  24, 29, 34, 38,  39,  40,  42, 43,
                                                          44, 45, 72, 73, 74, 75, 76, 77, 78, 79, 80, 81, 82, 83,
                                                          84, 85, 99, 100, 103, 144};

// The rows that loop besides the player engine's two layers (49, 50): the
// rotor, the hiss and the script and ambient loops, and the sounds their
// owners ask for every frame (engines running and idling, the minigun's
// spin, garage doors, water streams, the runway plane), and the vehicle
// loops. Chosen; the game's data decides them.
constexpr std::initializer_list<int32_t> kLoopRows = {10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 30, 33,
                                                      46, 65, 66, 67, 68, 69, 70, 71, 79, 88, 108, 109, 110, 111, 112, 131};

// Rows that always play the caller's sample: the script loops and
// positional one-shots, speech, and the ped and weapon sounds whose sample
// the caller draws.
constexpr std::initializer_list<int32_t> kCallersRows = {46, 47, 48, 60, 61, 71, 93, 113, 125, 143, 151, 153, 155};

constexpr tTable BuildTable() {
    tTable table{};
    for (int32_t d = 0; d < kSoundDefinitionCount; ++d) {
        sSoundDefinition& row = table[static_cast<std::size_t>(d)];
        // Plain rows play the sample of their own number.
        row.soundId = static_cast<uint16_t>(d);
        row.priority = 5;
    }
    for (int32_t d : kLevelBRows) table[static_cast<std::size_t>(d)].levelB = 1;
    for (int32_t d : kPedRangeRows) table[static_cast<std::size_t>(d)].pedRange = 1;
    for (int32_t d : kLoopRows) {
        table[static_cast<std::size_t>(d)].loop = sSoundDefinition::kLoop;
        table[static_cast<std::size_t>(d)].priority = 4;
    }
    for (int32_t d : kCallersRows) table[static_cast<std::size_t>(d)].soundId = kCallers;

    table[10] = {.mode = 0, .loop = sSoundDefinition::kLoop, .soundId = 630, .priority = 5, .levelB = 1};
    table[17] = {.mode = 0, .loop = sSoundDefinition::kLoop, .soundId = 411, .priority = 8, .levelB = 1};
    table[46] = {.mode = 0, .loop = sSoundDefinition::kLoop, .soundId = kCallers, .priority = 2, .levelB = 1};
    table[47] = {.mode = 0, .loop = sSoundDefinition::kOnce, .soundId = kCallers, .keep = 1, .priority = 5, .levelB = 1};
    table[48] = {.mode = 0, .loop = sSoundDefinition::kOnce, .soundId = kCallers, .keep = 1, .priority = 10, .levelB = 1};
    for (int32_t d = 49; d <= 52; ++d) {
        // The player vehicle's engine layers (49, 50) and the loaded bank's
        // horn and scrape: centred, from the vehicle bank.
        table[static_cast<std::size_t>(d)] = {.mode = 1,
                                         .loop = d <= 50 ? sSoundDefinition::kLoop : sSoundDefinition::kOnce,
                                         .soundId = static_cast<uint16_t>(d - 49),
                                         .priority = 2,
                                         .pan = sSoundDefinition::kCentre};
    }
    table[60] = {.mode = 0, .loop = sSoundDefinition::kOnce, .soundId = kCallers, .keep = 1, .priority = 3, .levelB = 1};
    table[61] = {.mode = 0, .loop = sSoundDefinition::kOnce, .soundId = kCallers, .keep = 1, .priority = 3, .levelB = 1};
    table[63].mode = 2;
    table[64].mode = 3;
    table[68].pan = sSoundDefinition::kCentre;
    table[69].pan = sSoundDefinition::kCentre;
    table[71] = {.mode = 0, .loop = sSoundDefinition::kLoop, .soundId = kCallers, .keep = 1, .priority = 3};
    table[143] = {.mode = 0, .loop = sSoundDefinition::kOnce, .soundId = kCallers, .keep = 0, .priority = 14, .levelB = 1};
    return table;
}

constexpr tTable kTable = BuildTable();

}  // namespace

const sSoundDefinition* FindSoundDefinition(int32_t definition) {
    if (definition < 0 || definition >= kSoundDefinitionCount) return nullptr;
    return &kTable[static_cast<std::size_t>(definition)];
}

const std::array<sSoundDefinition, kSoundDefinitionCount>& SoundDefinitions() { return kTable; }
