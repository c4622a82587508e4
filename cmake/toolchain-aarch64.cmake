# SPDX-FileCopyrightText: 2026 The Kalvit developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Cross build for 64-bit ARM (aarch64-linux-gnu), tests under qemu.
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(KALVIT_CROSS_TRIPLE aarch64-linux-gnu)
set(KALVIT_CROSS_QEMU aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
