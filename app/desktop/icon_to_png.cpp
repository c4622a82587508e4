// Writes the program's icon as a PNG for the desktop's icon theme:
//   kalvit_icon_png OUTPUT.png
#include <QGuiApplication>
#include <QImage>
#include <cstdio>

#include "window/flat/flat_look.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT.png\n", argv[0]);
    return 2;
  }
  QGuiApplication application(argc, argv);
  const QImage icon = MainIconImage().convertToFormat(QImage::Format_ARGB32);
  if (icon.size() != QSize(32, 32) || !icon.save(QString::fromLocal8Bit(argv[1]), "PNG")) {
    std::fprintf(stderr, "cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
