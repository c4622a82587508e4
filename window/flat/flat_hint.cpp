#include "window/flat/flat_hint.h"

TFlatHintWindow::TFlatHintWindow(QWidget* parent) : QWidget(parent) {}

TFlatHint::TFlatHint(QObject* owner) : QObject(owner) {}
TFlatHint::~TFlatHint() = default;
