/*
 * Implements Value's conversions: each toX visits the stored variant alternative and converts it
 * with helpers that saturate, round, parse and pack bytes. Numbers become 4-byte little-endian
 * integers. Date-times pass through Unix seconds with their fields taken as UTC. Texts are parsed
 * in the C locale, and a decimal comma is accepted. withBytes sets a byte override that only
 * toBytes reads, so every other reader still sees the stored value.
 */
#include "core/value.h"

#include <QDateTime>
#include <QLocale>

#include <cmath>
#include <limits>

namespace tillo10 {

namespace {

// One lambda per variant alternative merged into a single visitor for std::visit. The deduction
// guide lets Overloaded{...} be written without template arguments.
template <class... F> struct Overloaded : F... { using F::operator()...; };
template <class... F> Overloaded(F...) -> Overloaded<F...>;

// Saturates rather than wraps: 5000000000 gives INT_MAX, -5000000000 gives INT_MIN.
int clampToInt(qint64 v) {
    if (v > std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    if (v < std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}

// NaN gives 0, and infinities or out-of-range values saturate. Otherwise lround rounds halves away
// from zero: 2.5 gives 3 and -2.5 gives -3.
int roundToInt(double v) {
    if (std::isnan(v))
        return 0;
    if (v >= static_cast<double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (v <= static_cast<double>(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return static_cast<int>(std::lround(v));
}

QByteArray littleEndian32(qint64 v) {
    // Only the low 32 bits are kept, so -1 gives FF FF FF FF and 4294967297 gives 01 00 00 00.
    const auto u = static_cast<quint32>(v);
    QByteArray bytes(4, '\0');
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<char>((u >> (8 * i)) & 0xFF);
    return bytes;
}

// Unsigned little-endian number of up to eight bytes; longer arrays are no number.
quint64 fromLittleEndian(const QByteArray& bytes) {
    // An array longer than eight bytes gives 0, not a truncated number. An empty array also gives
    // 0.
    if (bytes.size() > 8)
        return 0;
    quint64 v = 0;
    // Walking from the last byte down makes bytes[0] the least significant: {0x02, 0x01} gives
    // 0x0102 = 258.
    for (int i = bytes.size() - 1; i >= 0; --i)
        v = (v << 8) | static_cast<unsigned char>(bytes[i]);
    return v;
}

double parseNumber(const QString& text, bool* ok) {
    QString t = text.trimmed();
    // "12,5" parses as 12.5. The C locale makes the result independent of the system locale.
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    return QLocale::c().toDouble(t, ok);
}

DateTime parseDateTime(const QString& text) {
    const QString t = text.trimmed();
    // The formats are tried in order and the first valid parse wins.
    for (const char* format :
         {"yyyy-MM-dd HH:mm:ss", "yyyy-MM-ddTHH:mm:ss", "dd.MM.yyyy HH:mm:ss"}) {
        const QDateTime dt = QDateTime::fromString(t, QLatin1String(format));
        if (dt.isValid())
            return {dt.date().year(), dt.date().month(),  dt.date().day(),
                    dt.time().hour(), dt.time().minute(), dt.time().second()};
    }
    // Unparsable text gives the default DateTime, 1970-01-01 00:00:00, which is the same value the
    // epoch itself has.
    return {};
}

} // namespace

bool DateTime::operator==(const DateTime& o) const {
    return year == o.year && month == o.month && day == o.day && hour == o.hour &&
           minute == o.minute && second == o.second;
}

bool isValidDateTime(const DateTime& v) {
    // The calendar is checked: 2023-02-29 or 24:00:00 is invalid.
    return QDate::isValid(v.year, v.month, v.day) && QTime::isValid(v.hour, v.minute, v.second);
}

bool isRegisterDateTime(const DateTime& v) {
    return isValidDateTime(v) && v.year >= 2000 && v.year <= 2099;
}

qint64 secondsSinceEpoch(const DateTime& v) {
    // An invalid date-time gives 0, which cannot be told apart from the epoch.
    if (!isValidDateTime(v))
        return 0;
    return QDateTime(QDate(v.year, v.month, v.day), QTime(v.hour, v.minute, v.second), Qt::UTC)
        .toSecsSinceEpoch();
}

DateTime dateTimeFromEpoch(qint64 seconds) {
    // Far beyond any calendar a register knows (and beyond what QDateTime can count in
    // milliseconds): the epoch, not an overflowed date.
    constexpr qint64 limit = Q_INT64_C(100000) * 366 * 24 * 3600;
    if (seconds > limit || seconds < -limit)
        return {};
    const QDateTime dt = QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC);
    return {dt.date().year(), dt.date().month(),  dt.date().day(),
            dt.time().hour(), dt.time().minute(), dt.time().second()};
}

QString hexText(const QByteArray& bytes) {
    return QString::fromLatin1(bytes.toHex(' ').toUpper());
}

int Value::toInt() const {
    // Integers are returned unchanged, doubles go through roundToInt, and true becomes 1.
    return std::visit(Overloaded{[](int v) { return v; }, [](double v) { return roundToInt(v); },
                                 [](bool v) { return v ? 1 : 0; },
                                 [](const QString& v) {
                                     bool ok = false;
                                     // Whole-number text is tried first so that large integers
                                     // clamp exactly instead of passing through a double. "12.6"
                                     // falls back to parseNumber and gives 13, while "abc" gives
                                     // 0.
                                     const qint64 whole = v.trimmed().toLongLong(&ok);
                                     if (ok)
                                         return clampToInt(whole);
                                     const double number = parseNumber(v, &ok);
                                     return ok ? roundToInt(number) : 0;
                                 },
                                 [](const DateTime& v) { return clampToInt(secondsSinceEpoch(v)); },
                                 [](const QByteArray& v) {
                                     const quint64 n = fromLittleEndian(v);
                                     // Bytes are read as unsigned, so FF FF FF FF gives INT_MAX,
                                     // not -1. More than eight bytes give 0.
                                     return n > static_cast<quint64>(
                                                    std::numeric_limits<int>::max())
                                                ? std::numeric_limits<int>::max()
                                                : static_cast<int>(n);
                                 }},
                      data_);
}

double Value::toDouble() const {
    return std::visit(
        Overloaded{[](int v) { return static_cast<double>(v); }, [](double v) { return v; },
                   [](bool v) { return v ? 1.0 : 0.0; },
                   [](const QString& v) {
                       bool ok = false;
                       const double number = parseNumber(v, &ok);
                       return ok ? number : 0.0;
                   },
                   [](const DateTime& v) { return static_cast<double>(secondsSinceEpoch(v)); },
                   [](const QByteArray& v) { return static_cast<double>(fromLittleEndian(v)); }},
        data_);
}

bool Value::toBool() const {
    return std::visit(Overloaded{[](int v) { return v != 0; }, [](double v) { return v != 0.0; },
                                 [](bool v) { return v; },
                                 [this](const QString& v) {
                                     const QString t = v.trimmed().toLower();
                                     if (t == QLatin1String("true"))
                                         return true;
                                     if (t == QLatin1String("false"))
                                         return false;
                                     return toDouble() != 0.0;
                                 },
                                 [](const DateTime& v) { return secondsSinceEpoch(v) != 0; },
                                 [](const QByteArray& v) {
                                     // True when any byte is nonzero. An empty array is false.
                                     for (char c : v)
                                         if (c != '\0')
                                             return true;
                                     return false;
                                 }},
                      data_);
}

QString Value::toString() const {
    return std::visit(
        Overloaded{[](int v) { return QString::number(v); },
                   // Plain decimal digits, never an exponent: 1000000, not 1e+06.
                   [](double v) { return QString::number(v, 'f', QLocale::FloatingPointShortest); },
                   [](bool v) { return QString::fromLatin1(v ? "true" : "false"); },
                   [](const QString& v) { return v; },
                   [](const DateTime& v) {
                       // Invalid fields are printed as stored, for example 2023-02-30, and nothing
                       // here checks them.
                       return QString::asprintf("%04d-%02d-%02d %02d:%02d:%02d", v.year, v.month,
                                                v.day, v.hour, v.minute, v.second);
                   },
                   [](const QByteArray& v) { return hexText(v); }},
        data_);
}

DateTime Value::toDateTime() const {
    return std::visit(
        Overloaded{[](int v) { return dateTimeFromEpoch(v); },
                   [](double v) {
                       // NaN and infinities give the epoch rather than an overflowed llround.
                       return std::isfinite(v) ? dateTimeFromEpoch(std::llround(v)) : DateTime{};
                   },
                   [](bool) { return DateTime{}; },
                   [](const QString& v) { return parseDateTime(v); },
                   [](const DateTime& v) { return v; },
                   [](const QByteArray& v) {
                       // Only exactly four bytes are read, as unsigned seconds. FF FF FF FF is
                       // therefore a date in 2106, not one before 1970, and any other size gives
                       // the epoch.
                       return v.size() == 4
                                  ? dateTimeFromEpoch(static_cast<qint64>(fromLittleEndian(v)))
                                  : DateTime{};
                   }},
        data_);
}

Value Value::withBytes(QByteArray bytes) const {
    // The copy keeps data_, so toInt, toString and the other readers still return the original
    // value.
    Value value = *this;
    value.bytes_ = std::move(bytes);
    return value;
}

QByteArray Value::toBytes() const {
    // An override set by withBytes wins over the stored alternative and is kept when the Value is
    // copied.
    if (bytes_)
        return *bytes_;
    return std::visit(
        Overloaded{[](int v) { return littleEndian32(v); },
                   [](double v) { return littleEndian32(roundToInt(v)); },
                   [](bool v) { return QByteArray(1, v ? '\1' : '\0'); },
                   [](const QString& v) { return v.toUtf8(); },
                   [](const DateTime& v) { return littleEndian32(secondsSinceEpoch(v)); },
                   [](const QByteArray& v) { return v; }},
        data_);
}

} // namespace tillo10
