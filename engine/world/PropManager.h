#pragma once
// The prop manager. What exists so far is the hand-over of the prop
// placements of the sectors that stream in, the making of single props by
// type for the set pieces and garage doors, the static flags of the prop
// records, and the game object's calls, counted until the manager exists.

#include <cstdint>

#include "engine/core/SectorGrid.h"

class cDynamicProp;
class cPhysical;

// Hands over a loaded sector's prop block (block 6); with no sector the
// props are refreshed after a streaming-window move.
void SpawnSectorProps(const sSector* sector);
// The last hand-over; a refresh counts with column and row -1.
sSectorHandOver& SectorPropsHandOver();

// Prop-information kinds the engine reacts to when a prop is made.
inline constexpr uint8_t kPropInfoGarageDoor = 1;

// A new dynamic prop of the type, in the "DynProp" pool, not yet in the
// world; null when none could be made. option is handed on to the prop
// definitions. With a position the prop is placed there, and a garage door
// binds to the garage it stands at; without one the caller places it.
cDynamicProp* CreateProp(uint16_t propType, int32_t option, const sFixedVector* position = nullptr);

// The prop-information kind of a prop type: 0 until the prop definitions
// that carry it are loaded and set it.
uint8_t PropInfoKind(uint16_t propType);
void SetPropInfoKind(uint16_t propType, uint8_t kind);
void ClearPropInfoKinds();

// Start-up. Reads nothing yet: the prop definitions arrive with the props.
void InitProps();
bool ArePropsInitialised();
// Every running frame.
void UpdateProps();
uint32_t PropUpdates();
// Shutdown: forgets the props of the last level.
void ResetPropTable();
uint32_t PropTableResets();
// Takes a body out of the table (its in-prop-table mark cleared); counted
// until the table holds bodies.
void RemoveFromPropTable(cPhysical& body);
uint32_t PropTableRemovals();

// One static flag per "DynProp" record; start-up clears them all.
inline constexpr int32_t kPropStaticRecords = 106;
void ResetPropStatics();
// False for an index outside 0..kPropStaticRecords - 1.
bool PropStaticFlag(int32_t record);
void SetPropStaticFlag(int32_t record, bool on);
