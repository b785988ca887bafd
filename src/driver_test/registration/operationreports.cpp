/*
 * Builds the text of the registration, reregistration and archive-closing reports from the
 * attributes of a fiscal document held in a DocumentTagMap, along with the helpers they share.
 * ReportLines wraps the map and collects one translated "label: value" line at a time, reading
 * each attribute by tag as it is added; documentHead adds the date, document number and fiscal
 * sign. documentTagKind and the two text-tag sets tell whether an attribute is read as text,
 * date-time, bytes or integer. Each report returns a title, its lines joined with newlines, and a
 * file name built from the model code, serial number and document time.
 */
#include "operationreports.h"

#include <QCoreApplication>
#include <QStringList>

namespace {

QString tr(const char* text) {
    return QCoreApplication::translate("TilloMainWindow", text);
}

// Attributes of the fiscal documents the reports show.
enum Tag : int {
    // Attribute numbers of the fiscal data format; the reports read each attribute by these
    // numbers.
    AutomaticMode = 1001,
    OfflineMode = 1002,
    SettlementAddress = 1009,
    DocumentDateTime = 1012,
    RegisterSerialNumber = 1013,
    OfdVatin = 1017,
    UserVatin = 1018,
    Cashier = 1021,
    MachineNumber = 1036,
    RegistrationNumber = 1037,
    DocumentNumber = 1040,
    FnSerialNumber = 1041,
    OfdName = 1046,
    UserName = 1048,
    Encryption = 1056,
    PaymentAgents = 1057,
    FnsUrl = 1060,
    TaxationTypes = 1062,
    FiscalSign = 1077,
    Internet = 1108,
    Service = 1109,
    StrictFormsAutomation = 1110,
    SenderEmail = 1117,
    Lottery = 1126,
    SettlementPlace = 1187,
    RegisterVersion = 1188,
    RegisterFfdVersion = 1189,
    Gambling = 1193,
    CashierVatin = 1203,
    Excise = 1207,
    FfdVersion = 1209,
    PrinterInMachine = 1221,
};

// Values of RegistrationReportInput::operation; an operation other than "registration" is reported
// as a reregistration.
const char* const Registration = "registration";
const char* const FnChange = "fnChange";

const QString separatorLine = QStringLiteral("====================================");

// The report's lines, each a translated label with its value.
class ReportLines {
public:
    // Keeps a reference to the map, so the map must outlive the ReportLines; each report uses it
    // only within one call.
    explicit ReportLines(const DocumentTagMap& tags) : tags(tags) {}

    void add(const QString& line) { lines << line; }
    // format arrives untranslated and is translated here; callers wrap it in QT_TR_NOOP, which
    // only marks the text for extraction.
    void add(const char* format, const QString& value) { lines << tr(format).arg(value); }
    void text(const char* format, int tag) { add(format, tags.text(tag)); }
    // text and integer add their line whether or not the tag is present; the IfPresent forms check
    // contains first and otherwise add nothing.
    void integer(const char* format, int tag) { add(format, QString::number(tags.integer(tag))); }
    void integerIfPresent(const char* format, int tag) {
        if (tags.contains(tag))
            integer(format, tag);
    }
    void textIfPresent(const char* format, int tag) {
        if (tags.contains(tag))
            text(format, tag);
    }
    // The date, number and fiscal sign of the document, the closing lines of every report.
    void documentHead() {
        // Uses the same date-time pattern as dateTimeText, but without its epoch and validity
        // handling.
        add(QT_TR_NOOP("дата, время: %1"),
            tags.dateTime(DocumentDateTime).toString(QStringLiteral("yyyy.MM.dd HH:mm:ss")));
        add(QT_TR_NOOP("порядковый номер ФД: %1"),
            documentNumberText(tags.integer(DocumentNumber)));
        add(QT_TR_NOOP("ФП документа: %1"), fiscalSignText(tags.bytes(FiscalSign)));
    }

    QString joined() const { return lines.join(QLatin1Char('\n')); }

private:
    const DocumentTagMap& tags;
    QStringList lines;
};

// The taxation systems of tag 1062, one line per bit set; these texts are not translated.
QStringList taxationLines(int bits) {
    static const struct {
        int bit;
        const char* text;
    } systems[] = {{1, "   - общая "},
                   {2, "   - упрощенная Доход "},
                   {4, "   - упрощенная Доход - Расход "},
                   {8, "   - единый налог на вмененный доход "},
                   {16, "   - единый сельскохозяйственный налог "},
                   {32, "   - патентная система налогооблажения "}};
    QStringList lines;
    for (const auto& system : systems) {
        if (bits & system.bit)
            lines << QString::fromUtf8(system.text);
    }
    return lines;
}

// Characters no file name may hold on Windows (the strictest of the systems), path separators
// among them.
bool forbiddenInFileName(QChar c) {
    // Control characters below 0x20 and the nine reserved characters count; reportFileName turns
    // each of them into '_'.
    return c.unicode() < 0x20 || QStringLiteral("<>:\"/\\|?*").contains(c);
}

} // namespace

