#pragma once
// The gang drug van's choices: which van a gang sends and what haul of
// trade goods it carries. The van itself, its crew and its delivery come
// with the truck handler's events.

#include <cstdint>

struct sGangVanHaul {
    int32_t model = 0;
    // 0 for an empty van.
    int32_t goods = 0;
    int32_t quantity = 0;
    bool big = false;
};

// The gangs a van can come from, in the order a zone's shares are read.
inline constexpr int32_t kGangVanGangs[] = {0, 3, 5, 7, 11, 12, 8, 15};
inline constexpr int32_t kNoVanGang = 20;

// The van and haul of the gang (one of kGangVanGangs), drawn from the
// script random stream in the order the choices are made; an unknown gang
// gets nothing (model 0).
sGangVanHaul ChooseGangVanHaul(int32_t gang);
