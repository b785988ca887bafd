// tillo_run end to end: the built program replays a scenario recorded here on the linked
// register against the built tillo10 on a scratch register of its own, and answers with its exit
// code, its divergence lines and its counts.
#include "scenario_fixture.h"

#include <QCoreApplication>
#include <QProcess>
#include <QtTest>

using namespace fixture;

namespace {

#ifdef Q_OS_WIN
// Runs the built tillo_run program as a child process and checks its exit code, its standard
// output lines and its standard error. initTestCase records one sale on a linked scratch register
// and writes it to a scenario file once. Each test then starts the player on that file or an
// edited copy, with a settings file from freshSettings so every run gets an unused register
// folder. The tests expect 0 when every step passes, 1 when a step diverges, and 2 with nothing on
// standard output when the player cannot run. The program and libraries are looked up beside this
// test's executable, under file names chosen per platform.
const QString programName = QStringLiteral("tillo_run.exe");
const QString ourLibrary = QStringLiteral("tillo10.dll");
const QString incompleteLibrary = QStringLiteral("tillo_run_incomplete_library.dll");
#else
const QString programName = QStringLiteral("tillo_run");
const QString ourLibrary = QStringLiteral("libtillo10.so");
const QString incompleteLibrary = QStringLiteral("tillo_run_incomplete_library.so");
#endif

// Every program and library of the build lies in one folder, this test's own.
QString built(const QString& name) {
    return QDir(QCoreApplication::applicationDirPath()).filePath(name);
}

struct Run {
    // Stays -1 when the player crashed or did not finish, so such a run never passes an exit code
    // check.
    int exitCode = -1;
    QStringList out; // lines, UTF-8
    QString err;
};

Run runPlayer(const QStringList& arguments) {
    QProcess process;
    process.start(built(programName), arguments);
    Run run;
    // Waits up to two minutes; a player that failed to start also lands here, with the reason in
    // errorString. The process is killed and waited for so none outlives the test.
    if (!process.waitForFinished(120000)) {
        run.err = QStringLiteral("did not finish: ") + process.errorString();
        process.kill();
        process.waitForFinished();
        return run;
    }
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    // Carriage returns are dropped so Windows line ends compare like the others, and skipping
    // empty parts drops the empty piece after the final newline.
    const QString out = QString::fromUtf8(process.readAllStandardOutput()).remove(QLatin1Char('\r'));
    run.out = out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

void writeFile(const QString& path, const QByteArray& content) {
    QFile file(path);
    // A file that cannot be opened is recorded as a test failure.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
}

} // namespace

class TestTilloRun : public QObject {
    Q_OBJECT

    QTemporaryDir work;
    // The sale recorded once in initTestCase; tests copy it before editing and never change it.
    scenario::Scenario sale;
    QString scenarioPath;
    QString settingsPath;

    // A register of its own for each run of the player.
    QString freshSettings() {
        // The counter persists across calls, so each call makes register-1, register-2 and so on
        // inside the temporary folder, none reused.
        static int runs = 0;
        const QString folder = work.filePath(QStringLiteral("register-%1").arg(++runs));
        QDir().mkpath(folder);
        const QString path = folder + QStringLiteral("/settings.json");
        // The settings come from the fixture's settingsFor for that folder.
        writeFile(path, settingsFor(folder));
        return path;
    }

private slots:
    void initTestCase() {
        // A failed check in initTestCase stops the whole test case, so a missing program or
        // library is reported once here and not as a start error in every test.
        QVERIFY(QFile::exists(built(programName)));
        QVERIFY(QFile::exists(built(ourLibrary)));
        ScratchRegister source;
        sale = recordSale(source.handle);
        scenarioPath = work.filePath(QStringLiteral("продажа.jsonl")); // a Unicode path
        // The same file serves several tests, each against a fresh register.
        writeFile(scenarioPath, QByteArray::fromStdString(scenarioText(sale)));
    }

