// The plain-text reports of the FN operations (registration, re-registration, FN replacement,
// archive closing), built from the attributes of the fiscal document the operation made, and the
// file name a report is proposed to be saved under.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QMap>
#include <QSet>
#include <QString>
#include <QVariant>

// The attributes of one fiscal document by tag number, each read in the kind its tag has: text,
// date-time, byte array or integer. A tag the document lacks reads as an empty value.
class DocumentTagMap {
public:
    void insert(int tag, const QVariant& value) { values.insert(tag, value); }
    bool contains(int tag) const { return values.contains(tag); }

    QString text(int tag) const { return values.value(tag).toString(); }
    QDateTime dateTime(int tag) const { return values.value(tag).toDateTime(); }
    QByteArray bytes(int tag) const { return values.value(tag).toByteArray(); }
    int integer(int tag) const { return values.value(tag).toInt(); }

private:
    QMap<int, QVariant> values;
};

// How a document's attribute is read: the tags of `textTags` as text, 1012 (the document's date
// and time) as a date-time, 1077 (its fiscal sign) as bytes, any other as an integer.
enum class TagKind { Text, DateTime, Bytes, Integer };
TagKind documentTagKind(int tag, const QSet<int>& textTags);

// The tags each report reads as text.
const QSet<int>& registrationReportTextTags();
const QSet<int>& archiveClosingReportTextTags();

// A report as the result dialog shows it.
struct OperationReport {
    QString title;
    QString text;
    QString fileName; // proposed for saving
};

// What a registration report needs besides the document: the operation ("registration",
// "changeRegistrationParameters" or "fnChange"), the task's reason name and the change-info
// reason bits of the form.
struct RegistrationReportInput {
    QString operation;
    QString reason;
    quint32 changeInfoReasons = 0;
};

// The report of a registration, re-registration or FN replacement on the register of model
// `modelCode`, from the document the operation made.
OperationReport registrationReport(const RegistrationReportInput& input, int modelCode,
                                   const DocumentTagMap& tags);
// The re-registration reason code the report shows.
quint32 reregistrationReasonCode(const RegistrationReportInput& input, const DocumentTagMap& tags);

// The report of the archive closing document, with the register's model, serial number and
// shift number as the register answered them.
OperationReport archiveClosingReport(int modelCode, const QString& serialNumber, int shiftNumber,
                                     const DocumentTagMap& tags);

// A document number zero-filled to 10 digits: 12 gives "0000000012".
QString documentNumberText(int number);
// Bytes 2 to 5 of the fiscal sign attribute as a big-endian number, zero-filled to 10 digits;
// empty when the attribute holds fewer than 6 bytes.
QString fiscalSignText(const QByteArray& sign);
// "<model>_<serial>_<yyMMdd>_<hhmm>.txt". A character of the serial number that Windows or any
// other system does not take in a file name (a path separator among them) becomes "_".
QString reportFileName(int modelCode, const QString& serialNumber, const QDateTime& documentTime);
