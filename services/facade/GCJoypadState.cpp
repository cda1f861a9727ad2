#include "services/facade/GCJoypadState.h"

// Out of line, so that each class's table of accessors has one home.
GCJoypadState::~GCJoypadState() = default;

GCJoypadEvent::~GCJoypadEvent() = default;
