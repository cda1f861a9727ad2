#include "script/runtime/HelpText.h"
