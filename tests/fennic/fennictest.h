// Helpers of the 3-D card library's tests: small BMP files made in code, and comparisons of poses.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

#include "fennic/fennic.h"
#include "ostrel/graphics/rgba.h"
#include "support/bmpfile.h"

// The pose of an object as one array.
struct TPose {
  double v[POSE_AXES];
};
inline TPose PoseOf(const CObject& o) {
  TPose p;
  for (int32_t i = 0; i < POSE_AXES; ++i) p.v[i] = o.GetPose()[i];
  return p;
}
// Equal to the last bit: the moves promise their exact starts and ends.
inline void ExpectSamePose(const TPose& a, const TPose& b, const char* what = "") {
  for (int32_t i = 0; i < POSE_AXES; ++i) EXPECT_EQ(a.v[i], b.v[i]) << what << " axis " << i;
}

// A move of the object over frames with every axis given as (start, end) and no shaping.
inline void SetAllAxes(C3DMove& m, const double (&start)[POSE_AXES], const double (&end)[POSE_AXES]) {
  for (int32_t i = 0; i < POSE_AXES; ++i) m.SetAxis(i, start[i], 0, end[i], 0);
}
