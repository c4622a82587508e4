// SPDX-FileCopyrightText: 2026 The Kalvit developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Qt's own texts in the system's language: the number boxes' context menu
// ("粘贴", "全选"), the error box's button ("确定") and Qt's other standard
// texts, from Qt's translations of its base module (qtbase_*.qm): on Linux
// those of the system's Qt (Debian's qt6-translations-l10n), on Windows the
// same files built into the program. The program's own texts and its error
// messages are not translated.
#pragma once

#include <QLocale>

namespace kalvit {

// Replaces the Qt translation in force by the one for `locale` (the first of
// its languages that Qt has been translated into). Returns whether one was
// found; without one Qt's texts are English.
bool InstallQtTranslations(const QLocale& locale = QLocale::system());

}  // namespace kalvit
