/*
 * Derives the shift from the FN's last shift document: its number is always taken from it, and
 * only a shift-opening document makes the shift open, since when and until when.
 */
#include "register/shift.h"

#include "register/fiscal_storage.h"

namespace tillo10 {

DateTime ShiftInfo::endsAt() const {
    return isOpen() ? dateTimeFromEpoch(secondsSinceEpoch(openedAt) + ShiftLengthSeconds)
                    : DateTime{};
}

ShiftInfo currentShift(FnArchive& fn, const DateTime& now) {
    ShiftInfo shift;
    const std::optional<FnDocument> last = fn.last(DocumentKind::Shift, false);
    if (!last)
        return shift;
    shift.number = last->shiftNumber;
    if (last->type != fnDocument::ShiftOpening)
        return shift;
    shift.openedAt = last->dateTime;
    shift.state = ShiftInfo::Open;
    // The comparison is >=, so a shift opened at 10:00 is Expired from exactly 10:00 the next day.
    if (secondsSinceEpoch(now) >= secondsSinceEpoch(shift.endsAt()))
        shift.state = ShiftInfo::Expired;
    return shift;
}

} // namespace tillo10
