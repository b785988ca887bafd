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
        libtillo_set_param_int(handle, UserMemoryOperation, QueryUserMemorySize);
        callMethod(libtillo_user_memory_operation);
        ui->spinUserAddress->setValue(libtillo_get_param_int(handle, UserMemorySize));
    });
}

// "Данные:" has no length limit (the form lifts a line edit's 32767 characters): bytes read are
// shown whole, so that writing them back writes the same bytes.
void TilloMainWindow::on_pbtnUserMemoryReadData_clicked() {
    runOperation([this] {
        libtillo_set_param_int(handle, UserMemoryOperation, ReadUserMemoryBytes);
        libtillo_set_param_int(handle, UserMemoryAddress, ui->spinUserDataAddress->value());
        libtillo_set_param_int(handle, UserMemorySize, ui->spinUserDataSize->value());
        callMethod(libtillo_user_memory_operation);
        ui->leUserData->setText(bytesToHexText(getParamByteArray(UserMemoryBytes)));
    });
}

// The byte array carries its own length: no size is sent. A text that is no list of hexadecimal
// bytes goes as no bytes, and the register answers for it.
void TilloMainWindow::on_pbtnUserMemoryWriteData_clicked() {
    runOperation([this] {
        libtillo_set_param_int(handle, UserMemoryOperation, WriteUserMemoryBytes);
        libtillo_set_param_int(handle, UserMemoryAddress, ui->spinUserDataAddress->value());
        setParamByteArray(UserMemoryBytes, parseHexBytes(ui->leUserData->text()));
        callMethod(libtillo_user_memory_operation);
    });
}

void TilloMainWindow::on_pbtnUserMemoryReadString_clicked() {
    runOperation([this] {
        libtillo_set_param_int(handle, UserMemoryOperation, ReadUserMemoryString);
        libtillo_set_param_int(handle, UserMemoryAddress, ui->spinUserStringAddress->value());
        callMethod(libtillo_user_memory_operation);
        ui->leUserString->setText(getParamString(UserMemoryString));
    });
}

void TilloMainWindow::on_pbtnUserMemoryWriteString_clicked() {
    runOperation([this] {
        libtillo_set_param_int(handle, UserMemoryOperation, WriteUserMemoryString);
        libtillo_set_param_int(handle, UserMemoryAddress, ui->spinUserStringAddress->value());
        setParamString(UserMemoryString, ui->leUserString->text());
        callMethod(libtillo_user_memory_operation);
    });
}

void TilloMainWindow::on_pbtnUserMemoryCommit_clicked() {
    runOperation([this] {
        libtillo_set_param_int(handle, UserMemoryOperation, CommitUserMemory);
        callMethod(libtillo_user_memory_operation);
    });
}

void TilloMainWindow::on_pbtnProgrammingOpenFile_clicked() {
    ui->leProgrammingFileName->setText(askPictureFileName());
}

void TilloMainWindow::on_pbtnLoadPicture_clicked() {
    runOperation([this] {
        setParamString(FilePath, ui->leProgrammingFileName->text());
        libtillo_set_param_int(handle, PictureScale, ui->spinProgrammingPictureScale->value());
        callMethod(libtillo_upload_picture_from_file);
        ui->spinProgrammingPictureNumber->setValue(libtillo_get_param_int(handle, PictureNumber));
    });
}

void TilloMainWindow::on_pbtnClearPictures_clicked() {
    runOperation([this] { callMethod(libtillo_clear_pictures); });
}
