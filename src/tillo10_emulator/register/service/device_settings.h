// The register's settings: fields of its settings tables, addressed by table, row and field, some
// of them also by a setting number. Values travel as text. A write is kept aside until a commit
// applies it; reads see it at once, and a restart of the register (reboot, power-off) loses it.
#pragma once

#include <QString>

#include <optional>
#include <vector>

namespace tillo10 {

namespace store {
class Database;
}

struct SettingAddress {
    int table = 0;
    int row = 0;
    int field = 0;
    bool operator==(const SettingAddress& o) const {
        return table == o.table && row == o.row && field == o.field;
    }
};

// One field of the settings tables and what it may hold: a whole number from `minimum` to
// `maximum`, or (when `maxLength` is set) a text of at most that many characters.
struct SettingDefinition {
    int number; // its setting number
    SettingAddress address;
    QString factoryValue;
    int minimum = 0;
    int maximum = 0;
    int maxLength = 0;
};

// The settings the printer acts on, by number.
namespace setting {
constexpr int AutoCut = 1;          // after a document: 0 none, 1 partial cut, 2 full cut
constexpr int DefaultFont = 2;      // the font of text printed in font 0
constexpr int DefaultSpacing = 3;   // line spacing in dots of text printed with spacing 0
constexpr int ClicheAtDocument = 4; // 1: a non-fiscal document begins with the cliché
constexpr int FirstClicheLine = 11; // 11..14: the cliché
constexpr int ClicheLines = 4;
constexpr int FirstFooterLine = 21; // 21..22: the footer of a document
constexpr int FooterLines = 2;
} // namespace setting

// The fonts of the register's printer: 1 to FontCount.
constexpr int FontCount = 4;

const std::vector<SettingDefinition>& settingDefinitions();

class DeviceSettings {
public:
    explicit DeviceSettings(store::Database& db) : db_(db) {}

    // The value a read gives: the one written last, committed or not. Throws
    // DeviceError(InvalidParameter) for a setting or field the register does not have.
    QString read(int number);
    QString read(const SettingAddress& address);
    // The value the register works with: the one committed last (or the factory value).
    QString committed(int number);
    int committedNumber(int number);

    // Keeps the value aside until commit(); a value the field cannot hold is refused
    // (DeviceError(InvalidParameter)). Numbers are kept in their plain form ("007" as "7").
    void write(int number, const QString& value);
    void write(const SettingAddress& address, const QString& value);

    void commit();
    // Forgets what was written and not committed (the register restarts).
    void discardPending();
    // Every field back to its factory value, nothing pending.
    void restoreFactoryValues();

private:
    store::Database& db_;
};

} // namespace tillo10
