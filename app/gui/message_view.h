// A read-only view of a text of any length: lines broken anywhere to fit the
// width, only the visible lines laid out and drawn, so even a 10 MB message
// shows at once.
#pragma once

#include <QAbstractScrollArea>
#include <QString>
#include <vector>

class TMessageView : public QAbstractScrollArea {
  Q_OBJECT

 public:
  struct Line {
    qsizetype start;
    qsizetype length;
  };

  explicit TMessageView(const QString& text, QWidget* parent = nullptr);

  const QString& Text() const { return text_; }
  // The lines for the current width; together they hold the whole text
  // (line feeds excluded).
  const std::vector<Line>& Lines() const { return lines_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void BreakLines(int width);
  void UpdateScrollRange();

  QString text_;
  std::vector<Line> lines_;
};
