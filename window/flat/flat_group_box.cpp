#include "window/flat/flat_group_box.h"

TFlatGroupBox::TFlatGroupBox(QWidget* parent) : QGroupBox(parent) {}

void TFlatGroupBox::SetColorBorder(const QColor& color) {
  colorBorder_ = color;
  update();
}

void TFlatGroupBox::paintEvent(QPaintEvent* event) { QGroupBox::paintEvent(event); }
