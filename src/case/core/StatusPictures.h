#pragma once

#include <QIcon>
#include <QString>

/// The pictures of the analysis states, shared by the analysis tree and the completion and
/// judgement boxes of the pages: 0 "Da completare", 1 "Completata", 2 "Non applicabile al caso in
/// esame", 3 "Conforme", 4 "Non conforme ma regolarizzabile", 5 "Non conforme e non
/// regolarizzabile".
namespace statuspictures {

/// The picture of \a value (0 to 5); a null icon for any other value (-1 shows no picture).
QIcon icon(int value);

/// The caption of \a value (0 to 5, as above); empty for any other value.
QString caption(int value);

} // namespace statuspictures
