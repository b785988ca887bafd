// How the printer lays out what it prints on a text tape: alignment, wrapping, double width and
// spacing of text; placeholders that give way to the line's width; line feeds and cut rules.
#include "register/printing/tape_layout.h"

#include <QTest>

using namespace tillo10;

// Registers TapeItem with Qt's meta-type system, so that QTest::addColumn<TapeItem> and QFETCH can
// carry whole items as a data-table column.
Q_DECLARE_METATYPE(TapeItem)

namespace {

// Builds a plain text item. TapeItem keeps alignment and wrap as ints, so the enums are cast on
// the way in.
TapeItem text(const QString& content, Alignment alignment = Alignment::Left,
              TextWrap wrap = TextWrap::None) {
    TapeItem item;
    item.text = content;
    item.alignment = static_cast<int>(alignment);
    item.wrap = static_cast<int>(wrap);
    return item;
}

// Takes the item by value and returns the changed copy, so it can wrap any builder call, such as
// doubleWidth(text(...)).
TapeItem doubleWidth(TapeItem item) {
    item.doubleWidth = true;
    return item;
}

// Spacing is given in dots. The rows below expect 24 dots to make one whole blank text row.
TapeItem spaced(TapeItem item, int dots) {
    item.lineSpacing = dots;
    return item;
}

// The `what` text becomes the bracketed name, and a non-empty `detail` follows it after a colon.
// The margin is in dots.
TapeItem placeholder(const QString& what, const QString& detail,
                     Alignment alignment = Alignment::Left, int margin = 0) {
    TapeItem item;
    item.kind = TapeItem::Placeholder;
    item.text = what;
    item.detail = detail;
    item.alignment = static_cast<int>(alignment);
    item.margin = margin;
    return item;
}

TapeItem lineFeed() {
    TapeItem item;
    item.kind = TapeItem::LineFeed;
    return item;
}

TapeItem cut(CutKind kind) {
    TapeItem item;
    item.kind = TapeItem::Cut;
    item.cutKind = static_cast<int>(kind);
    return item;
}

} // namespace

class TestTapeLayout : public QObject {
    Q_OBJECT

private slots:
    void layOut_data();
    void layOut();
};

