// The modal error box: the stop icon, one OK button, the application title as
// caption. A message too wide for one line is shown whole in a read-only view
// that wraps anywhere and scrolls, so the box always fits on the screen.
#pragma once

#include <QMessageBox>
#include <QString>

class TMessageView;

class TErrorBox : public QMessageBox {
  Q_OBJECT

 public:
  // Widest message, in pixels, still shown on one line in the plain label.
  static constexpr int kMaxLineWidth = 480;

  TErrorBox(const QString& caption, const QString& message, QWidget* parent = nullptr);

  // The message as shown (label or view).
  QString Message() const { return message_; }
  // The scrolling view, or nullptr when the message sits in the plain label.
  TMessageView* MessageView() const { return view_; }

 private:
  void ShowInView();

  QString message_;
  TMessageView* view_ = nullptr;
};
