// Times how long the code editor keeps the window busy after it is given a
// big text. Built twice: bramble_editor_bench measures the workbench's own
// editor in its real main window; bramble_qscintilla_bench (where QScintilla
// is installed) a bare QScintilla widget set up as the workbench's editor
// used to be, the peer of the same run.
//
//   bramble_editor_bench FILE
//
// Prints one line: "set_text_ms=… answer_ms=… key_ms=…", where set_text is
// the time the editor takes to take the text, answer the time from then
// until a click posted right after is handled (so the first paint and any
// work the editor queued before it are included), and key the time from a
// key press after that until the next posted click is handled.
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTimer>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>

#ifdef BRAMBLE_BENCH_QSCINTILLA
#include <Qsci/qsciscintilla.h>
#else
#include <ScintillaEditBase.h>

#include "shell/editor_text.h"
#include "shell/main_window.h"
#endif

namespace {

// Records when a mouse press reaches the widget it watches.
class ClickWatch : public QObject {
 public:
  explicit ClickWatch(std::function<void()> on_click)
      : on_click_(std::move(on_click)) {}

 protected:
  bool eventFilter(QObject* target, QEvent* event) override {
    if (event->type() == QEvent::MouseButtonPress) on_click_();
    return QObject::eventFilter(target, event);
  }

 private:
  std::function<void()> on_click_;
};

void PostClick(QWidget* target) {
  const QPointF at(5, 5);
  QCoreApplication::postEvent(
      target,
      new QMouseEvent(QEvent::MouseButtonPress, at, target->mapToGlobal(at),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
  QCoreApplication::postEvent(
      target,
      new QMouseEvent(QEvent::MouseButtonRelease, at, target->mapToGlobal(at),
                      Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
}

// Waits for the click posted to `target`: the time it took, in ms.
double TimeUntilClick(QWidget* target, const QElapsedTimer& clock,
                      qint64 from_ns) {
  bool clicked = false;
  qint64 at_ns = 0;
  ClickWatch watch([&] {
    if (!clicked) at_ns = clock.nsecsElapsed();
    clicked = true;
  });
  target->installEventFilter(&watch);
  PostClick(target);
  while (!clicked)
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  target->removeEventFilter(&watch);
  return (at_ns - from_ns) / 1e6;
}

struct Subject {
  QWidget* window;
  QWidget* editor;
  QWidget* click_target;  // a widget whose click does nothing
  std::function<void(const std::string&)> set_text;
};

void Measure(const Subject& subject, const std::string& text) {
  subject.window->show();
  QElapsedTimer settle;
  settle.start();
  while (settle.elapsed() < 300) QCoreApplication::processEvents();
  QElapsedTimer clock;
  clock.start();
  subject.set_text(text);
  const qint64 set_ns = clock.nsecsElapsed();
  const double answer_ms = TimeUntilClick(subject.click_target, clock, 0);
  const qint64 key_from = clock.nsecsElapsed();
  QCoreApplication::postEvent(
      subject.editor,
      new QKeyEvent(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier));
  QCoreApplication::postEvent(
      subject.editor,
      new QKeyEvent(QEvent::KeyRelease, Qt::Key_Right, Qt::NoModifier));
  const double key_ms = TimeUntilClick(subject.click_target, clock, key_from);
  std::printf("set_text_ms=%.1f answer_ms=%.1f key_ms=%.1f\n", set_ns / 1e6,
              answer_ms, key_ms);
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s FILE\n", argv[0]);
    return 2;
  }
  QFile file(QString::fromLocal8Bit(argv[1]));
  if (!file.open(QIODevice::ReadOnly)) {
    std::fprintf(stderr, "%s: cannot read %s\n", argv[0], argv[1]);
    return 3;
  }
  const QByteArray bytes = file.readAll();
  const std::string text(bytes.constData(), bytes.size());
#ifdef BRAMBLE_BENCH_QSCINTILLA
  // The workbench's window size and QScintilla editor settings as they
  // were: word wrap, UTF-8, a 40-pixel line-number margin, no lexer.
  QWidget window;
  window.resize(595, 460);
  auto* sci = new QsciScintilla(&window);
  sci->setGeometry(1, 40, 575, 260);
  auto* blank = new QWidget(&window);
  blank->setGeometry(1, 310, 575, 100);
  using S = QsciScintillaBase;
  sci->SendScintilla(S::SCI_SETCODEPAGE, S::SC_CP_UTF8);
  sci->SendScintilla(S::SCI_SETWRAPMODE, S::SC_WRAP_WORD);
  sci->SendScintilla(S::SCI_SETHSCROLLBAR, 0UL);
  sci->SendScintilla(S::SCI_SETMARGINTYPEN, 0, S::SC_MARGIN_NUMBER);
  sci->SendScintilla(S::SCI_SETMARGINWIDTHN, 0, 40L);
  sci->SendScintilla(S::SCI_SETLEXER, 1UL);
  Measure({&window, sci, blank,
           [&](const std::string& t) {
             sci->SendScintilla(S::SCI_SETTEXT, uintptr_t{0}, t.c_str());
             sci->SendScintilla(S::SCI_GOTOPOS, 0UL);
           }},
          text);
#else
  bramble::MainWindow window;
  Measure({&window, &window.editor(), &window.output_box(),
           [&](const std::string& t) {
             bramble::SetEditorText(window.editor(), t);
           }},
          text);
#endif
  return 0;
}
