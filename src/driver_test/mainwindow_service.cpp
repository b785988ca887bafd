// Service operations: the clock fields and the low-level command history.
#include "mainwindow.h"
#include "ui_mainwindow.h"

#include "appfolders.h"

#include <QFile>
#include <QSaveFile>

namespace {

const QString historyFileName = QStringLiteral("run_command_history.txt");
// The history file keeps this many of the most recent commands.
const int historyFileLimit = 100;

} // namespace

void TilloMainWindow::setDateTimeEditsFromHost() {
    const QDateTime now = QDateTime::currentDateTime();
    ui->dateTimeEdit->setDateTime(now);
    ui->dateTimeEditInit->setDateTime(now);
}

void TilloMainWindow::loadCommandHistory() {
    QFile file(dataFilePath(historyFileName));
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QStringList commands = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    ui->cmbRunCommandHistory->addItems(commands);
}

void TilloMainWindow::saveCommandHistory() {
    const QComboBox* history = ui->cmbRunCommandHistory;
    if (history->count() == 0)
        return;

    QStringList commands;
    for (int i = 0; i < history->count() && commands.size() < historyFileLimit; ++i) {
        const QString text = history->itemText(i);
        if (!text.isEmpty())
            commands.append(text);
    }
    // Written as UTF-8, the encoding it is read back in, and replaced whole or not at all.
    QSaveFile file(dataFilePath(historyFileName));
    if (file.open(QIODevice::WriteOnly)) {
        file.write(commands.join(QLatin1Char('\n')).toUtf8());
        file.commit();
    }
}

void TilloMainWindow::rememberCommand(const QString& text) {
    if (text.isEmpty())
        return;
    QComboBox* history = ui->cmbRunCommandHistory;
    if (history->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive) < 0)
        history->insertItem(0, text);
    saveCommandHistory();
}
