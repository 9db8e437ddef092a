#!/usr/bin/env python3
"""unteskaro at the Linux console: Debian's kernel booted under qemu with no
display, the static program on tty1 with TERM=linux, real key events sent
through QMP, and the screen read back from /dev/vcsu1 and /dev/vcsa1 inside
the guest.

  linux_console.py UNTESKARO

UNTESKARO is a statically linked unteskaro. Exits 77 (a skip for ctest),
saying why in one line, where qemu-system-x86_64, a kernel in /boot or a
static busybox is missing.
"""
import base64
import glob
import gzip
import io
import json
import os
import shutil
import socket
import subprocess
import sys
import tempfile
import time

# Keys as QMP names them, and what unteskaro echoes for each: the PC's codes
# (0 and the scan code for an extended key), upper-cased, as glyphs. The
# console starts with Num Lock off.
KEYS = [
    (["a"], "A"),
    (["kp_5"], " L"),  # keypad 5, Num Lock off: 0, 4Ch
    (["kp_7"], " G"),  # keypad Home: 0, 47h
    (["kp_add"], "+"),
    (["kp_divide"], "/"),
    (["kp_multiply"], "*"),
    (["kp_subtract"], "-"),
    (["f1"], " ;"),  # 0, 3Bh
    (["f5"], " ?"),  # 0, 3Fh
    (["up"], " H"),  # 0, 48h
    (["esc"], "\u2190"),  # Escape alone, drawn as its glyph
    (["num_lock"], ""),
    (["kp_5"], "5"),
    (["kp_0"], "0"),
    (["num_lock"], ""),
    (["ctrl", "j"], ""),  # the line feed ends the entry
]
PROMPT = "Enter the 32 characters of the mangle: "

INIT = """#!/bin/sh
mount -t proc proc /proc
mount -t sysfs sys /sys
mount -t devtmpfs dev /dev
setsid sh -c 'exec </dev/tty1 >/dev/tty1 2>&1; export TERM=linux; echo before the run; /bin/unteskaro; echo after the run; sleep 100000' &
sleep 1
echo "init: ready" > /dev/ttyS0
while read -r command < /dev/ttyS0; do
  if [ "$command" = dump ]; then
    { echo DUMP-BEGIN; base64 /dev/vcsu1; echo DUMP-MIDDLE; base64 /dev/vcsa1; echo DUMP-END; } > /dev/ttyS0
  fi
done
"""


def skip(why):
    print(f"linux console: skipped, {why}")
    sys.exit(77)


def is_static(path):
    """True when the ELF file has no program interpreter."""
    with open(path, "rb") as f:
        head = f.read(64)
        if head[:4] != b"\x7fELF" or head[4] != 2:
            return False
        phoff = int.from_bytes(head[0x20:0x28], "little")
        phentsize = int.from_bytes(head[0x36:0x38], "little")
        phnum = int.from_bytes(head[0x38:0x3A], "little")
        f.seek(phoff)
        table = f.read(phentsize * phnum)
    return all(int.from_bytes(table[i * phentsize:i * phentsize + 4], "little") != 3
               for i in range(phnum))


def cpio(entries):
    """A newc archive of (name, mode, data) entries; data is bytes, or the
    target of a symbolic link."""
    out = io.BytesIO()

    def put(name, mode, data):
        encoded = name.encode() + b"\0"
        fields = [0, mode, 0, 0, 1, 0, len(data), 0, 0, 0, 0, len(encoded), 0]
        out.write(b"070701" + b"".join(b"%08X" % v for v in fields) + encoded)
        out.write(b"\0" * ((4 - (110 + len(encoded)) % 4) % 4))
        out.write(data)
        out.write(b"\0" * ((4 - len(data) % 4) % 4))

    for name, mode, data in entries:
        put(name, mode, data)
    put("TRAILER!!!", 0, b"")
    return out.getvalue()


def initramfs(unteskaro, busybox):
    entries = [(d, 0o040755, b"") for d in ("bin", "dev", "proc", "sys")]
    entries.append(("init", 0o100755, INIT.encode()))
    entries.append(("bin/busybox", 0o100755, open(busybox, "rb").read()))
    for tool in ("sh", "mount", "setsid", "sleep", "base64", "echo"):
        entries.append((f"bin/{tool}", 0o120777, b"busybox"))
    entries.append(("bin/unteskaro", 0o100755, open(unteskaro, "rb").read()))
    return gzip.compress(cpio(entries), mtime=0)


