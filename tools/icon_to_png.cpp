// SPDX-FileCopyrightText: 2026 The Kalvit developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Writes the program's icons as PNGs for the desktop's icon theme, and every
// size as one block of pixels for the window (no image decoding at start-up):
//   kalvit_icon_png OUTPUT_DIR SVG PIXELS_CPP SIZE...
// OUTPUT_DIR/kalvit-SIZE.png for each size: kalvit-32.png is the classic
// 32 x 32 flask pixel for pixel, the other sizes are the scalable flask (SVG)
// rendered at that size.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QTextStream>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "window/flat/flat_look.h"

namespace kalvit {
namespace {

constexpr int kClassicSize = 32;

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

// Every size in one block of words, the way X11 window managers read a
// window's icon (_NET_WM_ICON): width, height, then the pixels row by row as
// non-premultiplied ARGB; the sizes one after another, smallest first.
bool WritePixels(std::vector<QImage> images, const QString& path) {
  std::sort(images.begin(), images.end(), [](const QImage& a, const QImage& b) { return a.width() < b.width(); });
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  QTextStream out(&file);
  out << "// Written by kalvit_icon_png: the flask at every size, ARGB32 as _NET_WM_ICON holds it.\n"
         "#include \"app/gui/icon_pixels.h\"\n\nnamespace kalvit {\n\nconst uint32_t kWindowIcon[] = {";
  size_t words = 0;
  for (const QImage& source : images) {
    const QImage image = source.convertToFormat(QImage::Format_ARGB32);
    out << "\n  " << image.width() << "u, " << image.height() << "u,";
    for (int y = 0; y < image.height(); ++y) {
      const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
      out << "\n ";
      for (int x = 0; x < image.width(); ++x) out << " 0x" << QString::number(line[x], 16) << "u,";
    }
    words += 2 + static_cast<size_t>(image.width()) * static_cast<size_t>(image.height());
  }
  out << "\n};\nconst size_t kWindowIconWords = " << words << ";\n\n}  // namespace kalvit\n";
  return out.status() == QTextStream::Ok && file.flush();
}

}  // namespace
}  // namespace kalvit

int main(int argc, char** argv) {
  using namespace kalvit;
  if (argc < 5) {
    std::fprintf(stderr, "usage: %s OUTPUT_DIR SVG PIXELS_CPP SIZE...\n", argv[0]);
    return 2;
  }
  QGuiApplication application(argc, argv);
  const QDir directory(QString::fromLocal8Bit(argv[1]));
  QSvgRenderer renderer(QString::fromLocal8Bit(argv[2]));
  if (!renderer.isValid()) {
    std::fprintf(stderr, "cannot read %s\n", argv[2]);
    return 1;
  }
  std::vector<QImage> sizes;
  bool written = true;
  for (int at = 4; at < argc; ++at) {
    bool isNumber = false;
    const int size = QByteArray(argv[at]).toInt(&isNumber);
    if (!isNumber || size < 1) {
      std::fprintf(stderr, "not a size in pixels: %s\n", argv[at]);
      return 2;
    }
    sizes.push_back(size == kClassicSize ? MainIconImage().convertToFormat(QImage::Format_ARGB32)
                                         : Rendered(renderer, size));
    written = Save(sizes.back(), directory, size) && written;
  }
  if (!WritePixels(sizes, QString::fromLocal8Bit(argv[3]))) {
    std::fprintf(stderr, "cannot write %s\n", argv[3]);
    written = false;
  }
  return written ? 0 : 1;
}
