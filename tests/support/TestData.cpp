#include "TestData.h"

#include <QFile>
#include <QtGlobal>

namespace TestData {

QString path(const QString &name)
{
    return QStringLiteral(MOXEL_TEST_DATA_DIR "/") + name;
}

QByteArray read(const QString &name)
{
    QFile file(path(name));
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning("cannot read test data %s", qPrintable(file.fileName()));
        return {};
    }
    return file.readAll();
}

} // namespace TestData
