#include "window/system_locale.h"

#ifdef Q_OS_WIN
#include <windows.h>
#endif

std::string DecimalPointOf(const QLocale& locale) {
#ifdef Q_OS_WIN
  if (locale == QLocale::system()) {
    wchar_t point[8] = {};
    if (::GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, point, 8) == 0) return {};
    return QString::fromWCharArray(point).toStdString();
  }
#endif
  return locale.decimalPoint().toStdString();
}
