#include "mainwindow.h"

#include <QApplication>

#include <memory>

int main(int argc, char* argv[]) {
    auto app = std::make_unique<QApplication>(argc, argv);
    auto window = std::make_unique<TilloMainWindow>();
    window->show();
    app->exec();
    window.reset();
    app.reset();
    // The program always reports success, whatever the event loop returned.
    return 0;
}
