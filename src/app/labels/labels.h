// Labels of the report menu: standard and folder labels in a batch over the
// member table, and big labels one at a time from a member browse with
// their layout file.
#ifndef VARN_APP_LABELS_LABELS_H_
#define VARN_APP_LABELS_LABELS_H_

#include <string_view>

#include "app/base/session.h"

namespace varn::app {

/// Standard address labels for the chosen members.
void LABELS(Session& s);
/// Folder labels: member number, name, group and type.
void FLABELS(Session& s);

/// The big-label menu: print from a member browse, the layout, a line feed.
void BIGLABEL(Session& s);
/// Edits the big-label layout in BIGLABEL.CFG.
void LABELCON(Session& s);
/// One big label for the current member under alias A, on the current
/// printer, with the layout in memory.
void PRINTLAB(Session& s);
/// `rows` rows below the printer's row, `text` centred in `width` from
/// `column`.
void PCENTER2A(Session& s, std::string_view text, int rows, int width, int column);
/// The big-label browse's key handler: 0 ends, 1 goes on, 2 redraws.
int LABFUNCT(Session& s, int mode, int column);

/// Prints an address label for the current member (work area 1).
void LABPRINT(Session& s);

}  // namespace varn::app

#endif  // VARN_APP_LABELS_LABELS_H_
