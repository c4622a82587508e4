// Gives every hint of the program the flat pop-up, its placement and timing.
#pragma once

#include <QObject>
#include <QWidget>

// The flat pop-up: borderless, top-most, never takes the focus.
class TFlatHintWindow : public QWidget {
  Q_OBJECT

 public:
  explicit TFlatHintWindow(QWidget* parent = nullptr);
};

// Created with the main window; from then on it owns every hint of the program.
class TFlatHint : public QObject {
  Q_OBJECT

 public:
  explicit TFlatHint(QObject* owner);
  ~TFlatHint() override;
};
