// Importing a text file into the editor that binds F2.
#ifndef VARN_APP_RECORDS_TEXT_IMPORT_H_
#define VARN_APP_RECORDS_TEXT_IMPORT_H_

#include "app/base/session.h"

namespace varn::app {

/// Bound to F2 inside editors: queues a text file's contents as keystrokes.
void FIMPORT(Session& s);
/// Binds F2 to FIMPORT.
void BindImport(Session& s);

}  // namespace varn::app

#endif  // VARN_APP_RECORDS_TEXT_IMPORT_H_
