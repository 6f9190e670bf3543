// Runs the window tests inside one application with the global host, as the
// program itself does.
#include <gtest/gtest.h>

#include <QApplication>
#include <chrono>

#include "commands/load_commands.h"
#include "shell/form.h"
#include "shell/program_main.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QCoreApplication::setApplicationName(bramble::kWindowClass);
  ::testing::InitGoogleTest(&argc, argv);
  bramble::CreateGlobalHost();
  const int result = RUN_ALL_TESTS();
  // As at the end of ProgramMain: no load runs on into the tear-down.
  const bool loads_stopped = bramble::StopLoads(std::chrono::seconds(60));
  bramble::ReleaseGlobalHost();
  if (!loads_stopped) return 1;
  return result;
}
