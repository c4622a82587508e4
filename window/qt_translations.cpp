// SPDX-FileCopyrightText: 2026 The Kalvit developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "window/qt_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QPointer>
#include <QStringList>
#include <QTranslator>

namespace kalvit {
namespace {

// Built into a program that does not find them on the system (Windows).
const QString kBuiltIn = QStringLiteral(":/qt-translations");

QPointer<QTranslator> installed;

}  // namespace

bool InstallQtTranslations(const QLocale& locale) {
  if (installed != nullptr) {
    QCoreApplication::removeTranslator(installed);
    delete installed;
  }
  auto* translator = new QTranslator(QCoreApplication::instance());
  for (const QString& folder : {kBuiltIn, QLibraryInfo::path(QLibraryInfo::TranslationsPath)}) {
    if (translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"), folder)) {
      QCoreApplication::installTranslator(translator);
      installed = translator;
      return true;
    }
  }
  delete translator;
  return false;
}

}  // namespace kalvit
