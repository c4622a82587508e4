// Kalvit: converts a temperature between degrees Celsius and Fahrenheit.
#include <cstdio>
#include <string>
#include <vector>

#include "app/gui/application.h"
#include "app/gui/command_line.h"
#include "window/unit_wd.h"

TForm1* Form1 = nullptr;

namespace {

int Print(const std::string& text) {
  std::fputs(text.c_str(), stdout);
  return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  // --help and --version print without touching the display.
  switch (ActionFromArguments(std::vector<std::string>(argv, argv + argc))) {
    case StartAction::PrintHelp:
      return Print(HelpText());
    case StartAction::PrintVersion:
      return Print(VersionText());
    case StartAction::RunWindow:
      break;
  }
  TApplication Application(argc, argv);
  Application.CloseOnTerminationSignals();
  Application.Initialize();
  Application.SetTitle(QStringLiteral("Tervelo--华氏与摄氏换算 V1.0"));
  Application.CreateForm(Form1);
  return Application.Run();
}