    void everythingMatches() {
        const Run run = runPlayer({QStringLiteral("--library"), built(ourLibrary),
                                   QStringLiteral("--settings"), freshSettings(), scenarioPath});
        QCOMPARE(run.err, QString());
        // On success the only output line is the counts, with every recorded step passed.
        QCOMPARE(run.out, QStringList{QStringLiteral("%1 passed, 0 failed").arg(sale.calls.size())});
        QCOMPARE(run.exitCode, 0);
    }

    // Without --library the player takes ours from its own folder.
    void ourLibraryBesideTheProgramByDefault() {
        const Run run = runPlayer({QStringLiteral("--settings"), freshSettings(), scenarioPath});
        QCOMPARE(run.err, QString());
        QCOMPARE(run.exitCode, 0);
    }

    // A recording that began on an open connection: the player opens it first.
    void openedAtTheStart() {
        scenario::Scenario opened = sale;
        // The sale must begin with open; dropping that call and setting opened leaves the player
        // to open the connection itself.
        QCOMPARE(scenario::callName(opened.calls.front()), std::string("open"));
        opened.calls.erase(opened.calls.begin());
        opened.header.opened = true;
        const QString path = work.filePath(QStringLiteral("opened.jsonl"));
        writeFile(path, QByteArray::fromStdString(scenarioText(opened)));
        const Run run = runPlayer({QStringLiteral("--library"), built(ourLibrary),
                                   QStringLiteral("--settings"), freshSettings(), path});
        QCOMPARE(run.err, QString());
        QCOMPARE(run.out,
                 QStringList{QStringLiteral("%1 passed, 0 failed").arg(opened.calls.size())});
        QCOMPARE(run.exitCode, 0);
    }

    // A recording whose change was edited: one divergence line, in UTF-8, then the counts.
    void editedValueDiverges() {
        scenario::Scenario edited = sale;
        const int step = stepOf(edited, "get_param_str") ; // the change, "7.10"
        scenario::Call& change = edited.calls.at(size_t(step - 1));
        const std::string recorded = change.text;
        // The register still answers what was recorded, so the edited text shows as expected and
        // the recorded one as got, both with the kept result.
        change.text = "Сдача 0.00";
        const QString path = work.filePath(QStringLiteral("edited.jsonl"));
        writeFile(path, QByteArray::fromStdString(scenarioText(edited)));
        const Run run = runPlayer({QStringLiteral("--library"), built(ourLibrary),
                                   QStringLiteral("--settings"), freshSettings(), path});
        QCOMPARE(run.err, QString());
        QCOMPARE(run.out,
                 (QStringList{QStringLiteral("step %1 (line %2) get_param_str: expected result %3, "
                                             "value \"Сдача 0.00\", got result %3, value \"%4\"")
                                  .arg(step)
                                  .arg(step + 1)
                                  .arg(change.result)
                                  .arg(QString::fromStdString(recorded)),
                              QStringLiteral("%1 passed, 1 failed").arg(sale.calls.size() - 1)}));
        // Exit code 1 marks a run that went through to the end with a divergence.
        QCOMPARE(run.exitCode, 1);
    }

