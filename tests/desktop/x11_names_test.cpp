// SPDX-FileCopyrightText: 2026 The Kalvit developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Watches Kalvit's windows on X11 from the moment they are created: the main
// window carries its caption and icon name before it is mapped, and no window
// ever shows Qt's title with the display name appended ("caption — name").
// Names in COMPOUND_TEXT (Qt writes WM_NAME that way) are decoded to UTF-8.
//
// The watcher reads the program's own requests to the X server, in the order
// the server ran them (the RECORD extension): "set before mapping" means that
// the program changed the property before it asked for the window to be
// mapped, however late a busy machine lets the watcher run.
//   x11_names_test PROGRAM   (on a private X display: scripts/virtual-display.sh)
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <xcb/record.h>
#include <xcb/xcb.h>

#include <clocale>

#include <algorithm>
#include <bit>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace {

const std::string kCaption = "华氏与摄氏换算 V1.0";
const std::string kTitle = "Tervelo--华氏与摄氏换算 V1.0";
// Qt joins a window title and the application display name with an em dash.
const std::string kQtSeparator = " \xe2\x80\x94 ";

const char* const kNameProperties[] = {"WM_NAME", "_NET_WM_NAME", "WM_ICON_NAME", "_NET_WM_ICON_NAME"};

struct PropertyLog {
  std::vector<std::string> values;  // every value set, in order, as UTF-8
  bool setBeforeMap = false;
  std::string atMap;
};

struct WatchedWindow {
  std::map<std::string, PropertyLog> properties;
  std::string wmClass;         // at mapping: "instance\0class\0"
  std::vector<int> iconSizes;  // of _NET_WM_ICON at mapping, in order
  bool topLevel = false;
  bool overrideRedirect = false;  // menus and hints, which no manager handles
  bool mapped = false;
};

struct Observation {
  std::map<xcb_window_t, WatchedWindow> windows;
  std::vector<xcb_window_t> mappedWindows;  // top-level, managed, in order
  int exitStatus = -1;
  std::string failure;
};

std::string g_program;

// The core requests the watcher follows, as the server numbers them.
enum CoreRequest : uint8_t {
  kCreateWindow = 1,
  kChangeWindowAttributes = 2,
  kMapWindow = 8,
  kChangeProperty = 18,
  kDeleteProperty = 19,
};
// What a reply of the recording holds (the RECORD protocol's categories).
enum RecordCategory : uint8_t { kFromClient = 1, kStartOfData = 4, kEndOfData = 5 };
constexpr uint32_t kOverrideRedirectBit = 1u << 9;  // in a window attribute mask

// The unsigned number of `count` bytes at `at`, least significant first;
// bytes past the end count as zero.
size_t LittleEndian(std::string_view bytes, size_t at, size_t count) {
  size_t value = 0;
  for (size_t i = count; i-- > 0;)
    value = value << 8 | (at + i < bytes.size() ? static_cast<uint8_t>(bytes[at + i]) : 0u);
  return value;
}

// One request as the program sent it, with a BIG-REQUESTS length word taken
// out so that every field is where the core protocol puts it.
class Request {
 public:
  explicit Request(std::string bytes) : bytes_(std::move(bytes)) {}
  uint8_t Opcode() const { return Byte(0); }
  uint8_t Byte(size_t at) const { return static_cast<uint8_t>(LittleEndian(bytes_, at, 1)); }
  uint32_t Card32(size_t at) const { return static_cast<uint32_t>(LittleEndian(bytes_, at, 4)); }
  std::string Tail(size_t at, size_t count) const {
    return at < bytes_.size() ? bytes_.substr(at, count) : std::string();
  }

  // Splits recorded client data into its requests (little-endian, as the
  // program runs on this machine).
  static std::vector<Request> Split(std::string_view data) {
    std::vector<Request> requests;
    while (data.size() >= 4) {
      size_t length = LittleEndian(data, 2, 2) * 4;
      const bool big = length == 0 && data.size() >= 8;
      if (big) length = LittleEndian(data, 4, 4) * 4;
      if (length < 4 || length > data.size()) break;
      std::string bytes(data.substr(0, length));
      if (big) bytes.erase(4, 4);
      requests.emplace_back(std::move(bytes));
      data.remove_prefix(length);
    }
    return requests;
  }

 private:
  std::string bytes_;
};

class Watcher {
 public:
  Watcher()
      : control_(xcb_connect(nullptr, nullptr)),
        data_(xcb_connect(nullptr, nullptr)),
        display_(XOpenDisplay(nullptr)) {}
  ~Watcher() {
    if (display_ != nullptr) XCloseDisplay(display_);
    xcb_disconnect(data_);
    xcb_disconnect(control_);
  }

