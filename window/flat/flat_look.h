// Pictures and fonts of the window's look.
#pragma once

#include <QFont>
#include <QIcon>
#include <QPixmap>

// The convert button's 16 x 16 glyph; its background colour is transparent.
QPixmap BitBtn1Glyph();
// The program's icon (a round-bottomed laboratory flask with blue liquid).
QIcon MainIcon();
// The window's font: the stand-in for "MS Sans Serif" 8 pt (11 pixels at
// 96 dpi) with a Simplified-Chinese fallback.
QFont FormFont();
