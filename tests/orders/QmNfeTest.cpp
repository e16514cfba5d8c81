#include <gtest/gtest.h>
TEST(QmNfe, Placeholder) {}