void TestTapeLayout::layOut_data() {
    QTest::addColumn<TapeItem>("item");
    QTest::addColumn<int>("width");
    QTest::addColumn<QStringList>("lines");

    // Alignment, in a line of 10 columns.
    QTest::newRow("left") << text("Итого") << 10 << QStringList{"Итого"};
    // Five letters in 10 columns leave five blanks. Two go before the text, the rest would follow,
    // and trailing blanks are dropped, which gives "  Итого".
    QTest::newRow("centred, the odd blank after")
        << text("Итого", Alignment::Center) << 10 << QStringList{"  Итого"};
    QTest::newRow("right") << text("Итого", Alignment::Right) << 10 << QStringList{"     Итого"};
    QTest::newRow("blanks of the text are kept, trailing ones dropped")
        << text("  а  б  ") << 10 << QStringList{"  а  б"};
    QTest::newRow("empty text is a blank line") << text("") << 10 << QStringList{""};

    // Wrapping.
    QTest::newRow("no wrapping cuts the line")
        << text("Молоко 3,2% 1 л") << 10 << QStringList{"Молоко 3,2"};
    // "пастеризованное" has 15 letters, more than the 12 columns. With no blank to break at, it is
    // split by characters into 12 letters and then 3.
    QTest::newRow("by words") << text("Молоко 3,2% пастеризованное", Alignment::Left,
                                      TextWrap::Words)
                              << 12 << QStringList{"Молоко 3,2%", "пастеризован", "ное"};
    QTest::newRow("by words, a word of exactly the width")
        << text("abc defghi jk", Alignment::Left, TextWrap::Words) << 6
        << QStringList{"abc", "defghi", "jk"};
    QTest::newRow("by words, blanks at the break dropped")
        << text("один   два", Alignment::Left, TextWrap::Words) << 5 << QStringList{"один", "два"};
    // "раз два" fills 7 of 8 columns, so one blank goes before it. "три" alone gets five.
    QTest::newRow("by words, each line aligned")
        << text("раз два три", Alignment::Right, TextWrap::Words) << 8
        << QStringList{" раз два", "     три"};
    QTest::newRow("by characters") << text("0123456789AB", Alignment::Left, TextWrap::Characters)
                                   << 5 << QStringList{"01234", "56789", "AB"};
    QTest::newRow("line breaks start new lines in every mode")
        << text("а\r\nб\rв\nг") << 10 << QStringList{"а", "б", "в", "г"};
    QTest::newRow("control characters become blanks") << text("a\tb\x01"
                                                              "c")
                                                      << 10 << QStringList{"a b c"};
    // 𝄞 is a surrogate pair in QString yet counts as one column. Three columns therefore hold
    // "€𝄞€", and the pair is never split across lines.
    QTest::newRow("a character beyond 16 bits takes one column, never split")
        << text(QStringLiteral("€𝄞€𝄞"), Alignment::Left, TextWrap::Characters) << 3
        << QStringList{QStringLiteral("€𝄞€"), QStringLiteral("𝄞")};

    // Double width and spacing.
    QTest::newRow("double width takes two columns a character")
        << doubleWidth(text("СКИДКА", Alignment::Center)) << 16 << QStringList{"  С К И Д К А"};
    // Each character takes two columns, so 8 columns hold four of them. The rest, "д е", has its
    // trailing blank dropped.
    QTest::newRow("double width wraps at half the line")
        << doubleWidth(text("абвгде", Alignment::Left, TextWrap::Characters)) << 8
        << QStringList{"а б в г", "д е"};
    // 24 dots make one blank row under each text line. The next rows show 23 dots rounding down to
    // none and 50 giving two.
    QTest::newRow("spacing of a whole text row: a blank line under each")
        << spaced(text("ab cd", Alignment::Left, TextWrap::Words), 24) << 3
        << QStringList{"ab", "", "cd", ""};
    QTest::newRow("spacing less than a row shows nothing")
        << spaced(text("ab"), 23) << 3 << QStringList{"ab"};
    QTest::newRow("spacing of two rows")
        << spaced(text("ab"), 50) << 3 << QStringList{"ab", "", ""};

    // Placeholders, line feed, cut.
    QTest::newRow("placeholder, centred")
        << placeholder("штрихкод EAN-8", "12345670", Alignment::Center) << 32
        << QStringList{"   [штрихкод EAN-8: 12345670]"};
    QTest::newRow("placeholder without detail")
        << placeholder("картинка", "") << 12 << QStringList{"[картинка]"};
    QTest::newRow("placeholder shortens its detail to fit")
        << placeholder("QR-код", "https://example.org/check?id=1") << 20
        << QStringList{"[QR-код: https://e…]"};
    QTest::newRow("placeholder on one line")
        << placeholder("QR-код", "a\nb") << 20 << QStringList{"[QR-код: a b]"};
    // The expected line shows the 40-dot margin as three leading blanks before the bracket.
    QTest::newRow("placeholder margin in dots, left only")
        << placeholder("картинка №1", "", Alignment::Left, 40) << 32
        << QStringList{"   [картинка №1]"};
    QTest::newRow("line feed") << lineFeed() << 10 << QStringList{""};
    // " отрезка " takes 9 columns, leaving 12 '=' to split evenly in 21. The partial row has 11
    // dashes, with 5 before the word and 6 after.
    QTest::newRow("full cut") << cut(CutKind::Full) << 21 << QStringList{"====== отрезка ======"};
    QTest::newRow("partial cut") << cut(CutKind::Partial) << 20
                                 << QStringList{"----- отрезка ------"};
    // At 6 columns the word with its blanks no longer fits, so the rule fills the line alone.
    QTest::newRow("cut on a line too narrow for the word")
        << cut(CutKind::Full) << 6 << QStringList{"======"};
}

void TestTapeLayout::layOut() {
    QFETCH(TapeItem, item);
    QFETCH(int, width);
    QFETCH(QStringList, lines);
    // Each row compares the whole list of lines that layOut returns for one item at the given
    // width.
    QCOMPARE(tillo10::layOut(item, width), lines);
}

QTEST_GUILESS_MAIN(TestTapeLayout)
#include "tst_tillo10_tape_layout.moc"
