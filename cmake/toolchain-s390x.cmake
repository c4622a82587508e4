# SPDX-FileCopyrightText: 2026 The Kalvit developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Cross build for big-endian IBM Z (s390x-linux-gnu), tests under qemu.
set(CMAKE_SYSTEM_PROCESSOR s390x)
set(KALVIT_CROSS_TRIPLE s390x-linux-gnu)
set(KALVIT_CROSS_QEMU s390x)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
