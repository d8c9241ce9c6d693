// The conformance suite's entry: GoogleTest over every case, on the backend
// the driver linked in stands for.
#include <gtest/gtest.h>

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
