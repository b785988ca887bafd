// Median times of driver operations as tillo_t runs them, on an empty register and on one whose
// FN holds 250,000 documents of a real receipt's size, most of them not yet sent to the OFD:
//   read:    ten setters, libtillo_query_data (general status), three result reads through the
//            growing-buffer routine;
//   fn 1:    libtillo_fn_query_data 1 (the exchange with the OFD: the unsent documents);
//   report 3: libtillo_report 3 (the settlements report: an FN document, printed);
//   clock:   one date-time setter and libtillo_write_date_time (one committed transaction);
//   print:   one text setter and libtillo_print_text (one committed transaction).
// Then the sharing case on each register: two processes of four writers (two of them sharing a
// handle) print a fixed number of lines each; it counts the calls that failed and the longest
// call, which bounds the longest wait for a turn.
// The full register is made through the store in one transaction before any timing.
// Usage: bench_tillo10 [documents]   (default 250000)
#include "tillo10/libtillo10.h"

#include "register/factory_state.h"
#include "register/fiscal_storage.h"
#include "store/register_file.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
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

void fnExchangeQuery(libtillo_handle handle) {
    libtillo_set_param_int(handle, 65622, 1);
    if (libtillo_fn_query_data(handle) != 0)
        std::fprintf(stderr, "fn_query_data 1 failed\n");
}

