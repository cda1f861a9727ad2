#pragma once
// The probe's wait kind of the vehicles' own event words, "vehicle event":
// a row names the vehicle and the event; its owner is the vehicle and its
// word the event's number in the vehicle listener.

class iScriptWaitKind;

const iScriptWaitKind& VehicleEventWaitKind();
