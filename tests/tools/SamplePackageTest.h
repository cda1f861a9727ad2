#pragma once
// A suite over the sample package's resources, built once for the suite
// from the package sources, as the sample-data builder builds them.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/tools/SampleBytes.h"
#include "tools/sampledata/PakSources.h"

class cSamplePackageTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        std::string error;
        sResources = new std::vector<tBytes>;
        ASSERT_TRUE(BuildPakResources(MVK_SAMPLE_PAK_SOURCES, *sResources, &error)) << error;
    }
    static void TearDownTestSuite() {
        delete sResources;
        sResources = nullptr;
    }
    void SetUp() override { ASSERT_NE(sResources, nullptr); }

    static inline std::vector<tBytes>* sResources = nullptr;
};
