// Queries: the device information page, the FN queries tab and the data page (records).
#include "mainwindow.h"
#include "ui_mainwindow.h"

#include "hexbytes.h"
#include "hextext.h"
#include "labels.h"
#include "query_layouts.h"

namespace {

// Record reading parameters.
constexpr int RecordsKind = 65668;
// Read before the records, as the text of the script line edit.
constexpr int ScriptId = 65701;
constexpr int ScriptData = 65702; // in: the script parameter; out: one result
constexpr int DocumentType = 65697;
constexpr int DocumentSize = 65614;
constexpr int TagNumber = 65623;
constexpr int TagValue = 65624;
// A line of a printed document.
constexpr int LineText = 65536;
constexpr int LineFont = 65539;
constexpr int LineDoubleWidth = 65540;
constexpr int LineDoubleHeight = 65541;
constexpr int LineBrightness = 65543;
constexpr int LineSpacing = 65542;

// The values of cmbRecordsType's items: each goes to the driver as RecordsKind and picks the table
// that shows the records.
enum RecordsKindValue { LastDocumentLines = 0, DocumentTags = 1, UserScript = 2 };
// Column indices of tbLastDocumentLines, in the order recordCells builds a line's cells; printing
// reads the cells back by these indices.
enum LineColumn {
    TextColumn,
    FontColumn,
    WidthColumn,
    HeightColumn,
    BrightnessColumn,
    SpacingColumn
};

// Reads the last method's results from the driver handle.
class DriverResultReader : public ResultReader {
public:
    // Holds references only, so the window and handle must outlive the reader; each call reads
    // whatever the last driver method left.
    DriverResultReader(TilloMainWindow& window, DriverHandle& handle)
        : window(window), handle(handle) {}

