// SPDX-FileCopyrightText: 2026 The Kalvit developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Prints the code of kalvit::UserDecimalSeparator() in decimal ("44" for
// ","): the function the window calls for the system locale, called
// directly where the window cannot be built (no Qt), for the tests that
// compare it with kalvit-convert's separator.
#include <cstdio>

#include "user_separator.h"

int main() {
  std::printf("%d\n", kalvit::UserDecimalSeparator());
  return 0;
}
