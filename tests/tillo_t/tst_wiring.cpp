// The by-name wiring of the main window: every slot named on_<object>_<signal> reaches an object
// of the form and one of its signals, building the window warns about no unmatched slot, and every
// push button of the window has its clicked slot.
#include "testenvironment.h"

#include "windowfixture.h"

#include <QMetaMethod>
#include <QPushButton>

namespace {

QStringList capturedWarnings;

// Keeps every message except debug and info ones, so warnings, critical and fatal messages all
// land in capturedWarnings. Nothing is passed on to the previous handler, so captured messages are
// not printed.
void captureWarnings(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type != QtDebugMsg && type != QtInfoMsg)
        capturedWarnings << message;
}

// One slot named on_<object>_<signal>, split into its full signature (for indexOfMethod) and the
// object and signal parts of its name.
struct ByNameSlot {
    QString slot;
    QString object;
    QString signal;
};

// Starts at methodOffset, so only methods declared by that class itself are read, not inherited
// ones. The split is at the last underscore, so an object name may hold underscores. Example:
// "on_pbtnCut_clicked" has its last underscore at index 10, giving object mid(3, 7) = "pbtnCut"
// and signal mid(11) = "clicked".
QList<ByNameSlot> byNameSlots(const QMetaObject* meta) {
    QList<ByNameSlot> byName;
    for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
        const QMetaMethod method = meta->method(i);
        const QString name = QString::fromLatin1(method.name());
        if (method.methodType() != QMetaMethod::Slot || !name.startsWith(QLatin1String("on_")))
            continue;
        const int split = name.lastIndexOf(QLatin1Char('_'));
        byName.append({QString::fromLatin1(method.methodSignature()), name.mid(3, split - 3),
                       name.mid(split + 1)});
    }
    return byName;
}

} // namespace

class TestWiring : public QObject {
    Q_OBJECT

private slots:
    void buildingWarnsAboutNoUnmatchedSlot();
    void everyByNameSlotHasItsObjectAndSignal();
    void everySectionButtonHasItsSlot();
    void everyPushButtonHasItsSlot();
};

// Builds and destroys the window inside a block while the capturing handler is installed, so every
// message from construction is caught. The previous handler is restored before the check, so
// QVERIFY reports normally.
void TestWiring::buildingWarnsAboutNoUnmatchedSlot() {
    capturedWarnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(captureWarnings);
    { TilloMainWindow window; }
    qInstallMessageHandler(previous);

    // Only messages that mention connectSlotsByName count; other warnings from building the window
    // do not fail this test.
    const QStringList unmatched = capturedWarnings.filter(QStringLiteral("connectSlotsByName"));
    QVERIFY2(unmatched.isEmpty(), qPrintable(unmatched.join(QLatin1Char('\n'))));
}

// Scans the object's whole meta-object from index 0, inherited signals included, so a signal such
// as clicked declared by a base class is found. checkConnectArgs accepts a slot that takes fewer
// arguments than the signal.
void TestWiring::everyByNameSlotHasItsObjectAndSignal() {
    TilloMainWindow window;
    const QList<ByNameSlot> byName = byNameSlots(&TilloMainWindow::staticMetaObject);
    // An empty list would let the loop below pass without checking anything.
    QVERIFY(!byName.isEmpty());

    for (const ByNameSlot& entry : byName) {
        QObject* object = window.findChild<QObject*>(entry.object);
        QVERIFY2(object, qPrintable(entry.slot + QStringLiteral(": no object ") + entry.object));

        const QMetaObject* meta = object->metaObject();
        const QMetaMethod slot = TilloMainWindow::staticMetaObject.method(
            TilloMainWindow::staticMetaObject.indexOfMethod(entry.slot.toLatin1()));
        bool found = false;
        for (int i = 0; i < meta->methodCount() && !found; ++i) {
            const QMetaMethod signal = meta->method(i);
            found = signal.methodType() == QMetaMethod::Signal &&
                    QString::fromLatin1(signal.name()) == entry.signal &&
                    QMetaObject::checkConnectArgs(signal, slot);
        }
        QVERIFY2(found, qPrintable(entry.slot + QStringLiteral(": ") + entry.object +
                                   QStringLiteral(" has no matching signal ") + entry.signal));
    }
}

// Exactly 16 push buttons must sit under frameSectionButtons, and each needs an on_ slot for any
// signal. child stops the run with qFatal if the frame is missing.
void TestWiring::everySectionButtonHasItsSlot() {
    TilloMainWindow window;
    const QList<QPushButton*> buttons =
        child(&window, "frameSectionButtons")->findChildren<QPushButton*>();
    QCOMPARE(buttons.size(), 16);
    QStringList withSlot;
    for (const ByNameSlot& entry : byNameSlots(&TilloMainWindow::staticMetaObject))
        withSlot << entry.object;
    for (QPushButton* button : buttons)
        QVERIFY2(withSlot.contains(button->objectName()), qPrintable(button->objectName()));
    QVERIFY(withSlot.contains(QStringLiteral("pbtnShowSettings")));
    QVERIFY(withSlot.contains(QStringLiteral("cbEnable")));
}

// Only slots on the clicked signal count here. The size floor keeps a window that built few
// buttons from passing. Every button without a slot is collected and reported at once, instead of
// stopping at the first one.
void TestWiring::everyPushButtonHasItsSlot() {
    TilloMainWindow window;
    QStringList withSlot;
    for (const ByNameSlot& entry : byNameSlots(&TilloMainWindow::staticMetaObject)) {
        if (entry.signal == QLatin1String("clicked"))
            withSlot << entry.object;
    }
    const QList<QPushButton*> buttons = window.findChildren<QPushButton*>();
    QVERIFY(buttons.size() > 100);
    QStringList without;
    for (QPushButton* button : buttons) {
        if (!withSlot.contains(button->objectName()))
            without << button->objectName();
    }
    QVERIFY2(without.isEmpty(), qPrintable(without.join(QLatin1String(", "))));
}

TILLO_T_TEST_MAIN(TestWiring)
#include "tst_wiring.moc"
