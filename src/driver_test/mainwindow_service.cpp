// Service operations: the low-level command history.
#include "mainwindow.h"
#include "ui_mainwindow.h"

#include "appfolders.h"

namespace {

const QString historyFileName = QStringLiteral("run_command_history.txt");
// The history file keeps this many of the most recent commands.
const int historyFileLimit = 100;

} // namespace

void TilloMainWindow::loadCommandHistory() {
    if (const auto content = readDataFile(historyFileName))
        ui->cmbRunCommandHistory->addItems(QString::fromUtf8(*content).split(QLatin1Char('\n')));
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
    // Written as UTF-8, the encoding it is read back in.
    replaceDataFile(historyFileName, commands.join(QLatin1Char('\n')).toUtf8());
}

void TilloMainWindow::rememberCommand(const QString& text) {
    if (text.isEmpty())
        return;
    QComboBox* history = ui->cmbRunCommandHistory;
    if (history->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive) < 0)
        history->insertItem(0, text);
    saveCommandHistory();
}