TagKind documentTagKind(int tag, const QSet<int>& textTags) {
    // The text set is checked first, so a tag in it is text even if it is the date-time or
    // fiscal-sign tag; any other tag is an integer.
    if (textTags.contains(tag))
        return TagKind::Text;
    if (tag == DocumentDateTime)
        return TagKind::DateTime;
    if (tag == FiscalSign)
        return TagKind::Bytes;
    return TagKind::Integer;
}

// A function-local static is built once, on the first call, and lives until the program ends, so
// the returned reference stays valid.
const QSet<int>& registrationReportTextTags() {
    static const QSet<int> tags{
        SettlementAddress,  RegisterSerialNumber, OfdVatin,    UserVatin, Cashier, MachineNumber,
        RegistrationNumber, FnSerialNumber,       OfdName,     UserName,  FnsUrl,  SenderEmail,
        SettlementPlace,    RegisterVersion,      CashierVatin};
    return tags;
}

const QSet<int>& archiveClosingReportTextTags() {
    static const QSet<int> tags{SettlementAddress, UserVatin, Cashier,         RegistrationNumber,
                                FnSerialNumber,    UserName,  SettlementPlace, CashierVatin};
    return tags;
}

quint32 reregistrationReasonCode(const RegistrationReportInput& input, const DocumentTagMap& tags) {
    // An absent register FFD tag counts as 1, so a document without it still gets a derived code.
    const int registerFfd =
        tags.contains(RegisterFfdVersion) ? tags.integer(RegisterFfdVersion) : 1;
    // For register FFD values other than 1 and 2, the reasons from input are returned unchanged.
    // For 1 or 2, one code is derived: 1 for an FN change, then 2 for an OFD change, 3 for changed
    // attributes and 4 for anything else. Example: tag 1189 = 2 with operation "fnChange" gives 1,
    // whatever the reason.
    if (registerFfd != 1 && registerFfd != 2)
        return input.changeInfoReasons;
    if (input.operation == QLatin1String(FnChange))
        return 1;
    if (input.reason == QLatin1String("ofdChange"))
        return 2;
    if (input.reason == QLatin1String("attributesChange"))
        return 3;
    return 4;
}

OperationReport registrationReport(const RegistrationReportInput& input, int modelCode,
                                   const DocumentTagMap& tags) {
    // Any operation other than "registration" gives the reregistration title and the reason-code
    // line.
    const bool registration = input.operation == QLatin1String(Registration);
    ReportLines r(tags);
    r.add(registration ? tr("Отчёт о регистрации") : tr("Отчёт о перерегистрации"));
    r.add(separatorLine);
    if (!registration)
        r.add(QT_TR_NOOP("код причины перерегистрации: %1"),
              QString::number(reregistrationReasonCode(input, tags)));
    r.text(QT_TR_NOOP("наименование пользователя: %1"), UserName);
    r.text(QT_TR_NOOP("адрес: %1"), SettlementAddress);
    r.text(QT_TR_NOOP("ИНН пользователя: %1"), UserVatin);
    r.text(QT_TR_NOOP("рег. номер ККТ: %1"), RegistrationNumber);
    r.text(QT_TR_NOOP("зав. номер ККТ: %1"), RegisterSerialNumber);
    // The heading is added even when no taxation bit is set; one line per set bit follows it.
    r.add(tr("системы налогообложения:"));
    for (const QString& line : taxationLines(tags.integer(TaxationTypes)))
        r.add(line);
    r.integer(QT_TR_NOOP("автономный режим: %1"), OfflineMode);
    r.integer(QT_TR_NOOP("признак услуги: %1"), Service);
    r.integer(QT_TR_NOOP("признак шифрования: %1"), Encryption);
    r.integer(QT_TR_NOOP("признак расчетов в интернете: %1"), Internet);
    r.integer(QT_TR_NOOP("признак проведения азартных игр: %1"), Gambling);
    r.integer(QT_TR_NOOP("признак проведения лотереи: %1"), Lottery);
    r.integer(QT_TR_NOOP("признак торговли подакцизными товарами: %1"), Excise);
    r.integer(QT_TR_NOOP("признак платежного агента: %1"), PaymentAgents);
    r.integer(QT_TR_NOOP("признак установки принтера в автомате: %1"), PrinterInMachine);
    r.integer(QT_TR_NOOP("автоматический режим: %1"), AutomaticMode);
    // The machine number line appears only when the automatic mode attribute is not 0.
    if (tags.integer(AutomaticMode) != 0)
        r.text(QT_TR_NOOP("номер автомата: %1"), MachineNumber);
    r.integer(QT_TR_NOOP("признак АС БСО: %1"), StrictFormsAutomation);
    r.text(QT_TR_NOOP("место расчетов: %1"), SettlementPlace);
    r.text(QT_TR_NOOP("адрес сайта ФНС: %1"), FnsUrl);
    r.text(QT_TR_NOOP("адрес электронной почты отправителя чека: %1"), SenderEmail);
    r.text(QT_TR_NOOP("наименование ОФД: %1"), OfdName);
    r.text(QT_TR_NOOP("ИНН ОФД: %1"), OfdVatin);
    r.textIfPresent(QT_TR_NOOP("версия ККТ: %1"), RegisterVersion);
    r.integerIfPresent(QT_TR_NOOP("версия ФФД ККТ: %1"), RegisterFfdVersion);
    r.integerIfPresent(QT_TR_NOOP("версия ФФД: %1"), FfdVersion);
    r.text(QT_TR_NOOP("зав. номер ФН: %1"), FnSerialNumber);
    // In this report the cashier lines follow the document head.
    r.documentHead();
    r.text(QT_TR_NOOP("кассир: %1"), Cashier);
    r.textIfPresent(QT_TR_NOOP("ИНН кассира: %1"), CashierVatin);
    // The titles spell "Отчет" with е, unlike the first line; they are not translated.
    return {registration ? QStringLiteral("Отчет о регистрации")
                         : QStringLiteral("Отчет о перерегистрации"),
            r.joined(),
            reportFileName(modelCode, tags.text(RegisterSerialNumber),
                           tags.dateTime(DocumentDateTime))};
}

