// Times how long the code editor keeps the window busy after it is given a
// big text. Built twice: bramble_editor_bench measures the workbench's own
// editor in its real main window; bramble_qscintilla_bench (where QScintilla
// is installed) a bare QScintilla widget set up as the workbench's editor
// used to be, the peer of the same run.
//
//   bramble_editor_bench FILE
//   bramble_editor_bench --format FILE
//
// Prints one line: "set_text_ms=… paint_ms=… answer_ms=… key_ms=…", times
// from the moment the editor is given the text until it has taken it, until
// it has been painted, and until a click posted after that paint is handled
// (the window answers again); and key, the time from a key press after that
// until the editor has been painted again and the next click handled.
//
// With --format (the workbench's editor only), the text is set and shown
// first; then the format button is clicked and the line is
// "format_ms=… answer_ms=…": the time until the click has returned (the
// command runs in it) and until the window has painted the result and
// handled the next click.
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>

#ifdef BRAMBLE_BENCH_QSCINTILLA
#include <Qsci/qsciscintilla.h>
#else
#include <ScintillaEditBase.h>

#include "commands/editor_text.h"
#include "shell/form.h"
#include "shell/main_window.h"
#endif

namespace {

// Calls back when an event of one type reaches the widget it watches.
class EventWatch : public QObject {
 public:
  EventWatch(QEvent::Type type, std::function<void()> on_event)
      : type_(type), on_event_(std::move(on_event)) {}

 protected:
  bool eventFilter(QObject* target, QEvent* event) override {
    if (event->type() == type_) on_event_();
    return QObject::eventFilter(target, event);
  }

 private:
  QEvent::Type type_;
  std::function<void()> on_event_;
};

// Handles events until `widget` has been painted once more.
void WaitForPaint(QWidget* widget) {
  bool painted = false;
  EventWatch watch(QEvent::Paint, [&] { painted = true; });
  widget->installEventFilter(&watch);
  // The paint has begun when the filter sees it, and is over when the
  // event loop comes back.
  while (!painted) {
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }
  widget->removeEventFilter(&watch);
}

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

// Posts a click to `target` and waits until it is handled: the time from
// `from_ns` until then, in ms.
double TimeUntilClick(QWidget* target, const QElapsedTimer& clock,
                      qint64 from_ns) {
  bool clicked = false;
  qint64 at_ns = 0;
  EventWatch watch(QEvent::MouseButtonPress, [&] {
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
  QWidget* viewport;      // where the editor paints
  QWidget* click_target;  // a widget whose click does nothing
  std::function<void(const std::string&)> set_text;
};

// Handles events for 300 ms, so that what showing the window started is
// over before a measurement.
void Settle() {
  QElapsedTimer settle;
  settle.start();
  while (settle.elapsed() < 300) QCoreApplication::processEvents();
}

void Measure(const Subject& subject, const std::string& text) {
  subject.window->show();
  Settle();
  QElapsedTimer clock;
  clock.start();
  subject.set_text(text);
  const qint64 set_ns = clock.nsecsElapsed();
  WaitForPaint(subject.viewport);
  const double paint_ms = clock.nsecsElapsed() / 1e6;
  const double answer_ms = TimeUntilClick(subject.click_target, clock, 0);
  // A key that moves the caret: handled, shown, and the next click handled.
  const qint64 key_from = clock.nsecsElapsed();
  QCoreApplication::postEvent(
      subject.editor,
      new QKeyEvent(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier));
  QCoreApplication::postEvent(
      subject.editor,
      new QKeyEvent(QEvent::KeyRelease, Qt::Key_Right, Qt::NoModifier));
  WaitForPaint(subject.viewport);
  const double key_ms = TimeUntilClick(subject.click_target, clock, key_from);
  std::printf("set_text_ms=%.1f paint_ms=%.1f answer_ms=%.1f key_ms=%.1f\n",
              set_ns / 1e6, paint_ms, answer_ms, key_ms);
}

#ifndef BRAMBLE_BENCH_QSCINTILLA
void MeasureFormat(bramble::MainWindow& window, const std::string& text) {
  window.show();
  bramble::SetEditorText(window.editor(), text);
  WaitForPaint(window.editor().viewport());
  Settle();
  auto* button = window.findChild<QPushButton*>(
      QString::fromUtf8(bramble::control::kFormatButton));
  QElapsedTimer clock;
  clock.start();
  button->click();
  const double format_ms = clock.nsecsElapsed() / 1e6;
  WaitForPaint(window.editor().viewport());
  const double answer_ms = TimeUntilClick(&window.output_box(), clock, 0);
  std::printf("format_ms=%.1f answer_ms=%.1f\n", format_ms, answer_ms);
}
#endif

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const bool format = argc == 3 && std::strcmp(argv[1], "--format") == 0;
#ifdef BRAMBLE_BENCH_QSCINTILLA
  if (format) argc = 0;  // the peer has no format command
#endif
  if (argc != 2 + format) {
    std::fprintf(stderr, "usage: %s [--format] FILE\n", argv[0]);
    return 2;
  }
  const char* path = argv[1 + format];
  QFile file(QString::fromLocal8Bit(path));
  if (!file.open(QIODevice::ReadOnly)) {
    std::fprintf(stderr, "%s: cannot read %s\n", argv[0], path);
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
  Measure({&window, sci, sci->viewport(), blank,
           [&](const std::string& t) {
             sci->SendScintilla(S::SCI_SETTEXT, uintptr_t{0}, t.c_str());
             sci->SendScintilla(S::SCI_GOTOPOS, 0UL);
           }},
          text);
#else
  bramble::MainWindow window;
  if (format) {
    MeasureFormat(window, text);
    return 0;
  }
  Measure({&window, &window.editor(), window.editor().viewport(),
           &window.output_box(),
           [&](const std::string& t) {
             bramble::SetEditorText(window.editor(), t);
           }},
          text);
#endif
  return 0;
}
