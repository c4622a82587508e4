// SPDX-FileCopyrightText: 2026 The Kalvit developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Drives the application for the leak check: 100 conversions and 100
// rejected texts, each error shown in the error box and closed with OK.
// Run under valgrind by CTest; exits non-zero when a conversion goes wrong.
#include <QPushButton>
#include <QTimer>
#include <cstdio>

#include "app/gui/application.h"
#include "app/gui/error_box.h"
#include "window/controls.h"
#include "window/unit_wd.h"

namespace kalvit {

extern TForm1* Form1;
TForm1* Form1 = nullptr;

namespace {

int boxesClosed = 0;

void CloseBoxWhenShown() {
  auto* box = qobject_cast<TErrorBox*>(QApplication::activeModalWidget());
  if (box == nullptr) {
    QTimer::singleShot(1, CloseBoxWhenShown);
    return;
  }
  ++boxesClosed;
  box->OkButton()->click();
}

}  // namespace
}  // namespace kalvit

int main(int argc, char** argv) {
  using namespace kalvit;
  TApplication app(argc, argv);
  app.Initialize();
  app.SetTitle(QStringLiteral("Tervelo--华氏与摄氏换算 V1.0"));
  app.CreateForm(Form1);
  Form1->show();
  int wrong = 0;
  for (int i = 0; i < 100; ++i) {
    Form1->Edit1->setText(QString::number(i));
    Form1->BitBtn1->click();
    if (Form1->Edit2->WholeText().isEmpty()) ++wrong;
    Form1->Edit1->setText(QStringLiteral("1-%1").arg(i));
    QTimer::singleShot(0, CloseBoxWhenShown);
    Form1->BitBtn1->click();
  }
  std::printf("100 conversions (%d wrong) and %d error boxes\n", wrong, boxesClosed);
  return wrong == 0 && boxesClosed == 100 ? 0 : 1;
}
