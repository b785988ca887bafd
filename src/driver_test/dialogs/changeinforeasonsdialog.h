// The reasons of a re-registration as a bit set: one box per reason of changeInfoReasonLabels,
// whose long text toggles the box when clicked.
#pragma once

#include <QDialog>
#include <QList>

#include <memory>

class QCheckBox;

namespace Ui {
class ChangeInfoReasonsDialog;
}

class ChangeInfoReasonsDialog : public QDialog {
    Q_OBJECT

public:
    ChangeInfoReasonsDialog(quint32 reasons, QWidget* parent = nullptr);
    ~ChangeInfoReasonsDialog() override;

    // The bit set: as given, or after "ОК" the ticked reasons.
    quint32 selectedReasons() const { return reasons; }

private slots:
    void on_pbtnOK_clicked();
    void on_pbtnCancel_clicked();

private:
    void addReasonRows();

    std::unique_ptr<Ui::ChangeInfoReasonsDialog> ui;
    QList<QCheckBox*> reasonBoxes;
    quint32 reasons;
};
