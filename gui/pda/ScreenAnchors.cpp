#include "gui/pda/ScreenAnchors.h"
