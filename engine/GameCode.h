#pragma once
#include <exception>
#include <utility>

namespace engine {

class Object;

// Logs an exception that game code let escape, as an error with its message and context.
void LogGameCodeError(const std::exception_ptr& error, const Object* context);

// Runs game code for the runtime: an exception it throws is logged and goes no further, so the
// caller carries on with the next callback (the failed step is abandoned). False when it threw.
template <class F> bool RunGameCode(const Object* context, F&& f) {
    try {
        std::forward<F>(f)();
        return true;
    } catch (...) {
        LogGameCodeError(std::current_exception(), context);
        return false;
    }
}

} // namespace engine
