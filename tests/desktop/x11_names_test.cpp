// Watches Kalvit's windows on X11 from the moment they are created: the main
// window carries its caption and icon name before it is mapped, and no window
// ever shows Qt's title with the display name appended ("caption — name").
// Names in COMPOUND_TEXT (Qt writes WM_NAME that way) are decoded to UTF-8.
//   x11_names_test PROGRAM   (on a private X display: scripts/virtual-display.sh)
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <xcb/xcb.h>

#include <clocale>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

const std::string kCaption = "华氏与摄氏换算 V1.0";
const std::string kTitle = "Tervelo--华氏与摄氏换算 V1.0";
// Qt joins a window title and the application display name with an em dash.
const std::string kQtSeparator = " \xe2\x80\x94 ";

const char* const kNameProperties[] = {"WM_NAME", "_NET_WM_NAME", "WM_ICON_NAME", "_NET_WM_ICON_NAME"};

struct PropertyLog {
  std::vector<std::string> values;  // every value seen, in order, as UTF-8
  bool setBeforeMap = false;
  std::string atMap;
};

struct WatchedWindow {
  std::map<std::string, PropertyLog> properties;
  std::string wmClass;         // at mapping: "instance\0class\0"
  std::vector<int> iconSizes;  // of _NET_WM_ICON at mapping, in order
  bool mapped = false;
  bool mappedBeforeFirstRead = false;
};

struct Observation {
  std::map<xcb_window_t, WatchedWindow> windows;
  std::vector<xcb_window_t> mappedWindows;
  int exitStatus = -1;
  std::string failure;
};

std::string g_program;

class Watcher {
 public:
  Watcher() : connection_(xcb_connect(nullptr, nullptr)), display_(XOpenDisplay(nullptr)) {}
  ~Watcher() {
    if (display_ != nullptr) XCloseDisplay(display_);
    xcb_disconnect(connection_);
  }

  Observation Run() {
    Observation seen;
    if (xcb_connection_has_error(connection_) || display_ == nullptr) return Fail(seen, "no X display");
    for (const char* name : kNameProperties) atoms_[InternAtom(name)] = name;
    compoundText_ = InternAtom("COMPOUND_TEXT");
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
    const uint32_t rootMask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection_, screen->root, XCB_CW_EVENT_MASK, &rootMask);
    Sync();

    const pid_t child = fork();
    if (child == 0) {
      execl(g_program.c_str(), g_program.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    const auto start = std::chrono::steady_clock::now();
    std::chrono::steady_clock::time_point mappedAt{};
    bool terminated = false;
    while (true) {
      const auto now = std::chrono::steady_clock::now();
      if (now - start > std::chrono::seconds(20)) {
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
        return Fail(seen, "the window was not mapped within 20 s");
      }
      // Half a second after mapping, to see renames that follow the mapping.
      if (!terminated && !seen.mappedWindows.empty() && now - mappedAt > std::chrono::milliseconds(500)) {
        kill(child, SIGTERM);
        terminated = true;
      }
      if (terminated) {
        int status = 0;
        const pid_t done = waitpid(child, &status, WNOHANG);
        if (done == child) {
          seen.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
          return seen;
        }
      }
      pollfd descriptor{xcb_get_file_descriptor(connection_), POLLIN, 0};
      poll(&descriptor, 1, 20);
      while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
        const bool firstMap = seen.mappedWindows.empty();
        Handle(event, seen);
        if (firstMap && !seen.mappedWindows.empty()) mappedAt = std::chrono::steady_clock::now();
        std::free(event);
      }
    }
  }

 private:
  static Observation& Fail(Observation& seen, const std::string& why) {
    seen.failure = why;
    return seen;
  }

