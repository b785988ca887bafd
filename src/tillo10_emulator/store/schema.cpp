#include "store/schema.h"

#include "core/errors.h"

#include <QDir>

#include <string>
#include <vector>

namespace tillo10::store {

namespace {

// Each entry takes the database from the previous version to the next. Never edit an entry once
// it has shipped: add the change as a new one.
const std::vector<const char*> migrations = {
    // 1: the device, its fiscal storages (FN) with their documents and attributes as rows, the
    // counters, the last printed document, picture memory and the hardware.
    R"sql(
    CREATE TABLE device (
        id INTEGER PRIMARY KEY CHECK (id = 1),
        operator_number INTEGER NOT NULL,
        logical_number INTEGER NOT NULL,
        clock_offset INTEGER NOT NULL,
        fiscalized INTEGER NOT NULL,
        fn_present INTEGER NOT NULL,
        fn_fiscalized INTEGER NOT NULL,
        mode INTEGER NOT NULL,
        sub_mode INTEGER NOT NULL,
        receipt_state INTEGER NOT NULL,
        receipt_sum REAL NOT NULL,
        receipt_remainder REAL NOT NULL,
        receipt_change REAL NOT NULL,
        open_receipt_bytes INTEGER NOT NULL,
        cover_opened INTEGER NOT NULL,
        drawer_opened INTEGER NOT NULL,
        paper_present INTEGER NOT NULL,
        printer_connection_lost INTEGER NOT NULL,
        printer_fatal_error INTEGER NOT NULL,
        cutter_error INTEGER NOT NULL,
        printer_overheat INTEGER NOT NULL,
        print_head_temperature INTEGER NOT NULL,
        blocked INTEGER NOT NULL,
        self_test_failures INTEGER NOT NULL,
        account_binding_code TEXT NOT NULL,
        last_ofd_exchange INTEGER NOT NULL,
        printout_open INTEGER NOT NULL
    );

    -- Every FN the register has had; the one with the highest id is installed.
    CREATE TABLE fiscal_storages (
        id INTEGER PRIMARY KEY,
        serial_number TEXT NOT NULL,
        version TEXT NOT NULL,
        type INTEGER NOT NULL,
        phase INTEGER NOT NULL,
        warnings INTEGER NOT NULL,
        ffd_register INTEGER NOT NULL,
        ffd_storage INTEGER NOT NULL,
        ffd_in_use INTEGER NOT NULL,
        ffd_minimum INTEGER NOT NULL,
        ffd_maximum INTEGER NOT NULL,
        valid_until INTEGER NOT NULL,
        registrations_done INTEGER NOT NULL,
        registrations_left INTEGER NOT NULL,
        exchange_status INTEGER NOT NULL,
        reading_message INTEGER NOT NULL,
        network_error INTEGER NOT NULL,
        network_error_text TEXT NOT NULL,
        ofd_error INTEGER NOT NULL,
        ofd_error_text TEXT NOT NULL,
        storage_error INTEGER NOT NULL,
        storage_error_text TEXT NOT NULL,
        storage_command INTEGER NOT NULL
    );

    -- The registration data of an FN, attribute by attribute in their order.
    CREATE TABLE registration_tags (
        fn_id INTEGER NOT NULL REFERENCES fiscal_storages(id),
        position INTEGER NOT NULL,
        tag INTEGER NOT NULL,
        value_type INTEGER NOT NULL,
        value,
        PRIMARY KEY (fn_id, position)
    ) WITHOUT ROWID;

    CREATE TABLE fn_documents (
        fn_id INTEGER NOT NULL REFERENCES fiscal_storages(id),
        number INTEGER NOT NULL,
        type INTEGER NOT NULL,
        date_time INTEGER NOT NULL,
        fiscal_sign TEXT NOT NULL,
        shift_number INTEGER NOT NULL,
        receipt_type INTEGER NOT NULL,
        ofd_receipt INTEGER NOT NULL,
        ofd_date_time INTEGER NOT NULL,
        ofd_sign BLOB NOT NULL,
        PRIMARY KEY (fn_id, number)
    ) WITHOUT ROWID;
    -- The last document of a kind, found without a scan of the archive.
    CREATE INDEX fn_shift_documents ON fn_documents (fn_id, number) WHERE type IN (2, 5);
    CREATE INDEX fn_registration_documents ON fn_documents (fn_id, number) WHERE type IN (1, 11);
    CREATE INDEX fn_receipt_documents ON fn_documents (fn_id, number)
        WHERE type IN (3, 4, 31, 41);
    CREATE INDEX fn_unsent_documents ON fn_documents (fn_id, number) WHERE ofd_receipt = 0;

    -- The attributes of each document, in their order.
    CREATE TABLE fn_document_tags (
        fn_id INTEGER NOT NULL,
        number INTEGER NOT NULL,
        position INTEGER NOT NULL,
        tag INTEGER NOT NULL,
        value_type INTEGER NOT NULL,
        value,
        PRIMARY KEY (fn_id, number, position),
        FOREIGN KEY (fn_id, number) REFERENCES fn_documents (fn_id, number)
    ) WITHOUT ROWID;

    -- Sums and counts by kind and up to two keys (-1: none).
    CREATE TABLE counters (
        kind TEXT NOT NULL,
        first INTEGER NOT NULL,
        second INTEGER NOT NULL,
        value REAL NOT NULL,
        PRIMARY KEY (kind, first, second)
    ) WITHOUT ROWID;

    -- The lines of the last printed document, in printing order.
    CREATE TABLE printed_lines (
        position INTEGER PRIMARY KEY,
        text TEXT NOT NULL,
        font INTEGER NOT NULL,
        double_width INTEGER NOT NULL,
        double_height INTEGER NOT NULL,
        brightness INTEGER NOT NULL,
        line_spacing INTEGER NOT NULL
    );

    CREATE TABLE pictures (
        number INTEGER PRIMARY KEY,
        width INTEGER NOT NULL,
        height INTEGER NOT NULL
    );

    -- 0 external supply, 1 clock battery, 2 built-in batteries.
    CREATE TABLE power_sources (
        kind INTEGER PRIMARY KEY,
        on_battery INTEGER NOT NULL,
        charging INTEGER NOT NULL,
        can_print INTEGER NOT NULL,
        voltage REAL NOT NULL,
        charge INTEGER NOT NULL
    );

    CREATE TABLE ethernet (
        id INTEGER PRIMARY KEY CHECK (id = 1),
        dhcp INTEGER NOT NULL,
        address TEXT NOT NULL,
        mask TEXT NOT NULL,
        gateway TEXT NOT NULL,
        port INTEGER NOT NULL,
        dns TEXT NOT NULL,
        static_dns INTEGER NOT NULL,
        settings_time INTEGER NOT NULL,
        mac TEXT NOT NULL
    );
    )sql",

