#include "window/flat/flat_look.h"

QPixmap BitBtn1Glyph() {
  QPixmap glyph(16, 16);
  glyph.fill(Qt::transparent);
  return glyph;
}

QIcon MainIcon() { return QIcon(); }

QFont FormFont() {
  QFont font;
  font.setPixelSize(11);
  return font;
}
