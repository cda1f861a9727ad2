#pragma once
// A suite over the sample package's resources, built once for the suite
// from the package sources, as the sample-data builder builds them.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/tools/SampleBytes.h"
#include "tests/tools/SharedSamplePak.h"
#include "tools/sampledata/PakSources.h"

class cSamplePackageTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        const sSharedSamplePak& pak = SharedSamplePak();
        ASSERT_TRUE(pak.built) << pak.error;
        sResources = new std::vector<tBytes>(pak.resources);
    }
    static void TearDownTestSuite() {
        delete sResources;
        sResources = nullptr;
    }
    void SetUp() override { ASSERT_NE(sResources, nullptr); }

    static inline std::vector<tBytes>* sResources = nullptr;
};
