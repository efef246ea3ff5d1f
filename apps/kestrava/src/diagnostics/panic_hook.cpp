/*
 * Reports a crash from two entry points, the terminate handler and the fatal signal handler. Both
 * turn the cause into a text, let log_panic add the thread name and backtrace, and then pass
 * control to the handler saved at installation. An uncaught exception would pass through both,
 * since terminating ends in SIGABRT, so on_terminate puts the old SIGABRT action back first.
 * Install the hook once: a second installation would save the hook's own handlers as the previous
 * ones.
 */
#include "diagnostics/panic_hook.hpp"

#include <array>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <string>
#include <typeinfo>

#include <cxxabi.h>
#include <execinfo.h>

#include "util/log.hpp"
#include "util/named_thread.hpp"

namespace kestrava::diagnostics {
namespace {

constexpr std::array kFatalSignals = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};

std::terminate_handler previous_terminate = nullptr;
// Indexed by signal number; only the entries of kFatalSignals are filled.
struct sigaction previous_actions[NSIG];

std::string demangle(const char* name) {
    int status = 0;
    // __cxa_demangle allocates its result with malloc, hence std::free as the deleter. A name it
    // cannot demangle is returned unchanged.
    std::unique_ptr<char, decltype(&std::free)> readable(abi::__cxa_demangle(name, nullptr, nullptr, &status),
                                                         &std::free);
    return status == 0 && readable ? readable.get() : name;
}

// One frame a line, innermost first, without the hook's own frames.
std::string capture_backtrace() {
    void* frames[128];
    const int count = ::backtrace(frames, 128);
    // The strings lie in the same block as the pointer array, so one free releases them all. When
    // the block cannot be allocated, every frame reads "?".
    std::unique_ptr<char*, decltype(&std::free)> symbols(::backtrace_symbols(frames, count), &std::free);
    std::string text;
    constexpr int kHookFrames = 2;
    for (int i = kHookFrames; i < count; ++i) {
        // "module(mangled+0x1f) [0x…]": show the mangled name readably.
        std::string line = symbols ? symbols.get()[i] : "?";
        const auto open = line.find('(');
        const auto plus = line.find('+', open);
        // In "app(_Z3foov+0x1f)" the bracket is at 3 and the plus at 11, so the 7 characters
        // between them are replaced and the line reads "app(foo()+0x1f)". A frame without a
        // symbol, "app(+0x1f)", has nothing between them and stays as it is.
        if (open != std::string::npos && plus != std::string::npos && plus > open + 1)
            line.replace(open + 1, plus - open - 1, demangle(line.substr(open + 1, plus - open - 1).c_str()));
        text += fmt::format("{:>4}: {}\n", i - kHookFrames, line);
    }
    if (!text.empty()) text.pop_back();
    return text;
}

void log_panic(const std::string& description) {
    auto logger = util::log::logger("kestrava::diagnostics");
    // Asked first, so that no backtrace is gathered for a line the filter would drop.
    if (!logger->should_log(util::log::Level::err)) return;
    logger->error("PANIC on thread '{}': {}\n{}", panicking_thread_name(), description, capture_backtrace());
    logger->flush();
}

std::string describe_current_exception() {
    const auto exception = std::current_exception();
    // Terminate can also be reached without an exception, for example when a joinable std::thread
    // is destroyed.
    if (!exception) return "terminate called without an active exception";
    const std::type_info* type = abi::__cxa_current_exception_type();
    const std::string type_name = type ? demangle(type->name()) : "unknown type";
    try {
        // Rethrowing is how the handler gets at what(); an exception of another type is reported
        // by its type name alone.
        std::rethrow_exception(exception);
    } catch (const std::exception& error) {
        return fmt::format("uncaught exception of type {}: {}", type_name, error.what());
    } catch (...) {
        return fmt::format("uncaught exception of type {}", type_name);
    }
}

void restore_signal(int signal) { ::sigaction(signal, &previous_actions[signal], nullptr); }

void on_terminate() {
    log_panic(describe_current_exception());
    // The previous handler aborts; the abort must not be reported a second time.
    restore_signal(SIGABRT);
    if (previous_terminate) previous_terminate();
    // Reached when there was no previous handler or it returned, since a terminate handler must
    // not return.
    std::abort();
}

void on_fatal_signal(int signal, siginfo_t*, void*) {
    // Reads, for example, "fatal signal SEGV (Segmentation fault)". Both lookups give null for a
    // number they do not know.
    log_panic(fmt::format("fatal signal {} ({})", sigabbrev_np(signal) ? sigabbrev_np(signal) : "?",
                          sigdescr_np(signal) ? sigdescr_np(signal) : "unknown"));
    // Hand the signal to the previous handler: it stays blocked while this
    // handler runs and is delivered again as soon as the handler returns.
    restore_signal(signal);
    ::raise(signal);
}

}  // namespace

std::string panicking_thread_name() {
    if (auto name = util::current_thread_name()) return *name;
    return util::is_main_thread() ? "main" : "unnamed";
}

void install_panic_hook() {
    previous_terminate = std::set_terminate(on_terminate);
    struct sigaction action {};
    action.sa_sigaction = on_fatal_signal;
    // SA_SIGINFO selects the three-argument handler. SA_NODEFER stays out because on_fatal_signal
    // relies on its signal being blocked until it returns.
    action.sa_flags = SA_SIGINFO;
    sigemptyset(&action.sa_mask);
    // One call installs the hook and saves the old action, so restore_signal has something to put
    // back from the first signal on.
    for (int signal : kFatalSignals) ::sigaction(signal, &action, &previous_actions[signal]);
}

}  // namespace kestrava::diagnostics
