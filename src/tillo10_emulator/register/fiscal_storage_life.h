// The FN's life as a register runs it: registration takes the FN from its pre-registration phase
// into its fiscal phase and makes the register fiscal; re-registration changes the registration;
// archive closing takes the FN into its post-fiscal phase, where it takes no more documents; FN
// replacement installs a new FN (a new serial number, its documents counted from 1) and registers
// it. Each operation makes its report, a fiscal document, through issueDocument and prints it; all
// of it in the caller's transaction, so a refused or failed operation changes nothing.
#pragma once

#include "register/fiscal_data/registration.h"
#include "register/operation.h"

namespace tillo10 {

// Why a re-registration is made. Up to FFD 1.05 one code (1101): 1 FN replacement, 2 a new OFD,
// 3 changed user attributes, 4 changed register settings. From FFD 1.1 the bits of what changed
// (1205, the ids of the change-info reasons: bit 0 FN replacement ... 21 a new FFD version, 31
// other reasons).
struct ReregistrationReason {
    int code = 0;
    quint32 changes = 0;
};

// Registers the register with a new FN. Refuses a register that is registered
// (AlreadyRegistered), an FN whose archive is closed (ArchiveClosed) and what checkRegistration
// refuses. A register registered before it left the factory has no printed report
// (`printed` false).
FnDocument registerFn(const Operation& op, const Registration& registration,
                      const RegisterIdentity& identity, bool printed = true);

// Changes the registration parameters (the report on changed registration parameters, type 11).
// Refuses an unregistered register, a closed archive, an open receipt or shift, a change of the
// user's taxpayer number or of the registration number (they change with the FN only), a reason
// that is missing, unknown or an FN replacement, and an FN without re-registrations left.
FnDocument changeRegistration(const Operation& op, const Registration& registration,
                              const ReregistrationReason& reason, const RegisterIdentity& identity);

// Installs a new FN in place of the one whose archive was closed and registers it with the
// reason "FN replacement" (type 11, document 1 of the new FN). Refuses while the installed FN's
// archive is open (ArchiveNotClosed) and on a register that was never registered.
FnDocument replaceFn(const Operation& op, const Registration& registration,
                     const ReregistrationReason& reason, const RegisterIdentity& identity);

// Closes the FN's archive with the FN closing report (type 6). Refuses an unregistered register,
// an archive already closed, an open receipt or shift.
FnDocument closeArchive(const Operation& op);

// Keeps attributes in the FN beside its registration data, readable by number afterwards.
// Refuses an attribute the registration or the register sets itself, a value the attribute
// cannot hold, and a closed archive.
void writeFnAttributes(const Operation& op, const std::vector<FnTag>& tags);

// The serial number of the FN that follows the one numbered `serialNumber`.
QString nextFnSerialNumber(const QString& serialNumber);

} // namespace tillo10
