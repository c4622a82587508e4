// SPDX-FileCopyrightText: 2026 The Kalvit developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Prints the code of the decimal separator the window takes at start, in
// decimal ("44" for ","): the real window, made as the program makes it,
// for separator_rule_test.py, which compares it with kalvit-convert's in
// the same environments. Run it on Qt's offscreen platform.
#include <QApplication>
#include <cstdio>

#include "window/unit_wd.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  const kalvit::TForm1 form;
  std::printf("%d\n", form.DecimalSeparator());
  return 0;
}
