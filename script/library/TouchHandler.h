#pragma once
// A shared script process that holds one entity for a touch region. It has
// no states of its own: its owners only ever stop it by clearing its
// callbacks, which lets nothing else go; the entity goes with the handler.

#include "script/runtime/EntityHandle.h"
#include "script/runtime/ScriptProcess.h"

class cTouchHandler : public cScriptProcess<cTouchHandler, 10u> {
public:
    cTouchHandler() = default;
    ~cTouchHandler() override = default;
    cTouchHandler(const cTouchHandler&) = delete;
    cTouchHandler& operator=(const cTouchHandler&) = delete;

    Entity entity;
};
