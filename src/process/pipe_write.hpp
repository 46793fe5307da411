#pragma once
#include <cstddef>
#include <expected>
#include <string_view>

namespace zuvo::process {

// One write(2) to a pipe, answering the byte count or the errno. A reader that has gone away
// yields EPIPE rather than a SIGPIPE that would end the application. The process-wide SIGPIPE
// disposition is left as it is, since it belongs to whoever embeds us. On systems with
// F_SETNOSIGPIPE the pipe must carry that flag already.
std::expected<std::size_t, int> write_to_pipe(int fd, std::string_view data);

// Sets F_SETNOSIGPIPE where the system has it; elsewhere write_to_pipe does the work alone.
void stop_sigpipe_on(int fd);

}  // namespace zuvo::process
