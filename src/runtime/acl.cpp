/*
 * Turns the capabilities document into a table from command name to grants, and answers from it
 * whether a page's call may run. from_json fills the table once and the rest only reads it.
 * check_call decides a single call and goes to the table just for names that start with "plugin:",
 * through allows, grants and matches.
 */
#include "runtime/acl.hpp"
#include "base/text.hpp"

#include <algorithm>

namespace zuvo::runtime {

Result<AclTable> AclTable::from_json(const Json& doc) {
  // Json's at and get throw on a missing key or a wrong type, so a malformed document ends in the
  // catch below; no failure hands out a half-filled table.
  try {
    AclTable acl;
    for (const Json& cap : doc.at("capabilities")) {
      const std::string context = cap.at("context").get<std::string>();
      // Each stored grant is therefore for Own, so a foreign page matches none and its plugin
      // calls are refused.
      if (context != "own") return fail("capability " + cap.at("identifier").get<std::string>() + " names an unsupported context: " + context);
      auto windows = cap.at("windows").get<std::vector<std::string>>();
      for (const Json& perm : cap.at("permissions")) {
        const auto id = perm.at("identifier").get<std::string>();
        for (const Json& cmd : perm.at("commands")) {
          auto name = cmd.get<std::string>();
          if (!name.starts_with("plugin:")) return fail("permission " + id + " grants a non-plugin command: " + name);
          acl.table_[name].push_back(Grant{CallOrigin::Own, windows});
        }
      }
    }
    return acl;
  } catch (const Json::exception& e) {
    return fail(std::string("invalid capabilities: ") + e.what());
  }
}

const std::vector<Grant>* AclTable::grants(std::string_view command) const {
  auto it = table_.find(command);
  return it == table_.end() ? nullptr : &it->second;
}

// Labels compare exactly: a grant for "main" does not cover "main-2".
static bool matches(const Grant& g, std::string_view window_label, CallOrigin origin) {
  return g.context == origin && std::ranges::find(g.windows, window_label) != g.windows.end();
}

bool AclTable::allows(std::string_view command, std::string_view window_label, CallOrigin origin) const {
  const auto* list = grants(command);
  return list && std::ranges::any_of(*list, [&](const Grant& g) { return matches(g, window_label, origin); });
}

std::string refusal_text(std::string_view command) {
  return fill(kAclRefusal, {command});
}

Status check_call(const AclTable& acl, std::string_view command, std::string_view window_label, CallOrigin origin) {
  if (command.starts_with("plugin:")) {
    if (!acl.allows(command, window_label, origin)) return fail(refusal_text(command));
    return {};
  }
  if (origin == CallOrigin::Own) return {};
  return fail(refusal_text(command));
}

}  // namespace zuvo::runtime