    int intResult(int id) override { return handle.getParamInt(id); }
    double doubleResult(int id) override { return handle.getParamDouble(id); }
    bool boolResult(int id) override { return handle.getParamBool(id) != 0; }
    // Strings, dates and bytes go through the window's growing readers, so a long result is read
    // whole; numbers and flags come straight from the handle.
    QString stringResult(int id) override { return window.getParamString(id); }
    QDateTime dateTimeResult(int id) override { return window.getParamDateTime(id); }
    QByteArray byteArrayResult(int id) override { return window.getParamByteArray(id); }

private:
    TilloMainWindow& window;
    DriverHandle& handle;
};

// The argument taken from the widget named by `source`; a source the switch does not name gives 0.
int argumentValue(const Ui::TilloMainWindow& ui, ArgumentSource source) {
    switch (source) {
    case ArgumentSource::QueryReceiptType:
        return comboValue(ui.cmbQueryReceiptType);
    case ArgumentSource::ReceiptType:
        return comboValue(ui.cmbReceiptType);
    case ArgumentSource::QueryPaymentType:
        return comboValue(ui.cmbQueryPaymentType);
    case ArgumentSource::QueryTaxType:
        return comboValue(ui.cmbQueryTaxType);
    case ArgumentSource::ModuleType:
        return comboValue(ui.cmbModuleType);
    case ArgumentSource::CounterType:
        return comboValue(ui.cmbCounterType);
    case ArgumentSource::StepCounterType:
        return comboValue(ui.cmbStepCounterType);
    case ArgumentSource::PowerSourceType:
        return comboValue(ui.cmbPowerSourceType);
    case ArgumentSource::PictureNumber:
        return ui.spinQueryPictureNumber->value();
    case ArgumentSource::AttributeNumber:
        return ui.spinAttributeNumber->value();
    case ArgumentSource::FnDocumentNumber:
        return ui.spinFNDocNumber->value();
    }
    return 0;
}

// Sets the query type and then its arguments, in their order.
void setQueryParameters(DriverHandle& handle, const Ui::TilloMainWindow& ui, int typeId, int type,
                        const QueryDefinition* query) {
    // The type goes even with no definition, so an unknown type still reaches the driver, just
    // without arguments.
    handle.setParamInt(typeId, type);
    if (!query)
        return;
    for (const QueryArgument& argument : query->arguments)
        handle.setParamInt(argument.id, argumentValue(ui, argument.source));
}

// Empty when the type has no definition; ffdVersion 0 is what device queries pass, since they have
// no FFD-dependent layouts.
QString answerText(const QueryDefinition* query, ResultReader& reader, int ffdVersion = 0) {
    return query ? buildResultLines(query->layout, reader, ffdVersion).join(QLatin1Char('\n'))
                 : QString();
}

// Null for a kind with no table: the records are still read and ended, just not shown.
QTableWidget* recordsTable(const Ui::TilloMainWindow& ui, int kind) {
    switch (kind) {
    case LastDocumentLines:
        return ui.tbLastDocumentLines;
    case DocumentTags:
        return ui.tbDocumentTLVS;
    case UserScript:
        return ui.tbUserScriptResult;
    default:
        return nullptr;
    }
}

QTableWidgetItem* checkItem(bool checked) {
    auto* item = new QTableWidgetItem;
    item->setFlags(Qt::ItemIsUserCheckable); // shown, not changeable
    item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    return item;
}

QString cellText(const QTableWidget* table, int row, int column) {
    const QTableWidgetItem* item = table->item(row, column);
    return item ? item->text() : QString();
}

// A missing cell counts as unchecked, as a missing text counts as empty in cellText.
bool cellChecked(const QTableWidget* table, int row, int column) {
    const QTableWidgetItem* item = table->item(row, column);
    return item && item->checkState() == Qt::Checked;
}

// A cell read as a decimal integer; 0 when its text is not one.
int cellNumber(const QTableWidget* table, int row, int column) {
    return cellText(table, row, column).toInt();
}

// The cells of one record of `kind`, from the results of the record just read.
QList<QTableWidgetItem*> recordCells(int kind, ResultReader& reader) {
    // Font, brightness and spacing are read as strings and shown as text; printing turns them back
    // into numbers with cellNumber. The items are new and become the table's once appendRow sets
    // them.
    const auto textItem = [](const QString& text) { return new QTableWidgetItem(text); };
    switch (kind) {
    case LastDocumentLines:
        return {textItem(reader.stringResult(LineText)),
                textItem(reader.stringResult(LineFont)),
                checkItem(reader.boolResult(LineDoubleWidth)),
                checkItem(reader.boolResult(LineDoubleHeight)),
                textItem(reader.stringResult(LineBrightness)),
                textItem(reader.stringResult(LineSpacing))};
    case DocumentTags:
        return {textItem(reader.stringResult(TagNumber)),
                textItem(bytesToHexText(reader.byteArrayResult(TagValue)))};
    case UserScript:
        return {textItem(reader.stringResult(ScriptData))};
    default:
        return {};
    }
}

// Adds the row at the end; each cell goes in the column of its place in the list, and
// QTableWidget::setItem gives the table ownership of the item.
void appendRow(QTableWidget* table, const QList<QTableWidgetItem*>& cells) {
    const int row = table->rowCount();
    table->insertRow(row);
    for (int column = 0; column < cells.size(); ++column)
        table->setItem(row, column, cells[column]);
}

} // namespace

void TilloMainWindow::on_pbtnQueryDeviceInfo_clicked() {
    runOperation([this] {
        // Cleared first, so a failed query leaves no answer from the one before.
        ui->teInfo->clear();
        const int type = comboValue(ui->cmbQueryDeviceType);
        const QueryDefinition* query = deviceQuery(type);
        setQueryParameters(handle, *ui, QueryParam::DeviceQueryType, type, query);
        callMethod(libtillo_query_data);

        DriverResultReader reader(*this, handle);
        ui->teInfo->setPlainText(answerText(query, reader));
    });
}

