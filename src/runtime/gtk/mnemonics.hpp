#pragma once
// Alt+letter access to a menu bar's titles, as Linux users expect of one: each title gets the first
// of its letters no title before it took, its own first letter when free. The model's titles stay
// as they are; only the drawn labels carry the underline marks.
#include <string>
#include <vector>

namespace zuvo::runtime::gtk {

// The labels in GTK's mnemonic syntax: "_" before the chosen letter, "__" for an underscore of the
// title's own. A title with no free letter is drawn without a mnemonic.
std::vector<std::string> mnemonic_labels(const std::vector<std::string>& titles);

}  // namespace zuvo::runtime::gtk