class Machine:
    def __init__(self, kernel, initrd, folder):
        self.folder = folder
        self.process = subprocess.Popen(
            ["qemu-system-x86_64", "-m", "256", "-accel", "tcg", "-kernel", kernel, "-initrd", initrd,
             "-append", "console=ttyS0 quiet rdinit=/init", "-display", "none", "-vga", "std",
             "-chardev", f"socket,id=serial,path={folder}/serial,server=on,wait=off",
             "-serial", "chardev:serial", "-qmp", f"unix:{folder}/qmp,server=on,wait=off",
             "-no-reboot"],
            stdout=open(f"{folder}/qemu.log", "w"), stderr=subprocess.STDOUT)
        self.qmp = self.connect("qmp")
        self.qmp_file = self.qmp.makefile("rw")
        self.qmp_file.readline()
        self.command("qmp_capabilities")
        self.serial = self.connect("serial")
        self.serial.settimeout(0.5)
        self.received = b""

    def connect(self, name):
        for _ in range(100):
            try:
                s = socket.socket(socket.AF_UNIX)
                s.connect(f"{self.folder}/{name}")
                return s
            except OSError:
                time.sleep(0.1)
        raise RuntimeError(f"qemu did not open its {name} socket")

    def command(self, name, **arguments):
        request = {"execute": name}
        if arguments:
            request["arguments"] = arguments
        self.qmp_file.write(json.dumps(request) + "\n")
        self.qmp_file.flush()
        while True:
            reply = json.loads(self.qmp_file.readline())
            if "return" in reply or "error" in reply:
                return reply

    def wait_for(self, text, seconds):
        end = time.time() + seconds
        while text not in self.received and time.time() < end:
            try:
                self.received += self.serial.recv(65536)
            except socket.timeout:
                pass
        return text in self.received

    def key(self, names):
        self.command("send-key", keys=[{"type": "qcode", "data": n} for n in names])
        # More than the console's wait for the rest of a sequence, so that
        # Escape alone is Escape.
        time.sleep(0.2)

    def screen(self):
        self.received = b""
        self.serial.sendall(b"dump\n")
        if not self.wait_for(b"DUMP-END", 60):
            raise RuntimeError("the guest did not dump its screen")
        body = self.received.split(b"DUMP-BEGIN", 1)[1]
        text, rest = body.split(b"DUMP-MIDDLE", 1)
        attributes = rest.split(b"DUMP-END", 1)[0]
        cells = base64.b64decode(b"".join(text.split()))
        vcsa = base64.b64decode(b"".join(attributes.split()))
        rows, columns = vcsa[0], vcsa[1]
        chars = [int.from_bytes(cells[i:i + 4], "little") for i in range(0, len(cells), 4)]
        lines = ["".join(chr(c) if c else " " for c in chars[r * columns:(r + 1) * columns])
                 for r in range(rows)]
        colours = vcsa[4 + 1::2]
        return lines, colours

    def stop(self):
        self.process.kill()
        self.process.wait()


def main():
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    unteskaro = sys.argv[1]
    kernels = sorted(glob.glob("/boot/vmlinuz-*"))
    busybox = shutil.which("busybox") or "/bin/busybox"
    if shutil.which("qemu-system-x86_64") is None:
        skip("no qemu-system-x86_64 (Debian: qemu-system-x86)")
    if not kernels:
        skip("no kernel in /boot (Debian: linux-image-amd64)")
    if not os.path.exists(busybox) or not is_static(busybox):
        skip("no static busybox (Debian: busybox-static)")
    if not os.path.exists(unteskaro) or not is_static(unteskaro):
        skip(f"{unteskaro} is not a static program")

    with tempfile.TemporaryDirectory() as folder:
        initrd = f"{folder}/initramfs.gz"
        with open(initrd, "wb") as f:
            f.write(initramfs(unteskaro, busybox))
        machine = Machine(kernels[-1], initrd, folder)
        try:
            if not machine.wait_for(b"init: ready", 180):
                print(open(f"{folder}/qemu.log").read()[-2000:])
                print("linux console: the guest did not start")
                return 1
            time.sleep(1)
            for names, _ in KEYS:
                machine.key(names)
            time.sleep(1)
            lines, colours = machine.screen()
        finally:
            machine.stop()

    echo = "".join(shown for _, shown in KEYS)
    failures = []
    at = next((i for i, line in enumerate(lines) if line.startswith("before the run")), None)
    if at is None:
        failures.append("no line 'before the run'")
    else:
        # The program starts with a line end, then the prompt and the echo.
        if lines[at + 1].strip():
            failures.append(f"the line after 'before the run' is {lines[at + 1]!r}")
        if lines[at + 2].rstrip() != (PROMPT + echo).rstrip():
            failures.append(f"keys: {lines[at + 2].rstrip()!r}, want {(PROMPT + echo).rstrip()!r}")
        # The 16 decoded bytes, perhaps a service line, then the run's end at
        # the start of a line of its own.
        if not any(line.startswith("after the run") for line in lines[at + 4:at + 6]):
            failures.append("'after the run' is not at the start of a line after the run")
    # Nothing is written but text: every cell keeps the console's colours.
    if len(set(colours)) != 1:
        failures.append(f"cells of {len(set(colours))} different colours")
    for line in lines:
        if "[" in line and ">c" in line:
            failures.append(f"a question drawn: {line!r}")
    for failure in failures:
        print(f"linux console: {failure}")
    if failures:
        print("\n".join(line.rstrip() for line in lines if line.strip()))
        return 1
    print(f"linux console: keys and screen as a PC's ({len(KEYS)} keys)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
