// A record of the register as the columns of one table row: one list of (column, member) per
// record type, used both to read a row into the record and to bind the record to a statement.
// Date-times are kept as seconds since 1970 (UTC fields), flags as 0 and 1.
#pragma once

#include "core/value.h"
#include "store/database.h"

#include <string>
#include <variant>
#include <vector>

namespace tillo10::store {

template <class T> struct Column {
    const char* name;
    std::variant<int T::*, qint64 T::*, bool T::*, double T::*, QString T::*, DateTime T::*,
                 QByteArray T::*>
        member;
};

template <class T> using Columns = std::vector<Column<T>>;

// "a, b, c"; with a prefix per name ("a = ?1, b = ?2" when `assign` is set).
template <class T> std::string columnList(const Columns<T>& columns, bool assign = false) {
    std::string list;
    int index = 1;
    for (const Column<T>& column : columns) {
        if (!list.empty())
            list += ", ";
        list += column.name;
        if (assign)
            list += " = ?" + std::to_string(index++);
    }
    return list;
}

// "?1, ?2, ?3" for `count` parameters starting at `first`.
inline std::string placeholders(std::size_t count, int first = 1) {
    std::string list;
    for (std::size_t i = 0; i < count; ++i)
        list += (i ? ", ?" : "?") + std::to_string(first + static_cast<int>(i));
    return list;
}

// Reads the row's columns, starting at column `first`, in the order of `columns`.
template <class T>
void readRow(const Query& query, const Columns<T>& columns, T& item, int first = 0) {
    int index = first;
    for (const Column<T>& column : columns) {
        std::visit(
            [&](auto member) {
                using M = std::decay_t<decltype(item.*member)>;
                if constexpr (std::is_same_v<M, int>)
                    item.*member = query.intAt(index);
                else if constexpr (std::is_same_v<M, qint64>)
                    item.*member = query.int64At(index);
                else if constexpr (std::is_same_v<M, bool>)
                    item.*member = query.boolAt(index);
                else if constexpr (std::is_same_v<M, double>)
                    item.*member = query.doubleAt(index);
                else if constexpr (std::is_same_v<M, QString>)
                    item.*member = query.textAt(index);
                else if constexpr (std::is_same_v<M, DateTime>)
                    item.*member = dateTimeFromEpoch(query.int64At(index));
                else
                    item.*member = query.blobAt(index);
            },
            column.member);
        ++index;
    }
}

// Binds the record's members to parameters `first`, `first` + 1, ... in the order of `columns`.
template <class T>
void bindRow(Query& query, const Columns<T>& columns, const T& item, int first = 1) {
    int index = first;
    for (const Column<T>& column : columns) {
        std::visit(
            [&](auto member) {
                using M = std::decay_t<decltype(item.*member)>;
                if constexpr (std::is_same_v<M, DateTime>)
                    query.bind(index, secondsSinceEpoch(item.*member));
                else
                    query.bind(index, item.*member);
            },
            column.member);
        ++index;
    }
}

} // namespace tillo10::store
