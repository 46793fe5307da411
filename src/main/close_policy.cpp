/*
 * Decides between hiding and quitting on close, and words and prints the one-time notice about a
 * missing tray.
 */
#include "main/close_policy.hpp"

#include <cstdio>

#include "base/text.hpp"

namespace zuvo::app {

MainCloseAction main_close_action(bool tray_host_present) {
  return tray_host_present ? MainCloseAction::Hide : MainCloseAction::Quit;
}

std::string no_tray_host_text(std::string_view product_name) {
  return fill(kNoTrayHostFormat, {product_name, product_name});
}

bool NoTrayNotice::say_if_missing(bool tray_host_present) {
  // A call that finds a tray leaves said_ unset, so a tray missing later is still reported.
  if (tray_host_present || said_) return false;
  said_ = true;
  const std::string line = no_tray_host_text(product_name_) + '\n';
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
  return true;
}

}  // namespace zuvo::app
