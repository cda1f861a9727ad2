#pragma once
// The probe's wait kind of the ped listeners' event words: "ped event". A
// row's owner is the ped and its word the listener word (ePedEvent).

class iScriptWaitKind;

const iScriptWaitKind& PedEventWaitKind();
// "dive finished": the waits on a ped's landed word, which the ped event
// kind leaves out. A row's owner is the ped.
const iScriptWaitKind& PedLandingWaitKind();
