#pragma once
// What closing the main window does. The tray icon is the way back to a hidden window; on a desktop
// that shows no tray icons a hidden window could never be reached again, so closing quits there.
#include <memory>
#include <string>
#include <string_view>

namespace zuvo::app {

enum class MainCloseAction { Hide, Quit };

MainCloseAction main_close_action(bool tray_host_present);

inline constexpr std::string_view kNoTrayHostFormat =
    "This desktop shows no tray icons, so {} cannot show its tray icon: closing the main window quits {} "
    "instead of hiding it.";

// The sentence for the user, with the product's name.
std::string no_tray_host_text(std::string_view product_name);

// Says the missing tray on standard error the first time it is found missing, and never again.
class NoTrayNotice {
 public:
  explicit NoTrayNotice(std::string product_name) : product_name_(std::move(product_name)) {}
  // Answers whether this call said it.
  bool say_if_missing(bool tray_host_present);

 private:
  std::string product_name_;
  bool said_ = false;
};

}  // namespace zuvo::app
