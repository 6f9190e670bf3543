// The peer of the start-up bench: a bare Qt 6 window of the workbench's size
// with a plain text edit in it, started the same way.
#include <QApplication>
#include <QMainWindow>
#include <QPlainTextEdit>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QMainWindow window;
  window.setCentralWidget(new QPlainTextEdit);
  window.resize(595, 488);
  window.show();
  return app.exec();
}
