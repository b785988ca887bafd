// Fiscal documents the register makes: numbered after the FN's last document, dated by the
// register's clock, carrying the organisation's registration data, the cashier and a fiscal sign,
// and entering the FN through FnArchive::add (which moves the counters with them).
#pragma once

#include "register/fiscal_storage.h"
#include "register/operation.h"

namespace tillo10 {

// What a new document holds beyond the head the register gives every document.
struct DocumentContent {
    int type = 0; // fnDocument::...
    int shiftNumber = 0;
    int receiptType = 0;
    std::vector<FnTag> tags;
};

// Makes the next document of the installed FN from `content` and adds it to the FN. The head: the
// registration's organisation attributes (1048, 1018, 1009, 1187, 1037; those `content` lacks),
// the FN's serial number (1041), the document's number (1040) and date-time (1012); after the
// content the registered cashier (1021, 1203) and last the fiscal sign (1077).
FnDocument issueDocument(const Operation& op, const DocumentContent& content);

// The fiscal sign of a document: a number of up to ten digits that its content, number, date and
// FN give (so a changed document no longer matches it); as text zero-filled to ten digits, and as
// the six bytes of attribute 1077 (two bytes of zeros, then the number big-endian).
quint32 fiscalSignNumber(const QString& fnSerial, const FnDocument& document);
QString fiscalSignText(quint32 sign);
QByteArray fiscalSignBytes(quint32 sign);

} // namespace tillo10
