// SPDX-FileCopyrightText: 2026 The Kalvit developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Restyles the edits and push buttons that sit directly on a window in a flat
// style, from the window's first activation on.
#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <memory>

class QWidget;

namespace kalvit {

class TXPStyle;

// At the owner's first activation the edits that sit directly on it (or on a
// plain client panel of it) lose their sunken border (2 pixels lower: 19
// instead of 21 at 96 dpi) and get the flat frame; such push buttons are drawn
// flat. Controls inside group boxes, labels and the window itself keep their
// look. Colours come from the palette at paint time.
// TXPMenu is the window's restyler of its edits and buttons; it draws no menu.
class TXPMenu : public QObject {
  Q_OBJECT

 public:
  static constexpr int kSunkenBorderLoss = 2;  // 1 pixel each at top and bottom

  explicit TXPMenu(QWidget* owner);
  ~TXPMenu() override;

  // Takes the controls over now (done by itself at the first activation).
  void Restyle();
  bool IsRestyled() const { return restyled_; }
  TXPStyle* Style() const { return style_.get(); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QPointer<QWidget> owner_;
  std::unique_ptr<TXPStyle> style_;
  QList<QPointer<QWidget>> restyledControls_;
  bool restyled_ = false;
};

}  // namespace kalvit
