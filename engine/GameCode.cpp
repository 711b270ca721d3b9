/*
 * Rethrows a captured exception to recover its type, so that its message can be logged with the
 * context.
 */
#include "engine/GameCode.h"

#include "engine/Log.h"

#include <stdexcept>

namespace engine {

void LogGameCodeError(const std::exception_ptr& error, const Object* context) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        LogError(e.what(), context);
    } catch (...) {
        LogError("unknown exception", context);
    }
}

} // namespace engine
