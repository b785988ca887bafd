// The driver's error codes and their Russian descriptions, and the exception that carries one
// from a method handler back to the caller's error state.
#pragma once

#include <QString>

#include <exception>

namespace tillo10 {

enum ErrorCode : int {
    NoError = 0,
    NotConnected = 1,     // a device method while the connection is closed
    NoLink = 2,           // the register does not answer (unreachable)
    StateUnreadable = 3,  // the state file is corrupt or cannot be read
    StateNotSaved = 4,    // the state file cannot be written
    NotSupported = 5,     // a method or query the emulated register does not offer
    MissingParameter = 6, // a required input parameter was not set
    InvalidParameter = 7, // an input parameter has a value the register refuses
    InvalidSettings = 8,  // a settings text or single setting that cannot be used
    NewerState = 9,       // the register's file was written by a newer version of the library
    NoApplication = 10,   // the properties dialog needs a running Qt application
    InternalError = 11,   // anything unexpected inside the library

    // The register refuses an operation in its present state, as a register does.
    NotRegistered = 12,      // a fiscal operation on a register not registered yet
    ShiftAlreadyOpen = 13,   // opening a shift that is open
    ShiftExpired = 14,       // the open shift is older than 24 hours: it must be closed first
    ShiftClosed = 15,        // an operation that needs the open shift while none is open
    ReceiptAlreadyOpen = 16, // opening a receipt while one is open
    ReceiptNotOpen = 17,     // a receipt operation while no receipt is open
    ReceiptOpen = 18,        // an operation a register does not do while a receipt is open
    InvalidSum = 19,         // a sum, total or amount the register does not accept
    InvalidQuantity = 20,    // a position quantity of zero or less
    InvalidPrice = 21,       // a negative position price
    ReceiptNotPaid = 22,     // closing a receipt with a remainder left to pay
    NotEnoughCash = 23,      // taking more cash out of the drawer than it holds
    NonCashOverpaid = 24,    // non-cash payments above the receipt's sum (only cash gives change)
    PaymentStarted = 25,     // changing a receipt's positions or total after its payment began
    EmptyReceipt = 26,       // paying, totalling or closing a receipt without positions
    NoPaper = 27,            // printing without paper
    CoverOpened = 28,        // printing with the printer's cover open
    WrongState = 29,         // an operation the register's present state does not allow
    PrinterFailure = 30,     // what was printed could not be put on the tape

    // The FN's life: registration, re-registration, FN replacement, archive closing.
    AlreadyRegistered = 31,      // registering a register that is registered
    ShiftOpen = 32,              // an FN operation a register does not do while a shift is open
    ArchiveClosed = 33,          // a fiscal operation on an FN whose archive is closed
    ArchiveNotClosed = 34,       // replacing an FN whose archive is not closed yet
    RegistrationsExhausted = 35, // no re-registration left in the FN

    // Memory, the low-level command and the external devices.
    CommandRefused = 36, // the register answered a low-level command with an error
    MemoryFull = 37,     // no room left in the register's picture memory
    DeviceAbsent = 38,   // an external device the register has not got

    // Sharing the register's file.
    RegisterBusy = 39, // another connection kept the register's file locked too long
};

QString errorText(ErrorCode code); // the description without details: "Нет связи с ККТ"

// A piece of the caller's input quoted in an error text, cut to `limit` characters ("…" marks the
// cut), so that an error never echoes a huge input whole.
QString quotedInput(const QString& text, int limit = 64);

class DeviceError : public std::exception {
public:
    // The description is the code's text, followed by ": " and the details when there are any.
    explicit DeviceError(ErrorCode code, const QString& details = QString());
    int code() const { return code_; }
    const QString& description() const { return description_; }
    const char* what() const noexcept override { return "tillo10 device error"; }

private:
    int code_;
    QString description_;
};

} // namespace tillo10
