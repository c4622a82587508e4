// SPDX-FileCopyrightText: 2026 The Kalvit developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/gui/scale_factors.h"

#include <QByteArray>
#include <QList>
#include <QtGlobal>

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "app/common/message_escape.h"

namespace kalvit {
namespace {

// Read as Qt reads it (QByteArray::toDouble), so the check judges the very
// number Qt would use.
bool Usable(const QByteArray& text) {
  bool ok = false;
  const double factor = text.trimmed().toDouble(&ok);
  return ok && std::isfinite(factor) && factor >= kMinScaleFactor && factor <= kMaxScaleFactor;
}

std::string RangeText(const char* what) {
  char text[96];
  std::snprintf(text, sizeof text, "not %s from %g to %g", what, kMinScaleFactor, kMaxScaleFactor);
  return text;
}

}  // namespace

std::optional<std::string> ScaleFactorProblem(const std::string& value, bool perScreen) {
  const QByteArray text = QByteArray::fromStdString(value);
  // A value of nothing but white space counts as empty, so the variable stays set and no warning
  // appears.
  if (text.trimmed().isEmpty()) return std::nullopt;
  if (!perScreen) {
    if (Usable(text)) return std::nullopt;
    return RangeText("a scale factor");
  }
  for (const QByteArray& entry : text.split(';')) {
    // An empty entry is no problem: "2;;1.5" passes.
    if (entry.trimmed().isEmpty()) continue;
    const qsizetype equals = entry.indexOf('=');
    // The first '=' ends the screen's name: "HDMI-1=2" is judged by "2", a bare "1.5" whole. One
    // unusable entry rejects the entire list.
    if (!Usable(equals < 0 ? entry : entry.mid(equals + 1))) return RangeText("a list of scale factors");
  }
  return std::nullopt;
}

// Must run before the application object is built, because Qt reads these variables then.
void IgnoreUnusableScaleFactors() {
  for (const auto& [name, perScreen] :
       {std::pair{"QT_SCALE_FACTOR", false}, std::pair{"QT_SCREEN_SCALE_FACTORS", true}}) {
    const char* value = std::getenv(name);
    if (value == nullptr) continue;
    const std::optional<std::string> problem = ScaleFactorProblem(value, perScreen);
    if (!problem) continue;
    // Printed before the variable is removed, as `value` points into the environment and may not
    // outlive qunsetenv.
    std::fprintf(stderr, "kalvit: ignoring %s=%s: %s\n", name, Escaped(value, Charset::SingleByte).c_str(),
                 problem->c_str());
    qunsetenv(name);
  }
}

}  // namespace kalvit
