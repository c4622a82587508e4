// Writes the program's icons as PNGs for the desktop's icon theme:
//   kalvit_icon_png OUTPUT_DIR SVG
// OUTPUT_DIR/kalvit-32.png is the classic 32 x 32 flask pixel for pixel; the
// other sizes are the scalable flask (SVG) rendered at 16 to 256 pixels.
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <cstdio>

#include "window/flat/flat_look.h"

namespace {

constexpr int kClassicSize = 32;
constexpr int kRenderedSizes[] = {16, 22, 24, 48, 64, 128, 256};

bool Save(const QImage& image, const QDir& directory, int size) {
  const QString path = directory.filePath(QStringLiteral("kalvit-%1.png").arg(size));
  if (image.size() == QSize(size, size) && image.save(path, "PNG")) return true;
  std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
  return false;
}

QImage Rendered(QSvgRenderer& renderer, int size) {
  QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  renderer.render(&painter);
  painter.end();
  return image.convertToFormat(QImage::Format_ARGB32);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s OUTPUT_DIR SVG\n", argv[0]);
    return 2;
  }
  QGuiApplication application(argc, argv);
  const QDir directory(QString::fromLocal8Bit(argv[1]));
  QSvgRenderer renderer(QString::fromLocal8Bit(argv[2]));
  if (!renderer.isValid()) {
    std::fprintf(stderr, "cannot read %s\n", argv[2]);
    return 1;
  }
  bool written = Save(MainIconImage().convertToFormat(QImage::Format_ARGB32), directory, kClassicSize);
  for (const int size : kRenderedSizes) written = Save(Rendered(renderer, size), directory, size) && written;
  return written ? 0 : 1;
}
