// SPDX-FileCopyrightText: 2026 The Kalvit developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/gui/application.h"

#include <QEvent>
#include <QPointer>
#include <QScreen>
#include <QSocketNotifier>
#include <QWidget>

#include "app/gui/error_box.h"
#include "app/gui/icon_pixels.h"
#include "app/gui/placement.h"
#include "app/gui/quoted_text.h"
#include "app/gui/termination_signals.h"
#include "app/gui/window_names.h"
#include "core/errors.h"
#include "window/flat/flat_look.h"
#include "window/qt_translations.h"

namespace kalvit {
namespace {

// The longest caption a message box takes.
constexpr qsizetype kMaxCaption = 255;

std::string MessageOf(const std::exception& error) {
  if (const auto* ours = dynamic_cast<const Exception*>(&error)) return ours->Message();
  return error.what();
}

// The desktop entry KALVIT_APP_ID.desktop: Wayland's app id, and the link between
// the running window and its menu entry and icon.
constexpr auto kDesktopFileName = KALVIT_APP_ID;

}  // namespace

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {
  setQuitOnLastWindowClosed(true);
  setDesktopFileName(QString::fromLatin1(kDesktopFileName));
  InstallQtTranslations();  // Qt's own texts (menus, OK) in the system's language
  // The program icon is given to the application in ShowMainForm(), once the
  // main window is created: see there.
}

QIcon TApplication::ProgramIcon() {
  // Each size is used in place, in the format X11 wants: nothing is decoded,
  // no image plugin loaded, and when Qt gives the icon to a window it copies
  // the words as they are instead of converting every pixel.
  QIcon icon;
  for (size_t at = 0; at + 2 <= kWindowIconWords;) {
    const int width = static_cast<int>(kWindowIcon[at]);
    const int height = static_cast<int>(kWindowIcon[at + 1]);
    const QImage image(reinterpret_cast<const uchar*>(kWindowIcon + at + 2), width, height,
                       static_cast<qsizetype>(width) * 4, QImage::Format_ARGB32);
    icon.addPixmap(QPixmap::fromImage(image, Qt::NoFormatConversion));
    at += 2 + static_cast<size_t>(width) * static_cast<size_t>(height);
  }
  return icon;
}

TApplication::~TApplication() { mainForm_.reset(); }

void TApplication::SetTitle(const QString& title) {
  title_ = title;
  if (mainForm_ && mainForm_->testAttribute(Qt::WA_WState_Created)) NameMainWindow();
}

void TApplication::NameMainWindow() { SetWindowNames(mainForm_.get(), mainForm_->windowTitle(), title_); }

int TApplication::Run() {
  if (!mainForm_) return 0;
  ShowMainForm();
  return exec();
}

void TApplication::ShowMainForm() {
  if (!mainForm_) return;
  // On X11 the window keeps its classic 32 x 32 QIcon, which Qt sends as it
  // creates the native window, and every size goes to the server straight
  // from the block of pixels the program holds (SetWindowIconWords below): Qt
  // would convert and copy each size of a QIcon first, about 360 KB three
  // times over, all before the window can be mapped. The native window is
  // made once; nothing changes the window's flags or parent afterwards.
  const QIcon icon = ProgramIcon();
  if (!OnX11()) mainForm_->setWindowIcon(icon);
  PlaceMainForm();
  // Create the native window now, so it carries its names from before it is
  // mapped rather than being renamed once visible. The atoms the names and the
  // icon need are asked for first: the answer comes while Qt sets the native
  // window up, and is there when the window is named.
  PrepareWindowNames();
  mainForm_->winId();
  SetWindowIconWords(mainForm_.get(), kWindowIcon, kWindowIconWords);
  // For the other windows (error boxes). The main window has a QIcon of its
  // own, so Qt does not send it this one.
  setWindowIcon(icon);
  NameMainWindow();
  mainForm_->show();
  mainForm_->activateWindow();
}

void TApplication::PlaceMainForm() {
  // The designed position stays where the window fits on the screen there; a
  // small or highly scaled screen would otherwise show it cut off or not at all.
  QWidget* form = mainForm_.get();
  const QScreen* screen = screenAt(form->pos());
  if (screen == nullptr) screen = primaryScreen();
  if (screen == nullptr) return;
  const QRect frame(form->pos(), form->frameGeometry().size());
  const QPoint fitted = FittedPosition(frame, screen->availableGeometry());
  if (fitted != form->pos()) form->move(fitted);
}

void TApplication::CloseOnTerminationSignals() {
  // Qt may not be called from a signal handler: the handler only makes this
  // descriptor readable, and the loop does the rest (termination_signals.h).
  const int requests = CatchTerminationSignals();
  if (requests < 0) return;
  auto* notifier = new QSocketNotifier(requests, QSocketNotifier::Read, this);
  connect(notifier, &QSocketNotifier::activated, this, [this, notifier] {
    notifier->setEnabled(false);
    Terminate();
  });
}

void TApplication::Terminate() {
  // Ends every loop, an error box's included, like closing the main window.
  closeAllWindows();
  exit(0);
}

void TApplication::HandleException(QObject*, const std::exception& error) noexcept {
  try {
    ShowException(error);
  } catch (const std::exception& failure) {
    qWarning("cannot show the error: %s", failure.what());
  }
}

void TApplication::ShowException(const std::exception& error) {
  const QString message = QuotedForDisplay(QString::fromStdString(WithFinalStop(MessageOf(error))));
  // Centred over the active window, so the box opens on that window's monitor.
  QPointer<QWidget> active = activeWindow() ? activeWindow() : mainForm_.get();
  TErrorBox box(title_.left(kMaxCaption), message, active);
  box.exec();
  // Qt gives the focus back to the widget that had it once its window is
  // active again.
  if (active) active->activateWindow();
}

}  // namespace kalvit
