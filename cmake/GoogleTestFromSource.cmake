# GoogleTest built from Debian's sources (package googletest, in
# /usr/src/googletest) with this build's own compiler, for a cross build that
# has no GoogleTest library to find. Gives GTest::gtest and GTest::gtest_main
# as find_package(GTest) does. About 15 s on one core with MinGW.
set(VELMORA_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest's sources (Debian: googletest)")
if(NOT EXISTS ${VELMORA_GOOGLETEST_SOURCE}/googletest/CMakeLists.txt)
  message(FATAL_ERROR "no GoogleTest sources in ${VELMORA_GOOGLETEST_SOURCE} (install the googletest package)")
endif()
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
# Its threads go through std::mutex; pthreads themselves are not wanted.
set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
add_subdirectory(${VELMORA_GOOGLETEST_SOURCE}/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
# GoogleTest's own CMake names them GTest::gtest and GTest::gtest_main (1.11 on).
if(NOT TARGET GTest::gtest)
  add_library(GTest::gtest ALIAS gtest)
  add_library(GTest::gtest_main ALIAS gtest_main)
endif()
