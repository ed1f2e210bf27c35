#!/usr/bin/python3
"""Reads the real program's two windows through the desktop's accessibility bus, as a screen
reader does, on an X server and a session bus of the test's own.

Every control that can take the focus must carry a name that tells it apart from the others of
its window, the main window must be a frame and the save dialog a dialog, and a swatch's name
must follow the colour OK paints into it. Usage: check_tree.py PROGRAM [--dump]; --dump prints
both windows' trees as read."""

import ctypes
import importlib.util
import os
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time

# How long any one thing may take to happen: a guard against a hang, not a measure of speed. A
# sanitizer build on a busy machine starts many times slower than a plain one.
PATIENCE_SECONDS = 60

BUS_LAUNCHER = "/usr/libexec/at-spi-bus-launcher"
SESSION_MARK = "FROSTLOOM_ACCESSIBILITY_SESSION"

MAIN_TITLE = "Draw Ice Randomly"
DIALOG_TITLE = "Save Bitmap Picture"


class Failure(Exception):
    pass


def missing_packages():
    missing = []
    if shutil.which("dbus-run-session") is None:
        missing.append("dbus-run-session (dbus-daemon)")
    if shutil.which("Xvfb") is None:
        missing.append("Xvfb (xvfb)")
    if not os.access(BUS_LAUNCHER, os.X_OK):
        missing.append(BUS_LAUNCHER + " (at-spi2-core)")
    if importlib.util.find_spec("pyatspi") is None:
        missing.append("the pyatspi module for " + sys.executable + " (python3-pyatspi)")
    return missing


def end_with_parent():
    """Runs in the child before exec: the child is ended when the test dies first."""
    pr_set_pdeathsig = 1
    ctypes.CDLL(None, use_errno=True).prctl(pr_set_pdeathsig, signal.SIGTERM)


def stop(process):
    if process.poll() is None:
        process.terminate()
        try:
            process.wait(5)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()


def start_server(log):
    """An X server on a display number it picks itself, announced once it takes connections."""
    read_end, write_end = os.pipe()
    server = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write_end), "-nolisten", "tcp", "-noreset",
         "-screen", "0", "1024x768x24"],
        pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=log,
        preexec_fn=end_with_parent)
    os.close(write_end)
    announced = b""
    deadline = time.monotonic() + PATIENCE_SECONDS
    while not announced.endswith(b"\n"):
        left = deadline - time.monotonic()
        if left <= 0 or not select.select([read_end], [], [], left)[0]:
            stop(server)
            raise Failure("Xvfb announced no display")
        chunk = os.read(read_end, 64)
        if not chunk:
            raise Failure("Xvfb ended before it announced a display")
        announced += chunk
    os.close(read_end)
    return server, ":" + announced.decode().strip()


def wait_for(what, condition):
    deadline = time.monotonic() + PATIENCE_SECONDS
    while True:
        try:
            found = condition()
        except Failure:
            raise
        except Exception:  # an object that went away while it was read: ask again
            found = None
        if found:
            return found
        if time.monotonic() > deadline:
            raise Failure("gave up waiting for " + what)
        time.sleep(0.05)


def children(node):
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None:
            yield child


def walk(node):
    yield node
    for child in children(node):
        yield from walk(child)


def describe(node):
    return "[%s] %r" % (node.getRoleName(), node.name)


def dump(pyatspi, node, depth=0, out=sys.stdout):
    states = node.getState()
    marks = [word for state, word in ((pyatspi.STATE_FOCUSABLE, "focusable"),
                                      (pyatspi.STATE_SHOWING, "showing"))
             if states.contains(state)]
    text = "  " * depth + describe(node)
    if node.description:
        text += " (%s)" % node.description
    if marks:
        text += " " + ",".join(marks)
    print(text, file=out)
    for child in children(node):
        dump(pyatspi, child, depth + 1, out)


def check_named_apart(pyatspi, window):
    """Every focusable object of the window, shown or not, has a name of its own. The entries of a
    list are its contents, not controls, and are named by what they list."""
    problems = []
    owners = {}
    for node in walk(window):
        if node is window or node.getRole() == pyatspi.ROLE_LIST_ITEM:
            continue
        if not node.getState().contains(pyatspi.STATE_FOCUSABLE):
            continue
        name = node.name
        if not name.strip():
            problems.append("%s has no name" % describe(node))
        elif name in owners:
            problems.append("%s and %s share the name %r" % (owners[name],
                                                             describe(node), name))
        else:
            owners[name] = describe(node)
    if not owners:
        problems.append("no focusable control found in %r" % window.name)
    if problems:
        raise Failure("in %r: %s" % (window.name, "; ".join(problems)))


def find(window, role, name):
    for node in walk(window):
        if node.getRole() == role and node.name == name:
            return node
    return None


def press(pyatspi, window, name):
    button = wait_for("the button %r" % name,
                      lambda: find(window, pyatspi.ROLE_PUSH_BUTTON, name))
    action = button.queryAction()
    for i in range(action.nActions):
        if action.getName(i) == "Press":
            action.doAction(i)
            return
    raise Failure("the button %r offers no Press action" % name)


def window_of(application, title):
    for child in children(application):
        if child.name == title:
            return child
    return None


