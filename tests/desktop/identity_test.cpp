// SPDX-FileCopyrightText: 2026 The Kalvit developers
// SPDX-License-Identifier: GPL-3.0-or-later

// How the program presents itself: its icon in every size, its desktop entry
// name, a display name Qt never appends to titles, and what its command line
// does (--help and --version print; everything else starts the window).
#include <QtTest>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>
#include <xcb/xcb.h>

#include "app/gui/application.h"
#include "app/gui/command_line.h"
#include "app/gui/window_names.h"
#include "kalvit_version.h"
#include "window/flat/flat_look.h"
#include "window/unit_wd.h"

namespace kalvit {

extern TForm1* Form1;
// Null until WindowCarriesEverySizeAsInstalled hands it to CreateForm, after which that test reads
// the window through it.
TForm1* Form1 = nullptr;

namespace {

// Keyed by width, so two available sizes of equal width would leave only the later one in the map.
std::map<int, QImage> IconImages(const QIcon& icon) {
  std::map<int, QImage> images;
  for (const QSize& size : icon.availableSizes()) images[size.width()] = icon.pixmap(size).toImage();
  return images;
}

// The sizes in a window's _NET_WM_ICON: width, height and pixels, in turn.
std::map<int, QImage> X11WindowIcons(QWidget* window) {
  // Qt gives a null interface when the platform is not X11, so callers must check OnX11 first.
  xcb_connection_t* connection = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
  const QByteArray name("_NET_WM_ICON");
  // The 1 asks for the atom only if it already exists, so the lookup never creates the name. XCB
  // replies are allocated with malloc, hence the free deleter.
  std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> atom(
      xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 1, static_cast<uint16_t>(name.size()), name.data()),
                            nullptr),
      &std::free);
  // The length limit counts 32-bit words, not bytes. The eight square sizes from 16 to 256 need
  // 90676 words with their headers, far below 1 << 20. The 0 after the connection leaves the
  // property in place after reading.
  std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
      xcb_get_property_reply(connection,
                             xcb_get_property(connection, 0, static_cast<xcb_window_t>(window->winId()), atom->atom,
                                              XCB_ATOM_CARDINAL, 0, 1u << 20),
                             nullptr),
      &std::free);
  std::map<int, QImage> images;
  // A property that does not exist is answered with format 0, so the result is an empty map, which
  // the caller's count check rejects.
  if (reply == nullptr || reply->format != 32) return images;
  const auto* words = static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
  // The reply reports its length in bytes; dividing by 4 gives the number of words.
  const size_t count = static_cast<size_t>(xcb_get_property_value_length(reply.get())) / 4;
  // Each turn needs two readable header words. A 16 by 16 picture fills 2 + 256 words, so the next
  // header starts 258 words further on.
  for (size_t at = 0; at + 2 <= count;) {
    const int width = static_cast<int>(words[at]);
    const int height = static_cast<int>(words[at + 1]);
    const size_t pixels = static_cast<size_t>(width) * static_cast<size_t>(height);
    // Returning an empty map also drops the pictures already read, so a damaged property fails the
    // count check instead of passing in part.
    if (width != height || at + 2 + pixels > count) return {};  // a broken icon
    // The QImage constructor only wraps the reply's memory, which is freed when this function
    // returns; copy() gives the stored picture its own pixels.
    images[width] = QImage(reinterpret_cast<const uchar*>(words + at + 2), width, height, QImage::Format_ARGB32).copy();
    at += 2 + pixels;
  }
  return images;
}

}  // namespace
}  // namespace kalvit

// Lets StartAction be the type of a test data column. The macro specialises a Qt template, so it
// has to stand outside the kalvit namespace.
Q_DECLARE_METATYPE(kalvit::StartAction)

namespace kalvit {

// QTest runs the private slots in declaration order, and a slot ending in _data supplies the rows
// for the slot of the same name without that ending. Several slots use qApp as a TApplication, so
// main must create one first.
class IdentityTest : public QObject {
  Q_OBJECT

 private slots:
  void IconHasEverySize_data() {
    QTest::addColumn<int>("size");
    for (const int size : {16, 22, 24, 32, 48, 64, 128, 256}) QTest::addRow("%d", size) << size;
  }
  void IconHasEverySize() {
    QFETCH(int, size);
    const QIcon icon = TApplication::ProgramIcon();
    // The size must be listed itself: pixmap() can scale a larger picture down, which would hide a
    // missing one.
    QVERIFY(icon.availableSizes().contains(QSize(size, size)));
    const QImage image = icon.pixmap(QSize(size, size)).toImage();
    QCOMPARE(image.size(), QSize(size, size));
    // Not blank: the flask's black outline is there at every size.
    bool dark = false;
    // The alpha test matters because a fully transparent pixel stored as zero also has grey 0 and
    // would otherwise count as black. Both loops stop at the first match.
    for (int y = 0; y < size && !dark; ++y)
      for (int x = 0; x < size && !dark; ++x) dark = qAlpha(image.pixel(x, y)) > 200 && qGray(image.pixel(x, y)) < 64;
    QVERIFY(dark);
  }

