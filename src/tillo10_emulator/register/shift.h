// The shift, as the FN's documents tell it: the last shift-opening or shift-closing document
// gives its number, whether it is open and since when. Nothing else keeps it.
#pragma once

#include "core/value.h"

namespace tillo10 {

class FnArchive;

// A shift may stay open this long; after that it has expired until it is closed.
constexpr qint64 ShiftLengthSeconds = 24 * 3600;

struct ShiftInfo {
    enum State { Closed = 0, Open = 1, Expired = 2 };
    int state = Closed;
    int number = 0;    // the open shift, or the last one closed; 0 before the first
    DateTime openedAt; // the opening document's date and time while open
    bool isOpen() const { return state != Closed; }
    // When an open shift ends; the epoch for a closed one.
    DateTime endsAt() const;
};

// The shift at the register's time `now`.
ShiftInfo currentShift(FnArchive& fn, const DateTime& now);

} // namespace tillo10
