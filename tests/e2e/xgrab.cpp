// Saves a picture of one X11 window: kalvit-xgrab WINDOW_ID OUTPUT.png
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <cstdio>

// Parses the window number, grabs that window through the primary screen and writes it as a PNG;
// exit status 2 means bad arguments, 1 a failed grab or save.
int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s WINDOW_ID OUTPUT.png\n", argv[0]);
    return 2;
  }
  qputenv("QT_QPA_PLATFORM", "xcb");
  QGuiApplication app(argc, argv);
  bool ok = false;
  // Base 0 takes decimal as well as 0x-prefixed hex.
  const WId window = QByteArray(argv[1]).toULongLong(&ok, 0);
  if (!ok) return 2;
  const QPixmap picture = QGuiApplication::primaryScreen()->grabWindow(window);
  if (picture.isNull() || !picture.save(QString::fromLocal8Bit(argv[2]), "PNG")) {
    std::fprintf(stderr, "cannot grab window %s\n", argv[1]);
    return 1;
  }
  return 0;
}