  // The window shows the very pictures the icon theme gets.
  void EverySizeMatchesTheInstalledPng_data() { IconHasEverySize_data(); }
  void EverySizeMatchesTheInstalledPng() {
    QFETCH(int, size);
    const QImage installed(QStringLiteral(KALVIT_ICON_DIR "/kalvit-%1.png").arg(size));
    // An unreadable or missing file loads as a null image; stopping here names that cause rather
    // than reporting a picture mismatch.
    QVERIFY(!installed.isNull());
    const QImage shown = TApplication::ProgramIcon().pixmap(QSize(size, size)).toImage();
    // QImage treats images in different formats as unequal, so both sides are brought to one
    // format before comparing.
    QCOMPARE(shown.convertToFormat(QImage::Format_ARGB32), installed.convertToFormat(QImage::Format_ARGB32));
  }

  void ThirtyTwoPixelsAreTheClassicFlask() {
    const QImage shown =
        TApplication::ProgramIcon().pixmap(QSize(32, 32)).toImage().convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(shown, MainIconImage().convertToFormat(QImage::Format_ARGB32));
  }

  // What the window system gets for the main window is the installed
  // pictures, pixel for pixel, in every size: on X11 the native window's
  // _NET_WM_ICON, elsewhere the window's QIcon. Other windows get the
  // application's icon.
  void WindowCarriesEverySizeAsInstalled() {
    // The cast holds because main constructs a TApplication as the application object.
    TApplication& app = *static_cast<TApplication*>(qApp);
    app.CreateForm(Form1);
    app.ShowMainForm();
    const std::map<int, QImage> shown = OnX11() ? X11WindowIcons(Form1) : IconImages(Form1->windowIcon());
    // Without this count an empty map would pass, since the loop below would compare nothing.
    QCOMPARE(shown.size(), size_t{8});
    for (const auto& [size, image] : shown) {
      const QImage installed(QStringLiteral(KALVIT_ICON_DIR "/kalvit-%1.png").arg(size));
      QCOMPARE(image.convertToFormat(QImage::Format_ARGB32), installed.convertToFormat(QImage::Format_ARGB32));
    }
    QCOMPARE(QApplication::windowIcon().availableSizes().size(), 8);
  }

  void DesktopEntryAndDisplayName() {
    QCOMPARE(QGuiApplication::desktopFileName(), QStringLiteral("org.tervelo.kalvit"));
    // The title is set first so that the check shows it does not find its way into the display
    // name.
    static_cast<TApplication*>(qApp)->SetTitle(QStringLiteral("Tervelo--华氏与摄氏换算 V1.0"));
    QVERIFY(!QGuiApplication::applicationDisplayName().contains(QStringLiteral("Tervelo")));
  }

  void CommandLine_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<StartAction>("action");
    QTest::newRow("nothing") << QStringList{} << StartAction::RunWindow;
    QTest::newRow("--help") << QStringList{"--help"} << StartAction::PrintHelp;
    QTest::newRow("-h") << QStringList{"-h"} << StartAction::PrintHelp;
    QTest::newRow("--version") << QStringList{"--version"} << StartAction::PrintVersion;
    QTest::newRow("the first decides") << QStringList{"--version", "--help"} << StartAction::PrintVersion;
    QTest::newRow("after a Qt option") << QStringList{"-platform", "xcb", "--help"} << StartAction::PrintHelp;
    // The option takes the next word as its value, so --help here is a window title and not a
    // request for help.
    QTest::newRow("a Qt option's value") << QStringList{"-qwindowtitle", "--help"} << StartAction::RunWindow;
    QTest::newRow("after --") << QStringList{"--", "--version"} << StartAction::RunWindow;
    QTest::newRow("other words are ignored") << QStringList{"file.txt", "-x"} << StartAction::RunWindow;
    QTest::newRow("not a prefix match") << QStringList{"--versions", "--he"} << StartAction::RunWindow;
  }
  void CommandLine() {
    QFETCH(QStringList, arguments);
    QFETCH(StartAction, action);
    // The program name comes first, as in a real argument vector, so the row "after --" is passed
    // as kalvit, --, --version.
    std::vector<std::string> argv{"kalvit"};
    for (const QString& argument : arguments) argv.push_back(argument.toStdString());
    QCOMPARE(ActionFromArguments(argv), action);
  }

  void HelpListsOursAndQtsOptions_data() {
    QTest::addColumn<QString>("option");
    for (const char* option : {"--help", "--version", "-platform", "-display", "-geometry", "-qwindowgeometry",
                               "-qwindowtitle", "-style", "-stylesheet", "-reverse", "-session"})
      QTest::newRow(option) << QString::fromLatin1(option);
  }
  void HelpListsOursAndQtsOptions() {
    QFETCH(QString, option);
    // The spaces on both sides demand a whole word; otherwise -style would be found inside
    // -stylesheet.
    QVERIFY(QString::fromStdString(HelpText()).contains(QLatin1Char(' ') + option + QLatin1Char(' ')));
  }

  void VersionIsGnuShaped() {
    // The version macro must be a string literal, as it is joined to its neighbours at compile
    // time. The whole text has to match, including the final line break.
    QCOMPARE(VersionText(),
             std::string("kalvit (Kalvit) " KALVIT_VERSION "\n"
                         "Copyright (C) 2026 The Kalvit developers.\n"
                         "License GPLv3+: GNU GPL version 3 or later <https://gnu.org/licenses/gpl.html>.\n"
                         "This is free software: you are free to change and redistribute it.\n"
                         "There is NO WARRANTY, to the extent permitted by law.\n"));
  }
};

}  // namespace kalvit

int main(int argc, char** argv) {
  // Constructed before the tests because they need qApp and pixmaps, and destroyed after them. The
  // number of failures from qExec becomes the exit status, so 0 means success.
  kalvit::TApplication app(argc, argv);
  kalvit::IdentityTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "identity_test.moc"
