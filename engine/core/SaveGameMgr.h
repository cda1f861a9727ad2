#pragma once
// The save game manager: slot files, the slot to load at start, the new-game
// defaults and the repair of stored text ids.
