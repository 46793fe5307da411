#pragma once
// Where copied content goes. macOS builds fill the general pasteboard through the system tools;
// other desktops get one in-process offer on their clipboard through the runtime. Both kinds are
// built everywhere, so both are tested everywhere; the platform picks one.
#include <memory>
#include <string_view>

#include "base/result.hpp"
#include "platform/platform.hpp"
#include "runtime/async_app.hpp"

namespace zuvo::clipboard {

class CopyTarget {
 public:
  virtual ~CopyTarget() = default;
  virtual Status copy_text(std::string_view text) const = 0;
  virtual Status copy_png(std::string_view png) const = 0;
  // One item in three flavours at once.
  virtual Status copy_logo(std::string_view svg, std::string_view png, std::string_view pdf) const = 0;
};

// pbcopy for text, osascript for pictures.
class SystemToolTarget final : public CopyTarget {
 public:
  Status copy_text(std::string_view text) const override;
  Status copy_png(std::string_view png) const override;
  Status copy_logo(std::string_view svg, std::string_view png, std::string_view pdf) const override;
};

// The desktop clipboard of the running backend, set on the UI thread; callable from any thread.
class DesktopClipboardTarget final : public CopyTarget {
 public:
  explicit DesktopClipboardTarget(const runtime::AsyncApp& app) : app_(app) {}
  Status copy_text(std::string_view text) const override;
  Status copy_png(std::string_view png) const override;
  Status copy_logo(std::string_view svg, std::string_view png, std::string_view pdf) const override;

 private:
  runtime::AsyncApp app_;
};

// Where copies go on the system this build is for, or on `system`.
std::unique_ptr<CopyTarget> system_copy_target(const runtime::AsyncApp& app);
std::unique_ptr<CopyTarget> system_copy_target(const platform::Platform& system, const runtime::AsyncApp& app);

inline constexpr std::string_view kCopyTextFailed = "Failed to copy text to clipboard: {}";
inline constexpr std::string_view kCopyImageFailed = "Failed to copy image to clipboard: {}";
inline constexpr std::string_view kCopySvgFailed = "Failed to copy SVG to clipboard: {}";

}  // namespace zuvo::clipboard
