#pragma once
// Runs one external program as a child process and sees it to its end. The owner always reaps the
// child, so no run leaves a zombie behind, whatever path the caller takes out.
#include <sys/types.h>

#include <cstddef>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "base/owner.hpp"
#include "base/result.hpp"

namespace zuvo::process {

// Standard input: nothing to read (an immediate end of input), or a pipe that we write.
enum class ChildInput { empty, pipe };
// Standard output and standard error together: the application's own, or collected for the caller.
enum class ChildOutput { inherit, capture };

struct ExitStatus {
  std::optional<int> code;    // when the program exited
  std::optional<int> signal;  // when a signal ended it instead
  bool success() const { return code == 0; }
};

struct ChildResult {
  ExitStatus status;
  std::string out;  // empty unless captured
  std::string err;  // empty unless captured
};

class ChildProcess {
 public:
  // `program` is looked up through the search path. The error is the system's text for why the
  // program could not be started.
  static Result<ChildProcess> start(const std::string& program, std::span<const std::string> arguments,
                                    ChildInput input, ChildOutput output);

  ChildProcess(ChildProcess&& other) noexcept;
  ChildProcess& operator=(ChildProcess&&) = delete;
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;
  // Closes our ends of the pipes first, so that a child waiting for input or writing output ends,
  // then reaps the child if finish() did not.
  ~ChildProcess();

  bool has_input() const { return static_cast<bool>(input_); }
  // One write to the child's standard input, answering the bytes taken or the errno. A child that
  // has stopped reading gives EPIPE, never a SIGPIPE in this process.
  std::expected<std::size_t, int> write_input(std::string_view data);

  // Closes the input, reads captured output to its end and waits for the child to exit. Input
  // and captured output are not served at once, so a caller that pipes input into a child that
  // also writes a lot must not capture that output. The error is the system's text.
  Result<ChildResult> finish();

  // For a conversation with a long-lived child (a request, an answer, again): the pipe ends to
  // poll, and a hard stop for a child that overran. finish() still reaps it afterwards.
  int input_descriptor() const { return input_.get(); }
  int output_descriptor() const { return out_.get(); }
  void kill_now();

 private:
  ChildProcess(pid_t pid, UniqueFd input, UniqueFd out, UniqueFd err)
      : pid_(pid), input_(std::move(input)), out_(std::move(out)), err_(std::move(err)) {}

  pid_t pid_ = -1;  // -1 once reaped
  UniqueFd input_;
  UniqueFd out_;
  UniqueFd err_;
};

// Starts `program` with an empty standard input and captured output, and waits for it. The error
// is the system's text for a start, read or wait that failed.
Result<ChildResult> run_capturing_output(const std::string& program, std::span<const std::string> arguments);

}  // namespace zuvo::process
