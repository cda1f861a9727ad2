#pragma once
// The base of the environment module's set-ups: a scene of people and
// props that the module builds when the player comes near its place
// (Setup) and removes when he has left it far behind (Teardown). The
// module asks nothing else of them.

#include "script/runtime/ScriptProcess.h"

class cCommonScriptProcess : public cScriptProcess<cCommonScriptProcess, 10> {
public:
    cCommonScriptProcess(const cCommonScriptProcess&) = delete;
    cCommonScriptProcess& operator=(const cCommonScriptProcess&) = delete;

    virtual void Setup() = 0;
    virtual void Teardown() = 0;

protected:
    cCommonScriptProcess() = default;
    ~cCommonScriptProcess() override = default;
};
