// Restyles the edits and push buttons that sit directly on a window in a flat
// style, from the window's first activation on.
#pragma once

#include <QObject>

class QWidget;

class TXPMenu : public QObject {
  Q_OBJECT

 public:
  explicit TXPMenu(QWidget* owner);
};
