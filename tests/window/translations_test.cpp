// SPDX-FileCopyrightText: 2026 The Kalvit developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Qt's own texts follow the system's language through Qt's translations: the
// number boxes' context menu and the error box's button read "粘贴" and "确定"
// on a Chinese system, "Paste" and "OK" on an English one. The program's own
// texts and the error messages stay as they are.
#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QtTest>

#include "shell_fixture.h"
#include "window/qt_translations.h"

namespace kalvit {

class TranslationsTest : public ShellTestBase {
  Q_OBJECT

 public:
  using ShellTestBase::ShellTestBase;

 private slots:
  void initTestCase() { QVERIFY(CreateMainForm()); }
  void cleanupTestCase() { InstallQtTranslations(QLocale::c()); }

  // Each row: the system's language, the menu's Paste and Select All, the
  // error box's button.
  void QtTextsFollowTheSystemLanguage_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("paste");
    QTest::addColumn<QString>("selectAll");
    QTest::addColumn<QString>("ok");
    QTest::newRow("Chinese") << "zh_CN"
                             << "粘贴"
                             << "全选"
                             << "确定";
    QTest::newRow("English") << "en_US"
                             << "Paste"
                             << "Select All"
                             << "OK";
    QTest::newRow("German") << "de_DE"
                            << "Einfügen"
                            << "Alles auswählen"
                            << "OK";
    QTest::newRow("C") << "C"
                       << "Paste"
                       << "Select All"
                       << "OK";
  }
  void QtTextsFollowTheSystemLanguage() {
    QFETCH(QString, language);
    QFETCH(QString, paste);
    QFETCH(QString, selectAll);
    QFETCH(QString, ok);
    const bool translated = InstallQtTranslations(QLocale(language));
    QCOMPARE(translated, language != "C");
    F().Edit1->setText("12");
    QMenu* menu = OpenContextMenu(F().Edit1);
    QVERIFY(menu);
    const auto label = [menu](const char* name) {
      auto* action = menu->findChild<QAction*>(name);
      return action ? action->text().section(u'\t', 0, 0).remove(u'&').remove(QRegularExpression("\\(.\\)$"))
                    : QString();
    };
    const QString shownPaste = label("edit-paste");
    const QString shownSelectAll = label("select-all");
    menu->close();
    QCOMPARE(shownPaste, paste);
    QCOMPARE(shownSelectAll, selectAll);

    QStringList buttons;
    QString message;
    ExpectBox([&] { app_.ShowException(EConvertError("'1-2' is not a valid floating point value")); },
              [&](TErrorBox* open) {
                buttons << open->OkButton()->text().remove(u'&');
                message = open->Message();
              });
    QCOMPARE(buttons, QStringList{ok});
    QCOMPARE(message, QString("'1-2' is not a valid floating point value."));
    QCOMPARE(F().RadioButton1->text(), QString("摄氏 -> 华氏"));
  }
};

}  // namespace kalvit

int main(int argc, char** argv) { return kalvit::RunShellTest<kalvit::TranslationsTest>(argc, argv); }

#include "translations_test.moc"
