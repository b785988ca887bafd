// The phone fields of the agent and supplier dialogs: one text of comma-separated numbers, kept in
// the records as a list.
#pragma once

#include <QString>
#include <QStringList>

// Every comma-separated piece of `text`, blanks trimmed from both ends, in order. Empty pieces
// are kept ("" gives one empty entry); whoever sends the list skips them.
QStringList splitPhones(const QString& text);

// The entries as a field shows them: joined with "," and no blank.
QString joinPhones(const QStringList& phones);
