/*
 * Keeps one process-wide hook in an atomic; panic calls it if set, then aborts even when it
 * returns.
 */
#include "base/panic.h"

#include <atomic>
#include <cstdlib>

namespace base {

namespace {

std::atomic<PanicHook> g_hook{nullptr};

}  // namespace

void set_panic_hook(PanicHook hook) { g_hook.store(hook); }

void panic(std::string_view message, std::source_location where) {
    if (PanicHook hook = g_hook.load()) hook(where, message);
    std::abort();
}

}  // namespace base
