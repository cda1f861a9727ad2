#pragma once
// The probe's wait kind of the ped listeners' event words: "ped event". A
// row's owner is the ped and its word the listener word (ePedEvent).

class iScriptWaitKind;

const iScriptWaitKind& PedEventWaitKind();
