# SPDX-FileCopyrightText: 2026 The Kalvit developers
# SPDX-License-Identifier: GPL-3.0-or-later

# GoogleTest for the test suites. Native builds use the installed package;
# cross builds have no GoogleTest libraries for the target, so Debian's
# GoogleTest sources (libgtest-dev ships them in /usr/src/googletest) are
# built with the cross compiler, giving the same GTest:: targets.
set(KALVIT_GTEST_SOURCE_DIR /usr/src/googletest CACHE PATH "GoogleTest sources for cross builds")
if(CMAKE_CROSSCOMPILING)
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(${KALVIT_GTEST_SOURCE_DIR} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
  if(NOT TARGET GTest::gtest_main)
    add_library(GTest::gtest ALIAS gtest)
    add_library(GTest::gtest_main ALIAS gtest_main)
  endif()
else()
  find_package(GTest REQUIRED)
endif()

# How the suites' cases are listed (gtest_discover_tests runs each program with
# --gtest_list_tests). Cross builds run it under their emulator (wine, qemu),
# whose start on a busy machine can take many seconds: there the listing waits
# until ctest starts, rather than racing the parallel build after each link,
# and every listing may take up to 10 minutes (GoogleTest's default is 5 s).
set(KALVIT_GTEST_DISCOVERY DISCOVERY_TIMEOUT 600)
if(CMAKE_CROSSCOMPILING)
  list(APPEND KALVIT_GTEST_DISCOVERY DISCOVERY_MODE PRE_TEST)
endif()
