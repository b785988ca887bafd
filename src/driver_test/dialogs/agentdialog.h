// Agent data of a receipt or a position: the agent types, the paying agent, the operator that
// receives payments and the money transfer operator.
#pragma once

#include "documentrecords.h"

#include <QDialog>

#include <memory>

namespace Ui {
class AgentDialog;
}

class AgentDialog : public QDialog {
    Q_OBJECT

public:
    AgentDialog(const AgentInfo& given, QWidget* parent = nullptr);
    ~AgentDialog() override;

    // The dialog's record: after "ОК" what the dialog shows, after "Очистить" an empty record.
    AgentInfo record() const { return info; }

private slots:
    // Keeps the record's type list in step with the box of `value`.
    void onAgentClicked(int value);
    void on_pbtnOK_clicked();
    void on_pbtnCancel_clicked();
    void on_pbtnClear_clicked();

private:
    void addAgentTypeBoxes();

    std::unique_ptr<Ui::AgentDialog> ui;
    AgentInfo info;
};
