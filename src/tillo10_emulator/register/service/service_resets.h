// The register's service operations on its memory: the technical reset, the general clearing,
// the factory clearing of an initialisation and the initialisation of a model FN (MGM).
#pragma once

namespace tillo10 {

namespace store {
class Database;
}

// Each throws and changes nothing while a receipt (DeviceError(ReceiptOpen)), a shift or, where
// it matters, a non-fiscal document (DeviceError(WrongState)) is open.

// Throws DeviceError(ReceiptOpen) while a receipt is open, DeviceError(WrongState) while a shift
// is open: what a register requires before it touches its memory or its firmware.
void requireNoShiftOrReceipt(store::Database& db);

// Technical reset: the settings back to their factory values, the resource counters that a
// technical reset zeroes (counter type 1) from zero again, an open non-fiscal document dropped.
void technicalReset(store::Database& db);
// General clearing: every sum and count of the register from zero again, except the non-nullable
// sums and the resource counters.
void generalClearing(store::Database& db);
// Everything the register keeps apart from its FN and its clock: counters, settings, the last
// document, picture and user memory. For a register that is not registered.
void clearRegisterMemory(store::Database& db);
// A model FN (MGM, a debug FN) as new: not activated, its archive empty; the register is no longer
// registered. Throws DeviceError(WrongState) for a production FN.
void initialiseModelFn(store::Database& db);

} // namespace tillo10
