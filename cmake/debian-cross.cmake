# SPDX-FileCopyrightText: 2026 The Kalvit developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Shared part of the cross toolchain files: Debian's cross compiler for
# KALVIT_CROSS_TRIPLE, its libraries and headers from /usr/<triple>, and test
# programs run under qemu user-mode emulation (qemu-user-static) as
# qemu-<KALVIT_CROSS_QEMU>-static.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_CXX_COMPILER ${KALVIT_CROSS_TRIPLE}-g++)
set(CMAKE_C_COMPILER ${KALVIT_CROSS_TRIPLE}-gcc)
set(CMAKE_FIND_ROOT_PATH /usr/${KALVIT_CROSS_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-${KALVIT_CROSS_QEMU}-static -L /usr/${KALVIT_CROSS_TRIPLE})
