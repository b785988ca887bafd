// Registration and re-registration of the register.
#include "mainwindow.h"
#include "ui_mainwindow.h"

void TilloMainWindow::onSnoStateChanged(int) {
    // The default taxation list follows the ticked systems once registration is in place.
}