    // 2: the receipt in progress (its header attributes, positions, payments and receipt-level
    // taxes; its type and sums stay in the device row), the registered cashier, and whether the
    // last document was printed whole.
    R"sql(
    CREATE TABLE receipt (
        id INTEGER PRIMARY KEY CHECK (id = 1),
        electronic INTEGER NOT NULL,
        use_vat18 INTEGER NOT NULL,
        taxation INTEGER NOT NULL,
        total REAL -- the registered receipt total; NULL: the sum of the positions
    );
    CREATE TABLE receipt_tags (
        position INTEGER PRIMARY KEY,
        tag INTEGER NOT NULL,
        value_type INTEGER NOT NULL,
        value
    );
    CREATE TABLE receipt_items (
        number INTEGER PRIMARY KEY,
        name TEXT NOT NULL,
        price REAL NOT NULL,
        quantity REAL NOT NULL,
        sum REAL NOT NULL,
        tax_type INTEGER NOT NULL,
        tax_sum REAL NOT NULL,
        department INTEGER NOT NULL,
        info_discount REAL NOT NULL
    );
    -- The attributes of each position beyond its own columns, in their order.
    CREATE TABLE receipt_item_tags (
        item INTEGER NOT NULL REFERENCES receipt_items(number),
        position INTEGER NOT NULL,
        tag INTEGER NOT NULL,
        value_type INTEGER NOT NULL,
        value,
        PRIMARY KEY (item, position)
    ) WITHOUT ROWID;
    CREATE TABLE receipt_payments (
        payment_type INTEGER PRIMARY KEY,
        sum REAL NOT NULL
    );
    CREATE TABLE receipt_taxes (
        tax_type INTEGER PRIMARY KEY,
        sum REAL NOT NULL
    );

