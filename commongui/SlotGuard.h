#pragma once
// Qt's event loop cannot carry exceptions: every slot that can fail runs its work
// through this guard, which hands failures to the program's error handler. A
// refusal the user has already been told about (EAbort) ends quietly.
#include "Errors.h"

#include <exception>
#include <functional>

using TErrorHandler = std::function<void(const std::exception&)>;

inline void GuardedCall(const std::function<void()>& work, const TErrorHandler& handler)
{
    try {
        work();
    } catch (const EAbort&) {
    } catch (const std::exception& error) {
        if (handler)
            handler(error);
    }
}
