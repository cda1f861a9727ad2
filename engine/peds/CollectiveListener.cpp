/*
 * Tears down both event words when a group's listener is deleted.
 */
#include "engine/peds/CollectiveListener.h"

cCollectiveListener::~cCollectiveListener() {
    DestroyEvent(mMemberLeftBehind);
    DestroyEvent(mMemberKilled);
}
