#pragma once
// The resolved permission table: which page may call which `plugin:` command, in which window.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "base/json.hpp"
#include "base/result.hpp"

namespace zuvo::runtime {

enum class CallOrigin { Own, Foreign };

struct Grant {
  CallOrigin context = CallOrigin::Own;
  std::vector<std::string> windows;  // exact labels
};

inline constexpr std::string_view kAclRefusal = "Command {} not allowed by ACL";

class AclTable {
 public:
  static Result<AclTable> from_json(const Json& capabilities);

  // Whether any grant matches; what every page call asks, so it stops at the first match.
  bool allows(std::string_view command, std::string_view window_label, CallOrigin origin) const;
  // Every grant of a command, one for each permission that names it; none when nothing does.
  const std::vector<Grant>* grants(std::string_view command) const;

 private:
  std::map<std::string, std::vector<Grant>, std::less<>> table_;
};

// Decides whether a call may run. `plugin:` commands need a matching grant; the application's own
// commands have no permission list, so they run for own pages and never for foreign ones.
// Answers the refusal text when the call may not run.
Status check_call(const AclTable& acl, std::string_view command, std::string_view window_label, CallOrigin origin);

std::string refusal_text(std::string_view command);

}  // namespace zuvo::runtime