    ALTER TABLE device ADD COLUMN cashier_name TEXT NOT NULL DEFAULT '';
    ALTER TABLE device ADD COLUMN cashier_vatin TEXT NOT NULL DEFAULT '';
    ALTER TABLE device ADD COLUMN last_document_printed INTEGER NOT NULL DEFAULT 1;
    )sql",

    // 3: the printer (a non-fiscal document in progress, what a call prints on its way to the
    // tape) and the device settings, committed and written but not committed yet.
    R"sql(
    CREATE TABLE printer_state (
        id INTEGER PRIMARY KEY CHECK (id = 1),
        nonfiscal_document INTEGER NOT NULL
    );

    -- Filled and emptied within one call: what it prints, written onto the tape as it commits.
    CREATE TABLE tape_queue (
        position INTEGER PRIMARY KEY,
        kind INTEGER NOT NULL,
        text TEXT NOT NULL,
        detail TEXT NOT NULL,
        alignment INTEGER NOT NULL,
        wrap INTEGER NOT NULL,
        double_width INTEGER NOT NULL,
        line_spacing INTEGER NOT NULL,
        margin INTEGER NOT NULL,
        cut_kind INTEGER NOT NULL
    );

    -- Fields written and committed; a field not here has its factory value.
    CREATE TABLE device_settings (
        table_number INTEGER NOT NULL,
        row_number INTEGER NOT NULL,
        field_number INTEGER NOT NULL,
        value TEXT NOT NULL,
        PRIMARY KEY (table_number, row_number, field_number)
    ) WITHOUT ROWID;