  // Waits until the server has handled every request so far.
  void Sync() { std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr)); }

  xcb_atom_t InternAtom(const char* name) {
    auto* reply = xcb_intern_atom_reply(
        connection_, xcb_intern_atom(connection_, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    xcb_atom_t atom = XCB_ATOM_NONE;
    if (reply != nullptr) atom = reply->atom;
    std::free(reply);
    return atom;
  }

  // The property's value, and the sequence number of the request that read it.
  // At most `words` 32-bit units of it.
  std::string Read(xcb_window_t window, xcb_atom_t atom, uint16_t* sequence = nullptr, uint32_t words = 1024) {
    const xcb_get_property_cookie_t cookie =
        xcb_get_property(connection_, 0, window, atom, XCB_GET_PROPERTY_TYPE_ANY, 0, words);
    if (sequence != nullptr) *sequence = static_cast<uint16_t>(cookie.sequence);
    auto* reply = xcb_get_property_reply(connection_, cookie, nullptr);
    if (reply == nullptr) return {};
    std::string value(static_cast<const char*>(xcb_get_property_value(reply)),
                      static_cast<size_t>(xcb_get_property_value_length(reply)));
    const bool compound = reply->type == compoundText_;
    std::free(reply);
    return compound ? FromCompoundText(value) : value;
  }

  // _NET_WM_ICON holds width, height and the pixels of each size in turn.
  std::vector<int> IconSizes(xcb_window_t window) {
    const std::string data = Read(window, InternAtom("_NET_WM_ICON"), nullptr, 1u << 20);
    std::vector<uint32_t> words(data.size() / 4);
    std::memcpy(words.data(), data.data(), words.size() * 4);
    std::vector<int> sizes;
    for (size_t at = 0; at + 2 <= words.size(); at += 2 + size_t{words[at]} * words[at + 1]) {
      if (words[at] != words[at + 1]) return {-1};  // not square: a broken icon
      sizes.push_back(static_cast<int>(words[at]));
    }
    return sizes;
  }

  std::string FromCompoundText(const std::string& bytes) {
    std::string text = bytes;
    XTextProperty property{reinterpret_cast<unsigned char*>(text.data()), static_cast<Atom>(compoundText_), 8,
                           static_cast<unsigned long>(text.size())};
    char** list = nullptr;
    int count = 0;
    if (Xutf8TextPropertyToTextList(display_, &property, &list, &count) < 0 || count < 1)
      return "(undecodable COMPOUND_TEXT)";
    std::string decoded = list[0];
    XFreeStringList(list);
    return decoded;
  }

  void Record(WatchedWindow& window, const std::string& property, const std::string& value) {
    PropertyLog& log = window.properties[property];
    if (value.empty()) return;
    if (log.values.empty() || log.values.back() != value) log.values.push_back(value);
    if (!window.mapped) log.setBeforeMap = true;
  }

  void Handle(xcb_generic_event_t* event, Observation& seen) {
    switch (event->response_type & 0x7f) {
      case XCB_CREATE_NOTIFY: {
        auto* created = reinterpret_cast<xcb_create_notify_event_t*>(event);
        WatchedWindow& window = seen.windows[created->window];
        const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_change_window_attributes(connection_, created->window, XCB_CW_EVENT_MASK, &mask);
        // What the window already holds; a map that the server reported
        // before this read makes the read useless for "before mapping".
        uint16_t sequence = 0;
        for (const auto& [atom, name] : atoms_) Record(window, name, Read(created->window, atom, &sequence));
        firstRead_[created->window] = sequence;
        break;
      }
      case XCB_PROPERTY_NOTIFY: {
        auto* changed = reinterpret_cast<xcb_property_notify_event_t*>(event);
        const auto atom = atoms_.find(changed->atom);
        const auto window = seen.windows.find(changed->window);
        if (atom == atoms_.end() || window == seen.windows.end()) break;
        Record(window->second, atom->second, Read(changed->window, changed->atom));
        break;
      }
      case XCB_MAP_NOTIFY: {
        auto* mapped = reinterpret_cast<xcb_map_notify_event_t*>(event);
        const auto found = seen.windows.find(mapped->window);
        if (found == seen.windows.end() || mapped->override_redirect) break;
        WatchedWindow& window = found->second;
        window.mapped = true;
        window.mappedBeforeFirstRead = static_cast<int16_t>(mapped->sequence - firstRead_[mapped->window]) < 0;
        for (const auto& [atom, name] : atoms_) window.properties[name].atMap = Read(mapped->window, atom);
        window.wmClass = Read(mapped->window, XCB_ATOM_WM_CLASS);
        window.iconSizes = IconSizes(mapped->window);
        seen.mappedWindows.push_back(mapped->window);
        break;
      }
      default:
        break;
    }
  }

  xcb_connection_t* connection_;
  Display* display_;
  xcb_atom_t compoundText_ = XCB_ATOM_NONE;
  std::map<xcb_atom_t, std::string> atoms_;
  std::map<xcb_window_t, uint16_t> firstRead_;
};

const Observation& Seen() {
  static const Observation seen = Watcher().Run();
  return seen;
}

const WatchedWindow& MainWindow() { return Seen().windows.at(Seen().mappedWindows.front()); }

TEST(X11Names, OneWindowIsMappedAndTheProgramEndsCleanlyOnSigterm) {
  ASSERT_EQ(Seen().failure, "");
  ASSERT_EQ(Seen().mappedWindows.size(), 1u);
  EXPECT_FALSE(MainWindow().mappedBeforeFirstRead) << "the watcher read the names too late to judge";
  EXPECT_EQ(Seen().exitStatus, 0);
}

struct NameCase {
  const char* property;
  const std::string* expected;
};

class MainWindowName : public testing::TestWithParam<NameCase> {};

// Qt names a new native window after the program ("kalvit") until the
// widget's caption reaches it, all before it is mapped; from the first time
// the expected name appears, it is the only one.
TEST_P(MainWindowName, IsSetBeforeMappingAndStaysSo) {
  ASSERT_EQ(Seen().failure, "");
  ASSERT_FALSE(Seen().mappedWindows.empty());
  const PropertyLog& log = MainWindow().properties.at(GetParam().property);
  EXPECT_TRUE(log.setBeforeMap) << GetParam().property << " was not set before the window was mapped";
  EXPECT_EQ(log.atMap, *GetParam().expected);
  std::vector<std::string> fromFirst = log.values;
  if (!fromFirst.empty() && fromFirst.front() == "kalvit") fromFirst.erase(fromFirst.begin());
  EXPECT_EQ(fromFirst, std::vector<std::string>{*GetParam().expected});
}

INSTANTIATE_TEST_SUITE_P(Properties, MainWindowName,
                         testing::Values(NameCase{"WM_NAME", &kCaption}, NameCase{"_NET_WM_NAME", &kCaption},
                                         NameCase{"WM_ICON_NAME", &kTitle}, NameCase{"_NET_WM_ICON_NAME", &kTitle}),
                         [](const testing::TestParamInfo<NameCase>& param) {
                           std::string name = param.param.property;
                           for (char& c : name)
                             if (c == '_') c = 'x';
                           return name;
                         });

// The desktop entry's StartupWMClass=kalvit ties the window to its menu entry
// and icon on X11 desktops.
TEST(X11Names, ClassMatchesTheDesktopEntry) {
  ASSERT_EQ(Seen().failure, "");
  ASSERT_FALSE(Seen().mappedWindows.empty());
  EXPECT_EQ(MainWindow().wmClass, std::string("kalvit\0kalvit\0", 14));
}

// Every size of the flask reaches the window manager, so a HiDPI task bar
// need not scale up the 32 x 32 picture.
TEST(X11Names, WindowIconCarriesEverySize) {
  ASSERT_EQ(Seen().failure, "");
  ASSERT_FALSE(Seen().mappedWindows.empty());
  std::vector<int> sizes = MainWindow().iconSizes;
  std::sort(sizes.begin(), sizes.end());
  EXPECT_EQ(sizes, (std::vector<int>{16, 22, 24, 32, 48, 64, 128, 256}));
}

TEST(X11Names, NoWindowEverShowsQtsSuffixedTitle) {
  ASSERT_EQ(Seen().failure, "");
  ASSERT_FALSE(Seen().windows.empty());
  for (const auto& [id, window] : Seen().windows)
    for (const auto& [property, log] : window.properties)
      for (const std::string& value : log.values)
        EXPECT_EQ(value.find(kQtSeparator), std::string::npos) << property << " of window " << id << ": " << value;
}

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s PROGRAM\n", argv[0]);
    return 2;
  }
  g_program = argv[1];
  std::setlocale(LC_ALL, "");
  return RUN_ALL_TESTS();
}
