// Types keys into a Wayland compositor as a keyboard would: one virtual
// keyboard for the whole run, with a US PC keyboard's keymap, that presses
// real key codes and tells the modifiers and Num Lock as they change, as
// xdotool does under X. wtype makes a keyboard of its own for each run, and
// a terminal drops keys typed just after a new keyboard comes; its keymap
// holds only the keysyms it types, and it cannot lock Num Lock. Run by
// tests/posix/record_terminal_keys.sh and tests/posix/screen_check.sh.
//
// Usage: wayland_keys, with WAYLAND_DISPLAY set; then a line on standard
// input for each action:
//   key [shift+][ctrl+][alt+]KEYSYM   the key, as xdotool's "key" takes it
//   type TEXT                          each character of TEXT typed
// A character that no key of the keymap gives gets a key of its own, as
// xdotool does under X. Each line has reached the compositor when "ok"
// comes back on standard output.
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <iostream>
#include <string>
#include <vector>

namespace {

// The virtual keyboard protocol (virtual-keyboard-unstable-v1), whose
// description no Debian package ships: its two interfaces as wayland-scanner
// would write them.
extern const wl_interface keyboardInterface;
const wl_interface* createTypes[] = {&wl_seat_interface, &keyboardInterface};
const wl_interface* noTypes[] = {nullptr, nullptr, nullptr, nullptr};
const wl_message managerRequests[] = {{"create_virtual_keyboard", "on", createTypes}};
const wl_interface managerInterface = {
    "zwp_virtual_keyboard_manager_v1", 1, 1, managerRequests, 0, nullptr};
const wl_message keyboardRequests[] = {{"keymap", "uhu", noTypes},
                                       {"key", "uuu", noTypes},
                                       {"modifiers", "uuuu", noTypes},
                                       {"destroy", "", noTypes}};
const wl_interface keyboardInterface = {"zwp_virtual_keyboard_v1", 1, 4,
                                        keyboardRequests,          0, nullptr};
enum : std::uint32_t { kKeymap = 0, kKey = 1, kModifiers = 2 };

struct Globals {
  wl_seat* seat = nullptr;
  wl_proxy* manager = nullptr;
};

void global(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
            std::uint32_t) {
  auto* globals = static_cast<Globals*>(data);
  if (std::strcmp(interface, wl_seat_interface.name) == 0 && globals->seat == nullptr) {
    globals->seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
  } else if (std::strcmp(interface, managerInterface.name) == 0) {
    globals->manager =
        static_cast<wl_proxy*>(wl_registry_bind(registry, name, &managerInterface, 1));
  }
}
void globalRemove(void*, wl_registry*, std::uint32_t) {}
const wl_registry_listener registryListener = {global, globalRemove};

// xkbcommon's codes are evdev's plus 8; the protocol takes evdev's.
constexpr xkb_keycode_t kEvdevOffset = 8;
// Codes past those of any PC key, for the characters typed as themselves.
constexpr xkb_keycode_t kFirstExtra = 300;

class Keyboard {
 public:
  Keyboard(wl_display* display, wl_proxy* keyboard) : display_(display), keyboard_(keyboard) {
    context_ = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
  }

