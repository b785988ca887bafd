// Saving what the program shows into a file the operator picks.
#pragma once

#include <QByteArray>
#include <QString>

class QWidget;

// Asks where to save `content` ("Сохранить в файл", proposing `proposedName` under `filter`) and
// writes it there whole or not at all: a failed write leaves an existing file as it was and is
// reported in a critical message box. True when the file was written; false when the dialog was
// cancelled or the write failed.
bool saveToChosenFile(QWidget* parent, const QString& proposedName, const QString& filter,
                      const QByteArray& content);
