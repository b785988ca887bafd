// The printer's tape: a UTF-8 text file the operator can read. What a call prints is queued in the
// register's database within the call's transaction, and written onto the tape just before the
// call commits, while the call still holds the register's write lock: the tape gets what committed
// calls printed and nothing else, in the order they committed, whichever handle or process made
// them.
#pragma once

#include "register/printing/tape_layout.h"

#include <QString>

namespace tillo10 {

namespace store {
class Database;
}

void queueOnTape(store::Database& db, const TapeItem& item);

// What writeQueuedItems appended to a tape; undo() takes it off again when the call that printed
// it does not commit after all.
class TapeAppend {
public:
    TapeAppend() = default;
    TapeAppend(QString path, bool existed, qint64 sizeBefore, int lines);
    int lines() const { return lines_; }
    void undo() const;

private:
    QString path_;
    bool existed_ = false;
    qint64 sizeBefore_ = 0;
    int lines_ = 0;
};

// Writes the items queued in this transaction onto the tape in `path` (made with its folder when
// missing), laid out `width` columns wide, and empties the queue. With nothing queued the tape is
// not touched. Throws DeviceError(PrinterFailure) when the tape cannot be written; the tape is
// then as it was.
TapeAppend writeQueuedItems(store::Database& db, const QString& path, int width);

} // namespace tillo10
