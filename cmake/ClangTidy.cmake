# SPDX-FileCopyrightText: 2026 The Kalvit developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Runs clang-tidy with the checks of .clang-tidy over the project's own C++
# (core/, window/, app/, tools/) as a build compiled it, and fails on any
# finding (the clang_tidy test):
#   cmake -DBUILD_DIR=build/dev -DSOURCE_DIR=. [-DJOBS=2] -P cmake/ClangTidy.cmake
# The build's compilation database is read with GCC's precompiled headers
# left out (cmake/Precompiled.cmake): clang cannot read GCC's, and every file
# includes what it needs without them. The tests are not checked: they would
# more than double the time, and what the checks find there is meant
# (bidirectional controls in the escaper's cases, a string split after a hex
# escape, doubles compared bit for bit, sizes written as 10 * 1024 * 1024).
if(NOT JOBS)
  set(JOBS 2)
endif()
find_program(RUN_CLANG_TIDY NAMES run-clang-tidy-14 run-clang-tidy)
find_program(CLANG_TIDY NAMES clang-tidy-14 clang-tidy)
if(NOT RUN_CLANG_TIDY OR NOT CLANG_TIDY)
  message(FATAL_ERROR "clang-tidy not found (Debian package clang-tidy, in scripts/packages.txt)")
endif()

file(READ ${BUILD_DIR}/compile_commands.json commands)
string(REGEX REPLACE " -include [^ \"]*/cmake_pch\\.hxx" "" commands "${commands}")
string(REPLACE " -Winvalid-pch" "" commands "${commands}")
set(database ${BUILD_DIR}/clang-tidy)
file(WRITE ${database}/compile_commands.json "${commands}")

execute_process(
  COMMAND ${RUN_CLANG_TIDY} -clang-tidy-binary ${CLANG_TIDY} -quiet -j ${JOBS} -p ${database}
          "^${SOURCE_DIR}/(core|window|app|tools)/"
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "clang-tidy found faults (above), or could not check a file")
endif()
