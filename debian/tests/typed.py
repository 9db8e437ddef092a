"""Keys typed into a pseudo-terminal, the program's controlling terminal,
and the screen it writes there compared byte for byte."""
import os
import pty
import select
import sys
import time

MANGLE = b"EGFCEFEECACACACACACACACACACACACA"


def typed(program, term, keys):
    """Runs PROGRAM at a new pseudo-terminal with TERM set, types KEYS once
    the prompt shows, and gives back all it wrote there and its status."""
    pid, master = pty.fork()
    if pid == 0:
        os.execvpe(program, [program], {"TERM": term, "PATH": os.environ["PATH"]})
    screen = b""
    deadline = time.monotonic() + 20
    sent = False
    while time.monotonic() < deadline:
        ready, _, _ = select.select([master], [], [], 0.1)
        if ready:
            try:
                chunk = os.read(master, 4096)
            except OSError:
                break
            if not chunk:
                break
            screen += chunk
        if not sent and b": " in screen:
            os.write(master, keys)
            sent = True
    _, status = os.waitpid(pid, 0)
    os.close(master)
    return screen, status


def check(what, got, expected):
    if got != expected:
        sys.exit(f"typed: {what}: wrote {got!r}, not {expected!r}")


def main():
    # A terminal that TERM rules out of every question: text alone, Enter
    # echoed as a space.
    screen, status = typed("teskaro", "dumb", b"fred\r")
    check("teskaro, TERM=dumb", screen,
          b"Enter NetBIOS name: fred \r\n\r\nMangled : " + MANGLE + b"\r\n")
    check("teskaro's status", status, 0)
    screen, status = typed("unteskaro", "dumb", MANGLE)
    check("unteskaro, TERM=dumb", screen,
          b"\r\nEnter the 32 characters of the mangle: " + MANGLE +
          b"\r\nFRED            \r\nRegistered with the Server Service [20h]\r\n")
    check("unteskaro's status", status, 0)
    # A terminal that is asked what it is and never answers: the run still
    # ends, with the mangle, and gives back every mode it set.
    screen, status = typed("teskaro", "xterm", b"fred\r")
    if b"Mangled : " + MANGLE not in screen:
        sys.exit(f"typed: teskaro, TERM=xterm: wrote {screen!r}")
    check("teskaro's status at TERM=xterm", status, 0)
    print("programs: typed into a pseudo-terminal: ok")


main()
