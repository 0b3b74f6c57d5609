/*
 * Compares a drawn picture with its stored PNG. With VORRIN_UPDATE_GOLDEN set, the picture is
 * written over the PNG first, so the comparison then passes.
 */
#include "support/golden.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include "support/testpaths.h"

void ExpectGolden(const std::string& golden, const TRgbImage& actual) {
  if (std::getenv("VORRIN_UPDATE_GOLDEN")) {
    ASSERT_TRUE(WritePng(golden, actual)) << golden;
  }
  TRgbImage expected;
  ASSERT_TRUE(ReadPng(golden, &expected)) << golden;
  EXPECT_EQ(expected.width, actual.width);
  EXPECT_EQ(expected.height, actual.height);
  if (expected.rgb == actual.rgb) return;
  // When the pixels differ, this run's picture is written as <stem>_actual.png beside the tests
  // folder, where it can be looked at.
  const std::string out = std::string(VORRIN_DIST_DIR) + "/../tests/" +
                          std::filesystem::path(golden).stem().string() + "_actual.png";
  WritePng(out, actual);
  ADD_FAILURE() << "the picture differs from " << golden << "; this run drew " << out;
}
