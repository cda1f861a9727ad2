// The game's review request, on the host's layers.

#include "services/facade/ReviewRequest.h"
#include "services/facade/Zentrik.h"
#include "services/facade/ZentrikHost.h"

void Zentrik::requestReviewPotentially() {
    ::requestReviewPotentially({ZentrikHost::UserDefaults(), ZentrikHost::WallClock(), ZentrikHost::Windows(),
                                ZentrikHost::ReviewPrompt(), developmentMode.load()});
}
