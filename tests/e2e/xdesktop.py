"""A throwaway X desktop for driving the real programs with the keyboard.

Starts Xvfb on a free display (no TCP), gives it a keyboard map on which every
letter of a Spanish name has a key of its own, starts openbox, and launches the
programs each with settings folders of its own. Keys and text go in through
xdotool, as a person would type them; windows are waited for by polling, with
generous limits, and the desktop is photographed with ImageMagick's import.

Used by the end-to-end test and by scripts/screenshots. Standard library only.
"""

import ctypes
import os
import re
import shutil
import signal
import subprocess
import sys
import time

# Every wait polls; this is how long one may take before it counts as a failure.
DEFAULT_TIMEOUT = 60.0
POLL_INTERVAL = 0.2

REQUIRED_TOOLS = ("Xvfb", "openbox", "xdotool", "xkbcomp", "xwininfo", "xprop", "import")

# Letters that xdotool would otherwise type by remapping a spare key on the fly.
# Qt reads the remapped key before it has reloaded the keyboard map and drops or
# lowercases the letter now and then, so the map has them before any program
# starts.
SPANISH_KEYSYMS = (
    ("aacute", "Aacute"), ("eacute", "Eacute"), ("iacute", "Iacute"),
    ("oacute", "Oacute"), ("uacute", "Uacute"), ("ntilde", "Ntilde"),
    ("udiaeresis", "Udiaeresis"), ("exclamdown", "questiondown"),
)


class DesktopError(RuntimeError):
    pass


def _die_with_parent():
    # A test killed by ctest's time limit must not leave its X server behind.
    libc = ctypes.CDLL("libc.so.6", use_errno=True)
    PR_SET_PDEATHSIG = 1
    libc.prctl(PR_SET_PDEATHSIG, signal.SIGTERM)
    os.setpgrp()


def missing_tools():
    return [tool for tool in REQUIRED_TOOLS if shutil.which(tool) is None]


