#include "app/gui/error_box.h"

#include <QFontMetrics>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <algorithm>

#include "app/gui/message_view.h"

namespace {

// Measuring a huge text would take longer than showing it; past this length
// it is certainly wider than one line.
constexpr qsizetype kMeasureLimit = 400;

bool FitsOnOneLine(const QString& message, const QFont& font) {
  if (message.size() > kMeasureLimit || message.contains(u'\n')) return false;
  return QFontMetrics(font).horizontalAdvance(message) <= TErrorBox::kMaxLineWidth;
}

}  // namespace

TErrorBox::TErrorBox(const QString& caption, const QString& message, QWidget* parent)
    : QMessageBox(QMessageBox::Critical, caption, QString(), QMessageBox::Ok, parent), message_(message) {
  setWindowModality(Qt::ApplicationModal);
  setTextFormat(Qt::PlainText);
  if (FitsOnOneLine(message, font()))
    setText(message);
  else
    ShowInView();
  // Screen readers announce the box with its message.
  setAccessibleName(caption);
  setAccessibleDescription(message.left(kMeasureLimit * 10));
}

void TErrorBox::ShowInView() {
  auto* label = findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
  auto* grid = qobject_cast<QGridLayout*>(layout());
  view_ = new TMessageView(message_, this);
  view_->setObjectName(QStringLiteral("MessageView"));
  view_->setFrameShape(QFrame::NoFrame);
  const QRect screen = (parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen())
                           ->availableGeometry();
  const int lineHeight = QFontMetrics(font()).lineSpacing();
  view_->setFixedSize(std::min(kMaxLineWidth, screen.width() * 2 / 3),
                      std::min(lineHeight * 12, screen.height() / 2));
  if (label != nullptr && grid != nullptr) {
    int row = 0, column = 0, rows = 1, columns = 1;
    grid->getItemPosition(grid->indexOf(label), &row, &column, &rows, &columns);
    label->hide();
    grid->addWidget(view_, row, column, rows, columns);
  } else if (grid != nullptr) {
    grid->addWidget(view_, 0, 2);
  }
}