    -- Fields written and not committed: read back until a commit applies them or a restart
    -- loses them.
    CREATE TABLE pending_settings (
        table_number INTEGER NOT NULL,
        row_number INTEGER NOT NULL,
        field_number INTEGER NOT NULL,
        value TEXT NOT NULL,
        PRIMARY KEY (table_number, row_number, field_number)
    ) WITHOUT ROWID;
    )sql",

    // 4: the registration's settings the FN does not keep: where the register reaches the fiscal data
    // operator and over which channel, and the default taxation system. No row: none set yet.
    R"sql(
    CREATE TABLE registration_settings (
        id INTEGER PRIMARY KEY CHECK (id = 1),
        ofd_host TEXT NOT NULL,
        ofd_port INTEGER NOT NULL,
        ofd_dns TEXT NOT NULL,
        ofd_channel INTEGER NOT NULL,
        default_taxation INTEGER NOT NULL
    );
    )sql",

    // 5: the user memory, the firmware flashed into the register and the external devices.
    R"sql(
    -- The user memory by pages: those saved, and those written since (read first, lost when the
    -- register restarts). A page in neither holds zeros.
    CREATE TABLE user_memory (
        page INTEGER PRIMARY KEY,
        data BLOB NOT NULL
    );
    CREATE TABLE user_memory_pending (
        page INTEGER PRIMARY KEY,
        data BLOB NOT NULL
    );

    -- No row: the register runs the firmware it left the factory with.
    CREATE TABLE firmware (
        id INTEGER PRIMARY KEY CHECK (id = 1),
        image BLOB NOT NULL,
        file_name TEXT NOT NULL
    );

    -- No row: the device is off and holds nothing.
    CREATE TABLE external_devices (
        device_type INTEGER PRIMARY KEY,
        powered INTEGER NOT NULL,
        data TEXT NOT NULL
    );
    )sql",

    // 6: money in whole kopecks and quantities in millionths, so that sums add up exactly: the
    // counters (their sums; counts stay whole numbers), the device row's receipt sums and the
    // receipt in progress. Each value is rounded half up (halves away from zero) from its decimal
    // to four places, so 0.145 rubles read back as 14.499999999999998 kopecks become 15.
    R"sql(
    ALTER TABLE counters ADD COLUMN value_exact INTEGER NOT NULL DEFAULT 0;
    UPDATE counters SET value_exact = CAST(round(round(value * (
        CASE WHEN kind IN ('registrationSum', 'revenue', 'paymentSum', 'cashInSum', 'cashOutSum',
                           'shiftTaxSum', 'discountSum', 'markupSum', 'nonNullableSum', 'cash',
                           'receiptTaxSum', 'cancellationSum')
        THEN 100 ELSE 1 END), 4)) AS INTEGER);
    ALTER TABLE counters DROP COLUMN value;
    ALTER TABLE counters RENAME COLUMN value_exact TO value;

    ALTER TABLE device ADD COLUMN receipt_sum_exact INTEGER NOT NULL DEFAULT 0;
    UPDATE device SET receipt_sum_exact = CAST(round(round(receipt_sum * 100, 4)) AS INTEGER);
    ALTER TABLE device DROP COLUMN receipt_sum;
    ALTER TABLE device RENAME COLUMN receipt_sum_exact TO receipt_sum;

    ALTER TABLE device ADD COLUMN receipt_remainder_exact INTEGER NOT NULL DEFAULT 0;
    UPDATE device SET receipt_remainder_exact = CAST(round(round(receipt_remainder * 100, 4)) AS INTEGER);
    ALTER TABLE device DROP COLUMN receipt_remainder;
    ALTER TABLE device RENAME COLUMN receipt_remainder_exact TO receipt_remainder;

    ALTER TABLE device ADD COLUMN receipt_change_exact INTEGER NOT NULL DEFAULT 0;
    UPDATE device SET receipt_change_exact = CAST(round(round(receipt_change * 100, 4)) AS INTEGER);
    ALTER TABLE device DROP COLUMN receipt_change;
    ALTER TABLE device RENAME COLUMN receipt_change_exact TO receipt_change;

    ALTER TABLE receipt ADD COLUMN total_exact INTEGER;
    UPDATE receipt SET total_exact = CAST(round(round(total * 100, 4)) AS INTEGER);
    ALTER TABLE receipt DROP COLUMN total;
    ALTER TABLE receipt RENAME COLUMN total_exact TO total;

    ALTER TABLE receipt_items ADD COLUMN price_exact INTEGER NOT NULL DEFAULT 0;
    UPDATE receipt_items SET price_exact = CAST(round(round(price * 100, 4)) AS INTEGER);
    ALTER TABLE receipt_items DROP COLUMN price;
    ALTER TABLE receipt_items RENAME COLUMN price_exact TO price;

    ALTER TABLE receipt_items ADD COLUMN quantity_exact INTEGER NOT NULL DEFAULT 0;
    UPDATE receipt_items SET quantity_exact = CAST(round(round(quantity * 1000000, 4)) AS INTEGER);
    ALTER TABLE receipt_items DROP COLUMN quantity;
    ALTER TABLE receipt_items RENAME COLUMN quantity_exact TO quantity;

    ALTER TABLE receipt_items ADD COLUMN sum_exact INTEGER NOT NULL DEFAULT 0;
    UPDATE receipt_items SET sum_exact = CAST(round(round(sum * 100, 4)) AS INTEGER);
    ALTER TABLE receipt_items DROP COLUMN sum;
    ALTER TABLE receipt_items RENAME COLUMN sum_exact TO sum;

    ALTER TABLE receipt_items ADD COLUMN tax_sum_exact INTEGER NOT NULL DEFAULT 0;
    UPDATE receipt_items SET tax_sum_exact = CAST(round(round(tax_sum * 100, 4)) AS INTEGER);
    ALTER TABLE receipt_items DROP COLUMN tax_sum;
    ALTER TABLE receipt_items RENAME COLUMN tax_sum_exact TO tax_sum;

    ALTER TABLE receipt_items ADD COLUMN info_discount_exact INTEGER NOT NULL DEFAULT 0;
    UPDATE receipt_items SET info_discount_exact = CAST(round(round(info_discount * 100, 4)) AS INTEGER);
    ALTER TABLE receipt_items DROP COLUMN info_discount;
    ALTER TABLE receipt_items RENAME COLUMN info_discount_exact TO info_discount;

    ALTER TABLE receipt_payments ADD COLUMN sum_exact INTEGER NOT NULL DEFAULT 0;
    UPDATE receipt_payments SET sum_exact = CAST(round(round(sum * 100, 4)) AS INTEGER);
    ALTER TABLE receipt_payments DROP COLUMN sum;
    ALTER TABLE receipt_payments RENAME COLUMN sum_exact TO sum;

    ALTER TABLE receipt_taxes ADD COLUMN sum_exact INTEGER NOT NULL DEFAULT 0;
    UPDATE receipt_taxes SET sum_exact = CAST(round(round(sum * 100, 4)) AS INTEGER);
    ALTER TABLE receipt_taxes DROP COLUMN sum;
    ALTER TABLE receipt_taxes RENAME COLUMN sum_exact TO sum;
    )sql",

    // The count of each FN's documents the OFD has not acknowledged, kept by triggers as documents
    // come, go or are acknowledged, so that reading it never counts the archive.
    R"sql(
    CREATE TABLE fn_unsent_counts (
        fn_id INTEGER PRIMARY KEY,
        count INTEGER NOT NULL
    );
    INSERT INTO fn_unsent_counts (fn_id, count)
        SELECT id, (SELECT COUNT(*) FROM fn_documents d WHERE d.fn_id = f.id AND d.ofd_receipt = 0)
        FROM fiscal_storages f;
    CREATE TRIGGER fn_unsent_install AFTER INSERT ON fiscal_storages BEGIN
        INSERT OR REPLACE INTO fn_unsent_counts (fn_id, count) VALUES (NEW.id, 0);
    END;
    CREATE TRIGGER fn_unsent_remove AFTER DELETE ON fiscal_storages BEGIN
        DELETE FROM fn_unsent_counts WHERE fn_id = OLD.id;
    END;
    CREATE TRIGGER fn_unsent_add AFTER INSERT ON fn_documents WHEN NEW.ofd_receipt = 0 BEGIN
        UPDATE fn_unsent_counts SET count = count + 1 WHERE fn_id = NEW.fn_id;
    END;
    CREATE TRIGGER fn_unsent_delete AFTER DELETE ON fn_documents WHEN OLD.ofd_receipt = 0 BEGIN
        UPDATE fn_unsent_counts SET count = count - 1 WHERE fn_id = OLD.fn_id;
    END;
    CREATE TRIGGER fn_unsent_change AFTER UPDATE OF fn_id, ofd_receipt ON fn_documents BEGIN
        UPDATE fn_unsent_counts SET count = count - (OLD.ofd_receipt = 0) WHERE fn_id = OLD.fn_id;
        UPDATE fn_unsent_counts SET count = count + (NEW.ofd_receipt = 0) WHERE fn_id = NEW.fn_id;
    END;
    )sql",

    // How long each tape file was when the last call that printed onto it committed: a tape that
    // is longer at the next opening holds what a call that never committed printed.
    R"sql(
    CREATE TABLE tape_files (
        path TEXT PRIMARY KEY,
        committed_length INTEGER NOT NULL
    ) WITHOUT ROWID;
    )sql",
};

