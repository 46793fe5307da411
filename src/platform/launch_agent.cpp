/*
 * Builds the path and the property list text of a login agent without touching the disk. The text
 * is put together in order from a fixed header, the escaped label and arguments, and a fixed
 * footer; one string that cannot be stored fails the whole rendering.
 */
#include "platform/launch_agent.hpp"

#include "base/text.hpp"

namespace zuvo::platform::launch_agent {
namespace {

constexpr std::string_view kHeader =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
    "<plist version=\"1.0\">\n"
    "<dict>\n";
// Closes the dict and plist elements that kHeader opens, so the two must change together.
constexpr std::string_view kFooter =
    "\t<key>RunAtLoad</key>\n"
    "\t<true/>\n"
    "</dict>\n"
    "</plist>\n";

// XML 1.0 has no way to write control characters other than tab, line feed and carriage return.
bool storable(std::string_view text) {
  // Unsigned, because the bytes of non-ASCII UTF-8 would be negative in a signed char and count as
  // control characters.
  for (unsigned char c : text)
    if (c < 0x20 && c != '\t' && c != '\n' && c != '\r') return false;
  return true;
}

// Checks the whole text before escaping any of it, so a refusal quotes the text as given; "a&b"
// comes out as "a&amp;b".
Result<std::string> xml_text(std::string_view text) {
  if (!storable(text)) return fail(fill(kCannotStore, {text}));
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&apos;"; break;
      case '\r': out += "&#13;"; break;  // a raw one would be read back as a line feed
      default: out += c;
    }
  }
  return out;
}

}  // namespace

std::filesystem::path file_path(const std::filesystem::path& home, std::string_view name) {
  return home / "Library" / "LaunchAgents" / (std::string(name) + ".plist");
}

Result<std::string> render(std::string_view name, std::span<const std::string> program_arguments) {
  auto label = xml_text(name);
  if (!label) return label;
  std::string out(kHeader);
  out += "\t<key>Label</key>\n\t<string>" + *label + "</string>\n";
  out += "\t<key>ProgramArguments</key>\n\t<array>\n";
  for (const auto& argument : program_arguments) {
    auto text = xml_text(argument);
    if (!text) return text;
    out += "\t\t<string>" + *text + "</string>\n";
  }
  out += "\t</array>\n";
  out += kFooter;
  return out;
}

}  // namespace zuvo::platform::launch_agent