  Observation Run() {
    if (xcb_connection_has_error(control_) || xcb_connection_has_error(data_) || display_ == nullptr)
      return Failed("no X display");
    for (const char* name : kNameProperties) atoms_[InternAtom(name)] = name;
    compoundText_ = InternAtom("COMPOUND_TEXT");
    icon_ = InternAtom("_NET_WM_ICON");
    root_ = xcb_setup_roots_iterator(xcb_get_setup(control_)).data->root;
    const xcb_record_context_t context = xcb_generate_id(control_);
    if (!StartRecording(context)) return Failed("the X server cannot record requests (RECORD)");
    std::thread reader([this] { ReadRecording(); });

    const pid_t child = fork();
    if (child == 0) {
      execl(g_program.c_str(), g_program.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    const int exitStatus = WatchChild(child);
    // The server sends what it still holds, then the end of the data.
    xcb_record_disable_context(control_, context);
    xcb_flush(control_);
    reader.join();
    std::free(xcb_request_check(control_, xcb_record_free_context_checked(control_, context)));

    std::lock_guard lock(mutex_);
    if (exitStatus < 0) seen_.failure = "the window was not mapped within 20 s";
    seen_.exitStatus = exitStatus;
    return seen_;
  }

 private:
  Observation Failed(const std::string& why) {
    Observation failed;
    failed.failure = why;
    return failed;
  }

  xcb_atom_t InternAtom(const char* name) {
    auto* reply = xcb_intern_atom_reply(
        control_, xcb_intern_atom(control_, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    xcb_atom_t atom = XCB_ATOM_NONE;
    if (reply != nullptr) atom = reply->atom;
    std::free(reply);
    return atom;
  }

  // Records every request of every client that connects from now on, from
  // window creation to property changes.
  bool StartRecording(xcb_record_context_t context) {
    xcb_record_range_t range{};
    range.core_requests.first = kCreateWindow;
    range.core_requests.last = kDeleteProperty;
    const xcb_record_client_spec_t clients = XCB_RECORD_CS_FUTURE_CLIENTS;
    xcb_generic_error_t* error =
        xcb_request_check(control_, xcb_record_create_context_checked(control_, context, 0, 1, 1, &clients, &range));
    if (error != nullptr) {
      std::free(error);
      return false;
    }
    enable_ = xcb_record_enable_context(data_, context);
    // The first reply says the recording runs; only then may the program
    // connect, or its first requests could go unseen.
    auto* started = xcb_record_enable_context_reply(data_, enable_, nullptr);
    const bool running = started != nullptr && started->category == kStartOfData;
    std::free(started);
    return running;
  }

  // The recording comes as a series of replies to one request, until the
  // context is disabled.
  void ReadRecording() {
    while (auto* reply = xcb_record_enable_context_reply(data_, enable_, nullptr)) {
      const bool ended = reply->category == kEndOfData;
      if (reply->category == kFromClient && !reply->client_swapped) {
        const std::string_view data(reinterpret_cast<const char*>(xcb_record_enable_context_data(reply)),
                                    static_cast<size_t>(xcb_record_enable_context_data_length(reply)));
        std::lock_guard lock(mutex_);
        for (const Request& request : Request::Split(data)) Handle(request);
      }
      std::free(reply);
      if (ended) return;
    }
  }

  // Waits for the main window, stops the program half a second after it was
  // mapped (to see renames that follow the mapping) and returns its exit
  // status; -1 when no window was mapped within 20 s.
  int WatchChild(pid_t child) {
    const auto start = std::chrono::steady_clock::now();
    std::chrono::steady_clock::time_point mappedAt{};
    while (true) {
      const auto now = std::chrono::steady_clock::now();
      if (mappedAt == std::chrono::steady_clock::time_point{}) {
        std::lock_guard lock(mutex_);
        if (!seen_.mappedWindows.empty()) mappedAt = now;
      }
      if (mappedAt == std::chrono::steady_clock::time_point{} && now - start > std::chrono::seconds(20)) {
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
        return -1;
      }
      if (mappedAt != std::chrono::steady_clock::time_point{} && now - mappedAt > std::chrono::milliseconds(500)) {
        kill(child, SIGTERM);
        int status = 0;
        waitpid(child, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }

  void Handle(const Request& request) {
    switch (request.Opcode()) {
      case kCreateWindow: {
        WatchedWindow& window = seen_.windows[request.Card32(4)];
        window.topLevel = request.Card32(8) == root_;
        window.overrideRedirect = OverrideRedirect(request, 28);
        break;
      }
      case kChangeWindowAttributes: {
        const auto window = seen_.windows.find(request.Card32(4));
        if (window != seen_.windows.end() && (request.Card32(8) & kOverrideRedirectBit) != 0)
          window->second.overrideRedirect = OverrideRedirect(request, 8);
        break;
      }
      case kChangeProperty:
        ChangeProperty(request);
        break;
      case kDeleteProperty:
        values_.erase({request.Card32(4), request.Card32(8)});
        break;
      case kMapWindow:
        Map(request.Card32(4));
        break;
      default:
        break;
    }
  }

  // The override-redirect value in a window attribute list whose mask is at
  // `maskAt`; the values follow the mask, one word per set bit, in bit order.
  static bool OverrideRedirect(const Request& request, size_t maskAt) {
    const uint32_t mask = request.Card32(maskAt);
    if ((mask & kOverrideRedirectBit) == 0) return false;
    const auto before = static_cast<size_t>(std::popcount(mask & (kOverrideRedirectBit - 1)));
    return request.Card32(maskAt + 4 + 4 * before) != 0;
  }

  struct Value {
    xcb_atom_t type = XCB_ATOM_NONE;
    std::string bytes;
  };

  void ChangeProperty(const Request& request) {
    const xcb_window_t id = request.Card32(4);
    const xcb_atom_t atom = request.Card32(8);
    const uint8_t format = request.Byte(16);
    const size_t length = size_t{request.Card32(20)} * (format / 8);
    const std::string bytes = request.Tail(24, length);
    Value& value = values_[{id, atom}];
    switch (request.Byte(1)) {
      case XCB_PROP_MODE_PREPEND:
        value.bytes = bytes + value.bytes;
        break;
      case XCB_PROP_MODE_APPEND:
        value.bytes += bytes;
        break;
      default:
        value = Value{request.Card32(12), bytes};
        break;
    }
    const auto name = atoms_.find(atom);
    const auto window = seen_.windows.find(id);
    if (name == atoms_.end() || window == seen_.windows.end()) return;
    PropertyLog& log = window->second.properties[name->second];
    const std::string text = Text(value);
    if (text.empty()) return;
    if (log.values.empty() || log.values.back() != text) log.values.push_back(text);
    if (!window->second.mapped) log.setBeforeMap = true;
  }

  void Map(xcb_window_t id) {
    const auto found = seen_.windows.find(id);
    if (found == seen_.windows.end() || found->second.mapped) return;
    WatchedWindow& window = found->second;
    window.mapped = true;
    if (!window.topLevel || window.overrideRedirect) return;
    for (const auto& [atom, name] : atoms_) window.properties[name].atMap = Text(values_[{id, atom}]);
    window.wmClass = values_[{id, XCB_ATOM_WM_CLASS}].bytes;
    window.iconSizes = IconSizes(values_[{id, icon_}].bytes);
    seen_.mappedWindows.push_back(id);
  }

  // _NET_WM_ICON holds width, height and the pixels of each size in turn.
  static std::vector<int> IconSizes(const std::string& data) {
    std::vector<uint32_t> words(data.size() / 4);
    std::memcpy(words.data(), data.data(), words.size() * 4);
    std::vector<int> sizes;
    for (size_t at = 0; at + 2 <= words.size(); at += 2 + size_t{words[at]} * words[at + 1]) {
      if (words[at] != words[at + 1]) return {-1};  // not square: a broken icon
      sizes.push_back(static_cast<int>(words[at]));
    }
    return sizes;
  }

  std::string Text(const Value& value) {
    return value.type == compoundText_ ? FromCompoundText(value.bytes) : value.bytes;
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

  xcb_connection_t* control_;
  xcb_connection_t* data_;  // receives the recording
  Display* display_;        // decodes COMPOUND_TEXT
  xcb_atom_t compoundText_ = XCB_ATOM_NONE;
  xcb_atom_t icon_ = XCB_ATOM_NONE;
  xcb_window_t root_ = XCB_WINDOW_NONE;
  std::map<xcb_atom_t, std::string> atoms_;
  xcb_record_enable_context_cookie_t enable_{};

  std::mutex mutex_;  // the reader thread fills these
  Observation seen_;
  std::map<std::pair<xcb_window_t, xcb_atom_t>, Value> values_;
};

const Observation& Seen() {
  static const Observation seen = Watcher().Run();
  return seen;
}

const WatchedWindow& MainWindow() { return Seen().windows.at(Seen().mappedWindows.front()); }

TEST(X11Names, OneWindowIsMappedAndTheProgramEndsCleanlyOnSigterm) {
  ASSERT_EQ(Seen().failure, "");
  ASSERT_EQ(Seen().mappedWindows.size(), 1u);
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