    void cannotRun_data() {
        QTest::addColumn<QStringList>("arguments"); // {settings} and {scenario} are filled in
        QTest::addColumn<QString>("scenarioText");  // written to the scenario when not empty
        QTest::addColumn<QString>("error");         // what standard error must contain
        // The recorded sale's header, for rows that write their own scenario text.
        const QString h = QString::fromUtf8(QByteArray::fromStdString(scenario::headerLine(sale.header)));
        const QString lib = built(ourLibrary);
        QTest::newRow("no arguments") << QStringList() << QString() << "no scenario given";
        QTest::newRow("unknown option") << QStringList{"--verbose", "{scenario}"} << QString()
                                        << "unknown option --verbose";
        QTest::newRow("--library without a path") << QStringList{"{scenario}", "--library"}
                                                  << QString() << "--library needs a path";
        QTest::newRow("missing library")
            << QStringList{"--library", built("no-such-tillo10.lib"), "{scenario}"} << QString()
            << "cannot load " + built("no-such-tillo10.lib");
        QTest::newRow("library lacking a function")
            << QStringList{"--library", built(incompleteLibrary), "{scenario}"} << QString()
            << "has no function libtillo_destroy";
        QTest::newRow("missing scenario")
            << QStringList{"--library", lib, "--settings", "{settings}", work.filePath("none.jsonl")}
            << QString() << "cannot read the scenario " + work.filePath("none.jsonl");
        QTest::newRow("missing settings file")
            << QStringList{"--library", lib, "--settings", work.filePath("none.json"), "{scenario}"}
            << QString() << "cannot read the settings file";
        QTest::newRow("settings the library refuses")
            << QStringList{"--library", lib, "--settings", "{bad settings}", "{scenario}"}
            << QString() << "the library refused the settings in ";
        QTest::newRow("the opening open fails")
            << QStringList{"--library", lib, "--settings", "{unreachable}", "{scenario}"}
            << QString(h).replace("\"opened\":false", "\"opened\":true") + "\n"
            << "cannot open the connection the recording began with: [";
        // {scenario} in the expected error is replaced by the path, so the message reads
        // FILE:LINE: followed by the parse error.
        QTest::newRow("damaged line")
            << QStringList{"--library", lib, "--settings", "{settings}", "{scenario}"}
            << h + "\n{\"call\":\"open\",\"result\":0}\n{\"call\":\"open_drawers\",\"result\":0}\n"
            << "{scenario}:3: \"open_drawers\" is no function of the driver";
        QTest::newRow("empty scenario")
            << QStringList{"--library", lib, "--settings", "{settings}", "{scenario}"} << "\n"
            << "{scenario}:2: the scenario is empty";
    }

    void cannotRun() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, scenarioText);
        QFETCH(QString, error);
        // Rows without scenario text use the recorded sale; the others write theirs to one file
        // that each such row overwrites.
        QString path = scenarioPath;
        if (!scenarioText.isEmpty()) {
            path = work.filePath(QStringLiteral("damaged.jsonl"));
            writeFile(path, scenarioText.toUtf8());
        }
        // Every input a row might name is written afresh for each row, whether the row uses it or
        // not.
        const QString badSettings = work.filePath(QStringLiteral("bad-settings.json"));
        // A setting name the library does not know, so it refuses the file.
        writeFile(badSettings, "{\"NoSuchSetting\": 1}");
        const QString settings = freshSettings();
        const QString unreachable = work.filePath(QStringLiteral("unreachable.json"));
        // Settings for an offline folder with Reachable set to false; only the row that opens at
        // the start uses them.
        QJsonObject offline = QJsonDocument::fromJson(settingsFor(work.filePath("offline"))).object();
        offline.insert(QStringLiteral("Reachable"), false);
        writeFile(unreachable, QJsonDocument(offline).toJson());
        // Placeholders are replaced inside every argument; an argument without one is left
        // unchanged.
        for (QString& argument : arguments) {
            argument.replace(QStringLiteral("{scenario}"), path)
                .replace(QStringLiteral("{settings}"), settings)
                .replace(QStringLiteral("{bad settings}"), badSettings)
                .replace(QStringLiteral("{unreachable}"), unreachable);
        }
        error.replace(QStringLiteral("{scenario}"), path);
        const Run run = runPlayer(arguments);
        // Every failure to run gives exit code 2 and no standard output, unlike a divergence,
        // which exits with 1.
        QCOMPARE(run.exitCode, 2);
        QCOMPARE(run.out, QStringList());
        QVERIFY2(run.err.contains(error), qPrintable(run.err));
    }
};

// Runs the slots without a GUI application object; the included moc file is generated for the
// Q_OBJECT class in this source.
QTEST_GUILESS_MAIN(TestTilloRun)
#include "tst_tillo_run.moc"
