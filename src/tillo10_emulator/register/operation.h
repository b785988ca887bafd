// What a register operation works with: the register's database inside the call's transaction,
// the register's clock at the moment of the call and the printer's line width.
#pragma once

#include "core/value.h"

namespace tillo10 {

namespace store {
class Database;
}

struct Operation {
    store::Database& db;
    DateTime now;
    int lineWidth = 32; // characters of the standard font
};

} // namespace tillo10
