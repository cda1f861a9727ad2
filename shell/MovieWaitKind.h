#pragma once
// The probe's wait kind of the movie-finished callback, "movie": the frame
// check fires it once no movie plays or a held finger or A button skips
// the movie. The wiring registers it with the probe.

class iScriptWaitKind;

const iScriptWaitKind& MovieWaitKind();