void TilloMainWindow::on_pbtnQueryFNDataType_clicked() {
    runOperation([this] {
        ui->teFNDataInfo->clear();
        // Two answers are laid out by the register's FFD version: ask for it first.
        queryFn(FfdVersionsFnQuery);
        // Read at once: the next query overwrites the results.
        const int ffdVersion = handle.getParamInt(QueryParam::FfdVersion);

        const int type = comboValue(ui->cmbFNDataType);
        const QueryDefinition* query = fnQuery(type);
        setQueryParameters(handle, *ui, QueryParam::FnQueryType, type, query);
        callMethod(libtillo_fn_query_data);

        DriverResultReader reader(*this, handle);
        ui->teFNDataInfo->setPlainText(answerText(query, reader, ffdVersion));
    });
}

void TilloMainWindow::on_cmbRecordsType_currentIndexChanged(int index) {
    // The stack's pages follow the combo's item order, so the index picks the page.
    ui->stackDataTables->setCurrentIndex(index);
}

void TilloMainWindow::on_pbtnReadData_clicked() {
    runOperation([this] {
        const int kind = comboValue(ui->cmbRecordsType);
        handle.setParamInt(RecordsKind, kind);
        QTableWidget* table = recordsTable(*ui, kind);
        // Emptied before any call, so a failure leaves no stale rows.
        if (table)
            table->setRowCount(0);
        // Tags need the document's number; a script needs its ID and its parameter bytes; the last
        // document's lines need nothing more.
        if (kind == DocumentTags) {
            handle.setParamInt(QueryParam::DocumentNumber, ui->spinRecordsDocumentNumber->value());
        } else if (kind == UserScript) {
            setParamString(ScriptId, ui->leUserScriptID->text());
            setParamByteArray(ScriptData, parseHexBytes(ui->leUserScriptParameter->text()));
        }
        callMethod(libtillo_begin_read_records);

        // The document's type and size are results of the begin call, available before any record
        // is read.
        if (kind == DocumentTags) {
            ui->lbFNDocumentType->setText(
                labelForValue(fnDocumentTypeLabels, handle.getParamInt(DocumentType)));
            ui->lbFNDocumentSize->setText(
                tr("Размер - %1 б.").arg(handle.getParamInt(DocumentSize)));
        }

        // Only the driver's "no more records" ends the table quietly: a record that could not be
        // read is shown as an error, so that a part of the records never passes for all of them.
        DriverResultReader reader(*this, handle);
        int result = 0;
        // 0 means a record was read and its results stand for the reader; a positive result ends
        // the loop as the end of the records, a negative one as a failure. With three records then
        // a positive result, three rows are added.
        while ((result = handle.run(libtillo_read_next_record)) == 0) {
            if (table)
                appendRow(table, recordCells(kind, reader));
        }
        // On failure the error is read first and the reading still ended, then the error thrown;
        // otherwise the end call runs alone and its own failure is thrown.
        endReadingRecords(result < 0);

        // All three tables are sized, whichever was filled.
        for (QTableWidget* shown :
             {ui->tbLastDocumentLines, ui->tbDocumentTLVS, ui->tbUserScriptResult})
            shown->resizeColumnsToContents();
    });
}

// Outside runOperation, so the status label is not cleared first; an error still shows there. Rows
// are printed one by one with the text method, each row's look set before its call.
void TilloMainWindow::on_pbtnPrintLastDocumentLines_clicked() {
    const QTableWidget* table = ui->tbLastDocumentLines;
    try {
        // The first failing row stops the loop; the rows before it are already printed.
        for (int row = 0; row < table->rowCount(); ++row) {
            setParamString(LineText, cellText(table, row, TextColumn));
            // A cell whose text is no number prints with 0.
            handle.setParamInt(LineFont, cellNumber(table, row, FontColumn));
            handle.setParamBool(LineDoubleWidth, cellChecked(table, row, WidthColumn));
            handle.setParamBool(LineDoubleHeight, cellChecked(table, row, HeightColumn));
            handle.setParamInt(LineBrightness, cellNumber(table, row, BrightnessColumn));
            handle.setParamInt(LineSpacing, cellNumber(table, row, SpacingColumn));
            callMethod(libtillo_print_text);
        }
    } catch (const std::exception& error) {
        showError(error.what());
    }
}
