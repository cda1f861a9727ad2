#pragma once
// The one place where the shell wires the game: every interface that a lower
// layer declares to reach a higher one (the renderer asking the PDA, the
// engine firing script callbacks, ...) gets the higher layer's
// implementation here, before the game starts. Calling it again changes
// nothing.

void WireGameLayers();