  bool load() {
    std::string text =
        "xkb_keymap {\n"
        "  xkb_keycodes { include \"evdev+aliases(qwerty)\"\n";
    for (std::size_t i = 0; i < extras_.size(); ++i) {
      text += "    <X" + std::to_string(i) + "> = " + std::to_string(kFirstExtra + i) + ";\n";
    }
    text +=
        "  };\n"
        "  xkb_types { include \"complete\" };\n"
        "  xkb_compat { include \"complete\" };\n"
        "  xkb_symbols { include \"pc+us+inet(evdev)\"\n";
    for (std::size_t i = 0; i < extras_.size(); ++i) {
      char name[16];
      xkb_keysym_get_name(extras_[i], name, sizeof name);
      text += "    key <X" + std::to_string(i) + "> { [ " + name + " ] };\n";
    }
    text += "  };\n};\n";
    xkb_keymap* keymap = xkb_keymap_new_from_string(
        context_, text.c_str(), XKB_KEYMAP_FORMAT_TEXT_V1, XKB_KEYMAP_COMPILE_NO_FLAGS);
    if (keymap == nullptr) return false;
    // Num Lock and the modifiers as they were, in the new keymap too.
    xkb_mod_mask_t locked =
        state_ != nullptr ? xkb_state_serialize_mods(state_, XKB_STATE_MODS_LOCKED) : 0;
    if (state_ != nullptr) xkb_state_unref(state_);
    if (keymap_ != nullptr) xkb_keymap_unref(keymap_);
    keymap_ = keymap;
    state_ = xkb_state_new(keymap_);
    xkb_state_update_mask(state_, 0, 0, locked, 0, 0, 0);
    char* description = xkb_keymap_get_as_string(keymap_, XKB_KEYMAP_FORMAT_TEXT_V1);
    const std::size_t size = std::strlen(description) + 1;
    const int fd = memfd_create("keymap", MFD_CLOEXEC);
    const bool written = fd >= 0 && write(fd, description, size) == static_cast<ssize_t>(size);
    std::free(description);
    if (!written) return false;
    wl_proxy_marshal(keyboard_, kKeymap, WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1, fd,
                     static_cast<std::uint32_t>(size));
    close(fd);
    tellModifiers();
    return wl_display_roundtrip(display_) >= 0;
  }

  // The key and the level of its first layout that give `keysym`; false
  // when none does.
  bool find(xkb_keysym_t keysym, xkb_keycode_t& code, xkb_level_index_t& level) const {
    for (xkb_keycode_t c = xkb_keymap_min_keycode(keymap_); c <= xkb_keymap_max_keycode(keymap_);
         ++c) {
      for (xkb_level_index_t l = 0; l < xkb_keymap_num_levels_for_key(keymap_, c, 0); ++l) {
        const xkb_keysym_t* syms = nullptr;
        const int count = xkb_keymap_key_get_syms_by_level(keymap_, c, 0, l, &syms);
        for (int i = 0; i < count; ++i) {
          if (syms[i] == keysym) {
            code = c;
            level = l;
            return true;
          }
        }
      }
    }
    return false;
  }

  bool codeOf(const char* keysymName, xkb_keycode_t& code) const {
    xkb_level_index_t level = 0;
    const xkb_keysym_t keysym = xkb_keysym_from_name(keysymName, XKB_KEYSYM_NO_FLAGS);
    return keysym != XKB_KEY_NoSymbol && find(keysym, code, level);
  }

  void press(xkb_keycode_t code, bool down) {
    wl_proxy_marshal(keyboard_, kKey, now(), code - kEvdevOffset,
                     down ? WL_KEYBOARD_KEY_STATE_PRESSED : WL_KEYBOARD_KEY_STATE_RELEASED);
    xkb_state_update_key(state_, code, down ? XKB_KEY_DOWN : XKB_KEY_UP);
    tellModifiers();
    wl_display_roundtrip(display_);
  }

  // The key that gives `keysym`, with Shift held where it is on the second
  // level, inside the modifier keys `held`.
  bool typeKeysym(xkb_keysym_t keysym, std::vector<xkb_keycode_t> held) {
    xkb_keycode_t code = 0;
    xkb_level_index_t level = 0;
    if (!find(keysym, code, level)) {
      extras_.push_back(keysym);
      if (!load() || !find(keysym, code, level)) return false;
    }
    xkb_keycode_t shift = 0;
    if (level == 1 && codeOf("Shift_L", shift)) held.push_back(shift);
    for (const xkb_keycode_t modifier : held) press(modifier, true);
    press(code, true);
    press(code, false);
    for (auto it = held.rbegin(); it != held.rend(); ++it) press(*it, false);
    return true;
  }

