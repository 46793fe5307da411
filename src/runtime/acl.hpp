#pragma once
// The resolved permission table: which page may call which `plugin:` command, in which window.
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/json.hpp"
#include "runtime/result.hpp"

namespace zuvo::runtime {

enum class CallOrigin { Own, Foreign };

struct Grant {
  CallOrigin context = CallOrigin::Own;
  std::vector<std::string> windows;   // exact labels
  std::vector<std::string> webviews;  // label patterns; empty means no restriction
  std::optional<std::string> scope;
  std::string permission;             // where the grant came from, for diagnostics
};

inline constexpr std::string_view kAclRefusal = "Command {} not allowed by ACL";

class AclTable {
 public:
  static Result<AclTable> from_json(const Json& capabilities);

  // The grants that match the call, or none.
  std::vector<const Grant*> resolve(std::string_view command, std::string_view window_label,
                                    std::string_view webview_label, CallOrigin origin) const;
  // Whether any grant matches; what every page call asks, so it stops at the first match.
  bool allows(std::string_view command, std::string_view window_label, CallOrigin origin) const;
  const std::vector<Grant>* grants(std::string_view command) const;
  std::size_t size() const { return table_.size(); }
  const Json& catalogues() const { return catalogues_; }

 private:
  std::map<std::string, std::vector<Grant>, std::less<>> table_;
  Json catalogues_;
};

// Decides whether a call may run. `plugin:` commands need a matching grant; the application's own
// commands have no permission list, so they run for own pages and never for foreign ones.
// Answers the refusal text when the call may not run.
Status check_call(const AclTable& acl, std::string_view command, std::string_view window_label,
                  std::string_view webview_label, CallOrigin origin);

std::string refusal_text(std::string_view command);

}  // namespace zuvo::runtime
