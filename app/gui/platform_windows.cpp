// The application shell's Windows side.
//
// Names: a Windows window has one caption, which the task-bar button, the task
// switcher and the window's own title bar all show: "华氏与摄氏换算 V1.0". The
// application title "Tervelo--华氏与摄氏换算 V1.0" is the error boxes'
// caption and the executable's file description (app/windows/kalvit.rc.in),
// which Windows shows for the program in Task Manager and in the task bar's
// jump list. There is no X11 icon name to set.
//
// Regional settings: Windows broadcasts WM_SETTINGCHANGE (WM_WININICHANGE)
// when the user changes them, and "TaskbarCreated" when the shell restarts;
// either makes every top-level window re-read its locale (QEvent::LocaleChange),
// so the main window takes the decimal separator anew for the next conversion.
#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

#include <windows.h>

#include "app/gui/application.h"
#include "app/gui/x11_names.h"

namespace {

class SettingsChangeFilter : public QAbstractNativeEventFilter {
 public:
  SettingsChangeFilter() : taskbarCreated_(::RegisterWindowMessageW(L"TaskbarCreated")) {}

  bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
    if (type != "windows_generic_MSG" && type != "windows_dispatcher_MSG") return false;
    const auto* msg = static_cast<const MSG*>(message);
    if (msg->message != WM_SETTINGCHANGE && (taskbarCreated_ == 0 || msg->message != taskbarCreated_))
      return false;
    // A broadcast reaches every top-level window of the program: one re-read
    // per window is enough, so answer it for the window it came to.
    for (QWidget* window : QApplication::topLevelWidgets()) {
      if (window->internalWinId() == reinterpret_cast<WId>(msg->hwnd)) {
        QEvent change(QEvent::LocaleChange);
        QCoreApplication::sendEvent(window, &change);
      }
    }
    return false;  // Qt handles the message as well
  }

 private:
  UINT taskbarCreated_;
};

void WatchSettingsChanges() {
  static SettingsChangeFilter filter;
  QCoreApplication::instance()->installNativeEventFilter(&filter);
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(WatchSettingsChanges)

void SetX11WindowNames(QWidget*, const QString&, const QString&) {}

// A Windows GUI program is ended by WM_CLOSE or the end of the session, which
// Qt turns into closing the main window; there are no signals to catch.
void TApplication::CloseOnTerminationSignals() {}
