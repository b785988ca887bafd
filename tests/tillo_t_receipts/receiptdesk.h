// What the receipt tests share: a window with its connection open (the "desk"), widgets set by
// object name, the records' dialogs answered through the window, the journal lines a test expects,
// and the skip for a step the emulated register does not run yet.
#pragma once

#include "journaltext.h"
#include "testenvironment.h"
#include "windowfixture.h"

#include "labels.h"
#include "tillo10/emulator.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTimer>

#include <memory>

// One widget and the value a test gives it: text for a line edit, a number for a spin box, a
// bool for a check box, the item value for a combo box, a date for a date edit, a date and time
// for a date-time edit.
struct WidgetValue {
    QString name;
    QVariant value;
};
using WidgetValues = QList<WidgetValue>;

// What a test does in a dialog: the widget values (combo boxes first, so that a page switch comes
// before its fields), the check boxes clicked in this order, and the button that ends it.
struct DialogInput {
    DialogInput(WidgetValues values = {}, QStringList ticks = {},
                QString button = QStringLiteral("pbtnOK"))
        : values(std::move(values)), ticks(std::move(ticks)), button(std::move(button)) {}

    WidgetValues values;
    QStringList ticks;
    QString button;
};

// A record edited through the window: the button that opens its dialog, and the input.
struct RecordEdit {
    QString button;
    DialogInput input;
};
using RecordEdits = QList<RecordEdit>;

Q_DECLARE_METATYPE(WidgetValues)
Q_DECLARE_METATYPE(RecordEdit)
Q_DECLARE_METATYPE(RecordEdits)

// The failure the tests inject, and how the status label shows it.
constexpr int injectedCode = 77;
inline const std::wstring injectedDescription = L"Сбой для проверки";
inline QString injectedError() {
    return QStringLiteral("[77] Сбой для проверки");
}

// The next call of `method` fails with the injected failure.
inline void failNext(const char* method) {
    tillo10::emulator::failNextCall(method, injectedCode, injectedDescription);
}

// Journal lines as journalLines() writes them.
inline QString setInt(int id, int value) {
    return QStringLiteral("set %1 int %2").arg(id).arg(value);
}
inline QString setBool(int id, bool value) {
    return QStringLiteral("set %1 bool %2").arg(id).arg(value ? "true" : "false");
}
inline QString setDouble(int id, const char* shortestText) {
    return QStringLiteral("set %1 double %2").arg(id).arg(QLatin1String(shortestText));
}
inline QString setString(int id, const QString& text) {
    return QStringLiteral("set %1 string ").arg(id) + text;
}
inline QString setBytes(int id, const char* hex) {
    return QStringLiteral("set %1 bytes %2").arg(id).arg(QLatin1String(hex));
}
inline QString setDateTime(int id, const char* text) {
    return QStringLiteral("set %1 datetime %2").arg(id).arg(QLatin1String(text));
}
inline QString called(const char* method, bool ok = true) {
    return QStringLiteral("call %1 %2").arg(QLatin1String(method), ok ? "ok" : "failed");
}

inline void setWidgetValue(QWidget* widget, const QVariant& value) {
    if (auto* edit = qobject_cast<QLineEdit*>(widget))
        edit->setText(value.toString());
    else if (auto* spin = qobject_cast<QDoubleSpinBox*>(widget))
        spin->setValue(value.toDouble());
    else if (auto* spin = qobject_cast<QSpinBox*>(widget))
        spin->setValue(value.toInt());
    else if (auto* box = qobject_cast<QCheckBox*>(widget))
        box->setChecked(value.toBool());
    else if (auto* combo = qobject_cast<QComboBox*>(widget))
        selectComboValue(combo, value.toInt());
    else if (auto* date = qobject_cast<QDateEdit*>(widget))
        date->setDate(value.toDate());
    else if (auto* dateTime = qobject_cast<QDateTimeEdit*>(widget))
        dateTime->setDateTime(value.toDateTime());
    else
        qFatal("no value for widget %s", qPrintable(widget->objectName()));
}

// Combo boxes first: a combo may switch the page whose fields come next.
inline void setWidgetValues(QWidget* parent, const WidgetValues& values) {
    for (bool combos : {true, false}) {
        for (const WidgetValue& entry : values) {
            QWidget* widget = child(parent, qPrintable(entry.name));
            if (bool(qobject_cast<QComboBox*>(widget)) == combos)
                setWidgetValue(widget, entry.value);
        }
    }
}

