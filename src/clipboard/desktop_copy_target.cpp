/*
 * Copies by building an offer of one or more flavours and having the UI thread set it as the
 * clipboard's content. Each method picks the flavours and the failure text, then goes through
 * offer(), which waits for the outcome.
 */
#include "clipboard/copy_target.hpp"
#include "runtime/app.hpp"
#include "base/text.hpp"

namespace zuvo::clipboard {
namespace {

using runtime::ClipboardFlavor;
using runtime::ClipboardOffer;

// The failure texts name the flavour that was being copied, as the macOS writers' texts do.
Status offer(const runtime::AsyncApp& app, ClipboardOffer content, std::string_view failure) {
  // `content` is captured by reference and moved from on the UI thread; this works because on_ui
  // hands back the lambda's own result.
  auto done = app.on_ui([&content](runtime::App& ui) { return ui.set_clipboard(std::move(content)); });
  // Two results are nested: `done` fails when on_ui has no answer to give, `*done` is what
  // set_clipboard answered.
  if (!done) return fail(fill(failure, {done.error()}));
  if (!*done) return fail(fill(failure, {done->error()}));
  return {};
}

}  // namespace

Status DesktopClipboardTarget::copy_text(std::string_view text) const {
  return offer(app_, {ClipboardFlavor{std::string(runtime::kPlainTextType), std::string(text)}}, kCopyTextFailed);
}

Status DesktopClipboardTarget::copy_png(std::string_view png) const {
  return offer(app_, {ClipboardFlavor{"image/png", std::string(png)}}, kCopyImageFailed);
}

Status DesktopClipboardTarget::copy_logo(std::string_view svg, std::string_view png, std::string_view pdf) const {
  return offer(app_,
               {ClipboardFlavor{"image/svg+xml", std::string(svg)}, ClipboardFlavor{"application/pdf", std::string(pdf)},
                ClipboardFlavor{"image/png", std::string(png)}},
               kCopySvgFailed);
}

}  // namespace zuvo::clipboard
