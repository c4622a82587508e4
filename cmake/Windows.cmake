# SPDX-FileCopyrightText: 2026 The Kalvit developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Windows builds (MinGW-w64 on Debian, see cmake/toolchain-windows.cmake).
# The wine prefix the tests run in is made now, once, when the build is
# configured: no test, and no listing of a test program's cases, waits for it.
if(CMAKE_CROSSCOMPILING_EMULATOR)
  execute_process(COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR} cmd /c exit
                  RESULT_VARIABLE wine_status OUTPUT_QUIET ERROR_QUIET)
  if(NOT wine_status EQUAL 0)
    message(WARNING "wine could not run a Windows program (status ${wine_status})")
  endif()
endif()
