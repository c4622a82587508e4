// Kalvit: converts a temperature between degrees Celsius and Fahrenheit.
#include "app/gui/application.h"
#include "window/unit_wd.h"

TForm1* Form1 = nullptr;

int main(int argc, char** argv) {
  TApplication Application(argc, argv);
  Application.Initialize();
  Application.SetTitle(QStringLiteral("Tervelo--华氏与摄氏换算 V1.0"));
  Application.CreateForm(Form1);
  return Application.Run();
}
