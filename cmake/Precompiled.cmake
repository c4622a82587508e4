# SPDX-FileCopyrightText: 2026 The Kalvit developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Qt's widget headers parsed once per library instead of once per file: most of
# a window file's compile time goes into them. Cross builds (Windows, the other
# architectures) compile without, so every file's own includes stay checked.
option(KALVIT_PCH "Precompile the Qt headers of the window's libraries (native builds)" ON)

# kalvit_qt_precompiled(FIRST [OTHER]...): FIRST precompiles the headers, the
# others use its result (the same compiler options and Qt Widgets on every one),
# so they are parsed once in all; the others' files wait only for that file.
function(kalvit_qt_precompiled first)
  if(NOT KALVIT_PCH OR CMAKE_CROSSCOMPILING)
    return()
  endif()
  target_precompile_headers(${first} PRIVATE
    <QAccessibleWidget> <QApplication> <QEvent> <QFontMetrics> <QKeyEvent> <QLabel> <QLineEdit>
    <QPainter> <QPushButton> <QScreen> <QScrollBar> <QString> <QTimer> <QWidget>)
  foreach(target IN LISTS ARGN)
    target_precompile_headers(${target} REUSE_FROM ${first})
  endforeach()
endfunction()