OperationReport archiveClosingReport(int modelCode, const QString& serialNumber, int shiftNumber,
                                     const DocumentTagMap& tags) {
    ReportLines r(tags);
    r.add(tr("Отчёт о закрытии архива"));
    r.add(separatorLine);
    r.text(QT_TR_NOOP("наименование пользователя: %1"), UserName);
    r.text(QT_TR_NOOP("адрес: %1"), SettlementAddress);
    r.text(QT_TR_NOOP("место расчетов: %1"), SettlementPlace);
    r.text(QT_TR_NOOP("ИНН пользователя: %1"), UserVatin);
    r.text(QT_TR_NOOP("рег. номер ККТ: %1"), RegistrationNumber);
    // The serial number comes from the caller, not from the document's tags, both here and in the
    // file name.
    r.add(QT_TR_NOOP("зав. номер ККТ: %1"), serialNumber);
    r.integerIfPresent(QT_TR_NOOP("версия ФФД: %1"), FfdVersion);
    r.add(QT_TR_NOOP("номер смены: %1"), QString::number(shiftNumber));
    r.text(QT_TR_NOOP("кассир: %1"), Cashier);
    r.textIfPresent(QT_TR_NOOP("ИНН кассира: %1"), CashierVatin);
    r.text(QT_TR_NOOP("зав. номер ФН: %1"), FnSerialNumber);
    r.documentHead();
    return {QStringLiteral("Отчёт о закрытии архива"), r.joined(),
            reportFileName(modelCode, serialNumber, tags.dateTime(DocumentDateTime))};
}

QString documentNumberText(int number) {
    // Pads to ten digits: 42 gives "0000000042"; longer numbers are not cut.
    return QString::number(number).rightJustified(10, QLatin1Char('0'));
}

QString fiscalSignText(const QByteArray& sign) {
    // Fewer than six bytes gives an empty text.
    if (sign.size() < 6)
        return QString();
    quint32 value = 0;
    // Bytes 2 to 5 form a big-endian unsigned number; bytes 0 and 1 and any after byte 5 are
    // ignored. Example: 00 00 00 00 01 02 gives 258, shown as "0000000258".
    for (int i = 2; i <= 5; ++i)
        value = (value << 8) | static_cast<quint8>(sign[i]);
    return QString::number(value).rightJustified(10, QLatin1Char('0'));
}

QString reportFileName(int modelCode, const QString& serialNumber, const QDateTime& documentTime) {
    QString serial = serialNumber;
    // Each forbidden character in the serial becomes '_', so "12/34" gives "12_34" and the name
    // cannot reach into another directory.
    for (QChar& c : serial) {
        if (forbiddenInFileName(c))
            c = QLatin1Char('_');
    }
    // Joins the model code, the cleaned serial, the date as yyMMdd and the time as hhmm with
    // underscores; arg with four strings fills them in one pass.
    return QStringLiteral("%1_%2_%3_%4.txt")
        .arg(QString::number(modelCode), serial, documentTime.toString(QStringLiteral("yyMMdd")),
             documentTime.toString(QStringLiteral("hhmm")));
}
