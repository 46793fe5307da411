/*
 * Assembles the Context from its three sources, or ends the process when that fails. build_context
 * parses the configuration, then the permission table, then the icon, and returns the first error.
 * build_context_or_exit runs it on a thread of its own and passes sources and result through a
 * Job.
 */
#include "runtime/context.hpp"

#include <pthread.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "runtime/fatal.hpp"

namespace zuvo::runtime {

Result<Context> build_context(const ContextSources& sources) {
  auto config = parse_app_config(sources.app_json);
  if (!config) return fail(config.error());
  Json capabilities;
  try {
    capabilities = Json::parse(sources.capabilities_json);
  } catch (const Json::exception& e) {
    return fail(std::string("invalid capabilities: ") + e.what());
  }
  auto acl = AclTable::from_json(capabilities);
  if (!acl) return fail(acl.error());
  auto icon = decode_png(sources.default_window_icon_png);
  if (!icon) return fail("invalid default window icon: " + icon.error());
  return Context{std::move(*config), std::move(*acl), std::move(*icon)};
}

namespace {
struct Job {
  const ContextSources* sources;
  std::optional<Result<Context>> result;
};
void* build_on_thread(void* arg) {
  auto* job = static_cast<Job*>(arg);
  job->result.emplace(build_context(*job->sources));
  return nullptr;
}
}  // namespace

Context build_context_or_exit(const ContextSources& sources) {
  Job job{&sources, std::nullopt};
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, kContextStackSize);
  pthread_t thread;
  // The thread works on `job` in this stack frame, so it has to be joined before the result is
  // read or the frame is left.
  int rc = pthread_create(&thread, &attr, build_on_thread, &job);
  pthread_attr_destroy(&attr);
  if (rc != 0) fatal(std::string("unable to create thread with 8MiB stack: ") + std::strerror(rc));
  pthread_join(thread, nullptr);
  if (!*job.result) {
    std::string reason = job.result->error();
    // Keeps the report to one line even when the error text spans several.
    std::ranges::replace(reason, '\n', ' ');
    std::fprintf(stderr, "The generated context failed during its creation: %s\n", reason.c_str());
    std::fflush(stderr);
    // Runs no destructors or exit handlers, hence the explicit flush before it.
    std::_Exit(kContextFailureStatus);
  }
  return std::move(**job.result);
}

}  // namespace zuvo::runtime
