// SPDX-FileCopyrightText: 2026 The Kalvit developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "system_help.h"

namespace kalvit::convert {

// JoinedHelp splices this text between kHelpStart, which ends in a blank line, and kHelpEnd, which
// opens with one, so it starts at its heading and ends with a single newline. The \xHH rule
// follows MessageCharset: outside UTF-8, byte 0xE9 is shown as \xE9.
extern const std::string_view kSystemHelp = R"(The locale:
The default separator is the decimal point of the locale that LC_ALL,
LC_NUMERIC or LANG names, as installed on this machine (the window takes the
same); "." where that locale is not installed or its decimal point is not
such a character.  In a locale whose character set is not UTF-8 every byte
above 0x7F of a quoted text is written as \xHH.  A pipe closed by its reader
ends the run through SIGPIPE, as it does other programs; only while SIGPIPE
is ignored is it a failed write with its message.  A line of standard input
longer than the memory left for it (under a container's limit too; endless
input such as /dev/zero) ends the run with "error reading standard input:
Cannot allocate memory".
)";

}  // namespace kalvit::convert
