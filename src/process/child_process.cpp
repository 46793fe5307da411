/*
 * Spawns a program with its standard streams wired to pipes, /dev/null or the application's own,
 * then collects what it wrote and how it ended. start builds the pipes and spawn settings, hands
 * the parent's ends to a ChildProcess and lets the child's ends close; finish closes the input,
 * drains both outputs together and only then waits. The pid is the shared state: while it is
 * positive there is still a child to reap, by finish or, failing that, by the destructor.
 */
#include "process/child_process.hpp"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <vector>

#include "process/os_error.hpp"
#include "process/pipe_write.hpp"

// Declared by <unistd.h> on Linux only; an executable has it on every Unix.
extern char** environ;

namespace zuvo::process {

namespace {

char** current_environment() { return environ; }

struct Pipe {
  UniqueFd read;
  UniqueFd write;
};

// Both ends are close-on-exec, so that children started by other threads at the same moment do not
// inherit them: a stray copy of an input pipe's write end would keep that child waiting forever.
Result<Pipe> make_pipe() {
  int fds[2];
#if defined(ZUVO_HAVE_PIPE2)
  if (::pipe2(fds, O_CLOEXEC) != 0) return fail(os_error_text(errno));
  return Pipe{UniqueFd(fds[0]), UniqueFd(fds[1])};
#else
  // Without pipe2 there is a short window before FD_CLOEXEC is set; where the C library lacks it
  // (Apple's), POSIX_SPAWN_CLOEXEC_DEFAULT below closes that window for the children we start.
  if (::pipe(fds) != 0) return fail(os_error_text(errno));
  Pipe pipe{UniqueFd(fds[0]), UniqueFd(fds[1])};
  ::fcntl(pipe.read.get(), F_SETFD, FD_CLOEXEC);
  ::fcntl(pipe.write.get(), F_SETFD, FD_CLOEXEC);
  return pipe;
#endif
}

class FileActions {
 public:
  FileActions() { ::posix_spawn_file_actions_init(&actions_); }
  FileActions(const FileActions&) = delete;
  FileActions& operator=(const FileActions&) = delete;
  ~FileActions() { ::posix_spawn_file_actions_destroy(&actions_); }
  posix_spawn_file_actions_t* get() { return &actions_; }

 private:
  posix_spawn_file_actions_t actions_;
};

class SpawnAttributes {
 public:
  SpawnAttributes() { ::posix_spawnattr_init(&attributes_); }
  SpawnAttributes(const SpawnAttributes&) = delete;
  SpawnAttributes& operator=(const SpawnAttributes&) = delete;
  ~SpawnAttributes() { ::posix_spawnattr_destroy(&attributes_); }
  posix_spawnattr_t* get() { return &attributes_; }

