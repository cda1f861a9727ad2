#include <gtest/gtest.h>
TEST(BikeTest, Placeholder) {}
