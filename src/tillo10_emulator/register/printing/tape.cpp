/*
 * Keeps the printer tape file in step with committed calls. Items are queued as rows of tape_queue
 * inside the caller's transaction. writeQueuedItems lays them out, empties the queue, appends them
 * to the file and records the file's new length in tape_files. It returns a TapeAppend that can
 * cut the file back, or remove it, if the transaction fails. cutTapeToCommitted trims the file to
 * the recorded length before the first call, and startNewTapeWhenFull moves a full tape aside,
 * with undoNewTape moving it back. The length recorded per tape in tape_files is the state these
 * functions share.
 */
#include "register/printing/tape.h"

#include "core/errors.h"
#include "register/bounded_file.h"
#include "store/database.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <optional>
#include <vector>

namespace tillo10 {

namespace {

// Items come out in ascending position. The integer columns are cast back into the TapeItem fields
// without any range check.
std::vector<TapeItem> queuedItems(store::Database& db) {
    store::Query query(db, "SELECT kind, text, detail, alignment, wrap, double_width, "
                           "line_spacing, margin, cut_kind FROM tape_queue ORDER BY position");
    std::vector<TapeItem> items;
    while (query.next()) {
        TapeItem item;
        item.kind = static_cast<TapeItem::Kind>(query.intAt(0));
        item.text = query.textAt(1);
        item.detail = query.textAt(2);
        item.alignment = query.intAt(3);
        item.wrap = query.intAt(4);
        item.doubleWidth = query.boolAt(5);
        item.lineSpacing = query.intAt(6);
        item.margin = query.intAt(7);
        item.cutKind = query.intAt(8);
        items.push_back(std::move(item));
    }
    return items;
}

// Always throws PrinterFailure. The message names the path with native separators and gives the
// reason in parentheses.
[[noreturn]] void notWritten(const QString& path, const QString& reason) {
    throw DeviceError(
        PrinterFailure,
        QStringLiteral("лента %1 не записана (%2)").arg(QDir::toNativeSeparators(path), reason));
}

// A tape's row in tape_files: its absolute path, as every handle of the register names it.
QString tapeKey(const QString& path) {
    // Because the key is absolute and native, a relative name and an absolute name of the same
    // file share one row.
    return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
}

// Returns nullopt when the tape has no row. cutTapeToCommitted and startNewTapeWhenFull then leave
// the tape alone.
std::optional<qint64> committedLength(store::Database& db, const QString& path) {
    store::Query query(db, "SELECT committed_length FROM tape_files WHERE path = ?1");
    query.bind(1, tapeKey(path));
    if (!query.next())
        return std::nullopt;
    return query.int64At(0);
}

// INSERT OR REPLACE keeps one row per key: the first write creates it and later writes overwrite
// the length.
void recordLength(store::Database& db, const QString& path, qint64 length) {
    store::Query query(db, "INSERT OR REPLACE INTO tape_files (path, committed_length) "
                           "VALUES (?1, ?2)");
    query.bind(1, tapeKey(path)).bind(2, length);
    query.run();
}

} // namespace

// The insert runs in the caller's transaction, so a call that rolls back leaves nothing queued.
// The kind is stored as its int.
void queueOnTape(store::Database& db, const TapeItem& item) {
    store::Query insert(db, "INSERT INTO tape_queue (kind, text, detail, alignment, wrap, "
                            "double_width, line_spacing, margin, cut_kind) "
                            "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)");
    insert.bind(1, static_cast<int>(item.kind))
        .bind(2, item.text)
        .bind(3, item.detail)
        .bind(4, item.alignment)
        .bind(5, item.wrap)
        .bind(6, item.doubleWidth)
        .bind(7, item.lineSpacing)
        .bind(8, item.margin)
        .bind(9, item.cutKind);
    insert.run();
}

TapeAppend::TapeAppend(QString path, bool existed, qint64 sizeBefore, qint64 sizeAfter,
                       int lines)
    : path_(std::move(path)), existed_(existed), sizeBefore_(sizeBefore), sizeAfter_(sizeAfter),
      lines_(lines) {}

// A default-constructed TapeAppend has an empty path, and writeQueuedItems returns one when
// nothing was queued; undo then does nothing. A tape that existed before is cut back to
// sizeBefore_, and a tape this append created is removed.
void TapeAppend::undo() const {
    if (path_.isEmpty())
        return;
    if (existed_)
        QFile::resize(path_, sizeBefore_);
    else
        QFile::remove(path_);
}

TapeAppend writeQueuedItems(store::Database& db, const QString& path, int width) {
    const std::vector<TapeItem> items = queuedItems(db);
    if (items.empty())
        return {};
    // The queue is emptied in the same transaction, so a rollback brings the queued items back
    // too.
    store::Query(db, "DELETE FROM tape_queue").run();

    QStringList lines;
    for (const TapeItem& item : items)
        lines << layOut(item, width);
    // Every line ends in a newline, the last one included. For example, lines "A" and "B" give
    // "A\nB\n".
    const QByteArray text = (lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8();

    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        notWritten(path, QStringLiteral("не удалось создать папку"));
    QFile file(path);
    // This is checked before opening, because opening in Append mode creates the file, and undo
    // must know whether to remove the file or cut it.
    const bool existed = file.exists();
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
        notWritten(path, file.errorString());
    const qint64 sizeBefore = file.size();
    // This undo has no bytes and no lines and is used only if the write fails, to put the file
    // back to sizeBefore or remove it.
    const TapeAppend undoing(path, existed, sizeBefore, sizeBefore, 0);
    if (file.write(text) < 0 || !file.flush()) {
        const QString reason = file.errorString();
        // The file is closed before undo, so the resize or removal does not act on a file this
        // handle still has open.
        file.close();
        undoing.undo();
        notWritten(path, reason);
    }
    // The length on disk: on Windows the text mode writes every line break as two bytes.
    const TapeAppend append(path, existed, sizeBefore, file.size(), lines.size());
    // If recording the length throws, the appended bytes are taken off and the exception goes on.
    // The tape then never keeps text whose length the database lacks.
    try {
        recordLength(db, path, append.sizeAfter());
    } catch (...) {
        file.close();
        append.undo();
        throw;
    }
    return append;
}

void cutTapeToCommitted(store::Database& db, const QString& path) {
    const std::optional<qint64> committed = committedLength(db, path);
    if (!committed)
        return; // no call has printed onto it yet
    const QFileInfo info(path);
    const qint64 size = info.exists() ? info.size() : 0;
    // A longer file holds the output of a call that never committed. For example, committed 1200
    // and file 1350 means the file is resized to 1200.
    if (size > *committed && !QFile::resize(path, *committed))
        notWritten(path, QStringLiteral("не удалось отрезать несохраненные строки"));
    // A shorter or missing file (size 0) is accepted, and the recorded length is brought down to
    // match it.
    if (size < *committed)
        recordLength(db, path, size);
}

bool startNewTapeWhenFull(store::Database& db, const QString& path, qint64 limit) {
    const std::optional<qint64> committed = committedLength(db, path);
    // Only the recorded length is compared, not the size on disk. A tape with no row is never
    // moved aside.
    if (!committed || *committed < limit)
        return false;
    if (!moveToPrevious(path))
        return false; // printed on; the next call tries again
    // The new tape starts at length 0 in this transaction. If the transaction rolls back, the old
    // length returns and undoNewTape restores the file.
    recordLength(db, path, 0);
    return true;
}

void undoNewTape(const QString& path) {
    // The previous tape is moved back only when nothing has been created at path since the move.
    if (!QFileInfo::exists(path))
        QFile::rename(previousFilePath(path), path);
}

} // namespace tillo10
