// SPDX-FileCopyrightText: 2026 The Kalvit developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The system's font configuration, read on a second thread while the
// application connects to the display. Qt reads it (fontconfig's FcInit:
// some sixty XML files) when the first text is laid out, which on a typical
// desktop is close to half of the work before the window can be shown; read
// here, it overlaps the display connection and the platform plugin's loading
// instead. Fontconfig keeps one configuration per process and hands it to
// whichever caller comes next, Qt included.
//
// Where Qt does not use fontconfig (Windows) this does nothing
// (font_config_preload_windows.cpp).
#pragma once

#include <thread>

namespace kalvit {

class FontConfigPreload {
 public:
  FontConfigPreload();   // starts reading
  ~FontConfigPreload();  // waits for it
  FontConfigPreload(const FontConfigPreload&) = delete;
  FontConfigPreload& operator=(const FontConfigPreload&) = delete;

  // Waits until the configuration is read; call before the first widget is
  // made, so that Qt does not read it a second time meanwhile.
  void Wait();

 private:
  std::thread reader_;
};

}  // namespace kalvit
