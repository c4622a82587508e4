// The classic desktop colours, so rendering tests expect fixed values.
#pragma once

#include <QPalette>

inline QPalette ClassicPalette() {
  QPalette palette;
  palette.setColor(QPalette::Window, QColor(0xD4, 0xD0, 0xC8));      // clBtnFace
  palette.setColor(QPalette::Button, QColor(0xD4, 0xD0, 0xC8));      // clBtnFace
  palette.setColor(QPalette::Highlight, QColor(0x0A, 0x24, 0x6A));   // clHighlight
  palette.setColor(QPalette::Dark, QColor(0x80, 0x80, 0x80));        // clBtnShadow
  palette.setColor(QPalette::Shadow, QColor(0x00, 0x00, 0x00));      // window frame
  palette.setColor(QPalette::Base, QColor(0xFF, 0xFF, 0xFF));
  palette.setColor(QPalette::WindowText, QColor(0x00, 0x00, 0x00));
  palette.setColor(QPalette::ButtonText, QColor(0x00, 0x00, 0x00));
  palette.setColor(QPalette::Text, QColor(0x00, 0x00, 0x00));
  return palette;
}
