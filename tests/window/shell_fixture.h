// Helpers shared by the tests that open the error box: what a test saw of a
// box, and running an action that opens one.
#pragma once

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStringList>
#include <QStyle>
#include <QTimer>
#include <functional>

#include "app/gui/error_box.h"
#include "app/gui/message_view.h"
#include "form_fixture.h"

inline bool SameImage(const QPixmap& a, const QPixmap& b) { return !a.isNull() && a.toImage() == b.toImage(); }

// The style's stop icon at the size a message box shows it.
inline QPixmap StopIcon(QWidget* box) {
  const int size = box->style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, box);
  return box->style()->standardIcon(QStyle::SP_MessageBoxCritical, nullptr, box)
      .pixmap(QSize(size, size), box->devicePixelRatio());
}

struct SeenBox {
  bool seen = false;
  QString caption, message;
  bool stopIcon = false;
  QStringList buttons;
  Qt::WindowModality modality = Qt::NonModal;
  bool inView = false;
  bool linesFit = false;
  QRect frame;
  QRect screen;
  qint64 openedAfterMs = -1;
};

// Runs `action`, which is expected to open an error box; records the box,
// runs `whileOpen` on it and closes it with its OK button.
inline SeenBox ExpectBox(const std::function<void()>& action,
                  const std::function<void(TErrorBox*)>& whileOpen = nullptr) {
  SeenBox seen;
  QElapsedTimer clock;
  std::function<void()> inspect = [&] {
    auto* box = qobject_cast<TErrorBox*>(QApplication::activeModalWidget());
    if (box == nullptr || !box->isVisible()) {
      QTimer::singleShot(5, inspect);
      return;
    }
    seen.seen = true;
    seen.openedAfterMs = clock.elapsed();
    seen.caption = box->windowTitle();
    seen.message = box->MessageView() ? box->MessageView()->Text() : box->MessageLabel()->text();
    if (TMessageView* view = box->MessageView()) {
      // The lines hold the whole text and each fits the view's width.
      const QFontMetrics metrics(view->font());
      qsizetype next = 0;
      seen.linesFit = !view->Lines().empty();
      for (const TMessageView::Line& line : view->Lines()) {
        seen.linesFit = seen.linesFit && line.start == next &&
                        (line.length == 1 || metrics.horizontalAdvance(view->Text().mid(line.start, line.length)) <=
                                                 view->viewport()->width());
        next = line.start + line.length;
        if (!seen.linesFit || view->Lines().size() > 2000) break;  // the first lines suffice for a huge text
      }
      if (view->Lines().size() <= 2000) seen.linesFit = seen.linesFit && next == view->Text().size();
    }
    seen.inView = box->MessageView() != nullptr;
    seen.stopIcon = SameImage(box->IconLabel()->pixmap(), StopIcon(box));
    for (QAbstractButton* button : box->Buttons()->buttons()) seen.buttons << button->text();
    seen.modality = box->windowModality();
    seen.frame = box->frameGeometry();
    seen.screen = box->screen()->availableGeometry();
    if (whileOpen) whileOpen(box);
    box->OkButton()->click();
  };
  QTimer::singleShot(0, inspect);
  clock.start();
  action();
  return seen;
}
