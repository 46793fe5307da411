#include "runtime/gtk/bridge_reply.gtk.hpp"

#include <cstdint>

namespace zuvo::runtime::gtk {
namespace {
// A lone call is answered at once; while a burst arrives, only the first answer of a main-loop
// iteration goes out in place and the others wait for the main loop. Answering every call of a
// burst from inside WebKit's message dispatch cost ~40 % of the throughput in the benchmark;
// sending them from the main loop does not, and a lone call keeps its latency.
// Iterations are counted by a source that is prepared first in every iteration and never
// dispatches: cheaper, on this hot path, than adding an idle source per answer (UI thread only).
std::uint64_t iteration = 0;
std::uint64_t answered_in_iteration = ~std::uint64_t(0);

gboolean count_iteration(GSource*, gint* timeout) {
  ++iteration;
  *timeout = -1;
  return FALSE;
}
gboolean never_dispatched(GSource*, GSourceFunc, gpointer) { return G_SOURCE_CONTINUE; }
GSourceFuncs iteration_counter{count_iteration, nullptr, never_dispatched, nullptr, nullptr, nullptr};

bool first_answer_of_iteration() {
  static const bool counting = [] {
    Owned<GSource> source(g_source_new(&iteration_counter, sizeof(GSource)));
    g_source_set_priority(source.get(), G_PRIORITY_HIGH - 100);  // prepared before any source can be ready
    g_source_set_name(source.get(), "zuvo bridge iteration counter");
    g_source_attach(source.get(), nullptr);
    return true;
  }();
  (void)counting;
  if (answered_in_iteration == iteration) return false;
  answered_in_iteration = iteration;
  return true;
}
}  // namespace

bool ScriptReply::may_send_now() const { return first_answer_of_iteration(); }

void ScriptReply::send(const std::string& text) {
  // Every answer, a failed call's too, travels as the reply's error message: WebKit carries that as
  // plain text, while a reply value is serialised here and deserialised again in the web process,
  // which cost ~15 us of every round trip (about a tenth of it) in the benchmark. The text is
  // the JSON answer, which says itself whether the call succeeded, and is pure ASCII (non-ASCII is
  // escaped), so it has no NUL and survives the C string. The bridge script reads it back from the
  // rejection; a rejection of WebKit's own never starts with "{".
  webkit_script_message_reply_return_error_message(reply_.get(), text.c_str());
  reply_.reset();
}

}  // namespace zuvo::runtime::gtk
