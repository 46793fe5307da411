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
  // Released outside the lock: a resource's release may call back into the runtime.
  std::vector<std::shared_ptr<Resource>> released;
  std::lock_guard lock(mutex_);
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (it->second.owner != owner) {
      ++it;
      continue;
    }
    released.push_back(std::move(it->second.resource));
    it = entries_.erase(it);
  }
}

void ResourceTable::drop_all() {
  std::map<ResourceId, Entry> released;
  std::lock_guard lock(mutex_);
  released.swap(entries_);
}

std::vector<ResourceId> ResourceTable::find(std::string_view owner,
                                            const std::function<bool(const Resource&)>& match) const {
  std::lock_guard lock(mutex_);
  std::vector<ResourceId> out;
  for (const auto& [id, entry] : entries_)
    if (entry.owner == owner && match(*entry.resource)) out.push_back(id);
  return out;
}

std::size_t ResourceTable::count(std::string_view owner) const {
  std::lock_guard lock(mutex_);
  std::size_t n = 0;
  for (const auto& [id, entry] : entries_) n += entry.owner == owner;
  return n;
}

}  // namespace zuvo::runtime
