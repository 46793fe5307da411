/*
 * Filters a command line down to the addresses of known schemes and reads them back out on the
 * receiving side. Both filters skip element 0 as the program name.
 */
#include "runtime/gtk/launch_args.hpp"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>

namespace zuvo::runtime::gtk {

static bool has_scheme(const std::string& arg, const std::string& scheme) {
  // The length test keeps the colon's index and the comparison below inside arg. For scheme "app",
  // "APP:x" has its colon at index 3 and matches, while "apple:x" does not.
  if (arg.size() <= scheme.size() || arg[scheme.size()] != ':') return false;
  return std::equal(scheme.begin(), scheme.end(), arg.begin(),
                    [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b)); });
}

std::vector<std::string> forwarded_arguments(const std::vector<std::string>& argv, const std::vector<std::string>& schemes) {
  std::vector<std::string> out{argv.empty() ? std::string("zuvo") : argv[0], "--"};
  for (std::size_t i = 1; i < argv.size(); ++i)
    if (std::ranges::any_of(schemes, [&](const std::string& s) { return has_scheme(argv[i], s); })) out.push_back(argv[i]);
  return out;
}

std::vector<std::string> addresses_in(const std::vector<std::string>& argv) {
  std::vector<std::string> out;
  for (std::size_t i = 1; i < argv.size(); ++i)
    if (argv[i] != "--") out.push_back(argv[i]);
  return out;
}

std::vector<std::string> own_command_line() {
  std::ifstream in("/proc/self/cmdline", std::ios::binary);
  std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::string> out;
  std::size_t start = 0;
  for (std::size_t i = 0; i < all.size(); ++i) {
    if (all[i] == '\0') {
      out.push_back(all.substr(start, i - start));
      start = i + 1;
    }
  }
  // Arguments end in a NUL, so this keeps only an unterminated last piece. An unreadable file
  // gives an empty vector.
  if (start < all.size()) out.push_back(all.substr(start));
  return out;
}

}  // namespace zuvo::runtime::gtk
