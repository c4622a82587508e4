// SPDX-FileCopyrightText: 2026 The Kalvit developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Helpers shared by the tests of the application shell: the opening they
// share (the application with its main form `Form1`), what a test saw of an
// error box, and running an action that opens one.
#pragma once

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QScreen>
#include <QStringList>
#include <QStyle>
#include <QTimer>
#include <functional>

#include "app/gui/application.h"
#include "app/gui/error_box.h"
#include "app/gui/message_view.h"
#include "form_fixture.h"

namespace kalvit {

inline bool SameImage(const QPixmap& a, const QPixmap& b) { return !a.isNull() && a.toImage() == b.toImage(); }

// The style's stop icon at the size a message box shows it.
inline QPixmap StopIcon(QWidget* box) {
  const int size = box->style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, box);
  return box->style()
      ->standardIcon(QStyle::SP_MessageBoxCritical, nullptr, box)
      .pixmap(QSize(size, size), box->devicePixelRatio());
}

struct SeenBox {
  bool seen = false;
  QString caption, message;
  bool stopIcon = false;
  QStringList buttons;
  Qt::WindowModality modality = Qt::NonModal;
  bool inView = false;
  bool linesFit = false;
  QRect frame;
  QRect screen;
  qint64 openedAfterMs = -1;
};

// Runs `action`, which is expected to open an error box; records the box,
// runs `whileOpen` on it and closes it with its OK button.
inline SeenBox ExpectBox(const std::function<void()>& action,
                         const std::function<void(TErrorBox*)>& whileOpen = nullptr) {
  SeenBox seen;
  QElapsedTimer clock;
  std::function<void()> inspect = [&] {
    auto* box = qobject_cast<TErrorBox*>(QApplication::activeModalWidget());
    if (box == nullptr || !box->isVisible()) {
      QTimer::singleShot(5, inspect);
      return;
    }
    seen.seen = true;
    seen.openedAfterMs = clock.elapsed();
    seen.caption = box->windowTitle();
    seen.message = box->MessageView() ? box->MessageView()->Text() : box->MessageLabel()->text();
    if (TMessageView* view = box->MessageView()) {
      // The lines hold the whole text and each fits the view's width.
      const QFontMetrics metrics(view->font());
      qsizetype next = 0;
      seen.linesFit = !view->Lines().empty();
      for (const TMessageView::Line& line : view->Lines()) {
        seen.linesFit = seen.linesFit && line.start == next &&
                        (line.length == 1 || metrics.horizontalAdvance(view->Text().mid(line.start, line.length)) <=
                                                 view->viewport()->width());
        next = line.start + line.length;
        if (!seen.linesFit || view->Lines().size() > 2000) break;  // the first lines suffice for a huge text
      }
      if (view->Lines().size() <= 2000) seen.linesFit = seen.linesFit && next == view->Text().size();
    }
    seen.inView = box->MessageView() != nullptr;
    seen.stopIcon = SameImage(box->IconLabel()->pixmap(), StopIcon(box));
    for (QAbstractButton* button : box->Buttons()->buttons()) seen.buttons << button->text();
    seen.modality = box->windowModality();
    seen.frame = box->frameGeometry();
    seen.screen = box->screen()->availableGeometry();
    if (whileOpen) whileOpen(box);
    box->OkButton()->click();
  };
  QTimer::singleShot(0, inspect);
  clock.start();
  action();
  return seen;
}

// The main form, as the program's entry holds it; CreateMainForm fills it.
inline TForm1* Form1 = nullptr;

// The opening of the shell tests: the application object, its main form
// created and shown active once per program, and the form brought back to
// its start state before each test.
class ShellTestBase : public QObject {
 public:
  explicit ShellTestBase(TApplication& app) : app_(app) {}

 protected:
  TApplication& app_;
  static TForm1& F() { return *Form1; }

  // Creates Form1 through the application and shows it active.
  [[nodiscard]] bool CreateMainForm() {
    app_.CreateForm(Form1);
    return Form1 != nullptr && ShowActive(Form1);
  }

  // Celsius to Fahrenheit, 0 in the Celsius box, the other box empty, the
  // window active again.
  [[nodiscard]] bool BackToStart() {
    F().RadioButton1->setChecked(true);
    F().Edit1->setText("0");
    F().Edit2->setText("");
    F().activateWindow();
    return QTest::qWaitForWindowActive(&F());
  }
};

// The main of a shell test: the program's application object, in the C
// locale, running `Test`.
template <class Test>
int RunShellTest(int argc, char** argv) {
  TApplication app(argc, argv);
  QLocale::setDefault(QLocale::c());
  Test test(app);
  return QTest::qExec(&test, argc, argv);
}

}  // namespace kalvit