// Reads the stamp this library writes into the file header. SQLite reports 0 for a file that was
// never stamped, and a missing row also gives 0, so 0 means unstamped rather than foreign.
int applicationId(Database& db) {
    Query query(db, "PRAGMA application_id");
    // No row counts as unstamped.
    return query.next() ? query.intAt(0) : 0;
}

// True when the schema holds any object at all, whether a table, index, view or trigger, not only
// a table. A brand-new or empty file has no row in sqlite_master.
bool hasTables(Database& db) {
    Query query(db, "SELECT 1 FROM sqlite_master LIMIT 1");
    return query.next();
}

// Throws StateUnreadable with the file's path in the platform's separators followed by the reason
// in parentheses. It is declared noreturn, so callers need no return statement after it.
[[noreturn]] void refuse(const Database& db, const QString& reason) {
    throw DeviceError(StateUnreadable,
                      QStringLiteral("%1 (%2)").arg(QDir::toNativeSeparators(db.path()), reason));
}

} // namespace

// Entry i of the list takes version i to i + 1, so the list's size is the newest version. With the
// eight entries above that is 8, and appending a script raises it by one.
int latestSchemaVersion() {
    return static_cast<int>(migrations.size());
}

// Migrates to the newest version. The two-argument form does the checks and gives the returned
// value.
int migrate(Database& db) {
    return migrate(db, latestSchemaVersion());
}

