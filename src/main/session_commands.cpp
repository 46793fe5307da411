// Relays between the pages of the two windows: sign-in requests, sign-out, brand selection.
#include "main/command_handlers.hpp"
#include "main/events.hpp"
#include "runtime/decode.hpp"

namespace zuvo::app {

namespace decode = runtime::decode;

// Turns an emit's status into a command's answer: the error's text on failure, an empty Json on
// success.
static Result<Json> emitted(const Status& st) {
  if (!st) return fail(st.error());
  return Json();
}

Result<Json> cmd_request_auth_session(App& app, const CommandArgs&) {
  return emitted(app.emit(events::kRequestAuthSession, Json()));
}

Result<Json> cmd_sign_out(App& app, const CommandArgs&) { return emitted(app.emit(events::kAuthSignedOut, Json())); }

Result<Json> cmd_sync_brand_selection(App& app, const CommandArgs& args) {
  // A brandId that does not decode ends the command with the decoding text, before any event
  // reaches the pages.
  auto brand = args.get("brandId", decode::string);
  if (!brand) return fail(brand.error());
  return emitted(app.emit(events::kBrandChanged, *brand));
}

}  // namespace zuvo::app
