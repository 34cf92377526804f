/*
 * Checks small shared helpers: Round breaks ties to the even integer, colour constants keep fixed
 * values, RGB puts red in the lowest byte, and FormatMessage fills placeholders in order.
 */
#include "core/types.h"

#include <gtest/gtest.h>

#include "core/exceptions.h"

using namespace kiv;

TEST(Round, HalfToEven) {
  EXPECT_EQ(Round(0.5), 0);
  EXPECT_EQ(Round(1.5), 2);
  EXPECT_EQ(Round(2.5), 2);
  EXPECT_EQ(Round(-0.5), 0);
  EXPECT_EQ(Round(-1.5), -2);
  EXPECT_EQ(Round(2.4999), 2);
}

TEST(Colors, SpecialValues) {
  EXPECT_EQ(clNone, 536870911);
  EXPECT_EQ(clKivColor, 536870912);
  EXPECT_LT(clBtnFace, 0);
  EXPECT_EQ(static_cast<std::uint32_t>(clBtnFace), 0xFF00000Fu);
  EXPECT_EQ(RGB(1, 2, 3), 0x030201);
}

TEST(FormatMessage, ReplacesInOrder) {
  EXPECT_EQ(FormatMessage("Series %s index %d", {"A", "3"}), "Series A index 3");
  EXPECT_EQ(FormatMessage("100%", {}), "100%");
}
