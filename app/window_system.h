#pragma once
// Whether the window can be opened: Qt's platform plugin aborts the program when its
// window system cannot be reached (a stale DISPLAY after ssh -X, QT_QPA_PLATFORM=wayland
// without a compositor), so the connection is tried here first.
#include <memory>
#include <string>
#include <vector>

struct TWindowSystem {
  // The platform to start Qt with (an entry as QT_QPA_PLATFORM takes it: "xcb",
  // "offscreen", "vnc:size=800x600"), empty when none can be reached.
  std::string Platform;
  // When none can: what was tried and why it failed, for the console's message.
  std::string Why;
  // The connection that answered, to be let go once Qt has made its own: an X server
  // with no other client (Xvfb) resets when its last one leaves, and under load turns
  // Qt away while it does.
  std::shared_ptr<void> Connection;
};

// The platforms Qt would try, in its order: those of QT_QPA_PLATFORM (a list split at
// ";"), else Wayland when WAYLAND_DISPLAY is set or the session is a Wayland one, then
// X11 when DISPLAY is set.
std::vector<std::string> PlatformCandidates();

// The first candidate whose Qt plugin is installed and whose server answers (xcb: an X11
// connection, set up within 2 s; wayland*: a Wayland one); the others (offscreen, minimal, vnc, linuxfb)
// have no server and answer when their plugin is there.
TWindowSystem FindWindowSystem();
