// The register's memories: the user memory (bytes and strings at an address) and the picture
// memory of the programming page. Addresses and data pass unchanged: the register checks them.
// Every user memory operation sends its code first.
#include "mainwindow.h"
#include "ui_mainwindow.h"

#include "hexbytes.h"
#include "hextext.h"
#include "serviceparams.h"

using namespace ServiceParam;

void TilloMainWindow::on_pbtnUserMemoryGetSize_clicked() {
    runOperation([this] {
        handle.setParamInt(UserMemoryOperation, QueryUserMemorySize);
        callMethod(libtillo_user_memory_operation);
        ui->spinUserAddress->setValue(handle.getParamInt(UserMemorySize));
    });
}

// "Данные:" has no length limit (the form lifts a line edit's 32767 characters): bytes read are
// shown whole, so that writing them back writes the same bytes.
void TilloMainWindow::on_pbtnUserMemoryReadData_clicked() {
    runOperation([this] {
        handle.setParamInt(UserMemoryOperation, ReadUserMemoryBytes);
        handle.setParamInt(UserMemoryAddress, ui->spinUserDataAddress->value());
        handle.setParamInt(UserMemorySize, ui->spinUserDataSize->value());
        callMethod(libtillo_user_memory_operation);
        ui->leUserData->setText(bytesToHexText(getParamByteArray(UserMemoryBytes)));
    });
}

// The byte array carries its own length: no size is sent. A text that is no list of hexadecimal
// bytes goes as no bytes, and the register answers for it.
void TilloMainWindow::on_pbtnUserMemoryWriteData_clicked() {
    runOperation([this] {
        handle.setParamInt(UserMemoryOperation, WriteUserMemoryBytes);
        handle.setParamInt(UserMemoryAddress, ui->spinUserDataAddress->value());
        setParamByteArray(UserMemoryBytes, parseHexBytes(ui->leUserData->text()));
        callMethod(libtillo_user_memory_operation);
    });
}

void TilloMainWindow::on_pbtnUserMemoryReadString_clicked() {
    runOperation([this] {
        handle.setParamInt(UserMemoryOperation, ReadUserMemoryString);
        handle.setParamInt(UserMemoryAddress, ui->spinUserStringAddress->value());
        callMethod(libtillo_user_memory_operation);
        ui->leUserString->setText(getParamString(UserMemoryString));
    });
}

void TilloMainWindow::on_pbtnUserMemoryWriteString_clicked() {
    runOperation([this] {
        handle.setParamInt(UserMemoryOperation, WriteUserMemoryString);
        handle.setParamInt(UserMemoryAddress, ui->spinUserStringAddress->value());
        setParamString(UserMemoryString, ui->leUserString->text());
        callMethod(libtillo_user_memory_operation);
    });
}

void TilloMainWindow::on_pbtnUserMemoryCommit_clicked() {
    runOperation([this] {
        handle.setParamInt(UserMemoryOperation, CommitUserMemory);
        callMethod(libtillo_user_memory_operation);
    });
}

void TilloMainWindow::on_pbtnProgrammingOpenFile_clicked() {
    ui->leProgrammingFileName->setText(askPictureFileName());
}

void TilloMainWindow::on_pbtnLoadPicture_clicked() {
    runOperation([this] {
        setParamString(FilePath, ui->leProgrammingFileName->text());
        handle.setParamInt(PictureScale, ui->spinProgrammingPictureScale->value());
        callMethod(libtillo_upload_picture_from_file);
        ui->spinProgrammingPictureNumber->setValue(handle.getParamInt(PictureNumber));
    });
}

void TilloMainWindow::on_pbtnClearPictures_clicked() {
    runOperation([this] { callMethod(libtillo_clear_pictures); });
}
