// The input list of a method: repeated ids keep every value in order, the last one counts.
#include "core/errors.h"
#include "driver/parameters.h"

#include <QTest>

using namespace tillo10;

class TestValues : public QObject {
    Q_OBJECT

private slots:
    void repeatedIdsKeepEveryValueInOrder();
    void requiredParameterThatIsMissing();
    void textFormsOfValues_data();
    void textFormsOfValues();
};

void TestValues::repeatedIdsKeepEveryValueInOrder() {
    InputParameters input;
    // Id 1008 is added three times with another id in between. All three values must come back
    // from all() in insertion order, while find() gives the last one.
    input.add(1008, Value::ofString(QStringLiteral("+79990000001")));
    input.add(65545, Value::ofInt(1));
    input.add(1008, Value::ofString(QStringLiteral("+79990000002")));
    input.add(1008, Value::ofString(QStringLiteral("+79990000003")));

    QStringList phones;
    for (const Value& v : input.all(1008))
        phones << v.toString();
    QCOMPARE(phones, QStringList({"+79990000001", "+79990000002", "+79990000003"}));
    QCOMPARE(input.find(1008)->toString(), QStringLiteral("+79990000003"));
    QCOMPARE(input.required(65545).toInt(), 1);
    // items() counts every addition, duplicates included: three for 1008 plus one for 65545.
    QCOMPARE(input.items().size(), size_t(4));
    // An id that was never added yields an empty list rather than failing.
    QVERIFY(input.all(1009).empty());
}

// required() on an absent id must throw DeviceError, with the code MissingParameter and a
// description that ends with the id.
void TestValues::requiredParameterThatIsMissing() {
    InputParameters input;
    try {
        input.required(65587);
        QFAIL("a missing parameter must fail the method");
    } catch (const DeviceError& error) {
        QCOMPARE(error.code(), int(MissingParameter));
        QCOMPARE(error.description(), QStringLiteral("Не задан обязательный параметр: 65587"));
    }
}

void TestValues::textFormsOfValues_data() {
    QTest::addColumn<int>("which");
    QTest::addColumn<QString>("text");
    QTest::newRow("double keeps its shortest exact form") << 0 << "2.345";
    QTest::newRow("whole double has no decimals") << 1 << "100";
    // 1e-7 must print in plain decimal digits, not in exponent form.
    QTest::newRow("tiny double in decimal digits") << 2 << "0.0000001";
    QTest::newRow("large double in decimal digits") << 5 << "1000000";
    // Year 999 is padded to four digits, and every other field to two.
    QTest::newRow("date-time with leading zeros") << 3 << "0999-01-02 03:04:05";
    QTest::newRow("bytes upper-case hex") << 4 << "00 7F 80 AB";
}

void TestValues::textFormsOfValues() {
    QFETCH(int, which);
    QFETCH(QString, text);
    // Rows pick their value by index, so 1e6 sits last at index 5 even though its row comes before
    // the date-time row.
    const Value values[] = {Value::ofDouble(2.345),
                            Value::ofDouble(100.0),
                            Value::ofDouble(1e-7),
                            Value::ofDateTime({999, 1, 2, 3, 4, 5}),
                            Value::ofBytes(QByteArray("\x00\x7F\x80\xAB", 4)),
                            Value::ofDouble(1e6)};
    QCOMPARE(values[which].toString(), text);
}

QTEST_GUILESS_MAIN(TestValues)
#include "tst_tillo10_values.moc"