def verify_role(pyatspi, window, role):
    if window.getRole() != role:
        raise Failure("%s reads as a %s, not a %s" % (window.name, window.getRoleName(),
                                                      pyatspi.Atspi.role_get_name(role)))


def run(program, want_dump):
    scratch = tempfile.TemporaryDirectory(prefix="frostloom-a11y-")
    runtime = os.path.join(scratch.name, "runtime")
    os.mkdir(runtime, 0o700)
    # The save dialog lists the directory the program starts in; a small one keeps it short.
    start = os.path.join(scratch.name, "start")
    os.makedirs(os.path.join(start, "tiles"))
    with open(os.path.join(scratch.name, "xvfb.log"), "w") as log:
        server, display = start_server(log)
    program_process = None
    try:
        os.environ["DISPLAY"] = display
        os.environ["XDG_RUNTIME_DIR"] = runtime
        import pyatspi  # after DISPLAY, since the bus it finds may be announced on the display

        desktop = pyatspi.Registry.getDesktop(0)
        environment = dict(os.environ, QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
        environment.pop("WAYLAND_DISPLAY", None)
        program_process = subprocess.Popen([program], cwd=start, env=environment,
                                           preexec_fn=end_with_parent)

        def application():
            for child in children(desktop):
                if child.get_process_id() == program_process.pid:
                    return child
            if program_process.poll() is not None:
                raise Failure("the program ended with status %d before it showed a window"
                              % program_process.returncode)
            return None

        app = wait_for("the program on the accessibility bus", application)
        main = wait_for("the main window", lambda: window_of(app, MAIN_TITLE))
        verify_role(pyatspi, main, pyatspi.ROLE_FRAME)
        check_named_apart(pyatspi, main)

        press(pyatspi, main, "Clear Intro")
        wait_for("the colour columns", lambda: find(main, pyatspi.ROLE_PUSH_BUTTON,
                                                    "Save (1X1 @ 100%)").getState().contains(
                                                        pyatspi.STATE_SHOWING))
        check_named_apart(pyatspi, main)

        red = wait_for("the entry 'BG-1 red'", lambda: find(main, pyatspi.ROLE_TEXT, "BG-1 red"))
        red.queryEditableText().setTextContents("7")
        press(pyatspi, main, "Apply BG-1")
        renamed = "BG-1 colour: red 7, green 208, blue 255"
        wait_for("the swatch to be named %r" % renamed,
                 lambda: find(main, pyatspi.ROLE_IMAGE, renamed))

        press(pyatspi, main, "Save (1X1 @ 100%)")
        dialog = wait_for("the save dialog", lambda: window_of(app, DIALOG_TITLE))
        verify_role(pyatspi, dialog, pyatspi.ROLE_DIALOG)
        check_named_apart(pyatspi, dialog)
        drives = next((node for node in walk(dialog) if node.getRole() == pyatspi.ROLE_COMBO_BOX),
                      None)
        if drives is None:
            raise Failure("the save dialog shows no drive list")
        labels = [target.name for relation in drives.getRelationSet()
                  if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY
                  for target in (relation.getTarget(i) for i in range(relation.getNTargets()))]
        if labels != ["Drives:"]:
            raise Failure("the drive list is labelled by %r, not by 'Drives:'" % labels)

        if want_dump:
            dump(pyatspi, app)
        press(pyatspi, dialog, "Cancel")
        wait_for("the save dialog to close",
                 lambda: window_of(app, DIALOG_TITLE) is None)

        press(pyatspi, main, "Exit")
        try:
            status = program_process.wait(PATIENCE_SECONDS)
        except subprocess.TimeoutExpired:
            raise Failure("Exit did not end the program")
        if status != 0:
            raise Failure("the program ended with status %d" % status)
    except Failure:
        try:
            if program_process is not None and program_process.poll() is None:
                print("The tree as read:", file=sys.stderr)
                dump(pyatspi, app, out=sys.stderr)
        except Exception:
            pass
        raise
    finally:
        if program_process is not None:
            stop(program_process)
        stop(server)
        scratch.cleanup()


def main():
    if len(sys.argv) not in (2, 3) or (len(sys.argv) == 3 and sys.argv[2] != "--dump"):
        print("usage: check_tree.py PROGRAM [--dump]", file=sys.stderr)
        return 2
    program = os.path.abspath(sys.argv[1])
    if os.environ.get(SESSION_MARK) != "1":
        missing = missing_packages()
        if missing:
            print("cannot read the windows without: " + ", ".join(missing), file=sys.stderr)
            return 1
        # A session bus of its own, so that the accessibility bus and its registry serve this
        # program alone and end with the test.
        environment = dict(os.environ, **{SESSION_MARK: "1"})
        os.execvpe("dbus-run-session",
                   ["dbus-run-session", "--", sys.executable] + [os.path.abspath(__file__)]
                   + [program] + sys.argv[2:], environment)
    try:
        run(program, len(sys.argv) == 3)
    except Failure as failure:
        print("FAILED: %s" % failure, file=sys.stderr)
        return 1
    print("both windows read as named, apart and with their roles")
    return 0


if __name__ == "__main__":
    sys.exit(main())