// A click on the box's indicator: a box can be wider than its text, and only the indicator and
// the text take a click.
inline void clickCheckBox(QCheckBox* box) {
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(4, box->height() / 2));
}

inline void fillDialog(QDialog* dialog, const DialogInput& input) {
    setWidgetValues(dialog, input.values);
    for (const QString& tick : input.ticks)
        clickCheckBox(child<QCheckBox>(dialog, qPrintable(tick)));
    QTest::mouseClick(child<QAbstractButton>(dialog, qPrintable(input.button)), Qt::LeftButton);
}

// Once a dialog is the active modal window, runs `answer` on it. A dialog the answer leaves open
// is rejected, and a dialog that never opens is given up after a while, so no test hangs.
inline void answerNextDialog(std::function<void(QDialog*)> answer) {
    auto* poll = new QTimer;
    auto polls = std::make_shared<int>(0);
    QObject::connect(poll, &QTimer::timeout, [poll, answer, polls] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog && ++*polls < 1000)
            return;
        poll->stop();
        poll->deleteLater();
        if (!dialog)
            return;
        answer(dialog);
        if (dialog->isVisible())
            dialog->reject();
    });
    poll->start(5);
}

// The main window on the receipt page with its connection open; the journal starts empty.
class ReceiptDesk {
public:
    ReceiptDesk() : window_(std::make_unique<TilloMainWindow>()) {
        window_->show();
        exposed_ = QTest::qWaitForWindowExposed(window_.get());
        get<QCheckBox>("cbEnable")->setChecked(true);
        tillo10::emulator::clearJournal();
    }

    TilloMainWindow* window() const { return window_.get(); }
    // The window is shown, the connection opened and the start left no error.
    bool ready() const {
        return exposed_ && get<QCheckBox>("cbEnable")->isChecked() && status().isEmpty();
    }

    template <class Widget = QWidget> Widget* get(const char* name) const {
        return child<Widget>(window_.get(), name);
    }
    QString status() const { return get<QLabel>("errorLabel")->text(); }
    QString text(const char* lineEdit) const { return get<QLineEdit>(lineEdit)->text(); }

    void set(const WidgetValues& values) const { setWidgetValues(window_.get(), values); }
    void click(const char* button) const {
        QTest::mouseClick(get<QAbstractButton>(button), Qt::LeftButton);
    }
    // Opens the record's dialog through its button and answers it.
    void edit(const RecordEdit& record) const {
        const DialogInput input = record.input;
        answerNextDialog([input](QDialog* dialog) { fillDialog(dialog, input); });
        click(qPrintable(record.button));
    }
    void edit(const RecordEdits& records) const {
        for (const RecordEdit& record : records)
            edit(record);
    }

private:
    std::unique_ptr<TilloMainWindow> window_;
    bool exposed_ = false;
};

// Fresh register, journal, prompts and faults for the next test. The reset reaches the registers
// that live handles name: a handle of its own, on the default settings the window uses too, puts
// the window's register among them while no window is open.
inline void resetEmulatedRegister() {
    libtillo_handle handle = nullptr;
    libtillo_create(&handle);
    tillo10::emulator::resetRegister();
    libtillo_destroy(&handle);
    tillo10::emulator::clearJournal();
    PromptSeam::reset();
}

// A step the test needs to succeed: while the emulated register answers "not supported" for it,
// the test is skipped (it runs once the register offers the method); any other error fails it.
#define REQUIRE_STEP_SUCCEEDED(desk)                                                               \
    do {                                                                                           \
        const QString stepStatus = (desk).status();                                                \
        if (stepStatus.startsWith(QLatin1String("[5] ")))                                          \
            QSKIP(qPrintable(QStringLiteral("the emulated register does not run it yet: ") +       \
                             stepStatus));                                                         \
        QVERIFY2(stepStatus.isEmpty(), qPrintable(stepStatus));                                    \
    } while (false)

// Like REQUIRE_STEP_SUCCEEDED, for a step meant to stop at the injected failure.
#define REQUIRE_INJECTED_FAILURE(desk)                                                             \
    do {                                                                                           \
        const QString stepStatus = (desk).status();                                                \
        if (stepStatus.startsWith(QLatin1String("[5] ")))                                          \
            QSKIP(qPrintable(QStringLiteral("the emulated register does not run it yet: ") +       \
                             stepStatus));                                                         \
        QCOMPARE(stepStatus, injectedError());                                                     \
    } while (false)
