// SPDX-FileCopyrightText: 2026 The Kalvit developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The application object: the program's title, its main window, the message
// loop and the display of every error a handler lets escape.
#pragma once

#include <QApplication>
#include <QIcon>
#include <QString>
#include <exception>
#include <memory>

#include "window/exception_handler.h"

namespace kalvit {

class TApplication : public QApplication, public TExceptionHandler {
  Q_OBJECT

 public:
  TApplication(int& argc, char** argv);
  ~TApplication() override;

  // Nothing to prepare in this program; kept as the first step of start-up.
  void Initialize() {}

  // The program's name outside its window: the X11 icon name of the main
  // window and the error boxes' caption. It is deliberately not Qt's
  // application display name, which Qt would append to every window title.
  void SetTitle(const QString& title);
  QString Title() const { return title_; }

  // Creates the main window of class `Form`; the application owns it.
  template <class Form>
  void CreateForm(Form*& reference) {
    auto form = std::make_unique<Form>(this);
    reference = form.get();
    mainForm_ = std::move(form);
  }
  QWidget* MainForm() const { return mainForm_.get(); }

  // Shows the main window and runs the message loop until it is closed.
  int Run();
  // Places the main window on its screen, names it and shows it: the native
  // window gets its caption, icon name and icons before it is first mapped.
  void ShowMainForm();
  // The termination signals close the program as its close button would,
  // with exit status 0 (termination_signals.h). Call once, from the
  // program's entry.
  void CloseOnTerminationSignals();

  // The program's icon in every size it comes in (16 to 256 pixels; the
  // 32 x 32 one is the classic flask).
  static QIcon ProgramIcon();

  void HandleException(QObject* sender, const std::exception& error) noexcept override;
  // The modal error box for `error`; returns when the user closed it.
  void ShowException(const std::exception& error);

 private:
  void NameMainWindow();
  void PlaceMainForm();
  void Terminate();

  QString title_;
  std::unique_ptr<QWidget> mainForm_;
};

}  // namespace kalvit
