#pragma once
// The probe's wait kinds of the entities' triggers: "proximity trigger"
// (near or far from another entity or a point) and "area trigger" (the
// crossings of an area's edges). A row's owner is the entity and its word
// the record's place in the entity's list, newest first.

#include <cstdint>

class iScriptWaitKind;
class cEntity;
struct sAreaTrigger;
struct sDistanceTrigger;

const iScriptWaitKind& EntityProximityWaitKind();
const iScriptWaitKind& EntityAreaWaitKind();

// The record of a row of those kinds; null when the entity or its record
// is gone.
const sDistanceTrigger* FindProximityTrigger(const cEntity& entity, int32_t place);
const sAreaTrigger* FindAreaTrigger(const cEntity& entity, int32_t place);
