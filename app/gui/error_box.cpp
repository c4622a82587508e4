// SPDX-FileCopyrightText: 2026 The Kalvit developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/gui/error_box.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPixmapCache>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <algorithm>

#include "app/gui/message_view.h"
#include "window/accessible_factory.h"

namespace kalvit {
namespace {

// Measuring a huge text would take longer than showing it; past this length
// it is certainly wider than one line.
constexpr qsizetype kMeasureLimit = 400;
// Room between the icon and the message.
constexpr int kIconGap = 7;

bool FitsOnOneLine(const QString& message, const QFont& font) {
  if (message.size() > kMeasureLimit || message.contains(u'\n')) return false;
  return QFontMetrics(font).horizontalAdvance(message) <= TErrorBox::kMaxLineWidth;
}

// The style's stop icon at the size a message box shows it: made once for
// the style, size and pixel ratio and kept in Qt's pixmap cache, not made
// anew for every box.
QPixmap StopIcon(const QWidget* box) {
  QStyle* style = box->style();
  const int size = style->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, box);
  const QString key = QStringLiteral("kalvit-stop-%1-%2-%3-%4")
                          .arg(style->name())
                          .arg(reinterpret_cast<quintptr>(style))
                          .arg(size)
                          .arg(box->devicePixelRatio());
  QPixmap icon;
  if (!QPixmapCache::find(key, &icon)) {
    icon = style->standardIcon(QStyle::SP_MessageBoxCritical, nullptr, box)
               .pixmap(QSize(size, size), box->devicePixelRatio());
    QPixmapCache::insert(key, icon);
  }
  return icon;
}

// A quoted text longer than this is told by its ends and its length; so is
// a message quoting nothing that is longer than kSpokenMessage.
constexpr qsizetype kSpokenWhole = 40;
constexpr qsizetype kSpokenMessage = 200;
// How many characters of each end are told.
constexpr qsizetype kSpokenEnd = 10;

// The first or last `count` characters of `text`, a surrogate pair kept whole.
QString Head(const QString& text, qsizetype count) {
  if (text[count - 1].isHighSurrogate()) ++count;
  return text.left(count);
}
QString Tail(const QString& text, qsizetype count) {
  if (text[text.size() - count].isLowSurrogate()) ++count;
  return text.right(count);
}

QString Shortened(const QString& text) { return Head(text, kSpokenEnd) + u'…' + Tail(text, kSpokenEnd); }

// The message as a screen reader speaks it when the box opens: whole, unless
// the text it quotes (or, quoting none, the message itself) is long; then
// its first and last ten characters and how many there are:
//   "'0123456789…0123456789' (5000 characters) is not a valid floating point value."
// The message view holds the whole message.
QString SpokenMessage(const QString& message) {
  const qsizetype open = message.indexOf(u'\'');
  const qsizetype close = message.lastIndexOf(u'\'');
  if (open >= 0 && close > open) {
    QString quoted = message.mid(open + 1, close - open - 1);
    // The isolation marks around a right-to-left quote are not characters
    // of the text and are not counted.
    if (quoted.startsWith(QChar(0x2068)) && quoted.endsWith(QChar(0x2069))) quoted = quoted.mid(1, quoted.size() - 2);
    if (quoted.size() <= kSpokenWhole) return message;
    return message.left(open + 1) + Shortened(quoted) + u'\'' + QStringLiteral(" (%1 characters)").arg(quoted.size()) +
           message.mid(close + 1);
  }
  if (message.size() <= kSpokenMessage) return message;
  return Shortened(message) + QStringLiteral(" (%1 characters)").arg(message.size());
}

}  // namespace

TErrorBox::TErrorBox(const QString& caption, const QString& message, QWidget* parent)
    : QDialog(parent, Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint),
      message_(message) {
  // Screen readers treat the box as an alert: they announce it, with its
  // caption and message, as soon as it opens.
  InstallAccessibleInterface<TErrorBox, QAccessibleWidget, QAccessible::AlertMessage>();
  setWindowTitle(caption);
  setWindowModality(Qt::ApplicationModal);
  setAccessibleName(caption);

  icon_ = new QLabel(this);
  icon_->setObjectName(QStringLiteral("StopIcon"));
  icon_->setPixmap(StopIcon(this));
  icon_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);

  buttons_ = new QDialogButtonBox(QDialogButtonBox::Ok, this);
  buttons_->setCenterButtons(style()->styleHint(QStyle::SH_MessageBox_CenterButtons, nullptr, this));
  connect(buttons_, &QDialogButtonBox::accepted, this, &QDialog::accept);

  auto* grid = new QGridLayout(this);
  // The icon spans two rows, so a one-line message sits level with the
  // icon's upper half rather than centred beside it.
  grid->addWidget(icon_, 0, 0, 2, 1, Qt::AlignTop);
  grid->addItem(new QSpacerItem(kIconGap, 1, QSizePolicy::Fixed, QSizePolicy::Fixed), 0, 1, 2, 1);
  grid->addWidget(CreateMessageWidget(), 0, 2);
  grid->addWidget(buttons_, 2, 0, 1, 3);
  grid->setSizeConstraint(QLayout::SetFixedSize);
  OkButton()->setFocus();
}

QWidget* TErrorBox::CreateMessageWidget() {
  if (FitsOnOneLine(message_, font())) {
    label_ = new QLabel(message_, this);
    label_->setObjectName(QStringLiteral("MessageLabel"));
    label_->setTextFormat(Qt::PlainText);
    label_->setAlignment(Qt::AlignVCenter | Qt::AlignLeft);
    return label_;
  }
  // Screen readers speak an alert's labels as it opens (the label above),
  // and else its description: here the message, as it is to be heard. (With
  // the label there too, Orca would speak the message twice.)
  setAccessibleDescription(SpokenMessage(message_));
  view_ = new TMessageView(message_, this);
  view_->setObjectName(QStringLiteral("MessageView"));
  view_->setFrameShape(QFrame::NoFrame);
  const QRect screen =
      (parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen())->availableGeometry();
  const int lineHeight = QFontMetrics(font()).lineSpacing();
  view_->setFixedSize(std::min(kMaxLineWidth, screen.width() * 2 / 3), std::min(lineHeight * 12, screen.height() / 2));
  return view_;
}

QPushButton* TErrorBox::OkButton() const { return buttons_->button(QDialogButtonBox::Ok); }

void TErrorBox::CopyMessage() const { QGuiApplication::clipboard()->setText(message_); }

void TErrorBox::keyPressEvent(QKeyEvent* event) {
  if (event->matches(QKeySequence::Copy)) {
    CopyMessage();
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

void TErrorBox::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  QAccessibleEvent alert(this, QAccessible::Alert);
  QAccessible::updateAccessibility(&alert);
}

}  // namespace kalvit
