// The window's client area host: scroll bars appear while the client is
// smaller than the area the components need. Keys are never used for
// scrolling; they belong to the window's keyboard handling.
#pragma once

#include <QKeyEvent>
#include <QScrollArea>

class TScrollBox : public QScrollArea {
  Q_OBJECT

 public:
  explicit TScrollBox(QWidget* parent = nullptr) : QScrollArea(parent) {}

 protected:
  void keyPressEvent(QKeyEvent* event) override { event->ignore(); }
};
