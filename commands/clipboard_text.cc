/*
 * Reads and writes plain text on the application's clipboard, converting between the program's
 * bytes and QString.
 */
#include "commands/clipboard_text.h"

#include <QClipboard>
#include <QGuiApplication>

#include "commands/ui_text.h"

namespace bramble {

void PutClipboardText(std::string_view text) {
  // Without an application clipboard, putting does nothing and getting gives the empty text.
  if (QClipboard* clipboard = QGuiApplication::clipboard()) {
    clipboard->setText(ToQString(text));
  }
}

std::string GetClipboardText() {
  const QClipboard* clipboard = QGuiApplication::clipboard();
  return clipboard ? FromQString(clipboard->text()) : std::string();
}

}  // namespace bramble
