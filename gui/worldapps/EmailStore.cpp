#include "gui/worldapps/EmailStore.h"
