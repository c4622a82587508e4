# SPDX-FileCopyrightText: 2026 The Kalvit developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Cross build for 32-bit ARM (arm-linux-gnueabihf), tests under qemu.
set(CMAKE_SYSTEM_PROCESSOR armv7l)
set(KALVIT_CROSS_TRIPLE arm-linux-gnueabihf)
set(KALVIT_CROSS_QEMU arm)
# GCC notes that an ABI detail changed in GCC 7.1; everything here is built by one compiler.
set(CMAKE_CXX_FLAGS_INIT -Wno-psabi)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
