// Reading records: the lines of the last printed document, the attributes of an FN document, the
// results of a user script, the firmware in pieces. The records are read from the register at the
// start of the reading and handed out one by one from the handle.
#include "core/errors.h"
#include "core/parameter_ids.h"
#include "methods/query_helpers.h"
#include "register/fiscal_data/ffd.h"
#include "register/fiscal_storage.h"
#include "register/models.h"
#include "register/printout.h"
#include "register/service/firmware.h"

namespace tillo10 {

using namespace query;

namespace {

using Record = RecordReading::Record;

Record lineRecord(const PrintedLine& line) {
    return {{param::LineText, Value::ofString(line.text)},
            {param::LineFont, Value::ofInt(line.font)},
            {param::LineDoubleWidth, Value::ofBool(line.doubleWidth)},
            {param::LineDoubleHeight, Value::ofBool(line.doubleHeight)},
            {param::LineBrightness, Value::ofInt(line.brightness)},
            {param::LineSpacing, Value::ofInt(line.lineSpacing)}};
}

Record scriptResult(const QString& text) {
    return {{param::ScriptData, Value::ofString(text)}};
}

// The scripts loaded into the emulated register: "echo" gives its parameter back as hexadecimal
// text, "info" the register's name, serial number and firmware.
std::vector<Record> runScript(const MethodContext& c) {
    const QString id = c.input.required(param::ScriptId).toString();
    const QByteArray parameter =
        c.input.find(param::ScriptData) ? c.input.find(param::ScriptData)->toBytes() : QByteArray();
    if (id == QLatin1String("echo"))
        return {scriptResult(hexText(parameter))};
    if (id == QLatin1String("info")) {
        const ModelInfo* model = findModel(c.settings().model);
        return {scriptResult(model ? model->name : QString()),
                scriptResult(c.settings().serialNumber),
                scriptResult(model ? model->firmware : QString())};
    }
    throw DeviceError(InvalidParameter,
                      QStringLiteral("скрипт «%1» не загружен").arg(quotedInput(id)));
}

std::vector<Record> documentTags(MethodContext& c) {
    const int number = requiredInt(c, param::DocumentNumber);
    const std::optional<FnDocument> document = FnArchive(c.db()).document(number);
    if (!document)
        throw DeviceError(InvalidParameter,
                          QStringLiteral("документ %1 отсутствует в ФН").arg(number));
    setInt(c, param::FnDocumentType, document->type);
    setInt(c, param::Count, tlvSize(document->tags));
    std::vector<Record> records;
    for (const FnTag& tag : document->tags)
        // The value keeps its type: read as bytes it gives its value in the fiscal data format, as
        // text or number its own.
        records.push_back({{param::TagNumber, Value::ofInt(tag.tag)},
                           {param::TagValue, ffd::attributeValue(tag.tag, tag.value)}});
    return records;
}

// The largest piece of the firmware a record carries.
constexpr int MaxFirmwareRecord = 2048;

std::vector<Record> firmwareRecords(MethodContext& c) {
    const int size = optionalInRange(c, param::RecordSize, MaxFirmwareRecord, 1, MaxFirmwareRecord);
    const ModelInfo* model = findModel(c.settings().model);
    const QByteArray image = firmwareImage(c.db(), model ? *model : *findModel(DefaultModelCode));
    std::vector<Record> records;
    for (int at = 0; at < image.size(); at += size)
        records.push_back({{param::RecordData, Value::ofBytes(image.mid(at, size))}});
    return records;
}

int beginReadRecords(MethodContext& c) {
    const int kind = requiredChoice(c, param::RecordsKind, {0, 1, 2, 3});
    RecordReading reading;
    if (kind == 0) {
        for (const PrintedLine& line : lastDocumentLines(c.db()))
            reading.records.push_back(lineRecord(line));
    } else if (kind == 1) {
        reading.records = documentTags(c);
    } else if (kind == 2) {
        reading.records = runScript(c);
    } else {
        reading.records = firmwareRecords(c);
    }
    c.device.reading = std::move(reading);
    return 0;
}

// 0 when a record was read, 1 when there are no more.
int readNextRecord(MethodContext& c) {
    if (!c.device.reading)
        throw DeviceError(InvalidParameter, QStringLiteral("чтение записей не начато"));
    RecordReading& reading = *c.device.reading;
    if (reading.next >= reading.records.size())
        return 1;
    Record record = reading.records[reading.next++];
    for (auto& [id, value] : record)
        c.setResult(id, std::move(value));
    return 0;
}

int endReadRecords(MethodContext& c) {
    c.device.reading.reset();
    return 0;
}

} // namespace

void addRecordMethods(MethodTable& table) {
    table.define("begin_read_records", beginReadRecords, Access::Read);
    table.define("read_next_record", readNextRecord, Access::None);
    table.define("end_read_records", endReadRecords, Access::None);
}

} // namespace tillo10
