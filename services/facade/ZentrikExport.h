#pragma once
// The services library builds with hidden visibility: only what is marked
// ZENTRIK_EXPORT (the facade's operations for the game, and the
// reachability class it offers its clients) leaves the library.

#define ZENTRIK_EXPORT __attribute__((visibility("default")))
