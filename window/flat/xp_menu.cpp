#include "window/flat/xp_menu.h"

#include <QWidget>

TXPMenu::TXPMenu(QWidget* owner) : QObject(owner) {}
