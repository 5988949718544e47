// Quillet: makes the JAD of a J2ME application's JAR.
#include <QApplication>
#include <QIcon>

#include <chrono>
#include <cstdio>
#include <thread>

#include "app/command_line.h"
#include "app/folder_mode/folder_mode.h"
#include "app/folder_mode/folder_options.h"
#include "app/scratch/exit_signals.h"
#include "app/scratch/scratch_folder.h"
#include "app/scratch/scratch_sweep.h"
#include "app/serve/serve_mode.h"
#include "app/window/qt/main_window.h"
#include "app/window/qt/qt_prompts.h"
#include "app/window_system.h"
#include "archive/ZCStrFunc.h"

int main(int argc, char** argv) {
  InitCaseTables();
  // --serve, --folder, --help, --version: no window, no display, no Qt.
  if (std::optional<int> Status = RunServeCommand(argc, argv, [] { std::fputs(HelpText().c_str(), stdout); }))
    return *Status;
  if (std::optional<int> Status = RunOptionCommand(argc, argv)) return *Status;
  // The single-JAR and window modes end at once on a signal, leaving nothing behind;
  // before any thread starts (the probe's, Qt's), so that every one has them blocked.
  InstallExitSignals();
  const std::string Jar = FirstArgument(argc, argv);
  RemoveStaleScratchFolders(ScratchRoots());

  TWindowSystem WindowSystem = FindWindowSystem();
  if (WindowSystem.Platform.empty()) {
    if (Jar.empty()) {
      std::fprintf(stderr,
                   "quillet: no window system to open the window in (%s).\n"
                   "To make a JAD without one: quillet FILE.jar\n",
                   WindowSystem.Why.c_str());
      return kExitReported;
    }
    return RunConsoleCommandLine(Jar, [](int Ms) { std::this_thread::sleep_for(std::chrono::milliseconds(Ms)); });
  }

  // Qt sees none of the program's arguments (it has no options, and a JAR may be named
  // like one of Qt's), only the platform that answered.
  std::string Platform = WindowSystem.Platform;
  char PlatformOption[] = "-platform";
  int QtArgc = 3;
  char* QtArgv[] = {argv[0], PlatformOption, Platform.data(), nullptr};
  QApplication App(QtArgc, QtArgv);
  WindowSystem.Connection.reset();
  // No display name: the desktop would append it to every dialog's caption.
  QApplication::setApplicationName("Quillet");
  QApplication::setDesktopFileName("quillet");
  QApplication::setWindowIcon(QIcon::fromTheme("quillet"));

  TQtPrompts QtFace;
  TInstalledPrompts Installed(QtFace);
  TForm1 Window;
  if (std::optional<int> Status = Window.FormCreate(Jar)) return *Status;
  Window.show();
  return App.exec();
}
