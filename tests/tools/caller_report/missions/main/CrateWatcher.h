/*
 * A script process that overrides the lost-crate hook with an empty body.
 */
#pragma once
#include "script/runtime/ScriptProcessBase.h"

class cCrateWatcher : public cScriptProcessBase {
public:
    void OnCrateLost() override {}
};
