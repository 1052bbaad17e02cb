#include "frame/RicercaAggiornamenti.h"

// The exchange with the maker's web service is not built yet: the check reports "no update".
QString RicercaAggiornamenti(bool automatico, QWidget* parent)
{
    Q_UNUSED(automatico)
    Q_UNUSED(parent)
    return {};
}
