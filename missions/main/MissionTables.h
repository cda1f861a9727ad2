#pragma once
// The mission director's fixed data, built by code at every world start: the
// contact table, the mission records with their prerequisites and entry
// costs.

class cMissionDirector;

// Registers the contact, mission and prerequisite tables, in their order.
void BuildMissionTables(cMissionDirector& director);
