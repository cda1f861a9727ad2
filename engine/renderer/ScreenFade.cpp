#include "engine/renderer/ScreenFade.h"

// The fade's stepping and drawing join the sprite layer; the record itself is
// header-only so the player table can hold fades without linking the renderer.
