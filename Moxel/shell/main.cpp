#include "AppInfo.h"
#include "L10n.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Moxel"));
    QCoreApplication::setApplicationVersion(QStringLiteral(MOXEL_VERSION));

    QTextStream out(stdout);
    out << "Moxel " << AppInfo::version() << '\n';
    out << L10n::t(QStringLiteral("Modo demonstração"), QStringLiteral("Demo mode")) << '\n';
    return 0;
}
