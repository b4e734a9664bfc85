#include "Cli.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <cstdio>
#include <cstring>
#include <memory>

int main(int argc, char* argv[])
{
    // Printed reports (all report formats but CSV and JSON) set text, which needs the font database of a GUI
    // application. The command line never shows a window, so the offscreen platform serves.
    bool report = false;
    if (argc > 1 && std::strcmp(argv[1], "report") == 0) {
        for (int i = 2; i < argc; ++i) {
            const char* format = std::strncmp(argv[i], "--format=", 9) == 0              ? argv[i] + 9
                                 : std::strcmp(argv[i], "--format") == 0 && i + 1 < argc ? argv[i + 1]
                                                                                         : nullptr;
            report =
                report || (format && std::strcmp(format, "csv") != 0 && std::strcmp(format, "json") != 0);
        }
    }
    if (report && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    const std::unique_ptr<QCoreApplication> app = report ? std::make_unique<QGuiApplication>(argc, argv)
                                                         : std::make_unique<QCoreApplication>(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    const int code = olv::cli::runCli(app->arguments().mid(1), out, err);
    out.flush();
    err.flush();
    return code;
}
