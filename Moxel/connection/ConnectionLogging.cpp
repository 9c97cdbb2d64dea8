#include "ConnectionLogging.h"

Q_LOGGING_CATEGORY(lcConnection, "moxel.connection", QtWarningMsg)
