// What the registration and attributes tests share beyond the receipt tests' desk: the page shown,
// the task the window sent (from the journal), a snapshot of the registration form, the report
// dialog answered through the window, and fiscal documents put into the emulated register's FN.
#pragma once

#include "receiptdesk.h"

#include "operationreports.h"

#include <QDoubleSpinBox>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextEdit>

// The JSON task parameter and the method that runs it.
constexpr int jsonTaskId = 65645;

// The window's desk on `section` (a section button's name), with a register in its factory
// state: reset while the window's handle is open, so that the register's state file is reset too
// (documents an earlier test put into the FN are gone).
inline std::unique_ptr<ReceiptDesk> deskOn(const char* section) {
    auto desk = std::make_unique<ReceiptDesk>();
    desk->click(section);
    resetEmulatedRegister();
    return desk;
}

// The texts of every JSON task the window sent since the journal was cleared.
inline QStringList sentTasks() {
    QStringList tasks;
    for (const tillo10::emulator::CallRecord& record : tillo10::emulator::journal()) {
        if (record.method.empty() && record.id == jsonTaskId)
            tasks << QString::fromStdWString(record.value);
    }
    return tasks;
}

// The items of a combo box as "label/value".
inline QStringList comboItems(const QComboBox* combo) {
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items << combo->itemText(i) + '/' + combo->itemData(i).toString();
    return items;
}

// Every value the registration page shows, one "name=value" line per widget, so that a test sees
// whether anything changed.
inline QStringList registrationFormSnapshot(QWidget* window) {
    QStringList lines;
    QWidget* page = child(window, "pageRegistration");
    for (const QWidget* widget : page->findChildren<QWidget*>()) {
        const QString name = widget->objectName();
        QString value;
        if (const auto* edit = qobject_cast<const QLineEdit*>(widget))
            value = edit->text() + (edit->isEnabled() ? "" : " (disabled)");
        else if (const auto* box = qobject_cast<const QCheckBox*>(widget))
            value = QString::number(box->checkState());
        else if (const auto* combo = qobject_cast<const QComboBox*>(widget))
            value = comboItems(combo).join(',') + " @" + QString::number(combo->currentIndex());
        else if (const auto* spin = qobject_cast<const QAbstractSpinBox*>(widget))
            value = spin->text();
        else
            continue;
        lines << name + '=' + value;
    }
    lines.sort();
    return lines;
}

// What a report dialog showed.
struct ShownReport {
    QString title;
    QString text;
    QString proposedFileName; // what "Сохранить и закрыть" offered to the file dialog
};

// While it lives, answers every report dialog that opens: reads its title and text, asks it to
// save (the file dialog answered as cancelled, which leaves the dialog open and tells the
// proposed name) and closes it with "Закрыть".
class ReportWatcher {
public:
    ReportWatcher() {
        QObject::connect(&poll, &QTimer::timeout, [this] { answer(); });
        poll.start(5);
    }

    QList<ShownReport> reports;

private:
    void answer() {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->findChild<QTextEdit*>(QStringLiteral("textEdit")))
            return;
        ShownReport report;
        report.title = dialog->windowTitle();
        report.text = child<QTextEdit>(dialog, "textEdit")->toPlainText();
        PromptSeam::clearHistory();
        FileDialog::setNextFileName(QString());
        QTest::mouseClick(child<QAbstractButton>(dialog, "pbtnSave"), Qt::LeftButton);
        const QList<PromptRecord> prompts = PromptSeam::history();
        if (!prompts.isEmpty())
            report.proposedFileName = prompts.last().text;
        QTest::mouseClick(child<QAbstractButton>(dialog, "pbtnCancel"), Qt::LeftButton);
        reports << report;
    }

    QTimer poll;
};

// One attribute of a document as the register keeps it: {"tag": 1018, "string": "7701234567"}.
inline QJsonObject documentTag(int number, const char* type, const QJsonValue& value) {
    return {{"tag", number}, {type, value}};
}

// Gives the window's register the state `registerState` (see writeRegisterStateFile) and connects
// again; true when the register took it.
inline bool loadRegisterState(ReceiptDesk& desk, const QJsonObject& registerState) {
    desk.get<QCheckBox>("cbEnable")->setChecked(false);
    if (!writeRegisterStateFile(registerState))
        return false;
    desk.get<QCheckBox>("cbEnable")->setChecked(true);
    tillo10::emulator::clearJournal();
    return desk.status().isEmpty();
}

// A register as it leaves the factory: not registered, its FN without documents.
inline bool loadFactoryNewRegister(ReceiptDesk& desk) {
    return loadRegisterState(desk, QJsonObject());
}

// Puts these documents into the FN of the emulated register and connects again; true when the
// register took them.
inline bool loadFnDocuments(ReceiptDesk& desk, const QJsonArray& documents) {
    const QJsonObject fn{{"phase", 3}, {"documents", documents}};
    return loadRegisterState(desk, {{"fiscalized", true},
                                    {"fnFiscalized", true},
                                    {"documentNumber", documents.size()},
                                    {"details", QJsonObject{{"fn", fn}}}});
}
