// SPDX-FileCopyrightText: 2026 The Kalvit developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "system_help.h"

namespace kalvit::convert {

// The statements here mirror system_io_windows.cpp and must change with it:
// ConsoleInput::EndsInput accepts Ctrl+Z only at a line's start with nothing but a line end after
// it, and ConsoleOutput turns each "\n" into "\r\n" itself.
extern const std::string_view kSystemHelp = R"(Windows:
The default separator is the decimal symbol of the user's regional settings
(Region, Additional settings), as the window reads it; "." when that is not
such a character.  Lines are written with CR LF; input lines may end in
CR LF or LF.  In a console, a line holding only Ctrl+Z (Ctrl+Z, then Enter)
ends the input; piped or redirected input reads a Ctrl+Z as a character of
its line.  Arguments and console input are read as Unicode; messages are
written to a console as Unicode text and elsewhere as UTF-8.  A line of
standard input that cannot be held in memory ends the run with "error
reading standard input: Not enough space".
)";

}  // namespace kalvit::convert
