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
    TapeAppend(QString path, bool existed, qint64 sizeBefore, qint64 sizeAfter, int lines);
    int lines() const { return lines_; }
    qint64 sizeAfter() const { return sizeAfter_; } // the tape's length with it
    void undo() const;

private:
    QString path_;
    bool existed_ = false;
    qint64 sizeBefore_ = 0;
    qint64 sizeAfter_ = 0;
    int lines_ = 0;
};

// Writes the items queued in this transaction onto the tape in `path` (made with its folder when
// missing), laid out `width` columns wide, empties the queue and records the tape's new length
// in the transaction. With nothing queued the tape is not touched. Throws
// DeviceError(PrinterFailure) when the tape cannot be written; the tape is then as it was.
TapeAppend writeQueuedItems(store::Database& db, const QString& path, int width);

// Within a writing transaction, before the register's first call: cuts the tape in `path` back to
// the length the last committed call left it with, taking off what a call printed that never
// committed (the process ended between the two). A tape found shorter (emptied by hand, moved
// aside) is taken as it is. Throws DeviceError(PrinterFailure) when it cannot be cut.
void cutTapeToCommitted(store::Database& db, const QString& path);

// Within a writing transaction of its own, after a call that printed has committed: once the
// tape in `path` has reached `limit` bytes it becomes the previous tape (previousFilePath) and
// the tape starts anew. True when it was moved; undoNewTape() moves it back when that
// transaction does not commit.
bool startNewTapeWhenFull(store::Database& db, const QString& path, qint64 limit);
void undoNewTape(const QString& path);

} // namespace tillo10
