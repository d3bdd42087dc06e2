/*
 * Keeps the one insert/overwrite switch in a file-local flag that starts off.
 */
#include "platform/ui/insert_mode.h"

namespace varn::ui {
namespace {
bool insert_mode = false;
}  // namespace

bool InsertMode() { return insert_mode; }

bool* InsertModeSwitch() { return &insert_mode; }

bool SetInsertMode(bool on) {
  const bool previous = insert_mode;
  insert_mode = on;
  return previous;
}

}  // namespace varn::ui
