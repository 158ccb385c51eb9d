#include <QApplication>

#include "app/Startup.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    if (!StartUp()) return 0;  // another copy runs: end at once, silently
    return app.exec();
}
