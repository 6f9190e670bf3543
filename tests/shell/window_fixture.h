// A shown main window and helpers to read what the user sees.
#ifndef BRAMBLE_TESTS_SHELL_WINDOW_FIXTURE_H_
#define BRAMBLE_TESTS_SHELL_WINDOW_FIXTURE_H_

#include <ScintillaEditBase.h>
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "commands/editor_text.h"
#include "commands/ui_text.h"
#include "shell/form.h"
#include "shell/main_window.h"
#include "text/gb18030.h"

namespace bramble {

// How long a test waits for what a busy machine may be slow to do; what
// works arrives long before, what is broken fails after it.
inline constexpr int kPatienceMs = 60000;

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window_ = std::make_unique<MainWindow>();
    window_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get(), kPatienceMs));
  }

  MainWindow& window() { return *window_; }
  ScintillaEditBase& editor() { return window_->editor(); }

  QPushButton& Button(const char* name) {
    auto* button = qobject_cast<QPushButton*>(window_->Control(name));
    EXPECT_NE(button, nullptr) << name;
    return *button;
  }

  // A Scintilla control's whole text: UTF-8, stray bytes as they are.
  static std::string ControlBytes(ScintillaEditBase& control) {
    std::string buffer(control.send(SCI_GETLENGTH) + 1, '\0');
    control.send(SCI_GETTEXT, buffer.size(),
                 reinterpret_cast<sptr_t>(buffer.data()));
    buffer.pop_back();
    return buffer;
  }

  // The output box's whole text, line breaks (CR LF) included.
  std::string OutputBytes() { return ControlBytes(window_->output_box()); }

  // The output box's lines as the box breaks them, without the trailing
  // empty one.
  std::vector<std::string> OutputLines() {
    const std::string text = OutputBytes();
    ScintillaEditBase& box = window_->output_box();
    std::vector<std::string> lines;
    for (long line = 0; line < box.send(SCI_GETLINECOUNT); ++line) {
      const long start = box.send(SCI_POSITIONFROMLINE, line);
      const long end = box.send(SCI_GETLINEENDPOSITION, line);
      lines.push_back(text.substr(start, end - start));
    }
    if (!lines.empty() && lines.back().empty()) lines.pop_back();
    return lines;
  }

  // The output lines written since the welcome line.
  std::vector<std::string> NewOutputLines() {
    std::vector<std::string> lines = OutputLines();
    if (!lines.empty()) lines.erase(lines.begin());
    return lines;
  }

  void SetCode(const std::string& utf8) {
    SetEditorText(editor(), TextFromUtf8(utf8));
  }

  void SetExpression(const std::string& utf8) {
    window_->expression_box().setText(QString::fromStdString(utf8));
  }

  // The editor's own bytes (UTF-8, stray bytes as they are).
  std::string EditorBytes() { return ControlBytes(editor()); }

  std::pair<long, long> Selection() {
    return {editor().send(SCI_GETANCHOR), editor().send(SCI_GETCURRENTPOS)};
  }

  // Releases the right mouse button over `widget` after pressing it there.
  static void RightRelease(QWidget& widget, QPoint at = {}) {
    if (at.isNull()) at = widget.rect().center();
    QTest::mousePress(&widget, Qt::RightButton, {}, widget.rect().center());
    QTest::mouseRelease(&widget, Qt::RightButton, {}, at);
  }

  std::unique_ptr<MainWindow> window_;
};

}  // namespace bramble

#endif  // BRAMBLE_TESTS_SHELL_WINDOW_FIXTURE_H_
