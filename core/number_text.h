// SPDX-FileCopyrightText: 2026 The Kalvit developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Number text: reading (core/number_reading.h), writing
// (core/number_writing.h) and the power-of-ten scaling both use
// (core/decimal_scaling.h).
#pragma once

#include "core/decimal_scaling.h"
#include "core/number_reading.h"
#include "core/number_writing.h"
