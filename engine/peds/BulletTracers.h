#pragma once
// The bullet tracers the weapons queue during a frame; the effect pass draws
// them with additive blending and empties the queue.

void DrawBulletTracers();
