#pragma once
// The spray thrown up beside a moving boat: the boat holds a reference to
// its spray emitter and has it fed once per frame from here.

class cBoat;
class cWeakRef;

// Makes and attaches the emitter on the first call; later calls feed it
// side sprays from the boat's speed and steering.
void UpdateBoatSpray(cWeakRef& emitter, cBoat& boat);
// Lets the emitter end by itself and empties the reference.
void ReleaseSprayEmitterRef(cWeakRef& emitter);
