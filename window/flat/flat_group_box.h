// A group box drawn with a single thin line in the window colour.
#pragma once

#include <QColor>
#include <QGroupBox>

class TFlatGroupBox : public QGroupBox {
  Q_OBJECT
  Q_PROPERTY(QColor ColorBorder READ ColorBorder WRITE SetColorBorder)

 public:
  explicit TFlatGroupBox(QWidget* parent = nullptr);

  QColor ColorBorder() const { return colorBorder_; }
  void SetColorBorder(const QColor& color);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QColor colorBorder_{0xA0, 0x96, 0x83};
};
