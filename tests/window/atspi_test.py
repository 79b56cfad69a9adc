#!/usr/bin/python3
"""The viewer as a screen reader sees it: started under its own Xvfb, a
private D-Bus session and the AT-SPI registry, its accessibility tree is
walked over AT-SPI, and every focusable control that shows must have a
name. Anything that cannot start is a failure with its reason, never a
skip.

usage: atspi_test.py KARVEL_VIEWER
"""
import os
import signal
import subprocess
import sys
import tempfile
import time


def fail(reason):
    print("FAIL: " + reason, flush=True)
    sys.exit(1)


def start_xvfb():
    read, write = os.pipe()
    try:
        xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "1600x1000x24", "-nolisten", "tcp"],
                                pass_fds=(write,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    except FileNotFoundError:
        fail("Xvfb is not installed (Debian package xvfb)")
    os.close(write)
    number = b""
    deadline = time.time() + 30
    while not number.endswith(b"\n") and time.time() < deadline:
        chunk = os.read(read, 16)
        if not chunk:
            break
        number += chunk
    os.close(read)
    if not number.strip():
        xvfb.kill()
        fail("Xvfb did not start")
    return xvfb, ":" + number.decode().strip()


def start_session_bus(env):
    try:
        bus = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--print-address=1"], env=env,
                               stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    except FileNotFoundError:
        fail("dbus-daemon is not installed (Debian package dbus)")
    address = bus.stdout.readline().decode().strip()
    if not address:
        bus.kill()
        fail("the private D-Bus session did not start")
    return bus, address


def main():
    if len(sys.argv) != 2:
        fail("usage: atspi_test.py KARVEL_VIEWER")
    viewer = sys.argv[1]
    children = []
    try:
        xvfb, display = start_xvfb()
        children.append(xvfb)
        env = dict(os.environ)
        env["DISPLAY"] = display
        env.pop("WAYLAND_DISPLAY", None)
        bus, address = start_session_bus(env)
        children.append(bus)
        env["DBUS_SESSION_BUS_ADDRESS"] = address
        launcher = "/usr/libexec/at-spi-bus-launcher"
        if not os.path.exists(launcher):
            fail("the AT-SPI bus launcher is not installed (Debian package at-spi2-core)")
        children.append(subprocess.Popen([launcher, "--launch-immediately"], env=env,
                                         stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
        os.environ.update({"DISPLAY": display, "DBUS_SESSION_BUS_ADDRESS": address})
        try:
            import pyatspi  # after the session bus is set: it connects on import
        except ImportError:
            fail("python3-pyatspi is not installed")

        state = tempfile.mkdtemp(prefix="karvel-atspi-")
        app_env = dict(env, QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
                       QT_ACCESSIBILITY="1", KARVEL_STATE_DIR=state + "/state", XDG_STATE_HOME=state + "/xdg",
                       XDG_CONFIG_HOME=state + "/config", XDG_DATA_HOME=state + "/data",
                       ASAN_OPTIONS="detect_leaks=0")
        try:
            app = subprocess.Popen([viewer], env=app_env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        except OSError as error:
            fail("cannot start %s: %s" % (viewer, error))
        children.append(app)

        window = None
        deadline = time.time() + 120
        while time.time() < deadline and window is None:
            if app.poll() is not None:
                fail("karvel-viewer ended at start: " + app.stderr.read().decode(errors="replace")[-2000:])
            try:
                desktop = pyatspi.Registry.getDesktop(0)
                for i in range(desktop.childCount):
                    candidate = desktop.getChildAtIndex(i)
                    if candidate is not None and "karvel" in (candidate.name or ""):
                        window = candidate
            except Exception:
                pass
            time.sleep(0.5)
        if window is None:
            fail("karvel-viewer never appeared on the AT-SPI bus")

        time.sleep(2)  # the window's controls are made before it shows; let it settle
        unnamed, named, seen = [], set(), 0

        def walk(node, depth=0):
            nonlocal seen
            if node is None or depth > 40:
                return
            states = node.getState()
            if states.contains(pyatspi.STATE_FOCUSABLE) and states.contains(pyatspi.STATE_SHOWING):
                seen += 1
                name = (node.name or "").strip()
                if name:
                    named.add(name)
                else:
                    unnamed.append("%s %s" % (node.getRoleName(), node.description or ""))
            for i in range(node.childCount):
                walk(node.getChildAtIndex(i), depth + 1)

        walk(window)
        if seen < 100:
            fail("only %d focusable controls seen over AT-SPI" % seen)
        if unnamed:
            fail("%d focusable controls without a name: %s" % (len(unnamed), "; ".join(unnamed[:20])))
        for expected in ["slot 3 row", "slot 3 font", "copies", "printer address", "PRINT"]:
            if expected not in named:
                fail("no control named %r" % expected)
        print("PASS: %d focusable controls, every one named" % seen, flush=True)
    finally:
        for child in reversed(children):
            if child.poll() is None:
                child.send_signal(signal.SIGTERM)
                try:
                    child.wait(timeout=10)
                except subprocess.TimeoutExpired:
                    child.kill()


if __name__ == "__main__":
    main()
