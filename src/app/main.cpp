// Zavoro's entry point.

#include <QApplication>
#include <QLabel>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Zavoro"));
    QApplication::setOrganizationName(QStringLiteral("Zavoro"));
    QApplication::setApplicationVersion(QStringLiteral(ZAVORO_VERSION));

    QLabel window(QStringLiteral("Zavoro"));
    window.setWindowTitle(QStringLiteral("Zavoro"));
    window.setObjectName(QStringLiteral("main"));
    window.setAlignment(Qt::AlignCenter);
    window.resize(340, 120);
    window.show();
    return QApplication::exec();
}
