// The registration task of libtillo_process_json ("registration", "changeRegistrationParameters",
// "fnChange") as the register reads it, and the registration data in the same shape, as
// "getRegistrationInfo" answers: {"organization": {...}, "device": {...}, "ofd": {...}}, with the
// task's names for taxation systems, agent kinds, reasons, channels and FFD versions.
#pragma once

#include "register/fiscal_data/registration.h"
#include "register/fiscal_storage_life.h"

#include <QJsonObject>

namespace tillo10 {

struct RegistrationTask {
    Registration registration;
    ReregistrationReason reason; // "reason" and "changeInfoReasons"
};

// Reads the task's members; a member of the wrong JSON type, an unknown name (taxation system,
// agent kind, reason, channel) and an unknown FFD version fail with InvalidParameter. What the
// registration needs is checked by the register's rules, not here.
RegistrationTask registrationTaskFromJson(const QJsonObject& task);

// The registration data in the task's shape.
QJsonObject registrationToJson(const Registration& registration);

} // namespace tillo10
