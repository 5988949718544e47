#!/usr/bin/env python3
"""The console's cases under Wine, as a user at a Windows console meets them: the probe
(console_probe.exe) runs on a pseudo-terminal of its own, which Wine makes its console.

    console_test.py EMULATOR... PROBE

Cases: the password prompt (Cyrillic text, no echo of what is typed, the answer in UTF-8,
the console mode put back), Ctrl+C at the prompt (the echo is back before the program
ends), Cyrillic output on the console; and without a console
the prompt cancels and the output is its UTF-8 bytes. Every run has a time limit."""
import fcntl
import os
import pty
import re
import select
import subprocess
import sys
import termios
import time

CURSOR_FORWARD = re.compile(rb"\x1b\[([0-9]*)C")  # Wine's console moves the cursor over blanks
ESCAPES = re.compile(rb"\x1b\[[0-9;?]*[ -/]*[@-~]|\x1b\][^\x07\x1b]*(\x07|\x1b\\)|\x1b[()][0-9A-Za-z]|\x1b[=>]")


def shown(raw):
    blanks = CURSOR_FORWARD.sub(lambda m: b" " * int(m.group(1) or 1), raw)
    return ESCAPES.sub(b"", blanks).decode("utf-8", "replace")


def controlling_terminal():
    os.setsid()
    fcntl.ioctl(0, termios.TIOCSCTTY, 0)  # so that Ctrl+C reaches it as it does a user's


def on_terminal(command, steps, limit=30):
    """Runs command on a fresh terminal; each step waits for its text, then types its keys.
    The answer: the exit status (None when it had to be killed) and what the terminal
    showed, escapes taken out."""
    master, slave = pty.openpty()
    child = subprocess.Popen(command, stdin=slave, stdout=slave, stderr=slave, close_fds=True,
                             preexec_fn=controlling_terminal)
    os.close(slave)
    raw, screen = b"", ""
    steps = list(steps)
    deadline = time.monotonic() + limit
    while time.monotonic() < deadline:
        if steps and steps[0][0] in screen:
            time.sleep(0.3)  # the prompt is out: its echo setting is in place by now
            os.write(master, steps.pop(0)[1].encode())
        ready, _, _ = select.select([master], [], [], 0.1)
        if ready:
            try:
                data = os.read(master, 4096)
            except OSError:  # the terminal's other end is gone
                data = b""
            if not data:
                break
            raw += data
            screen = shown(raw)
        elif child.poll() is not None:
            break
    else:
        child.kill()
        child.wait()
        os.close(master)
        return None, screen
    os.close(master)
    return child.wait(timeout=limit), screen


def main():
    *emulator, probe = sys.argv[1:]
    failures = []

    def check(name, ok, screen):
        print(("ok   " if ok else "FAIL ") + name)
        if not ok:
            failures.append(name)
            print("     the terminal showed: " + repr(screen))

    prompt = "Пароль для Игра.jar:"
    typed = "секрет"
    status, screen = on_terminal(emulator + [probe, "password"], [(prompt, typed + "\r")])
    check("the password is read without echo, in UTF-8, and the mode put back",
          status == 0 and prompt in screen and typed not in screen
          and "answer " + typed.encode().hex() in screen and "mode restored" in screen, screen)

    status, screen = on_terminal(emulator + [probe, "password"], [(prompt, "abc"), (prompt, "\x03")])
    check("Ctrl+C at the prompt: the echo is back before the program ends",
          status == 130 and "echo back" in screen and "abc" not in screen, screen)

    status, screen = on_terminal(emulator + [probe, "write"], [])
    check("Cyrillic on the console", status == 0 and "Привет, мир: ёж" in screen, screen)

    null = subprocess.run(emulator + [probe, "password"], stdin=subprocess.DEVNULL, capture_output=True, timeout=60)
    check("without a console the prompt cancels", null.returncode == 0 and null.stdout == b"no console\ncancel\nmode restored\n",
          null.stdout)
    piped = subprocess.run(emulator + [probe, "write"], stdin=subprocess.DEVNULL, capture_output=True, timeout=60)
    check("on a pipe the bytes are UTF-8 as they are", piped.returncode == 0 and piped.stderr == "Привет, мир: ёж\n".encode(),
          piped.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
