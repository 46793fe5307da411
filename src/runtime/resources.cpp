#include "runtime/resources.hpp"

namespace zuvo::runtime {

std::string unknown_resource(ResourceId id) { return "resource id " + std::to_string(id) + " is invalid"; }

Result<ResourceId> ResourceTable::add(std::string_view owner, std::shared_ptr<Resource> resource) {
  std::lock_guard lock(mutex_);
  std::uint64_t held = resource->footprint();
  std::size_t count = 1;
  for (const auto& [id, entry] : entries_) {
    if (entry.owner != owner) continue;
    held += entry.resource->footprint();
    ++count;
  }
  if (count > kOwnerCount || held > kOwnerBudget)
    return fail("the page holds too many resources: close some before making more");
  if (next_ >= (1ull << 53)) return fail("no resource ids left");
  ResourceId id = next_++;
  entries_.emplace(id, Entry{std::string(owner), std::move(resource)});
  return id;
}

Result<std::shared_ptr<Resource>> ResourceTable::get(std::string_view owner, ResourceId id) const {
  std::lock_guard lock(mutex_);
  auto it = entries_.find(id);
  if (it == entries_.end() || it->second.owner != owner) return fail(unknown_resource(id));
  return it->second.resource;
}

Status ResourceTable::close(std::string_view owner, ResourceId id) {
  std::shared_ptr<Resource> released;  // freed outside the lock
  std::lock_guard lock(mutex_);
  auto it = entries_.find(id);
  if (it == entries_.end() || it->second.owner != owner) return fail(unknown_resource(id));
  released = std::move(it->second.resource);
  entries_.erase(it);
  return {};
}

void ResourceTable::drop_owner(std::string_view owner) {
  std::lock_guard lock(mutex_);
  std::erase_if(entries_, [&](const auto& e) { return e.second.owner == owner; });
}

std::size_t ResourceTable::count(std::string_view owner) const {
  std::lock_guard lock(mutex_);
  std::size_t n = 0;
  for (const auto& [id, entry] : entries_) n += entry.owner == owner;
  return n;
}

}  // namespace zuvo::runtime
