/*
 * Parses a key name by lowering its case, stripping modifier prefixes and looking up what is left,
 * first as a single letter or digit, then in a table of names.
 */
#include "key_names.h"

#include <string>

#include "platform/windows.h"

namespace platform::host {
namespace {

struct NamedKey {
  std::string_view name;
  int virtualKey;
};

constexpr NamedKey kNamedKeys[] = {
    {"escape", VK_ESCAPE},  {"enter", VK_RETURN},  {"tab", VK_TAB},   {"left", VK_LEFT},
    {"right", VK_RIGHT},    {"up", VK_UP},         {"down", VK_DOWN}, {"space", VK_SPACE},
    {"backspace", VK_BACK}, {"home", VK_HOME},     {"end", VK_END},   {"pageup", VK_PRIOR},
    {"pagedown", VK_NEXT},  {"delete", VK_DELETE}, {"f1", VK_F1},
};

std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

std::optional<int> KeyByName(std::string_view name) {
  if (name.size() == 1) {
    const char c = name[0];
    // Letters have their uppercase ASCII codes as virtual keys: 'q' gives 113 - 97 + 65 = 81.
    if (c >= 'a' && c <= 'z') return c - 'a' + 'A';
    if (c >= '0' && c <= '9') return static_cast<int>(c);
  }
  for (const NamedKey& k : kNamedKeys) {
    if (k.name == name) return k.virtualKey;
  }
  return std::nullopt;
}

}  // namespace

std::optional<KeySpec> ParseKeySpec(std::string_view text) {
  // `rest` only views this string, so it has to stay alive and unchanged until the lookup is done.
  const std::string lower = Lower(text);
  std::string_view rest(lower);
  KeySpec spec;
  for (;;) {
    // Prefixes may come in either order. A repeated one stays in the text: "ctrl+ctrl+q" leaves
    // "ctrl+q", which matches no key, so the whole parse fails.
    if (rest.starts_with("ctrl+") && !spec.ctrl) {
      spec.ctrl = true;
      rest.remove_prefix(5);
    } else if (rest.starts_with("shift+") && !spec.shift) {
      spec.shift = true;
      rest.remove_prefix(6);
    } else {
      break;
    }
  }
  const std::optional<int> vk = KeyByName(rest);
  if (!vk) return std::nullopt;
  spec.virtualKey = *vk;
  spec.help = *vk == VK_F1;
  return spec;
}

}  // namespace platform::host
