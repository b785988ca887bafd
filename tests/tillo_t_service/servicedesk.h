// What the service tests add to the receipt tests' desk: widgets of the service pages set by
// object name (plain text edits and typed text of editable combo boxes too), files, the JSON
// text of a task as the styled writer renders it, and a fresh state for the next test.
#pragma once

#include "receiptdesk.h"

#include "operationprogress.h"

#include <QFile>
#include <QPlainTextEdit>
#include <QProgressDialog>

// A text value for a plain text edit sets its text; for a combo box, the text typed into it.
// Every other value is set as the receipt tests set it.
inline void setServiceWidgets(QWidget* window, const WidgetValues& values) {
    WidgetValues others;
    for (const WidgetValue& entry : values) {
        QWidget* widget = child(window, qPrintable(entry.name));
        auto* combo = qobject_cast<QComboBox*>(widget);
        if (auto* edit = qobject_cast<QPlainTextEdit*>(widget))
            edit->setPlainText(entry.value.toString());
        else if (combo && entry.value.type() == QVariant::String)
            combo->setEditText(entry.value.toString());
        else
            others.append(entry);
    }
    setWidgetValues(window, others);
}

// Fresh register, journal, prompts, progress dialogs and faults for the next test.
inline void resetServiceDesk() {
    resetEmulatedRegister();
    OperationProgress::clearHistory();
    OperationProgress::cancelNextAtUpdate(0);
}

// No progress dialog is left on the screen.
inline bool noProgressDialogShown() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (qobject_cast<QProgressDialog*>(widget) && widget->isVisible())
            return false;
    }
    return true;
}

inline QByteArray fileContent(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<no file>");
}

inline void writeFileContent(const QString& path, const QByteArray& content) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(content), content.size());
}

// The journal line of a JSON task whose styled text is `lines` joined by line feeds, with the
// line feed the styled writer puts at the end.
inline QString setJsonTask(const QStringList& lines) {
    return setString(65645, lines.join(QLatin1Char('\n')) + QLatin1Char('\n'));
}
