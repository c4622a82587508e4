// SPDX-FileCopyrightText: 2026 The Kalvit developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Pictures and fonts of the window's look.
#pragma once

#include <QFont>
#include <QIcon>
#include <QImage>
#include <QPixmap>

namespace kalvit {

// The convert button's 16 x 16 glyph: a crimson (#972938) arrow pointing
// right; the background colour, the colour of the bottom-left pixel, is
// transparent.
QPixmap BitBtn1Glyph();
// The glyph as stored, background included (#EBEAE1).
QImage BitBtn1GlyphImage();
// The program's icon: a 32 x 32, 16-colour round-bottomed laboratory flask
// with blue liquid.
QIcon MainIcon();
QImage MainIconImage();
// The window's font: the stand-in for "MS Sans Serif" 8 pt (11 pixels at
// 96 dpi) with a Simplified-Chinese fallback. The hint window uses it too.
QFont FormFont();
// Family names FormFont() asks for, in order of preference.
QStringList FormFontFamilies();

}  // namespace kalvit
