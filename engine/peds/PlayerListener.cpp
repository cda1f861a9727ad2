/*
 * Destroys the player's event words and narrows a listener by type id.
 */
#include "engine/peds/PlayerListener.h"

cPlayerListener::~cPlayerListener() {
    for (auto word = mPlayerEvents.rbegin(); word != mPlayerEvents.rend(); ++word) DestroyEvent(*word);
}

cPlayerListener* AsPlayerListener(cEntityListener* listener) {
    // Null must be ruled out before the virtual call; the id match justifies the unchecked cast.
    if (listener == nullptr || listener->GetTypeId() != cPlayerListener::kTypeId) return nullptr;
    return static_cast<cPlayerListener*>(listener);
}