 private:
  void tellModifiers() {
    wl_proxy_marshal(keyboard_, kModifiers,
                     xkb_state_serialize_mods(state_, XKB_STATE_MODS_DEPRESSED),
                     xkb_state_serialize_mods(state_, XKB_STATE_MODS_LATCHED),
                     xkb_state_serialize_mods(state_, XKB_STATE_MODS_LOCKED),
                     xkb_state_serialize_layout(state_, XKB_STATE_LAYOUT_EFFECTIVE));
  }

  static std::uint32_t now() {
    timespec time{};
    clock_gettime(CLOCK_MONOTONIC, &time);
    return static_cast<std::uint32_t>(time.tv_sec * 1000 + time.tv_nsec / 1000000);
  }

  wl_display* display_;
  wl_proxy* keyboard_;
  xkb_context* context_ = nullptr;
  xkb_keymap* keymap_ = nullptr;
  xkb_state* state_ = nullptr;
  std::vector<xkb_keysym_t> extras_;
};

// "ctrl+alt+F1": the modifier keys held, and the key's keysym.
bool typeKey(Keyboard& keyboard, std::string name) {
  const std::pair<const char*, const char*> modifiers[] = {
      {"shift+", "Shift_L"}, {"ctrl+", "Control_L"}, {"alt+", "Alt_L"}};
  std::vector<xkb_keycode_t> held;
  for (bool found = true; found;) {
    found = false;
    for (const auto& [prefix, keysym] : modifiers) {
      const std::size_t length = std::strlen(prefix);
      if (name.compare(0, length, prefix) != 0) continue;
      xkb_keycode_t code = 0;
      if (!keyboard.codeOf(keysym, code)) return false;
      held.push_back(code);
      name.erase(0, length);
      found = true;
    }
  }
  const xkb_keysym_t keysym = xkb_keysym_from_name(name.c_str(), XKB_KEYSYM_NO_FLAGS);
  return keysym != XKB_KEY_NoSymbol && keyboard.typeKeysym(keysym, held);
}

// Each character of UTF-8 `text` as the key that gives it.
bool typeText(Keyboard& keyboard, const std::string& text) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.c_str());
  while (*p != '\0') {
    const int length = *p >= 0xF0 ? 4 : *p >= 0xE0 ? 3 : *p >= 0xC0 ? 2 : 1;
    std::uint32_t codePoint = length == 1 ? *p : *p & (0x7Fu >> length);
    for (int i = 1; i < length && p[i] != '\0'; ++i) codePoint = (codePoint << 6) | (p[i] & 0x3Fu);
    p += length;
    if (!keyboard.typeKeysym(xkb_utf32_to_keysym(codePoint), {})) return false;
  }
  return true;
}

}  // namespace

int main() {
  wl_display* display = wl_display_connect(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "wayland_keys: no Wayland display\n");
    return 2;
  }
  Globals globals;
  wl_registry* registry = wl_display_get_registry(display);
  wl_registry_add_listener(registry, &registryListener, &globals);
  wl_display_roundtrip(display);
  if (globals.seat == nullptr || globals.manager == nullptr) {
    std::fprintf(stderr, "wayland_keys: the compositor has no virtual keyboards\n");
    return 2;
  }
  auto* proxy =
      wl_proxy_marshal_constructor(globals.manager, 0, &keyboardInterface, globals.seat, nullptr);
  Keyboard keyboard(display, proxy);
  if (!keyboard.load()) {
    std::fprintf(stderr, "wayland_keys: the keymap did not load\n");
    return 2;
  }
  std::cout << "ok" << std::endl;
  std::string line;
  while (std::getline(std::cin, line)) {
    bool done = false;
    if (line.rfind("key ", 0) == 0) {
      done = typeKey(keyboard, line.substr(4));
    } else if (line.rfind("type ", 0) == 0) {
      done = typeText(keyboard, line.substr(5));
    }
    if (!done) std::fprintf(stderr, "wayland_keys: cannot type %s\n", line.c_str());
    std::cout << (done ? "ok" : "failed") << std::endl;
  }
  wl_display_disconnect(display);
  return 0;
}
