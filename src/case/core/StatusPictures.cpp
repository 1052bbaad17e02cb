#include "case/core/StatusPictures.h"

// Outside any namespace, as the resource initialiser requires; referencing it also keeps the
// pictures in a static link.
static void initCasePictures() { Q_INIT_RESOURCE(CasePictures); }

namespace statuspictures {

QIcon icon(int value)
{
    if (value < 0 || value > 5)
        return {};
    static const bool initialised = (initCasePictures(), true);
    Q_UNUSED(initialised);
    return QIcon(QStringLiteral(":/ardevo/case/status-%1.svg").arg(value));
}

QString caption(int value)
{
    switch (value) {
    case 0:
        return QStringLiteral("Da completare");
    case 1:
        return QStringLiteral("Completata");
    case 2:
        return QStringLiteral("Non applicabile al caso in esame");
    case 3:
        return QStringLiteral("Conforme");
    case 4:
        return QStringLiteral("Non conforme ma regolarizzabile");
    case 5:
        return QStringLiteral("Non conforme e non regolarizzabile");
    default:
        return {};
    }
}

} // namespace statuspictures
