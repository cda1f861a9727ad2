#include "gui/worldapps/EmailStore.h"

EmailStore& GetEmailStore() {
    static EmailStore store;
    return store;
}
