#include "commands/busy_cursor.h"

#include <QCursor>
#include <QGuiApplication>

namespace bramble {

BusyCursor::BusyCursor(size_t text_bytes) : shown_(text_bytes >= kBusyBytes) {
  if (!shown_) return;
  QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
  // The window thread is about to be busy: the window system gets the
  // cursor now, not when the event loop next runs.
  QGuiApplication::sync();
}

BusyCursor::~BusyCursor() {
  if (shown_) QGuiApplication::restoreOverrideCursor();
}

}  // namespace bramble
