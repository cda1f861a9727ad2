/*
 * Destroys the event words in reverse, before the base destructor runs.
 */
#include "engine/peds/PedListener.h"

cPedListener::~cPedListener() {
    for (auto word = mPedEvents.rbegin(); word != mPedEvents.rend(); ++word) DestroyEvent(*word);
}
