// SPDX-FileCopyrightText: 2026 The Kalvit developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Kalvit: converts a temperature between degrees Celsius and Fahrenheit.
#include <cstdio>
#include <string>
#include <vector>

#include "app/gui/application.h"
#include "app/gui/command_line.h"
#include "app/gui/display_failure.h"
#include "app/gui/font_config_preload.h"
#include "app/gui/scale_factors.h"
#include "app/gui/termination_signals.h"
#include "window/unit_wd.h"

namespace kalvit {

// The main window, created by the application object.
TForm1* Form1 = nullptr;

namespace {

int Print(const std::string& text) {
  DefaultTerminationSignals();
  std::fputs(text.c_str(), stdout);
  return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
}

}  // namespace
}  // namespace kalvit

// Before this runs, the program's first act has opened closed standard
// descriptors and made termination signals end it at once (first_act_posix.cpp).
int main(int argc, char** argv) {
  using namespace kalvit;
  const std::vector<std::string> arguments(argv, argv + argc);
  // --help and --version print without touching the display.
  switch (ActionFromArguments(arguments)) {
    case StartAction::PrintHelp:
      return Print(HelpText());
    case StartAction::PrintVersion:
      return Print(VersionText());
    case StartAction::RunWindow:
      break;
  }
  IgnoreUnusableScaleFactors();
  FontConfigPreload fonts;
  // Without a usable display Qt would abort: one line and exit status 1 instead.
  StartWatch watch(arguments);
  TApplication Application(argc, argv);
  watch.Done();
  Application.CloseOnTerminationSignals();
  Application.Initialize();
  Application.SetTitle(QStringLiteral("Tervelo--华氏与摄氏换算 V1.0"));
  fonts.Wait();
  Application.CreateForm(Form1);
  return Application.Run();
}
