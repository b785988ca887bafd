// The printed form of the register's documents, laid out for lines of `width` characters.
#pragma once

#include "register/fiscal_storage.h"
#include "register/printout.h"

#include <utility>
#include <vector>

namespace tillo10 {

using TextRows = std::vector<std::pair<QString, QString>>; // (label, value) lines

// A fiscal document as the register prints it, from its attributes: the organisation, the kind of
// document, a receipt's positions, sums and payments, the shift's figures, and the lines that
// identify it (date, FN, document number, fiscal sign).
std::vector<PrintedLine> fiscalDocumentText(const FnDocument& document, int width);

// A document that is not fiscal: its title, (label, value) lines, then its date-time.
std::vector<PrintedLine> plainDocumentText(const QString& title, const TextRows& rows,
                                           const DateTime& at, int width);

// The label of a tax rate (1 to 6) on a printout.
QString taxRateText(int rate);

} // namespace tillo10
