/*
 * Decides whether an answer is offered as a download from its frame, its displayability and the
 * first token of its header.
 */
#include "runtime/downloads/offer.hpp"

namespace zuvo::runtime::downloads {

bool is_attachment(std::string_view disposition) {
  constexpr std::string_view kAttachment = "attachment";
  std::size_t i = 0;
  while (i < disposition.size() && (disposition[i] == ' ' || disposition[i] == '\t')) ++i;
  // i never passes the size, so this subtraction cannot wrap.
  if (disposition.size() - i < kAttachment.size()) return false;
  for (std::size_t k = 0; k < kAttachment.size(); ++k) {
    char c = disposition[i + k];
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    if (c != kAttachment[k]) return false;
  }
  i += kAttachment.size();
  // The token must end here: "attachment; filename=a" matches, "attachments" does not.
  return i == disposition.size() || disposition[i] == ';' || disposition[i] == ' ' || disposition[i] == '\t';
}

bool offered_for_download(const LoadedAnswer& answer) {
  return answer.main_frame && (!answer.displayable || is_attachment(answer.disposition));
}

}  // namespace zuvo::runtime::downloads
