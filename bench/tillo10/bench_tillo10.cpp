// Median times of driver operations as tillo_t runs them, on an empty register and on one whose
// FN holds 250,000 documents:
//   read:  ten setters, libtillo_query_data (general status), three result reads through the
//          growing-buffer routine;
//   clock: one date-time setter and libtillo_write_date_time (one committed transaction);
//   print: one text setter and libtillo_print_text (one committed transaction).
// The full register is made through the store in one transaction before any timing.
// Usage: bench_tillo10 [documents]   (default 250000)
#include "tillo10/libtillo10.h"

#include "register/fiscal_storage.h"
#include "store/register_file.h"

#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

// The reading routine of the application: a first buffer of 128, grown once when too small.
std::wstring readString(libtillo_handle handle, int id) {
    std::vector<wchar_t> buffer(128, L'\0');
    const int needed = libtillo_get_param_str(handle, id, buffer.data(), 128);
    if (needed > 128) {
        buffer.assign(static_cast<size_t>(needed), L'\0');
        libtillo_get_param_str(handle, id, buffer.data(), needed);
    }
    return buffer.data();
}

void readOperation(libtillo_handle handle) {
    libtillo_set_param_int(handle, 65587, 0);
    libtillo_set_param_int(handle, 65545, 1);
    libtillo_set_param_int(handle, 65564, 0);
    libtillo_set_param_int(handle, 65569, 1);
    libtillo_set_param_int(handle, 65615, 0);
    libtillo_set_param_int(handle, 65616, 0);
    libtillo_set_param_double(handle, 65613, 123.45);
    libtillo_set_param_bool(handle, 65721, 1);
    libtillo_set_param_str(handle, 1021, L"Кассир Иванов И.И.");
    libtillo_set_param_datetime(handle, 1012, 2024, 3, 5, 7, 8, 9);
    libtillo_query_data(handle);
    readString(handle, 65603);
    readString(handle, 65559);
    readString(handle, 65604);
}

void clockOperation(libtillo_handle handle) {
    static int second = 0; // a new time each round, so that every commit writes
    second = (second + 1) % 60;
    libtillo_set_param_datetime(handle, 65590, 2030, 6, 1, 12, 0, second);
    if (libtillo_write_date_time(handle) != 0)
        std::fprintf(stderr, "write_date_time failed\n");
}

void printOperation(libtillo_handle handle) {
    libtillo_set_param_str(handle, 65536, L"Строка нефискального документа");
    if (libtillo_print_text(handle) != 0)
        std::fprintf(stderr, "print_text failed\n");
}

struct Figure {
    double median;
    double p90;
};

Figure measure(libtillo_handle handle, const std::function<void(libtillo_handle)>& operation,
               int rounds) {
    for (int i = 0; i < rounds / 10 + 1; ++i) // warm-up
        operation(handle);
    std::vector<double> micros;
    micros.reserve(static_cast<size_t>(rounds));
    for (int i = 0; i < rounds; ++i) {
        const auto start = std::chrono::steady_clock::now();
        operation(handle);
        const auto end = std::chrono::steady_clock::now();
        micros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
    }
    std::sort(micros.begin(), micros.end());
    return {micros[micros.size() / 2], micros[micros.size() * 9 / 10]};
}

// Fills the installed FN with `count` documents: shifts of 250 documents (opening report,
// receipts with three attributes each, closing report); the last shift stays open.
void fillArchive(const QString& path, int count) {
    using namespace tillo10;
    auto db = store::openRegister(path);
    store::Transaction transaction(*db, store::Transaction::Write);
    FnArchive fn(*db);
    constexpr int perShift = 250;
    int shift = 0;
    for (int number = 1; number <= count; ++number) {
        const int inShift = (number - 1) % perShift;
        FnDocument d;
        d.number = number;
        d.dateTime = dateTimeFromEpoch(1767225600 + number * 60); // from 2026-01-01
        d.fiscalSign = QString::number(3000000000LL + number);
        d.ofdReceipt = number < count - 10;
        d.ofdDateTime = d.dateTime;
        d.ofdSign = QByteArray("\x0A\x1B\x2C\x3D", 4);
        if (inShift == 0) {
            d.type = fnDocument::ShiftOpening;
            d.shiftNumber = ++shift;
        } else if (inShift == perShift - 1 && number != count) {
            d.type = fnDocument::ShiftClosing;
            d.shiftNumber = shift;
        } else {
            d.type = fnDocument::Receipt;
            d.shiftNumber = shift;
            d.receiptType = number % 7 == 0 ? 2 : 1;
            d.tags = {{1020, Value::ofDouble(100.0 + number % 50)},
                      {1054, Value::ofInt(d.receiptType)},
                      {1008, Value::ofString(QStringLiteral("buyer@example.ru"))}};
        }
        fn.add(d);
    }
    transaction.commit();
}

libtillo_handle openHandle(const QString& path, const QString& log) {
    libtillo_handle handle = nullptr;
    libtillo_create(&handle);
    const std::wstring settings = L"{\"StateFile\": \"" + path.toStdWString() +
                                  L"\", \"LogFile\": \"" + log.toStdWString() + L"\"}";
    libtillo_set_settings(handle, settings.c_str());
    if (libtillo_open(handle) != 0) {
        std::fprintf(stderr, "the emulated register did not open\n");
        std::exit(1);
    }
    return handle;
}

} // namespace

int main(int argc, char** argv) {
    const int documents = argc > 1 ? std::atoi(argv[1]) : 250000;
    QTemporaryDir folder;
    const QString log = folder.filePath(QStringLiteral("bench.log"));
    const QString emptyPath = folder.filePath(QStringLiteral("empty.sqlite"));
    const QString fullPath = folder.filePath(QStringLiteral("full.sqlite"));

    QElapsedTimer filling;
    filling.start();
    fillArchive(fullPath, documents);
    std::printf("full register: %d FN documents made in %.1f s\n", documents,
                filling.elapsed() / 1000.0);

    struct Operation {
        const char* name;
        void (*run)(libtillo_handle);
        int rounds;
    };
    const Operation operations[] = {
        {"read (10 setters, query_data 0, 3 string reads)", readOperation, 20000},
        {"clock write (write_date_time)", clockOperation, 400},
        {"printed line (print_text)", printOperation, 400},
    };
    std::printf("%-50s %18s %18s %8s\n", "operation", "empty: median/p90", "full: median/p90",
                "full/empty");
    libtillo_handle empty = openHandle(emptyPath, log);
    libtillo_handle full = openHandle(fullPath, log);
    for (const Operation& op : operations) {
        const Figure e = measure(empty, op.run, op.rounds);
        const Figure f = measure(full, op.run, op.rounds);
        std::printf("%-50s %8.2f/%7.2f us %8.2f/%7.2f us %8.2f\n", op.name, e.median, e.p90,
                    f.median, f.p90, f.median / e.median);
    }
    libtillo_destroy(&empty);
    libtillo_destroy(&full);
    return 0;
}
