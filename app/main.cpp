// Quillet: makes the JAD of a J2ME application's JAR.
#include <QApplication>
#include <QIcon>

#include <chrono>
#include <thread>

#include "app/command_line.h"
#include "app/folder_mode.h"
#include "app/main_window.h"
#include "app/qt_prompts.h"
#include "archive/ZCStrFunc.h"

int main(int argc, char** argv) {
  InitCaseTables();
  // --folder, --help, --version: no window, no display, no Qt.
  if (IsOptionCommandLine(argc, argv)) return RunOptionCommand(argc, argv);
  const std::string Jar = FirstArgument(argc, argv);

  if (!HasWindowSystem()) {
    if (Jar.empty()) {
      std::fputs("quillet: no window system to open the window in (DISPLAY and WAYLAND_DISPLAY are not set).\n"
                 "To make a JAD without one: quillet FILE.jar\n",
                 stderr);
      return kExitReported;
    }
    return RunConsoleCommandLine(Jar, [](int Ms) { std::this_thread::sleep_for(std::chrono::milliseconds(Ms)); });
  }

  // Qt sees none of the arguments: the program has no options, and a JAR may be named
  // like one of Qt's.
  int QtArgc = 1;
  char* QtArgv[] = {argv[0], nullptr};
  QApplication App(QtArgc, QtArgv);
  // No display name: the desktop would append it to every dialog's caption.
  QApplication::setApplicationName("Quillet");
  QApplication::setDesktopFileName("quillet");
  QApplication::setWindowIcon(QIcon::fromTheme("quillet"));

  TQtPrompts QtFace;
  SetPrompts(&QtFace);
  TForm1 Window;
  if (std::optional<int> Status = Window.FormCreate(Jar)) return *Status;
  Window.show();
  int Status = App.exec();
  SetPrompts(nullptr);
  return Status;
}
