/*
 * Checks that a callback bound to a script process and one of its member functions runs that
 * function while the process lives and does nothing afterwards. The test processes append a word
 * to the fixture's log, so each test reads from the log what ran. The callbacks are called after
 * the process is destroyed, and again after another process has been built at the same address.
 * The last test checks the liveness query and the linked list of processes directly.
 */
#include "engine/foundation/PersistentCallBack.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "script/runtime/ScriptProcess.h"
#include "tests/engine/foundation/SystemPoolsFixture.h"

namespace {

class cTestProcess : public cScriptProcess<cTestProcess, 1> {
public:
    explicit cTestProcess(std::vector<std::string>& log) : mLog(log) {}

    void Tick() { mLog.push_back("tick"); }
    // Virtual, so that a callback bound to this member can show whether the base body or a derived
    // override runs.
    virtual void Notify() { mLog.push_back("base"); }

protected:
    std::vector<std::string>& mLog;
};

class cDerivedProcess : public cTestProcess {
public:
    using cTestProcess::cTestProcess;
    void Notify() override { mLog.push_back("derived"); }
};

// Another class, laid out as cTestProcess is (a called-back Tick would log
// through its field), that may come to live where a cTestProcess was.
class cOtherProcess : public cScriptProcess<cOtherProcess, 1> {
public:
    explicit cOtherProcess(std::vector<std::string>& log) : mLog(log) {}

private:
    // Never read in this class, hence the attribute. It is here to give the class the same field
    // as cTestProcess.
    [[maybe_unused]] std::vector<std::string>& mLog;
};

class cPersistentCallBackTest : public cSystemPoolsTest {
protected:
    std::vector<std::string> log;
};

TEST_F(cPersistentCallBackTest, CallsWhileTheProcessLives) {
    auto process = std::make_unique<cTestProcess>(log);
    cPersistentCallBack<cTestProcess> callback(process.get(), &cTestProcess::Tick);
    cPersistentCallBack<cTestProcess> copy = callback;
    // Called through the base reference, so the test also covers code that knows only the untyped
    // callback.
    cPersistentCallBack_Base& base = callback;
    EXPECT_TRUE(base.IsSet());
    base.Call();
    copy.Call();
    EXPECT_EQ(log, (std::vector<std::string>{"tick", "tick"}));

    // Both callbacks outlive the process. The two calls that follow must add nothing, so the log
    // stays at the two entries from before.
    process.reset();
    base.Call();
    copy.Call();
    EXPECT_EQ(log.size(), 2u);
}

TEST_F(cPersistentCallBackTest, VirtualMemberCallsTheOverride) {
    cDerivedProcess process(log);
    cPersistentCallBack<cTestProcess> callback(&process, &cTestProcess::Notify);
    EXPECT_TRUE(callback.IsSet());
    callback.Call();
    EXPECT_EQ(log, std::vector<std::string>{"derived"});
}

TEST_F(cPersistentCallBackTest, EmptyCallbacksDoNothing) {
    cTestProcess process(log);
    cPersistentCallBack<cTestProcess> empty;
    EXPECT_FALSE(empty.IsSet());
    empty.Call();
    // A live process is not enough: without a function the callback counts as unset, and calling
    // it has no effect.
    cPersistentCallBack<cTestProcess> noFunction(&process, nullptr);
    EXPECT_FALSE(noFunction.IsSet());
    noFunction.Call();
    EXPECT_TRUE(log.empty());
}

TEST_F(cPersistentCallBackTest, AProcessMadeWhereTheDeletedOneWasIsNotCalled) {
    // The buffer has the larger size and the stricter alignment of the two classes, so either can
    // be built in it.
    constexpr size_t kSize = std::max(sizeof(cTestProcess), sizeof(cOtherProcess));
    alignas(cTestProcess) alignas(cOtherProcess) std::byte storage[kSize];
    const auto replace = [&](auto makeNext) {
        auto* first = new (storage) cTestProcess(log);
        const cPersistentCallBack<cTestProcess> callback(first, &cTestProcess::Tick);
        cPersistentCallBack<cTestProcess> copy = callback;
        EXPECT_EQ(copy.Process(), first);
        first->~cTestProcess();
        // The next process is built before the copy is called. At that moment the stored address
        // again points to a live process, so comparing addresses or asking for liveness alone
        // would wrongly accept it.
        cScriptProcessBase* next = makeNext();
        ASSERT_EQ(static_cast<void*>(next), static_cast<void*>(first));
        ASSERT_TRUE(cScriptProcessBase::IsLiveProcess(next));
        copy.Call();
        EXPECT_TRUE(log.empty());
        EXPECT_EQ(copy.Process(), nullptr);
        // Objects made by placement new are not destroyed by scope, so this one is ended by hand
        // before the second run reuses the buffer.
        next->~cScriptProcessBase();
    };
    {
        SCOPED_TRACE("a process of another class");
        replace([&]() -> cScriptProcessBase* { return new (storage) cOtherProcess(log); });
    }
    {
        SCOPED_TRACE("a new process of the same class");
        replace([&]() -> cScriptProcessBase* { return new (storage) cTestProcess(log); });
    }
}

TEST_F(cPersistentCallBackTest, LiveProcessesAreThoseStillLinked) {
    auto first = std::make_unique<cTestProcess>(log);
    auto second = std::make_unique<cTestProcess>(log);
    auto third = std::make_unique<cTestProcess>(log);
    // Only the address is kept. After the reset it is passed to the query as a value that must no
    // longer be found.
    const cScriptProcessBase* secondAddress = second.get();
    EXPECT_TRUE(cScriptProcessBase::IsLiveProcess(first.get()));
    EXPECT_TRUE(cScriptProcessBase::IsLiveProcess(second.get()));
    EXPECT_FALSE(cScriptProcessBase::IsLiveProcess(nullptr));

    second.reset();
    EXPECT_FALSE(cScriptProcessBase::IsLiveProcess(secondAddress));
    EXPECT_TRUE(cScriptProcessBase::IsLiveProcess(first.get()));
    EXPECT_TRUE(cScriptProcessBase::IsLiveProcess(third.get()));

    // Oldest first, each linked to its neighbours both ways.
    const cListLink<cScriptProcessBase>* firstLink = first.get();
    const cListLink<cScriptProcessBase>* thirdLink = third.get();
    EXPECT_EQ(firstLink->mNext, thirdLink);
    EXPECT_EQ(thirdLink->mPrevious, firstLink);
    // Holds only while these two are the sole processes linked, since another one would stand
    // between the anchor and one end.
    EXPECT_EQ(firstLink->mPrevious, thirdLink->mNext);  // the anchor
}

}  // namespace
