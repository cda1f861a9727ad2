#pragma once
// Gives every test fresh "WeakProxy" and "Callbacks" pools and checks at the
// end that the test gave every proxy and subscriber node back.

#include <gtest/gtest.h>

#include <cstdint>

#include "engine/foundation/EventWord.h"
#include "engine/foundation/Pool.h"
#include "engine/foundation/WeakRef.h"

class cSystemPoolsTest : public ::testing::Test {
protected:
    static constexpr uint16_t kProxyCapacity = 1000;
    static constexpr uint16_t kCallbackCapacity = 300;

    void SetUp() override {
        WeakProxyPool().Create("WeakProxy", kProxyCapacity, sizeof(sWeakProxy));
        CallbackPool().Create("Callbacks", kCallbackCapacity, sizeof(sCallbackNode));
        mNullCountAtStart = gNullWeakProxy.refCount;
    }

    void TearDown() override {
        EXPECT_EQ(WeakProxyPool().FreeCount(), WeakProxyPool().Capacity());
        EXPECT_EQ(CallbackPool().FreeCount(), CallbackPool().Capacity());
        EXPECT_EQ(gNullWeakProxy.refCount, mNullCountAtStart);
    }

    uint32_t mNullCountAtStart = 0;
};