class Desktop:
    def __init__(self, workdir, first_display=19, size="1280x800"):
        self.workdir = workdir
        self.first_display = first_display
        self.size = size
        self.display = None
        self._xvfb = None
        self._wm = None
        self._programs = []  # (name, Popen, log path)
        os.makedirs(workdir, exist_ok=True)
        self.runtime_dir = os.path.join(workdir, "runtime")
        os.makedirs(self.runtime_dir, mode=0o700, exist_ok=True)
        # Stands in for /etc/xdg, so that no machine-wide Tikora.conf reaches the programs.
        self.system_config = os.path.join(workdir, "system-config")
        os.makedirs(self.system_config, exist_ok=True)

    # ---- the X server and the window manager -------------------------------

    def start(self):
        missing = missing_tools()
        if missing:
            raise DesktopError("faltan programas para el escritorio de prueba: " + ", ".join(missing)
                               + " (scripts/install-deps los instala)")
        for number in range(self.first_display, self.first_display + 80):
            if os.path.exists("/tmp/.X%d-lock" % number) or os.path.exists("/tmp/.X11-unix/X%d" % number):
                continue
            if self._start_xvfb(number):
                break
        else:
            raise DesktopError("Xvfb no pudo arrancar en ninguna pantalla libre desde :%d; "
                               "véase %s" % (self.first_display, self._log("xvfb")))
        self._load_spanish_keymap()
        self._wm = subprocess.Popen(["openbox", "--sm-disable"], env=self.x_env(),
                                    stdout=open(self._log("openbox"), "w"), stderr=subprocess.STDOUT,
                                    preexec_fn=_die_with_parent)
        # A window manager that runs names its check window on the root window.
        wait_until(self._window_manager_running, what="el gestor de ventanas openbox", desktop=self)
        return self

    def _window_manager_running(self):
        if self._wm.poll() is not None:
            raise DesktopError("openbox terminó; véase " + self._log("openbox"))
        check = subprocess.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], env=self.x_env(),
                               capture_output=True, text=True)
        return "window id" in check.stdout

    def _start_xvfb(self, number):
        log = open(self._log("xvfb"), "a")
        process = subprocess.Popen(
            ["Xvfb", ":%d" % number, "-screen", "0", self.size + "x24", "-nolisten", "tcp", "-noreset"],
            stdout=log, stderr=subprocess.STDOUT, preexec_fn=_die_with_parent)
        deadline = time.monotonic() + 30
        while time.monotonic() < deadline:
            if process.poll() is not None:
                return False  # taken by someone else meanwhile, or broken: try the next one
            probe = subprocess.run(["xwininfo", "-root"], env=self._env_for(":%d" % number),
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            if probe.returncode == 0:
                self.display = ":%d" % number
                self._xvfb = process
                return True
            time.sleep(POLL_INTERVAL)
        process.kill()
        process.wait()
        return False

    def _load_spanish_keymap(self):
        dump = subprocess.run(["xkbcomp", "-xkb", self.display, "-"], env=self.x_env(),
                              capture_output=True, text=True)
        if dump.returncode != 0 or "xkb_symbols" not in dump.stdout:
            raise DesktopError("no se pudo leer el mapa de teclado de %s: %s" % (self.display, dump.stderr))
        keymap = dump.stdout
        keycodes = keymap[keymap.index("xkb_keycodes"):keymap.index("xkb_types")]
        symbols_start = keymap.index("xkb_symbols")
        geometry = keymap.find("xkb_geometry", symbols_start)
        symbols = keymap[symbols_start:geometry if geometry >= 0 else len(keymap)]
        bound = set(re.findall(r"key\s+<(\w+)>", symbols))
        free = [name for name, code in re.findall(r"^\s*<(\w+)>\s*=\s*(\d+);", keycodes, re.M)
                if name not in bound and int(code) > 8]
        if len(free) < len(SPANISH_KEYSYMS):
            raise DesktopError("el mapa de teclado de %s no tiene teclas libres" % self.display)
        added = "".join("    key <%s> { [ %s, %s ] };\n" % (free[i], lower, upper)
                        for i, (lower, upper) in enumerate(SPANISH_KEYSYMS))
        end = symbols_start + symbols.rindex("};")
        path = os.path.join(self.workdir, "keymap.xkb")
        with open(path, "w") as out:
            out.write(keymap[:end] + added + keymap[end:])
        load = subprocess.run(["xkbcomp", "-w", "0", path, self.display], env=self.x_env(),
                              capture_output=True, text=True)
        if load.returncode != 0:
            raise DesktopError("no se pudo cargar el mapa de teclado: " + load.stderr)

    def stop(self):
        for _, process, _ in reversed(self._programs):
            _end(process)
        for process in (self._wm, self._xvfb):
            if process is not None:
                _end(process)

    def __enter__(self):
        return self.start()

    def __exit__(self, *exc):
        self.stop()
        return False

    # ---- programs ------------------------------------------------------------

    def _env_for(self, display):
        env = dict(os.environ)
        for variable in ("QT_QPA_PLATFORM", "WAYLAND_DISPLAY", "SESSION_MANAGER", "XAUTHORITY"):
            env.pop(variable, None)
        env["DISPLAY"] = display
        return env

    def x_env(self):
        return self._env_for(self.display)

    def program_env(self, config_home, data_home, locale="C.UTF-8"):
        env = self.x_env()
        env.update({
            "QT_QPA_PLATFORM": "xcb",
            "XDG_CONFIG_HOME": config_home,
            "XDG_DATA_HOME": data_home,
            "XDG_CONFIG_DIRS": self.system_config,
            "XDG_RUNTIME_DIR": self.runtime_dir,
            "LC_ALL": locale,
            "LANG": locale,
        })
        env.pop("LANGUAGE", None)
        return env

    def launch(self, name, argv, env):
        log = self._log(name)
        process = subprocess.Popen(argv, env=env, stdin=subprocess.DEVNULL,
                                   stdout=open(log, "w"), stderr=subprocess.STDOUT,
                                   preexec_fn=_die_with_parent)
        self._programs.append((name, process, log))
        return process

    def check_running(self):
        for name, process, log in self._programs:
            if process.poll() is not None:
                raise DesktopError("%s terminó (código %s); su salida: %s\n%s"
                                   % (name, process.returncode, log, _tail(log)))

    def logs(self):
        return [(name, log) for name, _, log in self._programs]

    def _log(self, name):
        return os.path.join(self.workdir, name + ".log")

    # ---- windows ---------------------------------------------------------------

    def find_windows(self, name_regex, visible=True):
        argv = ["xdotool", "search"]
        if visible:
            argv.append("--onlyvisible")
        argv += ["--name", name_regex]
        found = subprocess.run(argv, env=self.x_env(), capture_output=True, text=True)
        return [int(w) for w in found.stdout.split()]

    def wait_window(self, name_regex, visible=True, timeout=DEFAULT_TIMEOUT, what=None):
        deadline = time.monotonic() + timeout
        while True:
            windows = self.find_windows(name_regex, visible)
            if windows:
                return windows[-1]
            if time.monotonic() > deadline:
                raise DesktopError("no apareció %s (ventana %r) en %d s"
                                   % (what or "la ventana", name_regex, timeout))
            self.check_running()
            time.sleep(POLL_INTERVAL)

    def wait_no_window(self, name_regex, timeout=DEFAULT_TIMEOUT, what=None):
        deadline = time.monotonic() + timeout
        while self.find_windows(name_regex):
            if time.monotonic() > deadline:
                raise DesktopError("%s (ventana %r) sigue abierta después de %d s"
                                   % (what or "la ventana", name_regex, timeout))
            time.sleep(POLL_INTERVAL)

    def window_name(self, window):
        result = subprocess.run(["xdotool", "getwindowname", str(window)], env=self.x_env(),
                                capture_output=True, text=True)
        return result.stdout.rstrip("\n")

    def active_window(self):
        result = subprocess.run(["xdotool", "getactivewindow"], env=self.x_env(),
                                capture_output=True, text=True)
        return int(result.stdout) if result.returncode == 0 and result.stdout.strip() else None

    def activate(self, window, timeout=DEFAULT_TIMEOUT):
        """Brings a window to the front with the keyboard focus, as a click on it would."""
        deadline = time.monotonic() + timeout
        while True:
            subprocess.run(["xdotool", "windowactivate", str(window)], env=self.x_env(),
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            settle = time.monotonic() + 2
            while time.monotonic() < settle:
                if self.active_window() == window:
                    time.sleep(0.2)  # let the program take the focus it was handed
                    return
                time.sleep(0.05)
            if time.monotonic() > deadline:
                raise DesktopError("no se pudo activar la ventana %r" % self.window_name(window))

    def frame_geometry(self, window):
        """x, y, width, height of the window with the frame the window manager put round it."""
        env = self.x_env()
        while True:
            tree = subprocess.run(["xwininfo", "-tree", "-id", str(window)], env=env,
                                  capture_output=True, text=True, check=True).stdout
            root = int(re.search(r"Root window id: (0x[0-9a-f]+)", tree).group(1), 16)
            parent = int(re.search(r"Parent window id: (0x[0-9a-f]+)", tree).group(1), 16)
            if parent == root:
                break
            window = parent
        info = subprocess.run(["xwininfo", "-id", str(window)], env=env,
                              capture_output=True, text=True, check=True).stdout
        value = lambda label: int(re.search(label + r":\s+(-?\d+)", info).group(1))
        return (value("Absolute upper-left X"), value("Absolute upper-left Y"),
                value("Width"), value("Height"))

    def close(self, window, what=None):
        """Closes a window as its close box would (Alt+F4 through the window manager)."""
        self.activate(window)
        self.key("alt+F4")
        deadline = time.monotonic() + DEFAULT_TIMEOUT
        while window in self.find_windows("."):
            if time.monotonic() > deadline:
                raise DesktopError("no se cerró %s" % (what or self.window_name(window)))
            time.sleep(POLL_INTERVAL)

    def move(self, window, x, y):
        subprocess.run(["xdotool", "windowmove", "--sync", str(window), str(x), str(y)],
                       env=self.x_env(), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                       timeout=30)

    # ---- keyboard --------------------------------------------------------------

    def key(self, *keys):
        """Presses each key in turn (xdotool names: alt+a, Tab, Return, Escape, space)."""
        for key in keys:
            subprocess.run(["xdotool", "key", "--clearmodifiers", key], env=self.x_env(), check=True)
            # Each key reaches the program before the next, as from a person.
            time.sleep(0.15)

    def shown_windows(self):
        """Every mapped window, popup menus included (they have a class, not a name)."""
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--class", "."], env=self.x_env(),
                               capture_output=True, text=True)
        return {int(w) for w in found.stdout.split()}

    def menu(self, opening_key, *keys, popups=1):
        """Opens a menu by its mnemonic (alt+a), waits until it is on the screen, then
        presses the keys that choose the item. popups=2 waits for a submenu as well,
        which the first of the keys opens."""
        before = self.shown_windows()
        self.key(opening_key)
        wait_until(lambda: len(self.shown_windows() - before) >= 1,
                   what="el menú de %s" % opening_key, desktop=self)
        for index, key in enumerate(keys):
            self.key(key)
            if index == 0 and popups > 1:
                wait_until(lambda: len(self.shown_windows() - before) >= popups,
                           what="el submenú de %s" % key, desktop=self)

    def type(self, text):
        subprocess.run(["xdotool", "type", "--clearmodifiers", "--delay", "40", text],
                       env=self.x_env(), check=True)
        time.sleep(0.15)

    # ---- pictures ----------------------------------------------------------------

    def screenshot(self, path):
        os.makedirs(os.path.dirname(path), exist_ok=True)
        subprocess.run(["import", "-window", "root", path], env=self.x_env(), check=True)
        return path

    def window_screenshot(self, window, path):
        """The window with its frame, as it shows on the desktop."""
        os.makedirs(os.path.dirname(path), exist_ok=True)
        subprocess.run(["import", "-frame", "-window", str(window), path], env=self.x_env(), check=True)
        return path


def wait_until(condition, timeout=DEFAULT_TIMEOUT, what="la condición", desktop=None):
    """Polls condition() until it returns something true, which it hands back."""
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            raise DesktopError("no se cumplió en %d s: %s" % (timeout, what))
        if desktop is not None:
            desktop.check_running()
        time.sleep(POLL_INTERVAL)


def _end(process):
    if process.poll() is None:
        process.terminate()
        try:
            process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()


def _tail(path, lines=30):
    try:
        with open(path, errors="replace") as f:
            return "".join(f.readlines()[-lines:])
    except OSError:
        return ""


def log(message):
    print(message, flush=True)
    sys.stdout.flush()