 private:
  posix_spawnattr_t attributes_;
};

// The child starts from a clean signal state whatever the calling worker thread blocks or the
// application ignores; a tool that cannot get SIGPIPE might spin on a closed output.
void reset_signals(SpawnAttributes& attributes) {
  sigset_t none;
  sigemptyset(&none);
  ::posix_spawnattr_setsigmask(attributes.get(), &none);
  // An ignored signal stays ignored across exec, so SIGPIPE has to be put back to its default
  // explicitly.
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  ::posix_spawnattr_setsigdefault(attributes.get(), &defaults);
  // The mask and the default set take effect only with their flags.
  short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
#if defined(POSIX_SPAWN_CLOEXEC_DEFAULT)
  flags |= POSIX_SPAWN_CLOEXEC_DEFAULT;
#endif
  ::posix_spawnattr_setflags(attributes.get(), flags);
}

// Both streams are polled together because a child blocked on a full error pipe would never finish
// the output we were reading, and the reverse. With inherited output both descriptors are empty
// and the loop does not run.
Status read_to_end(UniqueFd& out, std::string& out_text, UniqueFd& err, std::string& err_text) {
  std::array<char, 65536> buffer;
  while (out || err) {
    std::array<pollfd, 2> polled{};
    std::array<UniqueFd*, 2> owners{};
    std::array<std::string*, 2> sinks{};
    // Open descriptors are packed to the front so that index i means the same stream in all three
    // arrays: once out has ended, err sits at index 0 with count 1.
    nfds_t count = 0;
    for (auto [fd, sink] : {std::pair{&out, &out_text}, std::pair{&err, &err_text}}) {
      if (!*fd) continue;
      polled[count] = pollfd{fd->get(), POLLIN, 0};
      owners[count] = fd;
      sinks[count] = sink;
      ++count;
    }
    if (::poll(polled.data(), count, -1) < 0) {
      if (errno == EINTR) continue;
      return fail(os_error_text(errno));
    }
    for (nfds_t i = 0; i < count; ++i) {
      // A hang-up also sets revents; the reads then return what is left and finally 0, which
      // closes our end and drops the stream from the next round.
      if (polled[i].revents == 0) continue;
      const ssize_t got = ::read(polled[i].fd, buffer.data(), buffer.size());
      if (got > 0) {
        sinks[i]->append(buffer.data(), static_cast<std::size_t>(got));
      } else if (got == 0) {
        owners[i]->reset();
      } else if (errno != EINTR && errno != EAGAIN) {
        return fail(os_error_text(errno));
      }
    }
  }
  return {};
}

}  // namespace

Result<ChildProcess> ChildProcess::start(const std::string& program, std::span<const std::string> arguments,
                                         ChildInput input, ChildOutput output) {
  FileActions actions;
  Pipe in_pipe, out_pipe, err_pipe;
  if (input == ChildInput::pipe) {
    auto made = make_pipe();
    if (!made) return fail(made.error());
    in_pipe = std::move(*made);
    stop_sigpipe_on(in_pipe.write.get());
    ::posix_spawn_file_actions_adddup2(actions.get(), in_pipe.read.get(), STDIN_FILENO);
  } else {
    ::posix_spawn_file_actions_addopen(actions.get(), STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  }
  if (output == ChildOutput::capture) {
    for (auto [pipe, target] : {std::pair{&out_pipe, STDOUT_FILENO}, std::pair{&err_pipe, STDERR_FILENO}}) {
      auto made = make_pipe();
      if (!made) return fail(made.error());
      *pipe = std::move(*made);
      ::posix_spawn_file_actions_adddup2(actions.get(), pipe->write.get(), target);
    }
  }
#if defined(POSIX_SPAWN_CLOEXEC_DEFAULT)
  else {
    // Everything not named in the actions is closed, so the inherited streams must be named.
    for (int fd : {STDOUT_FILENO, STDERR_FILENO}) ::posix_spawn_file_actions_addinherit_np(actions.get(), fd);
  }
#endif

  SpawnAttributes attributes;
  reset_signals(attributes);

  std::vector<std::string> argv_storage;
  argv_storage.reserve(arguments.size() + 1);
  argv_storage.push_back(program);
  argv_storage.insert(argv_storage.end(), arguments.begin(), arguments.end());
  // Pointers are taken only once argv_storage is complete, since a growing vector may move its
  // strings, and short ones carry their characters along. argv[0] is the program, and a null
  // pointer ends the list.
  std::vector<char*> argv;
  for (auto& argument : argv_storage) argv.push_back(argument.data());
  argv.push_back(nullptr);

  pid_t pid = -1;
  const int error =
      ::posix_spawnp(&pid, program.c_str(), actions.get(), attributes.get(), argv.data(), current_environment());
  // posix_spawnp returns the error number itself, so errno is not consulted.
  if (error != 0) return fail(os_error_text(error));
  // Only the parent's ends move out. The child's ends close with the locals here; a write end kept
  // open in this process would stop read_to_end from ever seeing the end of output.
  return ChildProcess(pid, std::move(in_pipe.write), std::move(out_pipe.read), std::move(err_pipe.read));
}

ChildProcess::ChildProcess(ChildProcess&& other) noexcept
    : pid_(std::exchange(other.pid_, -1)),
      input_(std::move(other.input_)),
      out_(std::move(other.out_)),
      err_(std::move(other.err_)) {}

ChildProcess::~ChildProcess() {
  input_.reset();
  out_.reset();
  err_.reset();
  if (pid_ > 0) {
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
  }
}

std::expected<std::size_t, int> ChildProcess::write_input(std::string_view data) {
  // Covers a child started without an input pipe and a write after finish().
  if (!input_) return std::unexpected(EBADF);
  return write_to_pipe(input_.get(), data);
}

Result<ChildResult> ChildProcess::finish() {
  if (pid_ <= 0) return fail(os_error_text(ECHILD));
  // A child that reads its input to the end, such as cat, exits only after this close.
  input_.reset();
  ChildResult result;
  // On failure pid_ stays set, so the destructor still reaps the child.
  if (auto read = read_to_end(out_, result.out, err_, result.err); !read) return fail(read.error());
  int status = 0;
  pid_t waited = -1;
  do {
    waited = ::waitpid(pid_, &status, 0);
  } while (waited < 0 && errno == EINTR);
  if (waited < 0) {
    const int error = errno;
    pid_ = -1;  // nothing left that a second wait could reap
    return fail(os_error_text(error));
  }
  pid_ = -1;
  // One of the two is set: an exit with 3 gives code 3 and no signal, while a child ended by
  // kill_now has signal 9 and no code, which success() counts as failure.
  if (WIFEXITED(status)) result.status.code = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.status.signal = WTERMSIG(status);
  return result;
}

void ChildProcess::kill_now() {
  // The guard matters: given -1, kill would signal every process this one is permitted to signal.
  if (pid_ > 0) ::kill(pid_, SIGKILL);
}

Result<ChildResult> run_capturing_output(const std::string& program, std::span<const std::string> arguments) {
  auto child = ChildProcess::start(program, arguments, ChildInput::empty, ChildOutput::capture);
  if (!child) return fail(child.error());
  return child->finish();
}

}  // namespace zuvo::process
