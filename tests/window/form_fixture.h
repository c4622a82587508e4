// Helpers shared by the window tests: a form that records the errors its
// handlers let escape, keys sent with the text a real keyboard delivers,
// showing the window active, and opening a number box's context menu.
#pragma once

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QString>
#include <QtTest>
#include <string>
#include <vector>

#include "core/errors.h"
#include "window/controls.h"
#include "window/exception_handler.h"
#include "window/unit_wd.h"

class RecordingHandler final : public TExceptionHandler {
 public:
  void HandleException(QObject*, const std::exception& error) noexcept override {
    const auto* ours = dynamic_cast<const kalvit::Exception*>(&error);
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
