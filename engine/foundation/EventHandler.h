#pragma once
// The receiver of callback handles that script processes derive from; the
// event words that call it define it.

#include "engine/foundation/EventWord.h"