void settlementsReport(libtillo_handle handle) {
    libtillo_set_param_int(handle, 65546, 3);
    if (libtillo_report(handle) != 0)
        std::fprintf(stderr, "report 3 failed\n");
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

// The attributes of a receipt as the register makes one: the registration's data, the cashier,
// the sums, and three positions (each a structure of about 90 bytes).
std::vector<tillo10::FnTag> receiptTags(int number, int receiptType) {
    using tillo10::Value;
    QByteArray position(90, '\0');
    for (int i = 0; i < position.size(); ++i)
        position[i] = static_cast<char>((number + i * 7) & 0xFF);
    const double total = 100.0 + number % 50;
    return {{1054, Value::ofInt(receiptType)},
            {1055, Value::ofInt(1)},
            {1018, Value::ofString(QStringLiteral("7707083893"))},
            {1037, Value::ofString(QStringLiteral("0000000001012345"))},
            {1041, Value::ofString(QStringLiteral("9999078900004312"))},
            {1048, Value::ofString(QStringLiteral("ООО «Ромашка»"))},
            {1009, Value::ofString(QStringLiteral("г. Москва, ул. Примерная, д. 1"))},
            {1187, Value::ofString(QStringLiteral("Магазин «Ромашка»"))},
            {1021, Value::ofString(QStringLiteral("Кассир Иванов И.И."))},
            {1203, Value::ofString(QStringLiteral("500100732259"))},
            {1060, Value::ofString(QStringLiteral("www.nalog.gov.ru"))},
            {1117, Value::ofString(QStringLiteral("shop@example.ru"))},
            {1008, Value::ofString(QStringLiteral("buyer@example.ru"))},
            {1209, Value::ofInt(4)},
            {1059, Value::ofBytes(position)},
            {1059, Value::ofBytes(position)},
            {1059, Value::ofBytes(position)},
            {1020, Value::ofDouble(total)},
            {1031, Value::ofDouble(total)},
            {1081, Value::ofDouble(0)},
            {1102, Value::ofDouble(total / 6)},
            {1215, Value::ofDouble(0)},
            {1216, Value::ofDouble(0)},
            {1217, Value::ofDouble(0)}};
}

// Fills the installed FN with `count` documents after those it has: shifts of 250 documents
// (opening report, receipts of a real receipt's size, closing report); the last shift stays open.
// One document in ten has been acknowledged by the OFD.
void fillArchive(const QString& path, int count) {
    using namespace tillo10;
    // Registered, as the register the driver makes by default: report 3 needs it.
    auto db = store::openRegister(path, QString(),
                                  NewRegister{true, QStringLiteral("0010650000001"), QString()});
    store::Transaction transaction(*db, store::Transaction::Write);
    FnArchive fn(*db);
    constexpr int perShift = 250;
    const int first = fn.lastNumber() + 1;
    int shift = 0;
    for (int number = first; number < first + count; ++number) {
        const int inShift = (number - first) % perShift;
        FnDocument d;
        d.number = number;
        d.dateTime = dateTimeFromEpoch(1767225600 + number * 60); // from 2026-01-01
        d.fiscalSign = QString::number(3000000000LL + number);
        d.ofdReceipt = number % 10 == 0;
        d.ofdDateTime = d.dateTime;
        d.ofdSign = QByteArray("\x0A\x1B\x2C\x3D", 4);
        if (inShift == 0) {
            d.type = fnDocument::ShiftOpening;
            d.shiftNumber = ++shift;
        } else if (inShift == perShift - 1 && number != first + count - 1) {
            d.type = fnDocument::ShiftClosing;
            d.shiftNumber = shift;
        } else {
            d.type = fnDocument::Receipt;
            d.shiftNumber = shift;
            d.receiptType = number % 7 == 0 ? 2 : 1;
            d.tags = receiptTags(number, d.receiptType);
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

// One process of the sharing case: four writers, the first two on one handle (taking turns on
// it, as one program's threads do), each printing `calls` lines. Prints "<failures> <longest ms>".
int writers(const QString& path, const QString& log, int calls) {
    constexpr int threadCount = 4;
    struct Shared {
        libtillo_handle handle;
        std::mutex mutex;
    };
    std::vector<Shared> handles(threadCount - 1);
    for (Shared& shared : handles)
        shared.handle = openHandle(path, log);
    std::atomic<int> failures{0};
    std::atomic<long long> longestMicros{0};
    const auto work = [&](int thread) {
        Shared& shared = handles[static_cast<size_t>(std::max(0, thread - 1))];
        for (int i = 0; i < calls; ++i) {
            std::lock_guard<std::mutex> lock(shared.mutex);
            libtillo_set_param_str(shared.handle, 65536, L"Строка нефискального документа");
            const auto start = std::chrono::steady_clock::now();
            if (libtillo_print_text(shared.handle) != 0)
                ++failures;
            const long long micros = std::chrono::duration_cast<std::chrono::microseconds>(
                                         std::chrono::steady_clock::now() - start)
                                         .count();
            long long longest = longestMicros.load();
            while (micros > longest && !longestMicros.compare_exchange_weak(longest, micros)) {
            }
        }
    };
    std::vector<std::thread> threads;
    for (int thread = 0; thread < threadCount; ++thread)
        threads.emplace_back(work, thread);
    for (std::thread& thread : threads)
        thread.join();
    for (Shared& shared : handles)
        libtillo_destroy(&shared.handle);
    std::printf("%d %.1f\n", failures.load(), longestMicros.load() / 1000.0);
    return 0;
}

// Two writer processes at once on the register in `path`.
void sharingCase(const char* program, const char* name, const QString& path, const QString& log,
                 int calls) {
    std::vector<std::unique_ptr<QProcess>> processes;
    for (int i = 0; i < 2; ++i) {
        processes.push_back(std::make_unique<QProcess>());
        processes.back()->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        processes.back()->start(QString::fromLocal8Bit(program),
                                {QStringLiteral("writers"), path, log, QString::number(calls)});
    }
    int failures = 0;
    double longest = 0;
    QElapsedTimer elapsed;
    elapsed.start();
    for (auto& process : processes) {
        process->waitForFinished(-1);
        const QList<QByteArray> figures = process->readAllStandardOutput().trimmed().split(' ');
        if (process->exitCode() != 0 || figures.size() != 2) {
            std::printf("sharing: a writer process failed\n");
            return;
        }
        failures += figures[0].toInt();
        longest = std::max(longest, figures[1].toDouble());
    }
    std::printf("sharing, %s: 2 processes x 4 writers x %d calls in %.1f s: %d failed, longest "
                "call %.1f ms\n",
                name, calls, elapsed.elapsed() / 1000.0, failures, longest);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    if (argc == 5 && std::string(argv[1]) == "writers")
        return writers(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]),
                       std::atoi(argv[4]));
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
        {"fn_query_data 1 (unsent documents)", fnExchangeQuery, 20000},
        {"report 3 (settlements report)", settlementsReport, 200},
        {"clock write (write_date_time)", clockOperation, 400},
        {"printed line (print_text)", printOperation, 400},
    };
    std::printf("%-50s %18s %18s %8s\n", "operation", "empty: median/p90", "full: median/p90",
                "full/empty");
    libtillo_handle empty = openHandle(emptyPath, log);
    libtillo_handle full = openHandle(fullPath, log);
    // A shift open on both, as on a register at work: the status query then reads its counters.
    if (libtillo_open_shift(empty) != 0)
        std::fprintf(stderr, "open_shift failed on the empty register\n");
    for (const Operation& op : operations) {
        const Figure e = measure(empty, op.run, op.rounds);
        const Figure f = measure(full, op.run, op.rounds);
        std::printf("%-50s %8.2f/%7.2f us %8.2f/%7.2f us %8.2f\n", op.name, e.median, e.p90,
                    f.median, f.p90, f.median / e.median);
    }
    libtillo_destroy(&empty);
    libtillo_destroy(&full);

    constexpr int calls = 250;
    sharingCase(argv[0], "empty register", emptyPath, log, calls);
    sharingCase(argv[0], "full register", fullPath, log, calls);
    return 0;
}
