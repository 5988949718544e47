// Start-up: from exec to the main window's first paint, on the display in $DISPLAY (an
// Xvfb that scripts/bench.sh starts), and the cost of InitCaseTables.
//
// Run without arguments it is the driver: it starts itself with --child several times and
// prints medians. A child does what the program's main does with a window system (case
// tables, QApplication, the Qt face, TForm1, FormCreate, show) and stops at the first paint
// event that reaches the window or one of its controls, printing when each step ended,
// counted from the driver's clock just before it started the child. With --child-bare it
// shows an empty QWidget instead, to tell Qt's own start from the window's.
//
//   DISPLAY=:99 build-bench/bench/startup_bench     (BENCH_REPEATS=15 by default)
#include <QApplication>
#include <QEvent>
#include <QWidget>

#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/window/qt/main_window.h"
#include "app/window/qt/qt_prompts.h"
#include "archive/ZCStrFunc.h"
#include "bench/support/BenchKit.h"
#include "platform/FileServices.h"
#include "platform/Prompts.h"

using namespace bench;

namespace {

int64_t MonotonicNs() {
  timespec T;
  clock_gettime(CLOCK_MONOTONIC, &T);
  return static_cast<int64_t>(T.tv_sec) * 1000000000 + T.tv_nsec;
}

// Stops the child at the first paint of Target or of a widget inside it.
class TFirstPaint : public QObject {
public:
  TFirstPaint(QWidget& Target, int64_t Origin, std::string& Marks) : Target_(Target), Origin_(Origin), Marks_(Marks) {}
  bool eventFilter(QObject* Object, QEvent* Event) override {
    if (Event->type() == QEvent::Paint) {
      auto* Widget = qobject_cast<QWidget*>(Object);
      if (Widget && (Widget == &Target_ || Target_.isAncestorOf(Widget))) {
        Marks_ += "paint " + std::to_string(MonotonicNs() - Origin_) + "\n";
        std::fputs(Marks_.c_str(), stdout);
        std::fflush(stdout);
        std::_Exit(0);
      }
    }
    return false;
  }

private:
  QWidget& Target_;
  int64_t Origin_;
  std::string& Marks_;
};

int Child(int64_t Origin, bool Bare, char* Argv0) {
  std::string Marks;
  auto Mark = [&](const char* Step) { Marks += std::string(Step) + " " + std::to_string(MonotonicNs() - Origin) + "\n"; };
  Mark("main");
  if (!Bare) InitCaseTables();
  Mark("tables");
  int Argc = 1;
  char* Argv[] = {Argv0, nullptr};
  QApplication App(Argc, Argv);
  QApplication::setApplicationName("Quillet");
  QApplication::setApplicationDisplayName("Quillet");
  Mark("qapplication");
  TQtPrompts QtFace;
  SetPrompts(&QtFace);
  std::unique_ptr<QWidget> Window;
  if (Bare) {
    Window = std::make_unique<QWidget>();
    Window->resize(215, 202);
  } else {
    auto Form = std::make_unique<TForm1>();
    Mark("tform1");
    if (Form->FormCreate("")) return 1;
    Window = std::move(Form);
  }
  Mark("formcreate");
  TFirstPaint Watch(*Window, Origin, Marks);
  App.installEventFilter(&Watch);
  Window->show();
  Mark("show");
  return App.exec();
}

std::map<std::string, double> ParseMarks(const std::string& Text) {
  std::map<std::string, double> Out;
  std::istringstream In(Text);
  std::string Step;
  int64_t Ns;
  while (In >> Step >> Ns) Out[Step] = static_cast<double>(Ns) / 1e6;
  return Out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 2 && (std::strcmp(argv[1], "--child") == 0 || std::strcmp(argv[1], "--child-bare") == 0))
    return Child(std::atoll(argv[2]), std::strcmp(argv[1], "--child-bare") == 0, argv[0]);

  InitCaseTables();
  double Tables = Median(TimeRuns(2001, [] { InitCaseTables(); }));
  if (std::getenv("BENCH_HEADER")) PrintHeader();
  const std::string M = "4. start-up";
  PrintRow({M, "InitCaseTables", Tables * 1e6, "µs", "", 0});
  const char* Display = std::getenv("DISPLAY");
  if (!Display || !*Display) {
    std::fprintf(stderr, "startup_bench: no DISPLAY: the first paint is not measured\n");
    return 0;
  }
  const std::string Self = ProgramPath();
  int Repeats = bench::Repeats(15);
  std::map<std::string, std::vector<double>> Window, Bare;
  // QT_QPA_PLATFORM unset: the platform plugin that the display calls for (xcb).
  const std::vector<std::string> Env = {"QT_QPA_PLATFORM", "WAYLAND_DISPLAY"};
  for (int R = 0; R < Repeats; ++R) {
    using TMarks = std::map<std::string, std::vector<double>>;
    for (const auto& [Mode, Into] : {std::pair<const char*, TMarks*>{"--child", &Window}, {"--child-bare", &Bare}}) {
      TChild C = Run({Self, Mode, std::to_string(MonotonicNs())}, "", Env);
      auto Marks = ParseMarks(C.Output);
      if (C.Status != 0 || !Marks.count("paint")) {
        std::fprintf(stderr, "startup_bench: %s ended with %d before painting\n", Mode, C.Status);
        return 1;
      }
      for (const auto& [Step, Ms] : Marks) (*Into)[Step].push_back(Ms);
    }
  }
  auto At = [](std::map<std::string, std::vector<double>>& Marks, const char* Step) { return Median(Marks[Step]); };
  double Paint = At(Window, "paint"), BarePaint = At(Bare, "paint");
  PrintRow({M, "exec to first paint of TForm1 (Xvfb)", Paint, "ms", "", 0});
  PrintRow({M, "exec to first paint of an empty QWidget", BarePaint, "ms", "", 0});
  PrintRow({M, "of which exec to main (loading)", At(Window, "main"), "ms", "", 0});
  PrintRow({M, "of which QApplication", At(Window, "qapplication") - At(Window, "tables"), "ms", "", 0});
  PrintRow({M, "of which TForm1 constructor", At(Window, "tform1") - At(Window, "qapplication"), "ms", "", 0});
  PrintRow({M, "of which FormCreate (texts, language setting)", At(Window, "formcreate") - At(Window, "tform1"), "ms",
            "", 0});
  PrintRow({M, "of which show to first paint", Paint - At(Window, "formcreate"), "ms", "", 0});
  return 0;
}