// All checks run before any script, so a refused file is never written. Their order matters: a
// file with no stamp at version 0 is new only if it is empty. A stamp other than ours is refused
// whatever its version. Only after both checks is a version above latestSchemaVersion() reported
// as a newer state rather than as a foreign file.
int migrate(Database& db, int target) {
    // SQLite starts every file at user_version 0, so a file never migrated reads 0.
    const int found = db.userVersion();
    const int id = applicationId(db);
    // Version 0, no stamp, yet a schema is present: this is a SQLite file made by another program.
    // It is refused rather than having the register's tables added beside its own.
    if (id == 0 && found == 0 && hasTables(db))
        refuse(db, QStringLiteral("это не база данных ККТ"));
    // Any nonzero stamp other than ApplicationId marks another program's database and is refused
    // at every version, including 0.
    if (id != 0 && id != ApplicationId)
        refuse(db, QStringLiteral("это не база данных ККТ"));
    // A newer database is refused untouched, with a NewerState error whose message carries the
    // file's path, the version found and the newest version this build knows.
    if (found > latestSchemaVersion())
        throw DeviceError(NewerState,
                          QStringLiteral("%1 (версия схемы %2, эта версия знает до %3): откройте "
                                         "его более новой версией драйвера или удалите файл, "
                                         "чтобы начать с новой ККТ")
                              .arg(QDir::toNativeSeparators(db.path()))
                              .arg(found)
                              .arg(latestSchemaVersion()));
    // Runs only the missing scripts, in order. For example, found 3 with target 8 runs the entries
    // at indexes 3 to 7, which are scripts 4 to 8. Each script is one exec holding several
    // statements. If found is equal to or above target, nothing runs. Going from 5 runs the script
    // that converts stored sums: a counter whose kind is not in that script's list is multiplied
    // by 1 and stays a whole count.
    for (int version = found; version < target; ++version)
        db.exec(migrations[static_cast<std::size_t>(version)]);
    // Nothing is stamped when no script ran, so opening an up-to-date database, or asking for a
    // target at or below the found version, writes nothing.
    if (found < target) {
        // Written after the last script, so the stored version never names a script that has not
        // run. It takes the target, not latestSchemaVersion(), which is how a test leaves a
        // database at an earlier version.
        db.exec(("PRAGMA user_version = " + std::to_string(target)).c_str());
        // Stamped on every upgrade, which is how a new file (found 0) gets its application id. A
        // database already stamped is stamped again with the same value.
        db.exec(("PRAGMA application_id = " + std::to_string(ApplicationId)).c_str());
    }
    // Returns the version from before migrating, so a caller can tell a new database (0) from one
    // that was upgraded or already current.
    return found;
}

// Removes rows only. Tables, indexes, triggers, user_version and application_id all stay, so the
// database needs no migration afterwards.
void clearAllTables(Database& db) {
    std::vector<std::string> tables;
    {
        // The names are collected first, and the query ends with its block before any DELETE
        // changes the schema table it reads. Names starting with sqlite_ belong to SQLite itself
        // and are skipped.
        Query query(db, "SELECT name FROM sqlite_master WHERE type = 'table' AND "
                        "name NOT LIKE 'sqlite_%'");
        // Each table name is copied out as UTF-8 for the DELETE statements built below.
        while (query.next())
            tables.push_back(query.textAt(0).toStdString());
    }
    // Attributes before their documents, documents before their FN.
    for (const char* first :
         {"fn_document_tags", "registration_tags", "fn_documents", "receipt_item_tags"})
        db.exec((std::string("DELETE FROM ") + first).c_str());
    // Every table is then emptied in whatever order sqlite_master listed it; the four emptied
    // above are already empty by now. The name is quoted, so any table name works. Deleting from
    // fiscal_storages fires the trigger that removes its count, and fn_unsent_counts is itself one
    // of the tables, so no count survives.
    for (const std::string& table : tables)
        db.exec(("DELETE FROM \"" + table + "\"").c_str());
}

} // namespace tillo10::store
