# SPDX-FileCopyrightText: 2026 The Kalvit developers
# SPDX-License-Identifier: GPL-3.0-or-later

# One warning set for every target of ours, for GCC and Clang alike.
function(kalvit_warnings target)
  target_compile_options(${target} PRIVATE
    -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wsign-conversion
    -Wnon-virtual-dtor -Wold-style-cast -Woverloaded-virtual -Wnull-dereference)
  if(KALVIT_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
