#pragma once
// Things a page holds by number (images, menus, tray icons) between its calls. Each belongs to the webview
// that made it: another page cannot reach it, and it goes away with its page's document, so a page
// that forgets to close what it made cannot grow the process for longer than it lives.
//
// One budget per page document counts the bytes the page really holds, wherever it holds them: a
// rid's own bytes when it is made, and whatever keeps growing after that (a menu entry's texts and
// picture, a tray icon's picture, an image being decoded) through a Charge that lives as long as
// the bytes do, also after the page closed the rid.
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.hpp"

namespace zuvo::runtime {

inline constexpr std::string_view kTooMuchHeld = "the page holds too many resources: close some before making more";

class Resource {
 public:
  virtual ~Resource() = default;
  // Bytes charged to its page while the rid is held (what the object charges by itself is not
  // counted again here).
  virtual std::uint64_t footprint() const = 0;
  // What the rid stands for, when one thing may be asked for again (a menu entry answers the rid
  // the page already holds for it); none for the rest.
  virtual const void* identity() const { return nullptr; }
};

// The bytes one page's document holds. Any thread.
class PageBudget {
 public:
  explicit PageBudget(std::uint64_t limit) : limit_(limit) {}
  std::uint64_t used() const { return used_.load(); }

 private:
  friend class Charge;
  bool take(std::uint64_t bytes);
  void give_back(std::uint64_t bytes) { used_.fetch_sub(bytes); }

  const std::uint64_t limit_;
  std::atomic<std::uint64_t> used_{0};
};

// Bytes taken from a budget until it is destroyed or resized. A charge without a budget (the
// application's own objects) counts nothing and never fails.
class Charge {
 public:
  Charge() = default;
  // kTooMuchHeld when the budget cannot take `bytes` more.
  static Result<Charge> take(std::shared_ptr<PageBudget> budget, std::uint64_t bytes);
  Charge(Charge&& other) noexcept;
  Charge& operator=(Charge&& other) noexcept;
  Charge(const Charge&) = delete;
  Charge& operator=(const Charge&) = delete;
  ~Charge();

  // Grows (kTooMuchHeld past the budget, and nothing changes) or shrinks to `bytes`.
  Status resize(std::uint64_t bytes);
  std::uint64_t bytes() const { return bytes_; }
  const std::shared_ptr<PageBudget>& budget() const { return budget_; }

 private:
  std::shared_ptr<PageBudget> budget_;
  std::uint64_t bytes_ = 0;
};

// Numbers stay below 2^53 so that a page's JavaScript holds them exactly; they are never reused.
using ResourceId = std::uint64_t;

class ResourceTable {
 public:
  // What one page may hold at once: enough for a few decoded images of the largest size allowed.
  static constexpr std::uint64_t kOwnerBudget = 1024ull * 1024 * 1024;
  static constexpr std::size_t kOwnerCount = 4096;

  // The budget of `owner`'s current document; a new one once the document went (drop_owner).
  std::shared_ptr<PageBudget> budget(std::string_view owner);
  // Whether `budget` is still that of `owner`'s current document: work that finishes later (a
  // decode) holds nothing for a document that is gone.
  bool is_current(std::string_view owner, const PageBudget& budget) const;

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
  // The id under which `owner` holds the resource with this identity.
  std::optional<ResourceId> find_identity(std::string_view owner, const void* identity) const;
  std::size_t count(std::string_view owner) const;
  // Bytes `owner`'s current document holds, everything it charged counted.
  std::uint64_t held_bytes(std::string_view owner) const;

 private:
  struct Entry {
    std::string owner;
    std::shared_ptr<Resource> resource;
    Charge charge;
  };
  struct Owner {
    std::shared_ptr<PageBudget> budget;
    std::set<ResourceId> ids;
    std::map<const void*, ResourceId> identities;
  };
  Owner& owner_locked(std::string_view owner);

  mutable std::mutex mutex_;
  std::map<ResourceId, Entry> entries_;
  std::map<std::string, Owner, std::less<>> owners_;
  ResourceId next_ = 1;
};

std::string unknown_resource(ResourceId id);

}  // namespace zuvo::runtime
