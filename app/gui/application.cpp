#include "app/gui/application.h"

#include <QEvent>
#include <QPointer>
#include <QWidget>

#include "app/gui/error_box.h"
#include "app/gui/x11_names.h"
#include "core/errors.h"

namespace {

// The longest caption a message box takes.
constexpr qsizetype kMaxCaption = 255;

std::string MessageOf(const std::exception& error) {
  if (const auto* ours = dynamic_cast<const kalvit::Exception*>(&error)) return ours->Message();
  return error.what();
}

}  // namespace

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {
  setQuitOnLastWindowClosed(true);
}

TApplication::~TApplication() { mainForm_.reset(); }

void TApplication::SetTitle(const QString& title) {
  title_ = title;
  setApplicationDisplayName(title);
  if (mainForm_ && mainForm_->testAttribute(Qt::WA_WState_Created)) NameMainWindow();
}

void TApplication::NameMainWindow() {
  SetX11WindowNames(mainForm_.get(), mainForm_->windowTitle(), title_);
}

int TApplication::Run() {
  if (!mainForm_) return 0;
  mainForm_->show();
  mainForm_->activateWindow();
  NameMainWindow();
  return exec();
}

void TApplication::HandleException(QObject*, const std::exception& error) noexcept {
  try {
    ShowException(error);
  } catch (const std::exception& failure) {
    qWarning("cannot show the error: %s", failure.what());
  }
}

void TApplication::ShowException(const std::exception& error) {
  const QString message = QString::fromStdString(kalvit::WithFinalStop(MessageOf(error)));
  // Centred over the active window, so the box opens on that window's monitor.
  QPointer<QWidget> active = activeWindow() ? activeWindow() : mainForm_.get();
  TErrorBox box(title_.left(kMaxCaption), message, active);
  box.exec();
  // Qt gives the focus back to the widget that had it once its window is
  // active again.
  if (active) active->activateWindow();
}
