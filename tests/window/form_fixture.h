// SPDX-FileCopyrightText: 2026 The Kalvit developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Helpers shared by the window tests: a form that records the errors its
// handlers let escape, keys sent with the text a real keyboard delivers,
// showing the window active, opening a number box's context menu, and the
// opening every form test shares (a fresh form per test function).
#pragma once

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QLocale>
#include <QString>
#include <QtTest>
#include <memory>
#include <string>
#include <vector>

#include "core/errors.h"
#include "window/controls.h"
#include "window/exception_handler.h"
#include "window/unit_wd.h"

namespace kalvit {

class RecordingHandler final : public TExceptionHandler {
 public:
  void HandleException(QObject*, const std::exception& error) noexcept override {
    const auto* ours = dynamic_cast<const Exception*>(&error);
    messages.push_back(ours ? ours->Message() : error.what());
  }
  std::vector<std::string> messages;
};

// Sends press and release of `key` to the focus widget of `window` (through
// Qt's shortcut handling, as a real key), carrying `text` as the delivered
// character: Ctrl+C carries "\x03", not "c".
inline void SendKey(QWidget* window, Qt::Key key, Qt::KeyboardModifiers modifiers, const QString& text) {
  QWidget* target = window->focusWidget() ? window->focusWidget() : window;
  QTest::sendKeyEvent(QTest::Press, target, key, text, modifiers);
  QTest::sendKeyEvent(QTest::Release, target, key, text, modifiers);
}

// Shows the form and waits until it is the active window with its first
// activation done.
inline bool ShowActive(QWidget* form) {
  form->show();
  form->activateWindow();
  return QTest::qWaitForWindowActive(form);
}

// Opens `edit`'s own context menu as the keyboard's menu key does; returns
// the menu (nullptr when none opened).
inline QMenu* OpenContextMenu(TEdit* edit) {
  QContextMenuEvent open(QContextMenuEvent::Keyboard, QPoint(5, 5), edit->mapToGlobal(QPoint(5, 5)));
  QApplication::sendEvent(edit, &open);
  return qobject_cast<QMenu*>(QApplication::activePopupWidget());
}

// The opening of the form tests: each test function gets a new form whose
// escaping errors land in `errors_`.
class FormTest : public QObject {
  Q_OBJECT

 protected:
  std::unique_ptr<TForm1> form_;
  RecordingHandler errors_;

  TForm1& F() { return *form_; }
  static QWidget* Focused() { return QApplication::focusWidget(); }

 private slots:
  void init() {
    errors_.messages.clear();
    form_ = std::make_unique<TForm1>(&errors_);
  }
  void cleanup() { form_.reset(); }
};

// The main of a form test: a QApplication in the C locale running `Test`.
template <class Test>
int RunFormTest(int argc, char** argv) {
  QApplication app(argc, argv);
  QLocale::setDefault(QLocale::c());
  Test test;
  return QTest::qExec(&test, argc, argv);
}

}  // namespace kalvit
