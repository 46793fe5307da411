#pragma once
// Things a page holds by number (images, menus, tray icons) between its calls. Each belongs to the webview
// that made it: another page cannot reach it, and it goes away with its page's document, so a page
// that forgets to close what it made cannot grow the process for longer than it lives.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/result.hpp"

namespace zuvo::runtime {

class Resource {
 public:
  virtual ~Resource() = default;
  // Bytes it keeps alive, counted against its page's budget.
  virtual std::uint64_t footprint() const = 0;
};

// Numbers stay below 2^53 so that a page's JavaScript holds them exactly; they are never reused.
using ResourceId = std::uint64_t;

class ResourceTable {
 public:
  // What one page may hold at once: enough for a few decoded images of the largest size allowed.
  static constexpr std::uint64_t kOwnerBudget = 1024ull * 1024 * 1024;
  static constexpr std::size_t kOwnerCount = 4096;

  Result<ResourceId> add(std::string_view owner, std::shared_ptr<Resource> resource);
  // The resource if `owner` holds it; another page's id reads as unknown.
  Result<std::shared_ptr<Resource>> get(std::string_view owner, ResourceId id) const;
  template <class T>
  Result<std::shared_ptr<T>> get_as(std::string_view owner, ResourceId id, std::string_view kind) const {
    auto found = get(owner, id);
    if (!found) return fail(found.error());
    auto typed = std::dynamic_pointer_cast<T>(*found);
    if (!typed) return fail("resource id " + std::to_string(id) + " is not " + std::string(kind));
    return typed;
  }
  Status close(std::string_view owner, ResourceId id);
  void drop_owner(std::string_view owner);
  void drop_all();
  // The ids `owner` holds whose resource `match` accepts, in order.
  std::vector<ResourceId> find(std::string_view owner, const std::function<bool(const Resource&)>& match) const;
  std::size_t count(std::string_view owner) const;

 private:
  struct Entry {
    std::string owner;
    std::shared_ptr<Resource> resource;
  };
  mutable std::mutex mutex_;
  std::map<ResourceId, Entry> entries_;
  ResourceId next_ = 1;
};

std::string unknown_resource(ResourceId id);

}  // namespace zuvo::runtime
