#pragma once
// The mission director's fixed data, built by code at every world start: the
// contact table, the mission records with their prerequisites and entry
// costs, the restart points and the rewards.

#include <cstdint>

#include "engine/foundation/FixedMath.h"

class cMissionDirector;

// Registers the contact, mission and prerequisite tables, in their order.
void BuildMissionTables(cMissionDirector& director);

// The restart point of a failed odd job or side activity: its fixed point,
// or for the activities that take theirs from the 37-point table (832, 836,
// 837) the row that the activity index (the main script's launch parameter)
// picks. False for an id without one and for an index outside the rows of
// its activity.
bool FindMissionRestartPoint(uint32_t missionId, int32_t activityIndex, sFixedVector& point);
// A row of the 37-point table; false (point 0) outside 0..36.
bool GetActivityRestartPoint(int32_t row, sFixedVector& point);

// What a passed mission pays: an amount of cash, or a count of one trade-goods
// item.
struct sMissionReward {
    static constexpr uint32_t kCash = 0xffff;
    uint32_t amount = 0;
    // kCash, else the trade-goods item.
    uint32_t item = kCash;
    bool IsCash() const { return item == kCash; }
};
// The reward of a passed mission; false for an unlisted id and for a random
// character whose outcome value in the progress record does not match.
bool FindMissionReward(uint32_t missionId, sMissionReward& reward);
// The cash part of FindMissionReward: 0 without a cash reward.
uint32_t MissionRewardCash(uint32_t missionId);
