#pragma once
// Time is injected: every timer and every time-dependent state of the game
// asks the current clock. The program runs on the event loop's clock; tests
// install a virtual clock that they advance by exact milliseconds.

#include <QtGlobal>

namespace tk {

class Clock {
public:
    virtual ~Clock() = default;
    // Milliseconds since an arbitrary, fixed origin; never goes back.
    virtual qint64 now() const = 0;

    // The clock every timer and player uses (the real one unless a test installed another).
    static Clock& current();
    static void setCurrent(Clock* clock); // null restores the real clock
};

} // namespace tk
