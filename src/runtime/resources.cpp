/*
 * Keeps what pages hold by id and counts its bytes. Each entry carries a Charge, which takes bytes
 * from its owner's PageBudget and gives them back when destroyed. entries_ and owners_ change
 * together under mutex_, so an id in an owner's set has its entry. Budgets are atomic and shared,
 * so a Charge kept elsewhere can outlive the owner's record.
 */
#include "runtime/resources.hpp"

#include <utility>

namespace zuvo::runtime {

std::string unknown_resource(ResourceId id) { return "resource id " + std::to_string(id) + " is invalid"; }

// Compares by subtraction so that no sum can overflow: with a limit of 100 and 70 used, 40 bytes
// are refused because 70 > 60. A failed exchange reloads `now`, so the limit is tested again
// against the newer value.
bool PageBudget::take(std::uint64_t bytes) {
  std::uint64_t now = used_.load();
  do {
    if (bytes > limit_ || now > limit_ - bytes) return false;
  } while (!used_.compare_exchange_weak(now, now + bytes));
  return true;
}

Result<Charge> Charge::take(std::shared_ptr<PageBudget> budget, std::uint64_t bytes) {
  Charge charge;
  charge.budget_ = std::move(budget);
  // On failure `bytes_` is still 0, so this charge's destructor gives nothing back.
  if (auto st = charge.resize(bytes); !st) return fail(st.error());
  return charge;
}

// The source keeps no budget and 0 bytes, so the same bytes are given back only once.
Charge::Charge(Charge&& other) noexcept
    : budget_(std::move(other.budget_)), bytes_(std::exchange(other.bytes_, 0)) {}

Charge& Charge::operator=(Charge&& other) noexcept {
  if (this == &other) return *this;
  if (budget_) budget_->give_back(bytes_);
  budget_ = std::move(other.budget_);
  bytes_ = std::exchange(other.bytes_, 0);
  return *this;
}

Charge::~Charge() {
  if (budget_) budget_->give_back(bytes_);
}

Status Charge::resize(std::uint64_t bytes) {
  // Only the difference moves: going from 10 to 25 takes 15, going from 10 to 4 gives back 6. A
  // refused take returns before `bytes_` changes.
  if (budget_) {
    if (bytes > bytes_ && !budget_->take(bytes - bytes_)) return fail(std::string(kTooMuchHeld));
    if (bytes < bytes_) budget_->give_back(bytes_ - bytes);
  }
  bytes_ = bytes;
  return {};
}

// Call with mutex_ held. Makes the owner's record and budget on first use; the reference lasts
// until the owner is dropped.
ResourceTable::Owner& ResourceTable::owner_locked(std::string_view owner) {
  auto it = owners_.find(owner);
  if (it == owners_.end()) it = owners_.emplace(std::string(owner), Owner{}).first;
  if (!it->second.budget) it->second.budget = std::make_shared<PageBudget>(kOwnerBudget);
  return it->second;
}

std::shared_ptr<PageBudget> ResourceTable::budget(std::string_view owner) {
  std::lock_guard lock(mutex_);
  return owner_locked(owner).budget;
}

bool ResourceTable::is_current(std::string_view owner, const PageBudget& budget) const {
  std::lock_guard lock(mutex_);
  auto it = owners_.find(owner);
  // Compares addresses, not amounts: after drop_owner the same label gets a different budget
  // object.
  return it != owners_.end() && it->second.budget.get() == &budget;
}

Result<ResourceId> ResourceTable::add(std::string_view owner, std::shared_ptr<Resource> resource) {
  std::lock_guard lock(mutex_);
  Owner& held = owner_locked(owner);
  if (held.ids.size() >= kOwnerCount) return fail(std::string(kTooMuchHeld));
  // The checks that can refuse come before the first insertion, so a refusal leaves the maps as
  // they were. If the ids have run out, `charge` returns its bytes on the way out.
  auto charge = Charge::take(held.budget, resource->footprint());
  if (!charge) return fail(charge.error());
  // The last id handed out is 2^53 - 1.
  if (next_ >= (1ull << 53)) return fail("no resource ids left");
  ResourceId id = next_++;
  held.ids.insert(id);
  if (const void* identity = resource->identity()) held.identities.emplace(identity, id);
  entries_.emplace(id, Entry{std::string(owner), std::move(resource), std::move(*charge)});
  return id;
}

Result<std::shared_ptr<Resource>> ResourceTable::get(std::string_view owner, ResourceId id) const {
  std::lock_guard lock(mutex_);
  auto it = entries_.find(id);
  if (it == entries_.end() || it->second.owner != owner) return fail(unknown_resource(id));
  return it->second.resource;
}

Status ResourceTable::close(std::string_view owner, ResourceId id) {
  std::optional<Entry> released;  // freed outside the lock: a release may call back into the runtime
  // Declared after `released`: locals are destroyed in reverse order, so the mutex is unlocked
  // before the entry is freed.
  std::lock_guard lock(mutex_);
  auto it = entries_.find(id);
  if (it == entries_.end() || it->second.owner != owner) return fail(unknown_resource(id));
  // An owner's record stays while it has entries, so this lookup cannot miss.
  Owner& held = owners_.find(owner)->second;
  held.ids.erase(id);
  if (const void* identity = it->second.resource->identity()) held.identities.erase(identity);
  released.emplace(std::move(it->second));
  entries_.erase(it);
  return {};
}

void ResourceTable::drop_owner(std::string_view owner) {
  // Released outside the lock: a resource's release may call back into the runtime.
  std::vector<Entry> released;
  std::lock_guard lock(mutex_);
  auto it = owners_.find(owner);
  if (it == owners_.end()) return;
  for (ResourceId id : it->second.ids) {
    auto entry = entries_.find(id);
    released.push_back(std::move(entry->second));
    entries_.erase(entry);
  }
  // The next document starts with a budget of its own; what the old one still holds while it is
  // being released is counted against the old one.
  owners_.erase(it);
}

void ResourceTable::drop_all() {
  std::map<ResourceId, Entry> released;
  std::lock_guard lock(mutex_);
  // next_ is left alone, so ids from before stay unknown instead of naming newer resources.
  released.swap(entries_);
  owners_.clear();
}

std::vector<ResourceId> ResourceTable::find(std::string_view owner,
                                            const std::function<bool(const Resource&)>& match) const {
  std::lock_guard lock(mutex_);
  std::vector<ResourceId> out;
  auto it = owners_.find(owner);
  if (it == owners_.end()) return out;
  // `match` runs with mutex_ held and must not call back into this table, which would lock the
  // mutex twice.
  for (ResourceId id : it->second.ids)
    if (match(*entries_.at(id).resource)) out.push_back(id);
  return out;
}

std::optional<ResourceId> ResourceTable::find_identity(std::string_view owner, const void* identity) const {
  std::lock_guard lock(mutex_);
  auto it = owners_.find(owner);
  if (it == owners_.end()) return std::nullopt;
  auto found = it->second.identities.find(identity);
  if (found == it->second.identities.end()) return std::nullopt;
  return found->second;
}

std::size_t ResourceTable::count(std::string_view owner) const {
  std::lock_guard lock(mutex_);
  auto it = owners_.find(owner);
  return it == owners_.end() ? 0 : it->second.ids.size();
}

std::uint64_t ResourceTable::held_bytes(std::string_view owner) const {
  std::lock_guard lock(mutex_);
  auto it = owners_.find(owner);
  return it == owners_.end() || !it->second.budget ? 0 : it->second.budget->used();
}

}  // namespace zuvo::runtime
