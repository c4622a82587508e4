#include "app/gui/x11_names.h"

#include <QGuiApplication>
#include <QString>
#include <QWidget>
#include <xcb/xcb.h>

#include <cstring>

namespace {

xcb_intern_atom_cookie_t AskAtom(xcb_connection_t* connection, const char* name) {
  return xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name);
}

xcb_atom_t Atom(xcb_connection_t* connection, xcb_intern_atom_cookie_t cookie) {
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
  if (reply == nullptr) return XCB_ATOM_NONE;
  const xcb_atom_t atom = reply->atom;
  std::free(reply);
  return atom;
}

void SetUtf8(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property, xcb_atom_t type,
             const QString& text) {
  const QByteArray bytes = text.toUtf8();
  xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, property, type, 8, static_cast<uint32_t>(bytes.size()),
                      bytes.constData());
}

}  // namespace

void SetX11WindowNames(QWidget* window, const QString& caption, const QString& iconName) {
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  if (x11 == nullptr || x11->connection() == nullptr) return;
  xcb_connection_t* connection = x11->connection();
  const auto id = static_cast<xcb_window_t>(window->winId());
  // All three questions go out before the first answer is awaited: one round
  // trip to the server, which counts before the window is mapped.
  const auto utf8Cookie = AskAtom(connection, "UTF8_STRING");
  const auto nameCookie = AskAtom(connection, "_NET_WM_NAME");
  const auto iconNameCookie = AskAtom(connection, "_NET_WM_ICON_NAME");
  const xcb_atom_t utf8 = Atom(connection, utf8Cookie);
  const xcb_atom_t name = Atom(connection, nameCookie);
  const xcb_atom_t iconNameAtom = Atom(connection, iconNameCookie);
  SetUtf8(connection, id, XCB_ATOM_WM_NAME, utf8, caption);
  SetUtf8(connection, id, name, utf8, caption);
  SetUtf8(connection, id, XCB_ATOM_WM_ICON_NAME, utf8, iconName);
  SetUtf8(connection, id, iconNameAtom, utf8, iconName);
  xcb_flush(connection);
}
