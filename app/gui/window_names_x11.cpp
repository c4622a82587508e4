// SPDX-FileCopyrightText: 2026 The Kalvit developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/gui/window_names.h"

#include <QGuiApplication>
#include <QString>
#include <QWidget>
#include <xcb/xcb.h>

#include <cstring>
#include <utility>

namespace kalvit {
namespace {

// Only queues the request; the cookie is redeemed later by Atom(). The 0 asks the server to create
// a name it does not know yet, and the length leaves out the terminator: 11 for "UTF8_STRING".
xcb_intern_atom_cookie_t AskAtom(xcb_connection_t* connection, const char* name) {
  return xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name);
}

// Blocks until the answer to this cookie is in. The reply is heap memory owned by the caller,
// hence the free.
xcb_atom_t Atom(xcb_connection_t* connection, xcb_intern_atom_cookie_t cookie) {
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
  if (reply == nullptr) return XCB_ATOM_NONE;
  const xcb_atom_t atom = reply->atom;
  std::free(reply);
  return atom;
}

// Null on other platforms, Wayland for one. It goes through qGuiApp, so the application object
// must exist before any function here is called.
xcb_connection_t* X11Connection() {
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  return x11 != nullptr ? x11->connection() : nullptr;
}

// The atoms' questions, asked in one go, and their answers, fetched once.
struct AtomQuestions {
  // Null means that no question is outstanding; otherwise the connection on which the cookies
  // below are valid.
  xcb_connection_t* connection = nullptr;
  xcb_intern_atom_cookie_t utf8{};
  xcb_intern_atom_cookie_t name{};
  xcb_intern_atom_cookie_t iconName{};
  xcb_intern_atom_cookie_t icon{};
};

struct Atoms {
  xcb_connection_t* connection = nullptr;
  xcb_atom_t utf8 = XCB_ATOM_NONE;
  xcb_atom_t name = XCB_ATOM_NONE;
  xcb_atom_t iconName = XCB_ATOM_NONE;
  xcb_atom_t icon = XCB_ATOM_NONE;
};

AtomQuestions& Asked() {
  static AtomQuestions asked;
  return asked;
}

// The values are positional: their order must follow the fields of AtomQuestions, or the cookies
// end up under the wrong names.
AtomQuestions Ask(xcb_connection_t* connection) {
  return {connection, AskAtom(connection, "UTF8_STRING"), AskAtom(connection, "_NET_WM_NAME"),
          AskAtom(connection, "_NET_WM_ICON_NAME"), AskAtom(connection, "_NET_WM_ICON")};
}

// The questions asked early, if any, else all of them now before the first
// answer is awaited: at most one round trip before the window is mapped.
const Atoms& AnsweredAtoms(xcb_connection_t* connection) {
  // The cache starts with a null connection, which a null argument would match, so callers must
  // rule out null first.
  static Atoms answered;
  if (answered.connection == connection) return answered;
  // Emptying the shared questions as they are taken keeps a cookie from being redeemed twice.
  AtomQuestions questions = std::exchange(Asked(), {});
  if (questions.connection != connection) questions = Ask(connection);
  answered = {connection, Atom(connection, questions.utf8), Atom(connection, questions.name),
              Atom(connection, questions.iconName), Atom(connection, questions.icon)};
  return answered;
}

void SetUtf8(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property, xcb_atom_t type,
             const QString& text) {
  // Format 8 makes the length a count of bytes, not characters: "°C" is sent as 3.
  const QByteArray bytes = text.toUtf8();
  xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, property, type, 8, static_cast<uint32_t>(bytes.size()),
                      bytes.constData());
}

}  // namespace

bool OnX11() { return X11Connection() != nullptr; }

void PrepareWindowNames() {
  xcb_connection_t* connection = X11Connection();
  // While questions are pending, a second call sends nothing; it would overwrite cookies whose
  // answers are still to be fetched.
  if (connection == nullptr || Asked().connection != nullptr) return;
  Asked() = Ask(connection);
  // Without the flush the requests could sit in xcb's buffer, and asking early would gain nothing.
  xcb_flush(connection);
}

void SetWindowNames(QWidget* window, const QString& caption, const QString& iconName) {
  xcb_connection_t* connection = X11Connection();
  if (connection == nullptr) return;
  // winId() creates the native window if there is none yet, so the names can be set before the
  // window is shown.
  const auto id = static_cast<xcb_window_t>(window->winId());
  const Atoms& atoms = AnsweredAtoms(connection);
  SetUtf8(connection, id, XCB_ATOM_WM_NAME, atoms.utf8, caption);
  SetUtf8(connection, id, atoms.name, atoms.utf8, caption);
  SetUtf8(connection, id, XCB_ATOM_WM_ICON_NAME, atoms.utf8, iconName);
  SetUtf8(connection, id, atoms.iconName, atoms.utf8, iconName);
  xcb_flush(connection);
}

void SetWindowIconWords(QWidget* window, const uint32_t* words, size_t count) {
  xcb_connection_t* connection = X11Connection();
  // Unlike winId(), internalWinId() does not create a native window; it gives 0 when there is
  // none.
  const auto id = static_cast<xcb_window_t>(window->internalWinId());
  if (connection == nullptr || id == 0) return;
  // Larger than one request may be (a server without BIG-REQUESTS): no icon
  // rather than a broken connection.
  if (count + 6 > xcb_get_maximum_request_length(connection)) return;
  const Atoms& atoms = AnsweredAtoms(connection);
  // Format 32 makes the length a count of words: one 16 x 16 image takes 2 + 256 = 258.
  xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, atoms.icon, XCB_ATOM_CARDINAL, 32,
                      static_cast<uint32_t>(count), words);
  xcb_flush(connection);
}

}  // namespace kalvit
