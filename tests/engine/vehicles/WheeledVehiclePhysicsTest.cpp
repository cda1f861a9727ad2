#include <gtest/gtest.h>
TEST(WheeledVehiclePhysics, Placeholder) {}
