// SPDX-FileCopyrightText: 2026 The Kalvit developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The yardstick for Kalvit's start-up: the smallest Qt 6 Widgets window with
// the same kinds of controls (two line edits, a group box with two radio
// buttons, a push button) and nothing else. It shows the same Chinese texts,
// so that both load the same fonts and the difference is our own code.
#include <QApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QWidget>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QWidget window;
  window.setWindowTitle(QStringLiteral("华氏与摄氏换算 V1.0"));
  window.resize(195, 123);
  auto* edit1 = new QLineEdit(QStringLiteral("0"), &window);
  edit1->setGeometry(46, 5, 146, 21);
  auto* edit2 = new QLineEdit(&window);
  edit2->setGeometry(46, 31, 146, 21);
  auto* group = new QGroupBox(QStringLiteral("转换方式(&F)"), &window);
  group->setGeometry(11, 59, 97, 57);
  auto* radio1 = new QRadioButton(QStringLiteral("摄氏 -> 华氏"), group);
  radio1->setGeometry(7, 16, 86, 17);
  radio1->setChecked(true);
  auto* radio2 = new QRadioButton(QStringLiteral("华氏 -> 摄氏"), group);
  radio2->setGeometry(7, 35, 86, 17);
  auto* button = new QPushButton(QStringLiteral("换算(&C)"), &window);
  button->setGeometry(120, 76, 68, 25);
  window.show();
  return app.exec();
}
