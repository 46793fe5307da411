// The GTK backend's decisions that need no display: how launch arguments are read and the scheme
// handler entry.
#include <gtest/gtest.h>

#include "runtime/gtk/launch_args.hpp"
#include "runtime/gtk/url_scheme.gtk.hpp"

namespace zuvo::runtime::gtk {
namespace {

TEST(LaunchArguments, OnlyLinksOfOurSchemesAreHandedOn) {
  const std::vector<std::string> schemes{"zuvo"};
  EXPECT_EQ(forwarded_arguments({"/bin/zuvo", "--flag", "--minimized"}, schemes),
            (std::vector<std::string>{"/bin/zuvo", "--"}));
  EXPECT_EQ(forwarded_arguments({"/bin/zuvo", "--", "ZUVO://auth/callback?a=%FF", "https://x"}, schemes),
            (std::vector<std::string>{"/bin/zuvo", "--", "ZUVO://auth/callback?a=%FF"}));
  EXPECT_EQ(forwarded_arguments({"/bin/zuvo", "zuvox://a", "zuvo"}, schemes), (std::vector<std::string>{"/bin/zuvo", "--"}));
  EXPECT_EQ(addresses_in({"/bin/zuvo", "--", "zuvo://a"}), (std::vector<std::string>{"zuvo://a"}));
  EXPECT_EQ(addresses_in({"/bin/zuvo", "zuvo://a"}), (std::vector<std::string>{"zuvo://a"}));
}

TEST(SchemeHandlerEntry, QuotesTheExecutable) {
  const auto entry = scheme_handler_entry("Zuvo", "/opt/my apps/zuvo$1", {"zuvo"});
  EXPECT_NE(entry.find("Exec=\"/opt/my apps/zuvo\\\\$1\" -- %u\n"), std::string::npos) << entry;
  EXPECT_NE(entry.find("MimeType=x-scheme-handler/zuvo;\n"), std::string::npos);
}

TEST(SchemeHandlerEntry, APercentSignInThePathIsNoFieldCode) {
  const auto entry = scheme_handler_entry("Zuvo", "/opt/100%u/zuvo", {"zuvo"});
  EXPECT_NE(entry.find("Exec=/opt/100%%u/zuvo -- %u\n"), std::string::npos) << entry;
}

}  // namespace
}  // namespace zuvo::runtime::gtk
