// Saves a part of the X screen as PNG (for the README's screenshots):
//   kalvit_screen_grab OUTPUT.png [X Y WIDTH HEIGHT]
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  if (argc != 2 && argc != 6) {
    std::fprintf(stderr, "usage: %s OUTPUT.png [X Y WIDTH HEIGHT]\n", argv[0]);
    return 2;
  }
  QGuiApplication application(argc, argv);
  QScreen* screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return 1;
  const bool part = argc == 6;
  const QPixmap shot = screen->grabWindow(0, part ? std::atoi(argv[2]) : 0, part ? std::atoi(argv[3]) : 0,
                                          part ? std::atoi(argv[4]) : -1, part ? std::atoi(argv[5]) : -1);
  if (shot.isNull() || !shot.save(QString::fromLocal8Bit(argv[1]), "PNG")) {
    std::fprintf(stderr, "cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
