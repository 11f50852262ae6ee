/*
 * Checks the helpers themselves: a file written to a temporary folder reads back, and printed text
 * is captured.
 */
#include <gtest/gtest.h>
#include "testsupport/tempdir.h"
#include "testsupport/capture.h"
TEST(Skeleton, TempDirAndCapture) {
  testsupport::TempDir d;
  d.Write("a/b.txt", "x");
  EXPECT_EQ(testsupport::TempDir::Read(d / "a/b.txt"), "x");
  testsupport::CaptureStdout c;
  printf("hello\n");
  EXPECT_EQ(c.Text(), "hello\n");
}
