// SPDX-FileCopyrightText: 2026 The Kalvit developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Gives the widgets of one class of ours an accessible interface of our
// choice. Qt asks each installed factory with the class names of an object's
// class and of its bases (the meta-object's names: "kalvit::TEdit"); the
// factory answers for its own class only.
#pragma once

#include <QAccessible>
#include <QLatin1String>
#include <QObject>
#include <QString>

namespace kalvit {

// From the first call on (later calls do nothing), every `Widget` is seen by
// assistive technology through `new Interface(widget, arguments...)`:
//   InstallAccessibleInterface<TNotice, QAccessibleWidget, QAccessible::Notification>();
template <class Widget, class Interface, auto... arguments>
void InstallAccessibleInterface() {
  constexpr QAccessible::InterfaceFactory factory = [](const QString& className,
                                                       QObject* object) -> QAccessibleInterface* {
    if (className != QLatin1String(Widget::staticMetaObject.className())) return nullptr;
    auto* widget = qobject_cast<Widget*>(object);
    return widget != nullptr ? new Interface(widget, arguments...) : nullptr;
  };
  static const bool installed = (QAccessible::installFactory(factory), true);
  Q_UNUSED(installed);
}

}  // namespace kalvit
