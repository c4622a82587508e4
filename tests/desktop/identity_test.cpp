// How the program presents itself: its icon in every size, its desktop entry
// name, a display name Qt never appends to titles, and what its command line
// does (--help and --version print; everything else starts the window).
#include <QtTest>
#include <string>
#include <vector>

#include "app/gui/application.h"
#include "app/gui/command_line.h"
#include "window/flat/flat_look.h"
#include "window/unit_wd.h"

extern TForm1* Form1;
TForm1* Form1 = nullptr;

Q_DECLARE_METATYPE(StartAction)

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
    QVERIFY(icon.availableSizes().contains(QSize(size, size)));
    const QImage image = icon.pixmap(QSize(size, size)).toImage();
    QCOMPARE(image.size(), QSize(size, size));
    // Not blank: the flask's black outline is there at every size.
    bool dark = false;
    for (int y = 0; y < size && !dark; ++y)
      for (int x = 0; x < size && !dark; ++x) dark = qAlpha(image.pixel(x, y)) > 200 && qGray(image.pixel(x, y)) < 64;
    QVERIFY(dark);
  }

  // The window shows the very pictures the icon theme gets.
  void EverySizeMatchesTheInstalledPng_data() { IconHasEverySize_data(); }
  void EverySizeMatchesTheInstalledPng() {
    QFETCH(int, size);
    const QImage installed(QStringLiteral(KALVIT_ICON_DIR "/kalvit-%1.png").arg(size));
    QVERIFY(!installed.isNull());
    const QImage shown = TApplication::ProgramIcon().pixmap(QSize(size, size)).toImage();
    QCOMPARE(shown.convertToFormat(QImage::Format_ARGB32), installed.convertToFormat(QImage::Format_ARGB32));
  }

  void ThirtyTwoPixelsAreTheClassicFlask() {
    const QImage shown =
        TApplication::ProgramIcon().pixmap(QSize(32, 32)).toImage().convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(shown, MainIconImage().convertToFormat(QImage::Format_ARGB32));
  }

  void WindowAndApplicationCarryEverySize() {
    TApplication& app = *static_cast<TApplication*>(qApp);
    app.CreateForm(Form1);
    app.ShowMainForm();
    for (const QIcon& icon : {Form1->windowIcon(), QApplication::windowIcon()})
      QCOMPARE(icon.availableSizes().size(), 8);
  }

  void DesktopEntryAndDisplayName() {
    QCOMPARE(QGuiApplication::desktopFileName(), QStringLiteral("org.tervelo.kalvit"));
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
    QTest::newRow("a Qt option's value") << QStringList{"-qwindowtitle", "--help"} << StartAction::RunWindow;
    QTest::newRow("after --") << QStringList{"--", "--version"} << StartAction::RunWindow;
    QTest::newRow("other words are ignored") << QStringList{"file.txt", "-x"} << StartAction::RunWindow;
    QTest::newRow("not a prefix match") << QStringList{"--versions", "--he"} << StartAction::RunWindow;
  }
  void CommandLine() {
    QFETCH(QStringList, arguments);
    QFETCH(StartAction, action);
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
    QVERIFY(QString::fromStdString(HelpText()).contains(QLatin1Char(' ') + option + QLatin1Char(' ')));
  }

  void VersionIsGnuShaped() { QCOMPARE(VersionText(), std::string("kalvit (Kalvit) 1.0\n")); }
};

int main(int argc, char** argv) {
  TApplication app(argc, argv);
  IdentityTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "identity_test.moc"
