/*
 * Writes a window's caption and icon name straight into its X11 properties, over the connection Qt
 * already holds. Atom lookup is split in two: the requests go out together, and the replies are
 * collected when a window is named. A function-local static carries the pending cookies from the
 * early request to the naming call, which empties it. The early request is optional, since a
 * naming call that finds nothing pending sends its own.
 */
#include "app/gui/x11_names.h"

#include <QGuiApplication>
#include <QString>
#include <QWidget>
#include <xcb/xcb.h>

#include <cstring>
#include <utility>

namespace {

xcb_intern_atom_cookie_t AskAtom(xcb_connection_t* connection, const char* name) {
  return xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name);
}

xcb_atom_t Atom(xcb_connection_t* connection, xcb_intern_atom_cookie_t cookie) {
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
  // A failed request yields no reply and becomes XCB_ATOM_NONE; its error details are dropped.
  if (reply == nullptr) return XCB_ATOM_NONE;
  const xcb_atom_t atom = reply->atom;
  std::free(reply);
  return atom;
}

xcb_connection_t* X11Connection() {
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  return x11 != nullptr ? x11->connection() : nullptr;
}

// The three atoms' questions, asked in one go; answered once.
struct NameAtomQuestions {
  // Also the mark of pending questions: null when there are none.
  xcb_connection_t* connection = nullptr;
  xcb_intern_atom_cookie_t utf8{};
  xcb_intern_atom_cookie_t name{};
  xcb_intern_atom_cookie_t iconName{};
};

NameAtomQuestions& Asked() {
  static NameAtomQuestions asked;
  return asked;
}

NameAtomQuestions Ask(xcb_connection_t* connection) {
  return {connection, AskAtom(connection, "UTF8_STRING"), AskAtom(connection, "_NET_WM_NAME"),
          AskAtom(connection, "_NET_WM_ICON_NAME")};
}

void SetUtf8(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property, xcb_atom_t type,
             const QString& text) {
  const QByteArray bytes = text.toUtf8();
  xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, property, type, 8, static_cast<uint32_t>(bytes.size()),
                      bytes.constData());
}

}  // namespace

void AskX11NameAtoms() {
  xcb_connection_t* connection = X11Connection();
  if (connection == nullptr || Asked().connection != nullptr) return;
  // Kept until the next naming call takes them.
  Asked() = Ask(connection);
  xcb_flush(connection);
}

void SetX11WindowNames(QWidget* window, const QString& caption, const QString& iconName) {
  xcb_connection_t* connection = X11Connection();
  if (connection == nullptr) return;
  // May create the native window, which has to exist before properties can be put on it.
  const auto id = static_cast<xcb_window_t>(window->winId());
  // The questions asked early, if any, else all three now before the first
  // answer is awaited: at most one round trip before the window is mapped.
  NameAtomQuestions questions = std::exchange(Asked(), {});
  // Taken cookies are gone, so a later naming call without a new early request comes through here
  // and waits one round trip.
  if (questions.connection != connection) questions = Ask(connection);
  const xcb_atom_t utf8 = Atom(connection, questions.utf8);
  const xcb_atom_t name = Atom(connection, questions.name);
  const xcb_atom_t iconNameAtom = Atom(connection, questions.iconName);
  SetUtf8(connection, id, XCB_ATOM_WM_NAME, utf8, caption);
  SetUtf8(connection, id, name, utf8, caption);
  SetUtf8(connection, id, XCB_ATOM_WM_ICON_NAME, utf8, iconName);
  SetUtf8(connection, id, iconNameAtom, utf8, iconName);
  xcb_flush(connection);
}
